#include "document/services/LiveEffectMenu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRootElem.h"
#include "platform/ui/HeadlessMenu.h"

namespace {

// An effect whose parameters are a dictionary it holds; its editor changes the "Amount" and then
// fails when asked to.
class EditableEffect : public IDbEffectLook {
 public:
  static P<EditableEffect> Make() {
    P<EditableEffect> effect = P<EditableEffect>::Adopt(new EditableEffect());
    effect->parameters->SetLong(u"Amount", 5);
    effect->parameters->SetBool(u"EffectIsVisible", false);
    return effect;
  }
  P<CKpDict> GetParameters() const override { return parameters->Copy(); }
  void SetParameters(CKpDict* p) override { parameters = p->Copy(); }
  bool IsEnabled() const override { return true; }
  bool MatchesParameters(CKpDict*) const override { return false; }
  P<IDbEffectLook> Interpolate(CKpDict*, double) const override { return nullptr; }
  P<CDbImage> Apply(P<CDbDatabase>&, CDbImage&, CProgressIndicator*) override { return nullptr; }
  void GetOutsetRect(P<CDbDatabase>&, const IntRect& in, IntRect& out) const override { out = in; }
  P<CDbImage> RenderPreview(P<CDbDatabase>&, const FloatRect&, bool) override { return nullptr; }
  void EditSettings(const FloatPoint* at, P<CDbImage>&) override {
    editedAt = at ? *at : FloatPoint{-1, -1};
    visibleWhileEditing = parameters->GetBool(u"EffectIsVisible");
    parameters->SetLong(u"Amount", 42);
    if (failEditing) throw std::runtime_error("settings dialog failed");
  }
  bool IsEqual(const IDbLook* other) const override { return other == this; }
  P<IDbLook> Copy(const CKpMatrix*, int32_t) const override {
    return P<IDbLook>(const_cast<EditableEffect*>(this));
  }

  P<CKpDict> parameters = NewDict();
  bool failEditing = false;
  bool visibleWhileEditing = false;
  FloatPoint editedAt;

 private:
  EditableEffect() : IDbEffectLook(nullptr, nullptr, nullptr, 0) {}
};

class FakeMenuServices : public IEffectMenuServices {
 public:
  std::vector<EffectMenuStyle> GetStyles() override { return styles; }
  std::vector<EffectMenuLook> GetEffectLooks() override { return looks; }
  void ApplyEffects(CDbDatabase* database, CDbEffectVector*) override {
    calls.push_back("apply depth " + std::to_string(database->GetDepth()));
  }
  void RefreshSelection(CDbDatabase*, bool discard) override {
    calls.push_back(discard ? "refresh discard" : "refresh");
  }

  std::vector<EffectMenuStyle> styles;
  std::vector<EffectMenuLook> looks;
  std::vector<std::string> calls;
};

class LiveEffectMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEffectMenuServices(&services); }
  void TearDown() override { SetEffectMenuServices(nullptr); }

  static EffectMenuLook Look(const char16_t* category, const char16_t* name, bool builtIn = true) {
    return {EditableEffect::Make(), MakeString(category), MakeString(name), builtIn};
  }
  static const headless::Menu& Platform(const P<CKpMenu>& menu) {
    return *static_cast<headless::Menu*>(menu->GetPlatformMenu());
  }
  // The menu as lines: "text=command", "-" for a separator, "text>" for a submenu followed by
  // its items indented.
  static void Describe(const headless::Menu& menu, std::vector<std::string>& out,
                       const std::string& indent = "") {
    for (int32_t i = 0; i < menu.CountItems(); ++i) {
      const headless::MenuItem& item = menu.ItemAt(i);
      const std::string text(item.text.begin(), item.text.end());
      if (item.separator) {
        out.push_back(indent + "-");
      } else if (item.submenu) {
        out.push_back(indent + text + ">");
        Describe(*item.submenu, out, indent + "  ");
      } else {
        out.push_back(indent + text + "=" + std::to_string(item.commandId));
      }
    }
  }
  std::vector<std::string> Build(bool withSubmenu) {
    menu = BuildEffectMenu(dictionary.get(), withSubmenu);
    std::vector<std::string> lines;
    Describe(Platform(menu), lines);
    return lines;
  }
  P<CEffectMenuInfo> Entry(int32_t command) {
    return DynamicPointerCast<CEffectMenuInfo>(dictionary->GetValue(MakeStringFromLong(command)));
  }

  FakeMenuServices services;
  P<CKpDict> dictionary = NewDict();
  P<CKpMenu> menu;
};

TEST_F(LiveEffectMenuTest, WithoutStylesOrEffectsOnlyTheEmptyListEntry) {
  dictionary->SetValue(MakeString(u"stale"), nullptr);
  EXPECT_EQ(Build(true), (std::vector<std::string>{"None=38000", "-", "Options>", "  All On=33309",
                                                   "  All Off=33310", "  -", "  More...=33311",
                                                   "-"}));
  ASSERT_EQ(dictionary->Count(), 1);
  ASSERT_TRUE(Entry(38000));
  EXPECT_EQ(Entry(38000)->GetKind(), 1);
  EXPECT_FALSE(Entry(38000)->GetLook());
  EXPECT_EQ(Build(false), (std::vector<std::string>{"None=38000", "-"}));
}

