// The root of a page: its settings and their forwarding to the main database's root, its layers
// and states with the flat layer list and serials, copying and layer replacement, and closing a
// document.

#include "document/root/CDbRootElem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/CKpDict.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IObserver.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbMask.h"
#include "document/root/CCelEnumeration.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;
using element_test::kOpaqueBlue;

// --- Data model --------------------------------------------------------------------------------

TEST(RootModel, AFreshRootHoldsTheDefaults) {
  P<CDbRootElem> root = CDbRootElem::Create();
  EXPECT_TRUE(root->GetCanvasRect().IsEmpty());
  EXPECT_EQ(root->GetCanvasRect(), FloatRect::EmptyBounds());
  FloatPoint origin{1, 1}, spacing;
  uint32_t color = 0;
  root->GetGrid(&origin, &spacing, &color);
  EXPECT_EQ(origin.x, 0.0f);
  EXPECT_EQ(spacing.x, 36.0f);
  EXPECT_EQ(spacing.y, 36.0f);
  EXPECT_EQ(color, 0x666666FFu);
  EXPECT_EQ(root->GetCurrentState(), 0);
  EXPECT_EQ(root->GetLayers(), nullptr);
  EXPECT_EQ(root->GetLayerListState(), -1);
}

TEST(RootModel, ANewDocumentHasAFramedLayerBelowTheWebLayerAndOneState) {
  const FloatRect canvas{0, 0, 200, 100};
  const TResolution resolution{72.0f, 0};
  P<CDbRootElem> root = CDbRootElem::NewRootElem(&canvas, &resolution, nullptr, 0xFFFFFFFF);
  EXPECT_EQ(root->GetCanvasRect(), canvas);
  EXPECT_EQ(root->GetStateCount(), 1);
  P<IVector> layers = root->GetLayers();
  ASSERT_EQ(layers->Count(), 2);
  auto* first = dynamic_cast<CDbLayer*>(layers->At(0).get());
  auto* web = dynamic_cast<CDbLayer*>(layers->At(1).get());
  ASSERT_TRUE(first && web);
  EXPECT_EQ(first->GetLayerType(), kNormalLayer);
  EXPECT_TRUE(IsFramedLayer(*first));
  EXPECT_EQ(web->GetLayerType(), kWebLayer);
  EXPECT_FALSE(IsFramedLayer(*web));
  EXPECT_EQ(first->GetStateCount(), 1);
  EXPECT_EQ(root->GetLayerListState(), 0);
  EXPECT_EQ(root->GetLayerCount(), 2);
  P<CKpDict> text = root->GetPngText();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Count(), 2);
  EXPECT_TRUE(text->Contains(InternString(u"Software").get()));
  EXPECT_TRUE(text->Contains(InternString(u"CreationTime").get()));
  ASSERT_TRUE(root->GetSymbols());
  EXPECT_EQ(root->GetSymbols()->Count(), 0);

  // A missing rectangle changes nothing; a missing resolution fails after the rectangle.
  P<CDbRootElem> other = CDbRootElem::Create();
  EXPECT_THROW(other->InitNewDocument(nullptr, &resolution, nullptr, 0), EBadParam);
  EXPECT_TRUE(other->GetCanvasRect().IsEmpty());
  EXPECT_THROW(other->InitNewDocument(&canvas, nullptr, nullptr, 0), EBadParam);
  EXPECT_EQ(other->GetCanvasRect(), canvas);
  EXPECT_EQ(other->GetLayers(), nullptr);
}

class KindLog : public CObserver {
 public:
  void Notify(IObservable*, CKpObject* message) override { data.push_back(message); }
  std::vector<CKpObject*> data;
};

TEST(RootModel, TransparentCanvasColoursAreStoredAsTransparentWhiteAndAnnounced) {
  CDocMgr* manager = GetDocMgr();
  manager->Initialize();
  P<KindLog> log = MakeObject<KindLog>();
  manager->GetObservable()->AddObserver(kDocMgrCanvasColorChanged, log.get());
  P<CDbRootElem> root = CDbRootElem::Create();
  const struct {
    uint32_t given, stored;
  } cases[] = {{0x12345600, kTransparentCanvasColor},
               {0x00000000, kTransparentCanvasColor},
               {0xFF000080, 0xFF000080},
               {0x336699FF, 0x336699FF}};
  for (const auto& c : cases) {
    root->SetCanvasColor(c.given);
    EXPECT_EQ(root->GetCanvasColor(), c.stored) << std::hex << c.given;
  }
  EXPECT_EQ(log->data, std::vector<CKpObject*>(4, root.get()));
  manager->Shutdown();
}

