#include "document/services/LookLibraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "document/database/CDbDatabase.h"
#include "document/looks/CDbBaseLook.h"
#include "document/looks/IDbPathLook.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentNavigation.h"

namespace {

// A path look with names and one value to compare.
class NamedLook : public CDbBaseLook, public IDbPathLook {
 public:
  static P<NamedLook> Make(const char* category, const char* name, const char* user, int32_t value) {
    return P<NamedLook>::Adopt(new NamedLook(category, name, user, value));
  }
  bool IsEqual(const IDbLook* other) const override {
    auto* look = dynamic_cast<const NamedLook*>(other);
    return look && look->value == value;
  }
  P<IDbLook> Copy(const CKpMatrix*, int32_t) const override { return Make("", "", "", value); }
  void Render(CContourList&, uint32_t, CDbImage&, CDbTexture*, const FloatPoint&, const FloatRect*, int32_t,
              CProgressIndicator*) override {}
  void Composite(const CDbImage&, CDbImage&, const CDbMask*, const IntRect&, uint8_t) override {}
  void GetPaintedBounds(CContourList&, int32_t, FloatRect&) override {}
  void OutsetRect(FloatRect&, int32_t) const override {}
  double GetHalfExtent() const override { return 0; }
  bool IsAntiAliased() const override { return true; }
  bool IsAccumulating() const override { return false; }
  bool PreventsPixelSnap() const override { return false; }
  bool NeedsFullRender() const override { return false; }
  void DrawFillHandles(IDbPathFillShape*, CFeedbackContext&, int32_t) override {}
  int32_t value;

 private:
  NamedLook(const char* category, const char* name, const char* user, int32_t value)
      : CDbBaseLook(InternString(Utf16(category).c_str()).get(), InternString(Utf16(name).c_str()).get(),
                    user ? MakeStringFromCString(user).get() : nullptr, 0),
        value(value) {}
  static WideString Utf16(const char* text) { return WideString(text, text + std::char_traits<char>::length(text)); }
};

P<CKpString> S(const char* text) { return MakeStringFromCString(text); }

// category -> name -> look, each category in the order the looks are given (a sorted dictionary
// would order them by the addresses of their names).
P<CKpDict> LibraryOf(std::initializer_list<P<NamedLook>> looks) {
  P<CKpDict> library = NewDict();
  for (const P<NamedLook>& look : looks) {
    P<CKpDict> category = DynamicPointerCast<CKpDict, CKpObject>(library->GetValue(look->GetCategory().get()));
    if (!category) {
      category = NewDict();
      category->SetSorted(false);
      library->SetValue(look->GetCategory().get(), category.get());
    }
    category->SetValue(look->GetName().get(), look.get());
  }
  return library;
}

class Libraries : public ILookServices {
 public:
  P<CKpDict> GetStrokeLibrary(CDbDatabase*) override { return strokes; }
  P<CKpDict> GetGradientLibrary(CDbDatabase*) override { return gradients; }
  bool IsGradientLook(IDbLook* look) override { return dynamic_cast<NamedLook*>(look) != nullptr; }
  bool GetTargetColor(TargetColor& out) override {
    if (!hasTarget) return false;
    out = current;
    return true;
  }
  void SetTargetColor(const TargetColor& target, bool replace) override {
    current = target;
    hasTarget = true;
    log.push_back(std::to_string(target.well) + (replace ? " replace " : " set ") + std::to_string(target.color));
  }
  P<CKpDict> strokes, gradients;
  TargetColor current;
  bool hasTarget = false;
  std::vector<std::string> log;
};

class Steps : public INavigationServices {
 public:
  void BeginStepGroup(CDbDatabase*) override { log->push_back("begin"); }
  void CommitStepGroup(CDbDatabase*, int32_t id) override { log->push_back("commit " + std::to_string(id)); }
  std::vector<std::string>* log = nullptr;
};

class LookLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document = NewDbDatabase(CDbRootElem::Create().get());
    GetDocMgr()->SetCurrentDatabaseQuietly(document.get());
    SetLookServices(&libraries);
    steps.log = &libraries.log;
    SetNavigationServices(&steps);
  }
  void TearDown() override {
    SetNavigationServices(nullptr);
    SetLookServices(nullptr);
    GetDocMgr()->SetCurrentDatabaseQuietly(nullptr);
    document->Close();
  }
  P<CDbDatabase> document;
  Libraries libraries;
  Steps steps;
};

}  // namespace

