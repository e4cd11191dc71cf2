// The document's symbol list: lookups by unique name, link, label and type, and the symbols one
// symbol uses, asked of the main root or through another page's root.

#include <gtest/gtest.h>

#include <set>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/root/IDbSymbolDefinition.h"

namespace {

// A symbol definition as the lookups see it.
class TestSymbol : public CDbRootElem, public IDbSymbolDefinition {
 public:
  static P<TestSymbol> Make(uint32_t id, const char16_t* label, int32_t type) {
    P<TestSymbol> symbol = P<TestSymbol>::Adopt(new TestSymbol());
    symbol->name = CUniqueName::FromId(id);
    symbol->label = MakeString(label);
    symbol->type = type;
    return symbol;
  }
  P<CUniqueName> GetSymbolName() const override { return name; }
  P<CKpString> GetSymbolLabel() const override { return label; }
  int32_t GetSymbolType() const override { return type; }
  bool HasLinkName() const override { return static_cast<bool>(linkName); }
  P<CKpString> GetLinkSource() const override { return linkSource; }
  P<CUniqueName> GetLinkName() const override { return linkName; }
  bool ContainsSymbol(const CUniqueName* other) override {
    return other == name.get() || uses.count(other) > 0;
  }

  P<CUniqueName> name;
  P<CKpString> label;
  int32_t type = 0;
  P<CKpString> linkSource;
  P<CUniqueName> linkName;
  std::set<const CUniqueName*> uses;

 private:
  TestSymbol() = default;
};

struct SymbolDocument {
  SymbolDocument() {
    first->uses.insert(third->name.get());
    third->linkSource = MakeString(u"/lib/Shapes.lib");
    third->linkName = CUniqueName::FromId(900);
    P<IVector> list = NewVector();
    for (TestSymbol* s : {first.get(), second.get(), third.get()})
      list->Append(static_cast<CDbRootElem*>(s));
    list->Append(MakeString(u"not a symbol").get());
    main = NewDbDatabase(mainRoot.get());
    page = NewDbDatabase(pageRoot.get());
    main->AppendPage(page.get());
    // Set through the other page: the list lives in the main root.
    pageRoot->SetSymbols(list.get());
  }
  ~SymbolDocument() {
    page->Close();
    main->Close();
  }
  P<TestSymbol> first = TestSymbol::Make(101, u"Star", 0);
  P<TestSymbol> second = TestSymbol::Make(102, u"Star", 0);
  P<TestSymbol> third = TestSymbol::Make(103, u"Button", 1);
  P<CDbRootElem> mainRoot = CDbRootElem::Create();
  P<CDbRootElem> pageRoot = CDbRootElem::Create();
  P<CDbDatabase> main;
  P<CDbDatabase> page;
};

TEST(RootSymbols, LookupsFindSymbolsByNameLinkLabelAndType) {
  SymbolDocument doc;
  for (CDbRootElem* root : {doc.mainRoot.get(), doc.pageRoot.get()}) {
    EXPECT_EQ(root->GetSymbols()->Count(), 4);
    EXPECT_EQ(root->FindSymbolById(doc.second->name.get()), doc.second);
    EXPECT_EQ(root->FindSymbolById(CUniqueName::FromId(555).get()), nullptr);
    EXPECT_EQ(root->FindSymbolByName(MakeString(u"Star").get()), doc.first);
    EXPECT_EQ(root->FindSymbolByNameAndType(MakeString(u"Star").get(), 0), doc.second);
    EXPECT_EQ(root->FindSymbolByName(MakeString(u"star").get()), nullptr);
    EXPECT_EQ(root->FindSymbolByNameAndType(MakeString(u"Star").get(), 1), nullptr);
    P<CUniqueName> link = CUniqueName::FromId(900);
    EXPECT_EQ(root->FindLinkedSymbol(MakeString(u"/lib/Shapes.lib").get(), link.get()),
              doc.third);
    EXPECT_EQ(root->FindLinkedSymbol(MakeString(u"/LIB/shapes.lib").get(), link.get()), nullptr);
    EXPECT_EQ(root->FindLinkedSymbol(nullptr, link.get()), nullptr);
  }
  // A name whose id is 0 finds nothing, even when a symbol bears that very object.
  P<TestSymbol> unnamed = TestSymbol::Make(0, u"Zero", 0);
  P<IVector> list = NewVector();
  list->Append(unnamed.get());
  doc.mainRoot->SetSymbols(list.get());
  EXPECT_EQ(doc.mainRoot->FindSymbolById(unnamed->name.get()), nullptr);
}

TEST(RootSymbols, ASymbolUsesItselfAndWhatItHolds) {
  SymbolDocument doc;
  P<IVector> used = doc.pageRoot->GetSymbolsUsedBy(doc.first->name.get());
  ASSERT_EQ(used->Count(), 2);
  EXPECT_EQ(used->At(0), doc.first);
  EXPECT_EQ(used->At(1), doc.third);
  used = doc.mainRoot->GetSymbolsUsedBy(doc.second->name.get());
  ASSERT_EQ(used->Count(), 1);
  EXPECT_EQ(used->At(0), doc.second);
  EXPECT_EQ(doc.mainRoot->GetSymbolsUsedBy(CUniqueName::FromId(556).get())->Count(), 0);
}

}  // namespace