TEST(RootModel, OnionSkinRangesStayInsideTheDocument) {
  P<CDbRootElem> root = RootWith(10, {});
  root->SetOnionSkin(-1, 3);
  EXPECT_EQ(root->GetOnionSkinBefore(), 0);
  EXPECT_EQ(root->GetOnionSkinAfter(), 3);
  root->SetOnionSkin(2, 3);

  P<CKpDict> runtime = NewDict();
  runtime->SetBool(u"MultiFrameEditing", false);
  StDocumentPreferences preferences(nullptr, runtime.get());
  const struct {
    int32_t state;
    bool check;
    int32_t first, last;
  } cases[] = {{1, false, 0, 4}, {8, false, 6, 9}, {8, true, 8, 8}};
  for (const auto& c : cases) {
    int32_t first = -1, last = -1;
    root->GetOnionSkinRange(c.state, &first, &last, c.check);
    EXPECT_EQ(first, c.first) << c.state;
    EXPECT_EQ(last, c.last) << c.state;
  }
  runtime->SetBool(u"MultiFrameEditing", true);
  int32_t first = -1, last = -1;
  root->GetOnionSkinRange(8, &first, &last, true);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 9);
}

TEST(RootModel, SavedSelectionsAreHandedOutAsCopies) {
  P<CDbRootElem> root = CDbRootElem::Create();
  CDbRootElem::SavedSelections table = root->GetSavedSelections();
  table[u"first"] = nullptr;
  EXPECT_TRUE(root->GetSavedSelections().empty());
  root->SetSavedSelections(table);
  table[u"second"] = nullptr;
  EXPECT_EQ(root->GetSavedSelections().size(), 1u);
}

TEST(RootModel, TheOpaqueBlockIsKeptOnlyWhenItsLengthMatches) {
  P<CDbRootElem> root = CDbRootElem::Create();
  const uint8_t block[] = {0, 0, 0, 2, 0xAB, 0xCD};
  root->SetOpaqueBlock(block, sizeof block);
  EXPECT_EQ(root->GetOpaqueBlock(), std::vector<uint8_t>(block, block + sizeof block));
  const struct {
    std::vector<uint8_t> bytes;
  } malformed[] = {{{0, 0, 0}}, {{0, 0, 0, 3, 1, 2}}, {{0, 0, 0, 1, 1, 2}}, {{0xFF, 0xFF, 0xFF, 0xFF}}};
  for (const auto& c : malformed) {
    EXPECT_THROW(root->SetOpaqueBlock(c.bytes.data(), c.bytes.size()), EBadParam);
    EXPECT_EQ(root->GetOpaqueBlock().size(), sizeof block);
  }
  root->SetOpaqueBlock(nullptr, 0);
  EXPECT_TRUE(root->GetOpaqueBlock().empty());
}

// --- Forwarding to the main database's root ----------------------------------------------------

struct TwoPageDocument {
  TwoPageDocument() {
    main = NewDbDatabase(mainRoot.get());
    page = NewDbDatabase(pageRoot.get());
    main->AppendPage(page.get());
  }
  ~TwoPageDocument() {
    page->Close();
    main->Close();
  }
  P<CDbRootElem> mainRoot = CDbRootElem::Create();
  P<CDbRootElem> pageRoot = CDbRootElem::Create();
  P<CDbDatabase> main;
  P<CDbDatabase> page;
};