TEST_F(LiveEffectMenuTest, StylesKeepTheirOrderAndOnlyTheMenuFlagsQualify) {
  P<CDbEffectVector> list = CDbEffectVector::Create(nullptr, nullptr, nullptr, 0);
  services.styles = {{MakeString(u"Zebra"), {0, 8}, list},
                     {MakeString(u"Hidden"), {0, 0}, list},
                     {MakeString(u"Apple"), {0, 8}, list}};
  EXPECT_EQ(Build(false),
            (std::vector<std::string>{"None=38000", "-", "Zebra=38001", "Apple=38002", "-"}));
  EXPECT_EQ(Entry(38001)->GetEffects(), list);
  EXPECT_EQ(Entry(38002)->GetKind(), 1);
}

TEST_F(LiveEffectMenuTest, EffectsGroupByCategoryWithSpecialFillAndPlugInsAfter) {
  services.looks = {Look(u"T", u"Two"),         Look(u"K", u"Kay"),
                    Look(u"SpecialFill", u"Fill B"), Look(u"SpecialFill", u"Fill A"),
                    Look(u"K", u"Filter", false), Look(u"Z", u"Alone", false),
                    Look(u"T", u"One"),         Look(u"K", u"Kay")};  // a later Kay replaces
  EXPECT_EQ(Build(false), (std::vector<std::string>{
                              "None=38000", "-",
                              "K>", "  Kay=38001", "  -", "  Filter=38002",
                              "T>", "  One=38004", "  Two=38005",
                              "-", "Fill A=38003",
                              "-", "Z>", "  Alone=38006"}));
  EXPECT_EQ(Entry(38001)->GetLook(), services.looks[7].look);
  EXPECT_EQ(Entry(38003)->GetLook(), services.looks[3].look);
  EXPECT_EQ(Entry(38006)->GetKind(), 0);
  EXPECT_EQ(dictionary->Count(), 7);
}

TEST_F(LiveEffectMenuTest, SortDictByKeyOrdersByCodeUnits) {
  dictionary->SetSorted(false);
  const char16_t* keys[] = {u"b", u"B", u"a", u"38001"};
  for (const char16_t* key : keys) dictionary->SetValue(MakeString(key), MakeString(key));
  SortDictByKey(dictionary.get());
  std::vector<std::u16string> order;
  for (int32_t i = 0; i < dictionary->Count(); ++i) {
    P<CKpString> key = DynamicPointerCast<CKpString>(dictionary->KeyAt(i));
    order.emplace_back(key->GetText(), key->GetLength());
    EXPECT_EQ(dictionary->ValueAt(i), key);
  }
  EXPECT_EQ(order, (std::vector<std::u16string>{u"38001", u"B", u"a", u"b"}));
}

TEST_F(LiveEffectMenuTest, PreviewRunsInACommandThatIsAlwaysTakenBack) {
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  P<EditableEffect> effect = EditableEffect::Make();
  P<CDbEffectVector> list = CDbEffectVector::Create(nullptr, nullptr, nullptr, 0);
  const FloatPoint at{3, 4};
  EditEffectWithPreview(document.get(), effect.get(), list.get(), &at);
  EXPECT_TRUE(effect->visibleWhileEditing);
  EXPECT_EQ(effect->editedAt, at);
  EXPECT_EQ(effect->parameters->GetLong(u"Amount"), 42);  // the edit itself is kept
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"apply depth 1", "refresh", "refresh discard"}));
  EXPECT_EQ(document->GetDepth(), 0);
  EXPECT_EQ(document->GetRecordCount(), 0);
  EXPECT_THROW(EditEffectWithPreview(nullptr, effect.get(), list.get(), &at), EBadParam);
  document->Close();
}

TEST_F(LiveEffectMenuTest, AFailedPreviewLeavesTheEffectAsItWas) {
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  P<EditableEffect> effect = EditableEffect::Make();
  effect->failEditing = true;
  P<CDbEffectVector> list = CDbEffectVector::Create(nullptr, nullptr, nullptr, 0);
  EXPECT_THROW(EditEffectWithPreview(document.get(), effect.get(), list.get(), nullptr),
               std::runtime_error);
  EXPECT_EQ(effect->parameters->GetLong(u"Amount"), 5);
  EXPECT_FALSE(effect->parameters->GetBool(u"EffectIsVisible"));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"apply depth 1", "refresh"}));
  EXPECT_EQ(document->GetDepth(), 0);  // the preview command was cancelled
  EXPECT_EQ(document->GetRecordCount(), 0);
  document->Close();
}

}  // namespace