TEST_F(LookLibrariesTest, StrokesAreFoundByNameOrByTheFirstMatchingDisplayName) {
  P<NamedLook> pencil = NamedLook::Make("Basic", "pencil-1", "Soft", 1);
  P<NamedLook> marker = NamedLook::Make("Basic", "marker-2", "Soft", 2);
  P<NamedLook> plain = NamedLook::Make("Basic", "Hard Line", nullptr, 3);
  P<NamedLook> other = NamedLook::Make("Charcoal", "grain", "Grainy", 4);
  libraries.strokes = LibraryOf({pencil, marker, plain, other});

  EXPECT_EQ(FindLibraryStroke(S("Basic").get(), S("marker-2").get()).get(), static_cast<IDbPathLook*>(marker.get()));
  EXPECT_EQ(FindLibraryStroke(S("Basic").get(), S("grain").get()), nullptr);
  EXPECT_EQ(FindLibraryStroke(nullptr, S("grain").get()), nullptr);
  EXPECT_EQ(FindLibraryStrokeByDisplayName(S("Basic").get(), S("Soft").get()).get(),
            static_cast<IDbPathLook*>(pencil.get()));
  EXPECT_EQ(FindLibraryStrokeByDisplayName(S("Basic").get(), S("Hard Line").get()).get(),
            static_cast<IDbPathLook*>(plain.get())) << "a look without a user name shows its name";
  EXPECT_EQ(FindLibraryStrokeByDisplayName(S("Basic").get(), S("Grainy").get()), nullptr) << "another category";
  EXPECT_FALSE(IsLibraryStrokeProtected(S("Basic").get(), S("pencil-1").get()));
  EXPECT_FALSE(IsLibraryStrokeProtected(S("Basic").get(), nullptr));

  GetDocMgr()->SetCurrentDatabaseQuietly(nullptr);
  EXPECT_EQ(FindLibraryStroke(S("Basic").get(), S("marker-2").get()), nullptr) << "no front document";
}

TEST_F(LookLibrariesTest, AGradientEqualsItsLibraryEntryOnlyWhileUnchanged) {
  P<NamedLook> library = NamedLook::Make("Warm", "sunset", nullptr, 10);
  libraries.gradients = LibraryOf({library});
  EXPECT_TRUE(IsSameAsLibraryGradient(NamedLook::Make("Warm", "sunset", nullptr, 10).get()));
  EXPECT_FALSE(IsSameAsLibraryGradient(NamedLook::Make("Warm", "sunset", nullptr, 11).get())) << "changed since";
  EXPECT_FALSE(IsSameAsLibraryGradient(NamedLook::Make("Warm", "dawn", nullptr, 10).get())) << "not in the library";
  EXPECT_FALSE(IsSameAsLibraryGradient(nullptr));
}

TEST_F(LookLibrariesTest, SettingBothWellsIsOneStepAndKeepsTheActiveWell) {
  const struct {
    bool hasTarget;
    int32_t well;
    bool replace;
    std::vector<std::string> log;
  } cases[] = {
      {true, kBrushWell, false, {"begin", "0 set 1", "1000 set 2", "commit 10300", "0 set 1"}},
      {true, kFillWell, true, {"begin", "0 replace 1", "1000 replace 2", "commit 10300"}},
      {true, 77, false, {"begin", "0 set 1", "1000 set 2", "commit 10300", "77 set 9"}},
      {false, 0, false, {"begin", "0 set 1", "1000 set 2", "commit 10300"}},
  };
  for (const auto& c : cases) {
    libraries.log.clear();
    libraries.hasTarget = c.hasTarget;
    libraries.current = TargetColor{9, c.well, 0};
    SetStrokeAndFillColors(1, 2, c.replace);
    EXPECT_EQ(libraries.log, c.log) << c.well;
  }
}