TEST(RootForwarding, APageForwardsTheDocumentWideSettingsToTheMainRoot) {
  TwoPageDocument doc;
  doc.pageRoot->SetGrid({5, 6}, {10, 12}, 0x112233FF);
  FloatPoint origin, spacing;
  uint32_t color = 0;
  doc.mainRoot->GetGrid(&origin, &spacing, &color);
  EXPECT_EQ(spacing.x, 10.0f);
  EXPECT_EQ(color, 0x112233FFu);
  doc.mainRoot->SetGrid({1, 2}, {3, 4}, 0xAABBCCFF);
  doc.pageRoot->GetGrid(&origin, &spacing, &color);
  EXPECT_EQ(origin.y, 2.0f);
  EXPECT_EQ(color, 0xAABBCCFFu);

  P<IVector> styles = NewVector();
  doc.pageRoot->SetStyles(styles.get());
  EXPECT_EQ(doc.mainRoot->GetStyles(), styles);
  doc.mainRoot->SetSymbols(nullptr);
  P<IVector> symbols = doc.pageRoot->GetSymbols();
  ASSERT_TRUE(symbols);
  EXPECT_EQ(symbols, doc.mainRoot->GetSymbols());
  EXPECT_EQ(symbols->Count(), 0);
}

TEST(RootForwarding, SettingSymbolsMarksOneDeliveryOfTheSymbolNotice) {
  CDocMgr* manager = GetDocMgr();
  manager->Initialize();
  P<KindLog> log = MakeObject<KindLog>();
  P<CDocMgrMultiObservable> observable = manager->GetObservable();
  observable->AddObserver(kDocMgrSymbolsChanged, log.get());
  P<CDbRootElem> root = CDbRootElem::Create();
  root->SetSymbols(nullptr);
  ASSERT_TRUE(root->GetSymbols());
  EXPECT_EQ(root->GetSymbols()->Count(), 0);
  root->SetSymbols(NewVector().get());
  EXPECT_TRUE(log->data.empty());  // marked, not delivered
  observable->BroadcastIfChanged(kDocMgrSymbolsChanged, nullptr);
  observable->BroadcastIfChanged(kDocMgrSymbolsChanged, nullptr);
  EXPECT_EQ(log->data.size(), 1u);
  manager->Shutdown();
}

// --- Layers and states -------------------------------------------------------------------------

TEST(RootLayers, AddingKeepsTheWebLayerOnTopAndSharedLayersBelowTheTop) {
  const struct {
    int32_t topType;  // 0: no layers
    bool shared;
    const char* order;
  } cases[] = {{0, false, "N"},       {kWebLayer, false, "A N W"}, {kNormalLayer, false, "A W N"},
               {kWebLayer, true, "A S W"}, {kNormalLayer, true, "A S W"}};
  for (const auto& c : cases) {
    P<CDbRootElem> root = CDbRootElem::Create();
    if (c.topType) {
      root->InsertLayer(Layer(u"A").get(), 0);
      root->InsertLayer(Layer(u"W", c.topType).get(), 1);
    }
    P<CDbLayer> added = c.shared ? P<CDbLayer>(TestSharedLayer::Make()) : Layer(u"N");
    root->AddLayer(added.get());
    EXPECT_EQ(Names(root->GetLayers().get()), c.order);
    EXPECT_GT(root->GetLayerSerial(added.get()), 0);
  }
}

TEST(RootLayers, TheFlatListOfAStateHoldsSubLayersDepthFirstFromTheLastChild) {
  P<CDbLayer> a = Layer(u"A");
  P<CDbLayer> w = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(3, {a.get(), w.get()});
  P<CDbLayer> x = Layer(u"X"), y = Layer(u"Y"), z = Layer(u"Z");
  for (CDbLayer* sub : {x.get(), y.get(), z.get()}) {
    sub->SetLevel(1);
    sub->SetStateCount(1);
  }
  a->GetCel(2)->InsertChild(x.get(), kAppendChild);
  a->GetCel(2)->InsertChild(y.get(), kAppendChild);
  x->GetCel(0)->InsertChild(z.get(), kAppendChild);

  EXPECT_EQ(Names(root->BuildLayerList(2).get()), "A Y X Z W");
  EXPECT_EQ(Names(root->BuildLayerList(0).get()), "A W");
  root->SetCurrentState(2);
  EXPECT_EQ(root->GetLayerListState(), 2);
  EXPECT_EQ(root->GetLayerCount(), 5);
  EXPECT_EQ(root->IndexOfLayer(z.get()), 3);
  EXPECT_EQ(LayerName(root->GetLayer(1).get()), "Y");
  EXPECT_EQ(Names(root->GetLayerEnumeration(kAllLayers).get()), "A Y X Z W");
}

