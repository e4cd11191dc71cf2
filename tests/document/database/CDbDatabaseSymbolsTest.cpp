// Symbol changes reaching the instances: the queue of changed symbols, its ordering and the
// rebinding, symbols that would hold themselves, and the names the symbol commands act on.

#include <gtest/gtest.h>

#include <vector>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbCel.h"
#include "document/root/CUniqueName.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"
#include "document/services/CDocMgr.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

// A one-state page whose document holds symbols.
struct SymbolPage : Page {
  SymbolPage() : Page(1, {{}}) { root->SetSymbols(nullptr); }

  P<CDbMaster> NewSymbol(uint32_t id) {
    P<CDbMaster> symbol =
        CDbMaster::Create(root.get(), CUniqueName::FromId(id).get(), kSymbolGraphic, nullptr,
                          nullptr, true, nullptr, nullptr, CUniqueName::FromId(0).get(), false);
    root->GetSymbols()->Append(symbol.get());
    return symbol;
  }
  // An unbound instance of the symbol, placed on the page.
  P<CDbAlias> Place(const CDbMaster& symbol) {
    P<CDbAlias> instance = Instance(symbol);
    layers[0]->GetCel(0)->InsertChild(instance.get(), kAppendChild);
    return instance;
  }
  static P<CDbAlias> Instance(const CDbMaster& symbol) {
    return CDbAlias::Create(symbol.GetName().get(), nullptr, 0, nullptr);
  }
  // Puts the instance into the symbol's first cel without any check, as a damaged file could.
  static void ForceInto(CDbMaster& symbol, CDbAlias* instance) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(symbol.GetLayers()->At(0));
    layer->GetCel(0)->InsertChild(instance, kAppendChild);
  }
  std::vector<const CKpObject*> Queue() const {
    std::vector<const CKpObject*> names;
    for (const P<CKpObject>& name : database->GetChangedSymbols()) names.push_back(name.get());
    return names;
  }
};

TEST(DatabaseSymbols, AChangeQueuesTheSymbolAndItsHoldersAndRebindsTheirInstances) {
  SymbolPage page;
  P<CDbMaster> inner = page.NewSymbol(501);
  P<CDbMaster> outer = page.NewSymbol(502);
  P<CDbMaster> other = page.NewSymbol(503);
  outer->AddElement(SymbolPage::Instance(*inner).get(), 0);
  P<CDbAlias> placedInner = page.Place(*inner);
  P<CDbAlias> placedOuter = page.Place(*outer);
  P<CDbAlias> placedOther = page.Place(*other);

  page.database->SymbolChanged(inner.get());
  EXPECT_EQ(page.Queue(), (std::vector<const CKpObject*>{inner->GetName().get(),
                                                          outer->GetName().get()}));
  // Already queued: nothing more, not even its holders again.
  page.database->SymbolChanged(inner.get());
  EXPECT_EQ(page.Queue().size(), 2u);

  page.database->UpdateChangedSymbols(true);
  EXPECT_TRUE(page.Queue().empty());
  EXPECT_EQ(placedInner->GetMaster(), inner);
  EXPECT_EQ(placedOuter->GetMaster(), outer);
  EXPECT_EQ(placedOther->GetMaster(), nullptr) << "an unchanged symbol's instances stay";
  EXPECT_TRUE(outer->HasNestedInstances());
  EXPECT_FALSE(inner->HasNestedInstances());

  // With no symbol given, every symbol of the document is queued.
  page.database->SymbolChanged(nullptr);
  EXPECT_EQ(page.Queue().size(), 3u);
  page.database->UpdateChangedSymbols(false);
  EXPECT_EQ(placedOther->GetMaster(), other);
}

TEST(DatabaseSymbols, ASymbolThatWouldHoldItselfIsRefused) {
  SymbolPage page;
  P<CDbMaster> a = page.NewSymbol(511);
  P<CDbMaster> b = page.NewSymbol(512);
  P<CDbMaster> c = page.NewSymbol(513);
  a->AddElement(SymbolPage::Instance(*b).get(), 0);

  // Directly, through another symbol, and inside a group of elements.
  EXPECT_THROW(b->AddElement(SymbolPage::Instance(*b).get(), 0), ENoNestedMastersOrAliases);
  EXPECT_THROW(b->AddElement(SymbolPage::Instance(*a).get(), 0), ENoNestedMastersOrAliases);
  P<CDbCel> group = NewDbCel(nullptr);
  group->InsertChild(SymbolPage::Instance(*a).get(), kAppendChild);
  EXPECT_THROW(CDbDatabase::CheckSymbolPlacement(group.get(), b.get()),
               ENoNestedMastersOrAliases);
  EXPECT_FALSE(b->ContainsSymbol(a->GetName().get())) << "a refused edit changes nothing";

  // A symbol that does not lead back is fine.
  EXPECT_NO_THROW(b->AddElement(SymbolPage::Instance(*c).get(), 0));
  EXPECT_TRUE(b->ContainsSymbol(c->GetName().get()));
}

