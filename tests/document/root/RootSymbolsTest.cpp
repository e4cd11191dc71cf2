// The document's symbol list: lookups by unique name, link, label and type, and the symbols one
// symbol uses, asked of the main root or through another page's root.

#include <gtest/gtest.h>

#include <set>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CDbExportOptionsHolder.h"
#include "document/root/CDbRootElem.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/images/CDbImage.h"
#include "document/root/CRenderRequest.h"
#include "document/root/CUniqueName.h"
#include "document/root/IDbSymbolDefinition.h"
#include "document/services/ExportOptionsChecks.h"
#include "document/symbols/CDbMaster.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;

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

// A page of one layer and three states whose symbols are a button B, a graphic G holding B, a
// graphic H holding G, a plain graphic P and an animation A; each symbol's content is one layer.
struct InstancePage {
  InstancePage() {
    page = RootWith(3, {layer.get()});
    P<IVector> list = NewVector();
    for (TestSymbol* s : {button.get(), withButton.get(), nested.get(), plain.get(), moving.get()}) {
      P<CDbLayer> content = Layer(u"content");
      s->AddLayer(content.get());
      s->SetStateCount(1);
      list->Append(static_cast<CDbRootElem*>(s));
    }
    Inside(withButton.get(), TestInstance::Make(kSymbolButton, button->name.get()));
    Inside(nested.get(), TestInstance::Make(kSymbolGraphic, withButton->name.get()));
    // Every symbol answers for its document, as a symbol does through its owning root.
    page->SetSymbols(list.get());
    for (TestSymbol* s : {button.get(), withButton.get(), nested.get(), plain.get(), moving.get()})
      s->SetSymbols(list.get());
  }
  ~InstancePage() {
    // The symbols hold the list that holds them.
    for (TestSymbol* s : {button.get(), withButton.get(), nested.get(), plain.get(), moving.get()})
      s->SetSymbols(nullptr);
  }
  static void Inside(TestSymbol* symbol, const P<TestInstance>& instance) {
    DynamicPointerCast<CDbLayer>(symbol->GetLayers()->At(0))
        ->GetCel(0)
        ->InsertChild(instance.get(), kAppendChild);
  }
  P<TestInstance> Place(int32_t state, int32_t type, const TestSymbol* symbol) {
    P<TestInstance> instance = TestInstance::Make(type, symbol->name.get());
    layer->GetCel(state)->InsertChild(instance.get(), kAppendChild);
    return instance;
  }
  P<TestSymbol> button = TestSymbol::Make(201, u"B", kSymbolButton);
  P<TestSymbol> withButton = TestSymbol::Make(202, u"G", kSymbolGraphic);
  P<TestSymbol> nested = TestSymbol::Make(203, u"H", kSymbolGraphic);
  P<TestSymbol> plain = TestSymbol::Make(204, u"P", kSymbolGraphic);
  P<TestSymbol> moving = TestSymbol::Make(205, u"A", kSymbolAnimation);
  P<CDbLayer> layer = Layer(u"Layer");
  P<CDbRootElem> page;
};

TEST(RootInstances, SymbolsThatHoldEachOtherEndTheSearch) {
  // Two graphic symbols, each holding an instance of the other, as a damaged file may have them.
  P<TestSymbol> x = TestSymbol::Make(301, u"X", kSymbolGraphic);
  P<TestSymbol> y = TestSymbol::Make(302, u"Y", kSymbolGraphic);
  P<IVector> list = NewVector();
  for (TestSymbol* s : {x.get(), y.get()}) {
    s->AddLayer(Layer(u"C").get());
    s->SetStateCount(1);
    list->Append(static_cast<CDbRootElem*>(s));
  }
  InstancePage::Inside(x.get(), TestInstance::Make(kSymbolGraphic, y->name.get()));
  InstancePage::Inside(y.get(), TestInstance::Make(kSymbolGraphic, x->name.get()));
  P<CDbLayer> layer = Layer(u"Layer");
  P<CDbRootElem> page = RootWith(1, {layer.get()});
  layer->GetCel(0)->InsertChild(TestInstance::Make(kSymbolGraphic, x->name.get()).get(),
                                kAppendChild);
  page->SetSymbols(list.get());
  for (TestSymbol* s : {x.get(), y.get()}) s->SetSymbols(list.get());
  EXPECT_FALSE(page->ContainsSymbolInstanceOfType(true, false, false));
  EXPECT_TRUE(page->ContainsSymbolInstanceOfType(false, true, false));
  for (TestSymbol* s : {x.get(), y.get()}) s->SetSymbols(nullptr);
}