TEST(RootLayers, LayersAreFoundByIndexInTheListLastBuilt) {
  P<CDbLayer> a = Layer(u"A"), b = Layer(u"B");
  P<CDbRootElem> root = RootWith(4, {a.get()});
  // No list yet: index 0 answers null without building; index 1 builds for state 0.
  EXPECT_EQ(root->GetLayer(0), nullptr);
  EXPECT_EQ(root->GetLayerListState(), -1);
  EXPECT_EQ(root->GetLayer(1), nullptr);
  EXPECT_EQ(root->GetLayerListState(), 0);

  root->SetCurrentState(3);
  root->InsertLayer(b.get(), kAppendChild);
  // The list is a cache: it answers from state 3's list until it is rebuilt.
  root->SetCurrentState(3);
  EXPECT_EQ(root->GetLayerCount(), 1);
  EXPECT_EQ(root->GetLayer(0), a);
  // An index past the stale list rebuilds it (for state 0).
  EXPECT_EQ(root->GetLayer(1), b);
  EXPECT_EQ(root->GetLayerListState(), 0);
}

TEST(RootLayers, TheWebLayerIsFoundWithItsPositionFromTheTop) {
  P<CDbLayer> a = Layer(u"A"), w = Layer(u"W", kWebLayer, kLayerShared), b = Layer(u"B");
  P<CDbRootElem> root = RootWith(1, {a.get(), w.get(), b.get()});
  int32_t position = -5;
  EXPECT_EQ(root->GetWebLayer(&position), w);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(root->FindTopOrdinaryLayer(), b);
  EXPECT_EQ(root->GetWebCel(true), w->GetCel(0));
  w->SetVisibleInState(0, false);
  EXPECT_EQ(root->GetWebCel(true), nullptr);
  EXPECT_FALSE(root->HasVisibleWebCel());

  P<CDbRootElem> plain = RootWith(1, {a.get()});
  EXPECT_THROW(plain->GetWebLayer(&position), EInternalError);
  EXPECT_EQ(position, -1);
}

TEST(RootLayers, SerialsAreNeverReusedAndRemovalChecksTheLayer) {
  P<CDbLayer> a = Layer(u"A"), b = Layer(u"B"), c = Layer(u"C"), n = Layer(u"N");
  P<CDbRootElem> root = RootWith(1, {a.get(), b.get(), c.get()});
  const int32_t serialB = root->GetLayerSerial(b.get());
  EXPECT_EQ(root->FindLayerBySerial(serialB), b.get());

  EXPECT_TRUE(root->ReplaceLayer(n.get(), b.get()));
  EXPECT_EQ(Names(root->GetLayers().get()), "A N C");
  EXPECT_EQ(root->GetLayerSerial(b.get()), 0);
  EXPECT_GT(root->GetLayerSerial(n.get()), root->GetLayerSerial(c.get()));
  EXPECT_EQ(root->FindLayerBySerial(serialB), nullptr);

  root->RemoveLayer(a.get());
  EXPECT_EQ(root->GetLayerSerial(a.get()), 0);
  EXPECT_THROW(root->RemoveLayer(a.get()), EInternalError);
  EXPECT_THROW(root->ReplaceLayer(a.get(), b.get()), EInternalError);
  EXPECT_EQ(Names(root->GetLayers().get()), "N C");
  root->AddLayer(a.get());
  EXPECT_GT(root->GetLayerSerial(a.get()), root->GetLayerSerial(n.get()));
}

