#include "document/looks/CRecentStrokes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/PrefKeys.h"
#include "document/database/CDbDatabase.h"
#include "document/looks/IDbLook.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"

namespace {

// A look known only by its category and name.
class NamedLook : public IDbLook {
 public:
  NamedLook(const char16_t* category, const char16_t* name) : category(MakeString(category)), name(MakeString(name)) {}
  P<CKpString> GetName() const override { return name; }
  P<CKpString> GetUserName() const override { return name; }
  P<CKpString> GetCategory() const override { return category; }
  P<CKpString> GetKindName() const override { return nullptr; }
  bool IsReadOnly() const override { return false; }
  bool IsEqual(const IDbLook* other) const override { return other == this; }
  P<IDbLook> Copy(const CKpMatrix*, int32_t) const override { return P<IDbLook>(const_cast<NamedLook*>(this)); }
  bool Rename(CKpString*) override { return false; }
  bool ReplaceColor(uint32_t, const uint32_t*) override { return false; }
  bool SnapToWebSafe(bool) override { return false; }

  P<CKpString> category, name;
};

P<IDbLook> Look(const char16_t* category, const char16_t* name) {
  return MakeObject<NamedLook>(category, name);
}

class RecentStrokesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gPrefs;
    gPrefs = MakeObject<CKpPrefs>();
    gPrefs->SetLong(prefkey::MRUStrokes.get(), 3);
    database = NewDbDatabase(CDbRootElem::Create().get());
    GetDocMgr()->SetCurrentDatabase(database.get(), nullptr);
    CRecentStrokes::Get().Clear();
  }
  void TearDown() override {
    GetDocMgr()->SetCurrentDatabase(nullptr, database.get());
    CRecentStrokes::Get().Clear();
    gPrefs = saved;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    P<IVector> list = CRecentStrokes::Get().GetList();
    for (int32_t i = 0; i < list->Count(); ++i) {
      P<IDbLook> look = DynamicPointerCast<IDbLook, CKpObject>(list->At(i));
      names.push_back(look->GetCategory()->ToNarrowStdString() + "/" + look->GetName()->ToNarrowStdString());
    }
    return names;
  }

  P<CKpPrefs> saved;
  P<CDbDatabase> database;
};

}  // namespace

TEST_F(RecentStrokesTest, MostRecentFirstWithinTheLimit) {
  CRecentStrokes& strokes = CRecentStrokes::Get();
  strokes.Add(Look(u"Pencil", u"A"));
  strokes.Add(Look(u"Pencil", u"B"));
  strokes.Add(Look(u"Pencil", u"A"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Pencil/A", "Pencil/B"}));
  strokes.Add(Look(u"pencil", u"A"));  // another category by case
  strokes.Add(Look(u"Pencil", u"C"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Pencil/C", "pencil/A", "Pencil/A"}));
  gPrefs->SetLong(prefkey::MRUStrokes.get(), 2);  // a lowered limit drops one look per addition
  strokes.Add(Look(u"Pencil", u"D"));
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_EQ(Names().front(), "Pencil/D");
}

TEST_F(RecentStrokesTest, NothingIsRecordedWithoutADocumentOrInACommand) {
  database->BeginCommand(0, nullptr, 0, 0);
  CRecentStrokes::Get().Add(Look(u"Pencil", u"A"));
  database->EndCommand();
  EXPECT_TRUE(Names().empty());
  GetDocMgr()->SetCurrentDatabase(nullptr, database.get());
  CRecentStrokes::Get().Add(Look(u"Pencil", u"A"));
  CRecentStrokes::Get().Add(nullptr);
  EXPECT_TRUE(Names().empty());
}