TEST(RootInstances, ButtonsAreFoundInsideGraphicSymbolsAtAnyDepth) {
  InstancePage doc;
  P<TestInstance> placed = doc.Place(0, kSymbolGraphic, doc.nested.get());
  EXPECT_TRUE(doc.page->ContainsSymbolInstanceOfType(true, false, false));
  EXPECT_FALSE(doc.page->ContainsSymbolInstanceOfType(false, false, true));
  EXPECT_FALSE(doc.page->ContainsSymbolInstanceOfType(false, false, false));
  placed->master = doc.plain->name;
  EXPECT_FALSE(doc.page->ContainsSymbolInstanceOfType(true, false, false));

  // With the symbols' content: the button's instance inside G is found as well.
  P<IVector> found = doc.page->FindSymbolInstances(doc.button->name.get(), nullptr);
  EXPECT_EQ(found->Count(), 1);
  P<IVector> symbols = NewVector();
  symbols->Append(static_cast<CDbRootElem*>(doc.withButton.get()));
  symbols->Append(static_cast<CDbRootElem*>(doc.plain.get()));
  EXPECT_EQ(doc.page->FindInstancesOfSymbols(symbols.get())->Count(), 2);
  EXPECT_EQ(doc.page->FindInstancesOfSymbols(nullptr)->Count(), 0);
}

TEST(RootInstances, InstancesSpanStatesAsButtonsAnimationsOrGraphicsHoldingButtons) {
  InstancePage doc;
  P<TestInstance> button = doc.Place(0, kSymbolButton, doc.button.get());
  P<TestInstance> holding = doc.Place(1, kSymbolGraphic, doc.nested.get());
  doc.Place(1, kSymbolGraphic, doc.plain.get());
  P<TestInstance> animation = doc.Place(2, kSymbolAnimation, doc.moving.get());
  P<IVector> spanning = doc.page->GetStateSpanningInstances(true, false, true);
  ASSERT_EQ(spanning->Count(), 3);
  EXPECT_EQ(spanning->At(0), button);
  EXPECT_EQ(spanning->At(1), holding);
  EXPECT_EQ(spanning->At(2), animation);
  EXPECT_EQ(doc.page->GetStateSpanningInstances(false, false, true)->Count(), 2);

  // Without symbols the search does not run: the vector given comes back untouched.
  doc.page->SetSymbols(NewVector().get());
  P<IVector> given = NewVector();
  EXPECT_EQ(doc.page->FindElements(given.get(), true, true, true, false, false), given);
  EXPECT_EQ(given->Count(), 0);
}

TEST(RootInstances, AnInstanceSpanningStatesIsDrawnAboveItsOwnLayer) {
  P<CDbLayer> bottom = Layer(u"B"), top = Layer(u"T");
  P<CDbRootElem> page = RootWith(3, {bottom.get(), top.get()});
  P<TestSymbol> animation = TestSymbol::Make(301, u"A", kSymbolAnimation);
  P<IVector> list = NewVector();
  list->Append(static_cast<CDbRootElem*>(animation.get()));
  page->SetSymbols(list.get());
  bottom->GetCel(0)->InsertChild(
      TestInstance::Make(kSymbolAnimation, animation->name.get(), {0, 0, 2, 1},
                         element_test::kOpaqueBlue)
          .get(),
      kAppendChild);
  Put(bottom.get(), 2, {0, 0, 4, 1}, element_test::kOpaqueRed);
  Put(top.get(), 2, {1, 0, 2, 1}, element_test::kOpaqueWhite);

  P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, NoPixelValue);
  CRenderRequest request({0, 0, 4, 1}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, false);
  page->DrawState(request, 2);
  const std::vector<ArgbPixel> expected{element_test::kOpaqueBlue, element_test::kOpaqueWhite,
                                        element_test::kOpaqueRed, element_test::kOpaqueRed};
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->GetPixel(x, 0), expected[x]) << x;
}

TEST(RootInstances, DrawingAStateCarriesOnlyAnimationsIntoOtherStates) {
  // A button spans states for the renderer, but a state drawn for export shows only its own
  // content and the animations that run through it.
  P<CDbLayer> layer = Layer(u"Layer");
  P<CDbRootElem> page = RootWith(2, {layer.get()});
  P<TestSymbol> button = TestSymbol::Make(311, u"B", kSymbolButton);
  P<IVector> list = NewVector();
  list->Append(static_cast<CDbRootElem*>(button.get()));
  page->SetSymbols(list.get());
  layer->GetCel(0)->InsertChild(
      TestInstance::Make(kSymbolButton, button->name.get(), {0, 0, 1, 1}).get(), kAppendChild);
  const auto draw = [&](bool render) {
    P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, NoPixelValue);
    CRenderRequest request({0, 0, 4, 1}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                           false, 255, false);
    if (render)
      page->RenderState(request, 1, false);
    else
      page->DrawState(request, 1);
    return image->GetPixel(0, 0);
  };
  EXPECT_EQ(draw(false), NoPixelValue);
  EXPECT_EQ(draw(true), element_test::kOpaqueRed);
}