TEST(RootStates, StatesGiveEveryLayerItsCelsAndVisibility) {
  P<CDbLayer> framed = Layer(u"F");
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(1, {framed.get(), unframed.get()});
  root->SetStateCount(3);
  EXPECT_EQ(root->GetStateCount(), 3);
  EXPECT_EQ(framed->GetCelCount(), 3);
  EXPECT_EQ(unframed->GetCelCount(), 1);
  framed->SetVisibleInState(1, false);
  EXPECT_TRUE(framed->IsVisibleInState(0));
  EXPECT_FALSE(framed->IsVisibleInState(1));
  EXPECT_TRUE(framed->IsVisibleInState(2));
  // A layer added later takes the document's states.
  P<CDbLayer> late = Layer(u"Layer");
  root->AddLayer(late.get());
  EXPECT_EQ(late->GetStateCount(), 3);
  root->SetStateCount(2);
  EXPECT_EQ(framed->GetCelCount(), 2);
  EXPECT_EQ(late->GetStateCount(), 2);
}

TEST(RootStates, CountsAndStatesFromOutsideAreCheckedBeforeUse) {
  P<CDbRootElem> root = RootWith(3, {Layer(u"A").get()});
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"current state past the last", [&] { root->SetCurrentState(3); }},
      {"negative current state", [&] { root->SetCurrentState(-1); }},
      {"negative state count", [&] { root->SetStateCount(-2); }},
      {"state count past the limit", [&] { root->SetStateCount(1 << 20); }},
      {"negative stored count", [&] { root->StoreStateCount(-1); }},
      {"layer position past the end", [&] { root->InsertLayer(Layer(u"X").get(), 5); }},
      {"negative layer position", [&] { root->InsertLayer(Layer(u"X").get(), -1); }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), EBadParam) << c.what;
    EXPECT_EQ(root->GetStateCount(), 3) << c.what;
    EXPECT_EQ(root->GetCurrentState(), 0) << c.what;
    EXPECT_EQ(root->GetLayers()->Count(), 1) << c.what;
  }
  root->SetCurrentState(2);
  EXPECT_EQ(root->GetCurrentState(), 2);
}