TEST(DatabaseSymbols, RegressionSymbolsHoldingEachOtherNeitherLoseOtherChangesNorEscapeIdle) {
  GetDocMgr()->Initialize();
  {
    SymbolPage page;
    P<CDbMaster> a = page.NewSymbol(521);
    P<CDbMaster> b = page.NewSymbol(522);
    P<CDbMaster> c = page.NewSymbol(523);
    // What a damaged document may hold: a and b show each other.
    SymbolPage::ForceInto(*a, SymbolPage::Instance(*b).get());
    SymbolPage::ForceInto(*b, SymbolPage::Instance(*a).get());
    P<CDbAlias> placedC = page.Place(*c);
    P<CDbAlias> placedA = page.Place(*a);

    page.database->SymbolChanged(c.get());
    page.database->SymbolChanged(a.get());
    EXPECT_THROW(page.database->UpdateChangedSymbols(true), EInternalError);
    EXPECT_TRUE(page.Queue().empty()) << "the next update must not fail again";
    EXPECT_EQ(placedC->GetMaster(), c) << "the change that could be ordered is not lost";
    EXPECT_EQ(placedA->GetMaster(), nullptr);

    // The idle update runs the same propagation and never throws.
    page.database->SymbolChanged(a.get());
    EXPECT_NO_THROW(page.database->IdleUpdate());
    EXPECT_TRUE(page.Queue().empty());
  }
  GetDocMgr()->Shutdown();
}

TEST(DatabaseSymbols, PendingButtonInstancesAreBoundAndTheListEmptied) {
  SymbolPage page;
  P<CDbMaster> button = page.NewSymbol(531);
  P<CDbAlias> placed = page.Place(*button);
  page.database->AddPendingInstanceUpdate(placed.get(), false);
  page.database->UpdateChangedSymbols(true);
  EXPECT_EQ(placed->GetMaster(), button);
  EXPECT_TRUE(page.database->GetPendingInstanceUpdates().empty());
}

TEST(DatabaseSymbols, ASymbolEditorRebindsTheDocumentsInstancesToo) {
  SymbolPage page;
  P<CDbMaster> inner = page.NewSymbol(551);
  P<CDbMaster> outer = page.NewSymbol(552);
  P<CDbAlias> nested = SymbolPage::Instance(*inner);
  outer->AddElement(nested.get(), 0);
  P<CDbAlias> placed = page.Place(*inner);

  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(outer.get(), page.database.get());
  editor->UpdateSymbolInstances({inner->GetName()}, true);
  EXPECT_EQ(nested->GetMaster(), inner) << "in the symbol being edited";
  EXPECT_EQ(placed->GetMaster(), inner) << "in the document the editor belongs to";
  editor->Detach();
}

TEST(DatabaseSymbols, TheNamesTheCommandsActOn) {
  SymbolPage page;
  EXPECT_EQ(page.database->GetSymbolNames(), nullptr);
  P<CDbMaster> first = page.NewSymbol(541);
  P<CDbMaster> last = page.NewSymbol(542);
  P<IVector> names = page.database->GetSymbolNames();
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Count(), 1);
  EXPECT_EQ(names->At(0).get(), static_cast<CKpObject*>(last->GetName().get()));

  P<IVector> chosen = NewVector();
  chosen->Append(first->GetName().get());
  page.database->SetLibrarySelection(chosen.get());
  EXPECT_EQ(page.database->GetSymbolNames(), chosen);
}

}  // namespace

namespace {

TEST(DatabaseSymbols, ADatabaseMadeOverSymbolsQueuesThemAndReadingBindsTheirInstances) {
  P<CDbRootElem> root = CDbRootElem::Create();
  root->SetStateCount(1);
  P<CDbLayer> layer = MakeLayer(1);
  root->InsertLayer(layer.get(), 0);
  root->SetSymbols(nullptr);
  P<CDbMaster> symbol =
      CDbMaster::Create(root.get(), CUniqueName::FromId(601).get(), kSymbolGraphic, nullptr,
                        nullptr, true, nullptr, nullptr, CUniqueName::FromId(0).get(), false);
  root->GetSymbols()->Append(symbol.get());
  P<CDbAlias> placed = SymbolPage::Instance(*symbol);
  layer->GetCel(0)->InsertChild(placed.get(), kAppendChild);

  P<CDbDatabase> database = NewDbDatabase(root.get());
  ASSERT_EQ(database->GetChangedSymbols().size(), 1u);
  EXPECT_EQ(database->GetChangedSymbols()[0].get(), symbol->GetName().get());
  EXPECT_EQ(placed->GetMaster(), nullptr);

  // Restoring the links after reading brings the instances read with the page to their symbols.
  database->ResolveLayerLinks();
  EXPECT_TRUE(database->GetChangedSymbols().empty());
  EXPECT_EQ(placed->GetMaster(), symbol);
  database->Close();
}

}  // namespace