// A placed button that draws and measures its own web objects.
class TestButtonInstance final : public TestLeaf, public IDbSymbolKind, public IDbButtonContainer {
 public:
  static P<TestButtonInstance> Make(const CUniqueName* master) {
    P<TestButtonInstance> button = P<TestButtonInstance>::Adopt(new TestButtonInstance());
    button->master = const_cast<CUniqueName*>(master);
    button->bounds = {0, 0, 1, 1};
    return button;
  }
  int32_t GetSymbolType() const override { return kSymbolButton; }
  P<CUniqueName> GetMasterName() const override { return master; }
  int32_t GetStateCount() const override { return 4; }
  void DrawWebObjects(CRenderRequest&) override { ++drawn; }
  void GetBoundsInState(int32_t state, FloatRect& out) override {
    out = {0, 0, 10.0f * static_cast<float>(state), 5};
  }
  P<CUniqueName> master;
  int drawn = 0;

 private:
  TestButtonInstance() = default;
};

TEST(RootInstances, ButtonsDrawTheirWebObjectsOnceAndMeasureTheStateAsked) {
  P<CDbLayer> layer = Layer(u"Layer");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> page = RootWith(3, {layer.get(), web.get()});
  P<TestSymbol> symbol = TestSymbol::Make(401, u"Go", kSymbolButton);
  P<IVector> list = NewVector();
  list->Append(static_cast<CDbRootElem*>(symbol.get()));
  page->SetSymbols(list.get());
  P<TestButtonInstance> button = TestButtonInstance::Make(symbol->name.get());
  // The same instance shown in two states.
  layer->GetCel(0)->InsertChild(button.get(), kAppendChild);
  layer->GetCel(1)->InsertChild(button.get(), kAppendChild);
  EXPECT_EQ(page->GetRequiredStateCount(), 4);

  P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, NoPixelValue);
  CRenderRequest request({0, 0, 4, 1}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, false);
  page->RenderState(request, 0, false);
  EXPECT_EQ(button->drawn, 0);
  page->RenderState(request, 0, true);
  EXPECT_EQ(button->drawn, 1);
  web->SetVisibleInState(0, false);
  page->RenderState(request, 0, true);
  EXPECT_EQ(button->drawn, 1);

  FloatRect r;
  page->GetStateContentBounds(r, 5, {});
  EXPECT_EQ(r, (FloatRect{0, 0, 50, 5}));
}

}  // namespace

namespace {

P<CKpObject> OptionsHolder(int32_t formatKind) {
  CDbExportSetOptions set;
  set.options.formatKind = formatKind;
  return NewDbExportOptionsHolder(set, nullptr);
}

int32_t HeldFormat(const P<CKpObject>& held) {
  auto* holder = dynamic_cast<CDbExportOptionsHolder*>(held.get());
  return holder ? holder->Options().options.formatKind : -1;
}

TEST(RootExportOptions, ButtonSymbolsGetTheFirstPresetInPlaceOfUnwritableFormats) {
  P<CDbRootElem> mainRoot = CDbRootElem::Create();
  P<CDbDatabase> main = NewDbDatabase(mainRoot.get());
  P<CDbMaster> button = CDbMaster::Create(mainRoot.get(), CUniqueName::FromId(701).get(),
                                          kSymbolButton, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), false);
  P<CDbMaster> graphic = CDbMaster::Create(mainRoot.get(), CUniqueName::FromId(702).get(),
                                           kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                           nullptr, CUniqueName::FromId(0).get(), false);
  CButtonOptions options;
  options.stateOptions[0] = OptionsHolder(99);          // no such format
  options.stateOptions[1] = OptionsHolder(kExportJPEG);  // writable: kept
  options.url = MakeString(u"next.htm");
  button->SetButtonOptions(&options);
  graphic->SetButtonOptions(&options);
  P<IVector> list = NewVector();
  list->Append(static_cast<CDbRootElem*>(button.get()));
  list->Append(static_cast<CDbRootElem*>(graphic.get()));
  mainRoot->SetSymbols(list.get());

  EXPECT_TRUE(mainRoot->ReplaceUnusableExportOptions(main.get()));
  CButtonOptions after;
  button->GetButtonOptions(&after);
  EXPECT_EQ(HeldFormat(after.stateOptions[0]), FirstBuiltInExportPreset().formatKind);
  EXPECT_NE(after.stateOptions[0], options.stateOptions[0]);  // a new holder, not a change in place
  EXPECT_EQ(HeldFormat(options.stateOptions[0]), 99);
  EXPECT_EQ(after.stateOptions[1], options.stateOptions[1]);
  EXPECT_EQ(after.stateOptions[2], nullptr);
  EXPECT_EQ(after.url, options.url);
  // Only buttons are repaired; a second run finds nothing left to do.
  graphic->GetButtonOptions(&after);
  EXPECT_EQ(HeldFormat(after.stateOptions[0]), 99);
  EXPECT_FALSE(mainRoot->ReplaceUnusableExportOptions(main.get()));
  main->Close();
}

}  // namespace