TEST(RootLayers, RefreshingMarksTheSharedLayersAndTheirPartsInTheWebLayer) {
  P<CDbLayer> plain = Layer(u"A");
  P<CDbLayer> shared = TestSharedLayer::Make();
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(1, {plain.get(), web.get()});
  root->AddLayer(shared.get());  // keeps its own states
  P<CDbLayer> sharedSlices = TestSharedLayer::Make();
  sharedSlices->SetLevel(1);
  web->GetCel(0)->InsertChild(sharedSlices.get(), kAppendChild);
  plain->SetShareMode(kShareSharedLayer);

  root->RefreshLayers(false);
  EXPECT_EQ(plain->GetShareMode(), kShareOwn);
  EXPECT_EQ(shared->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(sharedSlices->GetShareMode(), kShareSharedLayer);
  root->RefreshLayers(true);
  EXPECT_EQ(shared->GetShareMode(), kShareOwn);
}

// --- Copying and layer replacement --------------------------------------------------------------

TEST(RootCopying, SetLayersKeepsAVectorOfItsOwn) {
  P<CDbRootElem> root = RootWith(1, {Layer(u"A").get()});
  P<IVector> given = NewVector();
  given->Append(Layer(u"B").get());
  root->SetLayers(given.get());
  root->AddLayer(Layer(u"C").get());
  // The vector an undo record swapped in is the one it will swap back: it stays as it was.
  EXPECT_EQ(Names(given.get()), "B");
  EXPECT_EQ(Names(root->GetLayers().get()), "B C");
  EXPECT_THROW(root->SetLayers(nullptr), EBadParam);
  EXPECT_THROW(root->SetLayers(NewVector().get()), EBadParam);
  EXPECT_EQ(Names(root->GetLayers().get()), "B C");
}

TEST(RootCopying, ACopyHoldsLayersAndCelsOfItsOwn) {
  P<CDbLayer> a = Layer(u"A"), b = Layer(u"B");
  P<CDbRootElem> source = RootWith(2, {a.get(), b.get()});
  Put(a.get(), 1, {0, 0, 2, 2});
  for (int32_t copyMode : {0, 1}) {
    SCOPED_TRACE(copyMode);
    P<CDbRootElem> copy = CDbRootElem::Create();
    P<CNineSliceGuideHandle> none;
    copy->CopyFrom(source.get(), copyMode, false, none);
    EXPECT_EQ(copy->GetStateCount(), 2);
    P<IVector> layers = copy->GetLayers();
    ASSERT_EQ(Names(layers.get()), "A B");
    auto* copiedA = dynamic_cast<CDbLayer*>(layers->At(0).get());
    EXPECT_NE(copiedA, a.get());
    EXPECT_EQ(copy->GetLayerSerial(copiedA), 1);
    EXPECT_EQ(copy->GetLayerSerial(dynamic_cast<CDbElement*>(layers->At(1).get())), 2);
    // No cel of the copy shares its child vector with the source's.
    for (int32_t state = 0; state < 2; ++state) {
      EXPECT_NE(copiedA->GetCel(state), a->GetCel(state));
      EXPECT_NE(copiedA->GetCel(state)->GetChildren(), a->GetCel(state)->GetChildren());
    }
    EXPECT_EQ(copiedA->GetCel(1)->GetChildCount(), 1);
    copiedA->GetCel(1)->RemoveChildAt(0);
    EXPECT_EQ(a->GetCel(1)->GetChildCount(), 1);
    // The source keeps its layers and serials.
    EXPECT_EQ(source->GetLayers()->At(0), a);
    EXPECT_EQ(source->GetLayerSerial(a.get()), 1);
  }

  P<CNineSliceGuideHandle> none;
  P<IVector> clones = source->CloneLayersTransformed(source.get(), nullptr, none);
  EXPECT_EQ(Names(clones.get()), "A B");
  EXPECT_NE(clones->At(0), a);
  EXPECT_EQ(source->GetLayers()->At(0), a);
}

// --- Closing -----------------------------------------------------------------------------------

// A leaf that counts the live instances of its class.
class CountedLeaf : public TestLeaf {
 public:
  static P<CountedLeaf> Make() {
    P<CountedLeaf> leaf = P<CountedLeaf>::Adopt(new CountedLeaf());
    leaf->bounds = {0, 0, 1, 1};
    return leaf;
  }
  ~CountedLeaf() override { --live; }
  static int live;

 private:
  CountedLeaf() { ++live; }
};
int CountedLeaf::live = 0;

TEST(RootClosing, AClosedDocumentFreesEveryElement) {
  {
    P<CDbLayer> layer = Layer(u"A");
    P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
    P<CDbRootElem> root = RootWith(3, {layer.get(), unframed.get()});
    for (int32_t state = 0; state < 3; ++state)
      layer->GetCel(state)->InsertChild(CountedLeaf::Make().get(), kAppendChild);
    unframed->GetCel(0)->InsertChild(CountedLeaf::Make().get(), kAppendChild);
    // Content of a shared layer and of a symbol belong to the document as well.
    P<CDbLayer> shared = Layer(u"S");
    shared->SetStateCount(1);
    shared->GetCel(0)->InsertChild(CountedLeaf::Make().get(), kAppendChild);
    root->AddSharedContent("shared-1", shared.get());
    P<CDbLayer> symbolLayer = Layer(u"M");
    P<CDbRootElem> symbol = RootWith(1, {symbolLayer.get()});
    symbolLayer->GetCel(0)->InsertChild(CountedLeaf::Make().get(), kAppendChild);
    P<IVector> symbols = NewVector();
    symbols->Append(symbol.get());
    root->SetSymbols(symbols.get());

    P<CDbDatabase> database = NewDbDatabase(root.get());
    // Elements read by the database only from now on: each of them names it.
    for (CDbRootElem* r : {root.get(), symbol.get()})
      r->ForEachElement(
          [](P<CDbElement> e, bool*, void* db) {
            e->SetDatabase(static_cast<CDbDatabase*>(db));
            return e;
          },
          database.get(), false);
    shared->SetDatabase(database.get());
    shared->GetCel(0)->SetDatabase(database.get());
    DynamicPointerCast<CDbElement>(shared->GetCel(0)->GetChildren()->At(0))
        ->SetDatabase(database.get());
    database->SetActive(true);
    EXPECT_EQ(CountedLeaf::live, 6);

    database->Close();
    EXPECT_TRUE(root->IsClosed());
    EXPECT_FALSE(database->IsActive());
    EXPECT_EQ(CKpObject::CountOf(database.get()), 1);
  }
  EXPECT_EQ(CountedLeaf::live, 0);
}

}  // namespace
