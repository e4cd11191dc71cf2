// The page root's web objects, button slices, slice areas and texts, and the shared and master
// page layers it looks up.

#include <gtest/gtest.h>

#include <string>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbPrimitiveRect.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/elements/IDbText.h"
#include "document/symbols/CDbMaster.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/root/IDbMasterPageLayer.h"
#include "document/web/CDbSliceURL.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;
using element_test::kOpaqueRed;
using element_test::kOpaqueWhite;

// A text element: its characters and a few attributes.
class TestText final : public TestLeaf, public IDbText {
 public:
  static P<TestText> Make(const char16_t* text) {
    P<TestText> element = P<TestText>::Adopt(new TestText());
    element->characters = text;
    element->bounds = {0, 0, 1, 1};
    return element;
  }
  int32_t GetCharacterCount() const override { return static_cast<int32_t>(characters.size()); }
  P<CKpString> GetCharacterString(int32_t start, int32_t count) const override {
    return MakeStringFromStdString(characters.substr(static_cast<size_t>(start),
                                                     static_cast<size_t>(count)));
  }
  bool GetFont(P<CKpString>& out) const override {
    out = InternString(u"Serif");
    return true;
  }
  bool GetFontSize(double& out) const override {
    out = 18.0;
    return true;
  }
  bool GetBold(bool& on) const override { return (on = true); }
  bool GetItalic(bool& on) const override { return !(on = false); }
  bool GetUnderline(bool& on) const override { return (on = true); }
  uint32_t GetFillColor() const override { return 0x11223344; }
  bool GetAutoKern() const override { return true; }
  bool GetAntiAliased() const override { return true; }
  int32_t GetAntiAliasMode() const override { return 2; }
  // The layout fixes the bounds: until it runs the text measures as what it was before.
  void LayOut() override {
    ++layouts;
    bounds = laidOutBounds;
    // The container that holds the text measures it afresh.
    if (container) container->InvalidateCache(~0u);
  }
  bool HasStoredRuns() const override { return storedRuns; }
  void RealizeStoredRuns() override {
    storedRuns = false;
    ++realized;
  }
  bool HasMissingFonts() const override { return missingFont; }
  void ReplaceMissingFonts(CKpObject* mapping, bool) override {
    missingFont = false;
    replacedThrough = mapping;
  }

  std::u16string characters;
  FloatRect laidOutBounds{0, 0, 1, 1};
  int32_t layouts = 0;
  bool storedRuns = false;
  int32_t realized = 0;
  bool missingFont = false;
  CKpObject* replacedThrough = nullptr;
  CDbElement* container = nullptr;

 private:
  TestText() = default;
};

// A symbol instance holding button states and web objects of its own.
class TestButton final : public TestLeaf, public IDbSymbolKind, public IDbButtonContainer {
 public:
  static P<TestButton> Make(int32_t type, int32_t states, std::initializer_list<CDbURL*> web,
                            bool text = false) {
    P<TestButton> button = P<TestButton>::Adopt(new TestButton());
    button->type = type;
    button->states = states;
    button->text = text;
    button->bounds = {0, 0, 1, 1};
    for (CDbURL* object : web) button->webObjects.emplace_back(object);
    return button;
  }
  int32_t GetSymbolType() const override { return type; }
  bool HasButtonText() const override { return text; }
  int32_t GetStateCount() const override { return states; }
  void CollectWebObjects(IVector* into) override {
    for (const auto& object : webObjects) into->Append(object.get());
  }

  int32_t type = kSymbolButton;
  int32_t states = 1;
  bool text = false;
  std::vector<P<CDbURL>> webObjects;

 private:
  TestButton() = default;
};

// A page: an ordinary layer A under the web layer W.
struct WebPage {
  explicit WebPage(int32_t states = 1) : root(RootWith(states, {a.get(), w.get()})) {}
  P<CDbLayer> a = Layer(u"A");
  P<CDbLayer> w = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root;
};

std::vector<CKpObject*> Items(IVector* items) {
  std::vector<CKpObject*> out;
  for (int32_t i = 0; i < items->Count(); ++i) out.push_back(items->At(i).get());
  return out;
}

std::vector<CKpObject*> PickedElements(IVector* picks) {
  std::vector<CKpObject*> out;
  for (int32_t i = 0; i < picks->Count(); ++i)
    out.push_back(dynamic_cast<CPickInfo*>(picks->At(i).get())->GetElement().get());
  return out;
}

TEST(RootWebObjects, TheWebLayersObjectsAndTheButtonsOwnAreCollected) {
  WebPage page;
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 2, 2});
  P<CDbURL> hotspot = CDbURL::NewFromRect({2, 0, 4, 2});
  page.w->GetCel(0)->InsertChild(slice.get(), kAppendChild);
  page.w->GetCel(0)->InsertChild(hotspot.get(), kAppendChild);
  P<CDbSliceURL> buttonSlice = CDbSliceURL::NewFromRect({5, 5, 6, 6});
  page.a->GetCel(0)->InsertChild(TestButton::Make(kSymbolButton, 2, {buttonSlice.get()}).get(),
                                 kAppendChild);

  P<IVector> slicePicks = NewVector(), webPicks = NewVector();
  page.root->CollectSlicePicks(slicePicks.get());
  page.root->CollectWebObjectPicks(webPicks.get());
  EXPECT_EQ(PickedElements(slicePicks.get()), (std::vector<CKpObject*>{slice.get()}));
  EXPECT_EQ(dynamic_cast<CPickInfo*>(slicePicks->At(0).get())->GetOwnerObject(), page.w);
  EXPECT_EQ(PickedElements(webPicks.get()),
            (std::vector<CKpObject*>{slice.get(), hotspot.get()}));

  EXPECT_EQ(Items(page.root->GetUrlObjects(nullptr, true, false, false).get()),
            (std::vector<CKpObject*>{slice.get(), hotspot.get()}));
  P<IVector> given = NewVector();
  P<IVector> all = page.root->GetUrlObjects(given.get(), true, true, false);
  EXPECT_EQ(all, given);
  EXPECT_EQ(Items(all.get()),
            (std::vector<CKpObject*>{slice.get(), hotspot.get(), buttonSlice.get()}));
  EXPECT_EQ(page.root->GetUrlObjects(nullptr, false, false, false)->Count(), 0);

  // Web objects are no part of the page's image: the renderer's pass with the web layer leaves
  // the pixels they cover alone (row 1: below the button).
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 2}, kOpaqueWhite);
  CRenderRequest request({0, 0, 4, 2}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, false);
  page.root->RenderState(request, 0, true);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->GetPixel(x, 1), kOpaqueWhite) << x;
}

TEST(RootWebObjects, ButtonSlicesApplyToTheStatesOfTheirButtons) {
  WebPage page(3);
  P<CDbSliceURL> buttonSlice = CDbSliceURL::NewFromRect({0, 0, 1, 1});
  P<CDbURL> buttonHotspot = CDbURL::NewFromRect({1, 0, 2, 1});
  page.a->GetCel(0)->InsertChild(
      TestButton::Make(kSymbolButton, 2, {buttonSlice.get(), buttonHotspot.get()}).get(),
      kAppendChild);
  // A graphic instance carries no button states, whatever web objects it holds.
  page.a->GetCel(0)->InsertChild(
      TestButton::Make(kSymbolGraphic, 5, {CDbSliceURL::NewFromRect({3, 3, 4, 4}).get()}).get(),
      kAppendChild);

  int32_t largest = -1;
  EXPECT_EQ(Items(page.root->GetButtonSlices(nullptr, &largest).get()),
            (std::vector<CKpObject*>{buttonSlice.get()}));
  EXPECT_EQ(largest, 2);
  const struct {
    int32_t state;
    bool slices;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {3, false}};
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<bool>(page.root->GetButtonSlicesForState(c.state)), c.slices) << c.state;
}

TEST(RootWebObjects, UnusableExportOptionsOfSlicesAreReplaced) {
  const struct {
    int32_t format;
    bool replaced;
  } cases[] = {{kExportGIF, false},    {kExportJPEG, false}, {kExportPNG, false},
               {kExportGIFAnimation, false}, {7, true},     {-1, true},
               {kExportCustom, true}};  // no writer is registered for it
  for (const auto& c : cases) {
    WebPage page;
    P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 1, 1});
    page.w->GetCel(0)->InsertChild(slice.get(), kAppendChild);
    CExportOptions options;
    options.formatKind = c.format;
    options.jpegQuality = 33;
    slice->SetExportOptions(options, 2);
    EXPECT_EQ(page.root->ReplaceUnusableExportOptions(nullptr), c.replaced) << c.format;
    CExportOptions now;
    ASSERT_TRUE(slice->GetExportOptions(now, nullptr, 2));
    EXPECT_EQ(now.formatKind, c.replaced ? kExportGIF : c.format);
    EXPECT_EQ(now.jpegQuality == 33, !c.replaced);
    EXPECT_FALSE(slice->HasOwnExportOptions(0));
  }
}

TEST(RootWebObjects, ButtonSymbolsOfTheMainRootRepairTheirExportOptions) {
  WebPage page;
  P<TestSymbol> button = TestSymbol::Make(1, u"B", kSymbolButton);
  P<TestSymbol> graphic = TestSymbol::Make(2, u"G", kSymbolGraphic);
  button->buttonOptionsUnusable = graphic->buttonOptionsUnusable = true;
  P<IVector> symbols = NewVector();
  symbols->Append(static_cast<CDbRootElem*>(button.get()));
  symbols->Append(static_cast<CDbRootElem*>(graphic.get()));
  page.root->SetSymbols(symbols.get());
  EXPECT_TRUE(page.root->ReplaceUnusableExportOptions(nullptr));
  EXPECT_EQ(button->repairedFormat, kExportGIF);
  EXPECT_TRUE(graphic->buttonOptionsUnusable);  // only buttons are asked
  EXPECT_FALSE(page.root->ReplaceUnusableExportOptions(nullptr));
}

TEST(RootSliceAreas, OnlyTheSlicesAreasTakeThePagesContent) {
  WebPage page;
  Put(page.a.get(), 0, {0, 0, 4, 1}, kOpaqueRed);
  P<IVector> slices = NewVector();
  slices->Append(CDbSliceURL::NewFromRect({2, 0, 4, 1}).get());
  slices->Append(CDbURL::NewFromRect({0, 0, 2, 1}).get());  // a hotspot paints nothing

  P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, kOpaqueWhite);
  page.root->PaintSliceAreas(nullptr, slices.get(), kOpaqueWhite, 0);
  page.root->PaintSliceAreas(image.get(), NewVector().get(), kOpaqueWhite, 0);
  page.root->PaintSliceAreas(image.get(), nullptr, kOpaqueWhite, 0);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->GetPixel(x, 0), kOpaqueWhite);

  page.root->PaintSliceAreas(image.get(), slices.get(), kOpaqueWhite, 0);
  const ArgbPixel expected[] = {kOpaqueWhite, kOpaqueWhite, kOpaqueRed, kOpaqueRed};
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->GetPixel(x, 0), expected[x]) << x;
}

TEST(RootPasteAttributes, WebObjectsGiveBehavioursAndExportOptionsAndTheSearchGoesOn) {
  WebPage page;
  P<CDbURL> hotspot = CDbURL::NewFromRect({0, 0, 1, 1});
  P<IVector> behaviors = NewVector();
  hotspot->SetBehaviors(behaviors.get());
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 1, 1});
  CExportOptions options;
  options.formatKind = kExportPNG;
  slice->SetExportOptions(options, 0);
  page.a->GetCel(0)->InsertChild(hotspot.get(), kAppendChild);
  page.a->GetCel(0)->InsertChild(slice.get(), kAppendChild);

  CDbPasteAttributes onlyWeb;
  EXPECT_FALSE(page.root->GetPasteAttributes(onlyWeb));
  EXPECT_TRUE(onlyWeb.hasBehaviors);
  EXPECT_FALSE(onlyWeb.hasElement);

  P<TestText> text = TestText::Make(u"Hi");
  text->SetOpacity(200);
  page.a->GetCel(0)->InsertChild(text.get(), kAppendChild);
  CDbPasteAttributes found;
  EXPECT_TRUE(page.root->GetPasteAttributes(found));
  EXPECT_EQ(found.behaviors, behaviors);
  EXPECT_TRUE(found.hasExportOptions);
  EXPECT_EQ(found.exportOptions.formatKind, kExportPNG);
  EXPECT_TRUE(found.hasText && found.hasElement);
  EXPECT_EQ(Utf8(found.font.get()), "Serif");
  EXPECT_EQ(found.fontSize, 18.0);
  EXPECT_EQ(found.styleBits, 1 | 4);
  EXPECT_EQ(found.antiAliasMode, 2);
  EXPECT_EQ(found.opacity, 200.0);
}

TEST(RootPasteAttributes, ARectangleGivesTheAttributesOfItsPathForm) {
  WebPage page;
  CPathAttrs attrs;
  attrs.fillColor = 0x336699FF;
  attrs.brushColor = 0x112233FF;
  attrs.fillTexture = CDbTexture::Create(MakeString(u"paper").get());
  page.a->GetCel(0)->InsertChild(NewPrimitiveRect({0, 0, 4, 2}, 0, &attrs).get(), kAppendChild);
  CDbPasteAttributes found;
  ASSERT_TRUE(page.root->GetPasteAttributes(found));
  EXPECT_TRUE(found.hasPathAttrs);
  EXPECT_EQ(found.pathAttrs.fillColor, 0x336699FFu);
  EXPECT_EQ(found.pathAttrs.brushColor, 0x112233FFu);
  EXPECT_EQ(found.pathAttrs.fillTexture, attrs.fillTexture);
}

TEST(RootTexts, TheOnlyTextAndTheTextPicks) {
  WebPage page;
  EXPECT_FALSE(page.root->GetOnlyTextElement());
  EXPECT_FALSE(page.root->HasText());
  EXPECT_FALSE(page.root->GetFirstTextString());

  P<TestText> text = TestText::Make(u"Hello");
  page.a->GetCel(0)->InsertChild(text.get(), kAppendChild);
  EXPECT_EQ(page.root->GetOnlyTextElement(), text);
  P<TestButton> labelled = TestButton::Make(kSymbolButton, 1, {}, true);
  P<TestButton> unlabelled = TestButton::Make(kSymbolButton, 1, {}, false);
  page.a->GetCel(0)->InsertChild(labelled.get(), kAppendChild);
  page.a->GetCel(0)->InsertChild(unlabelled.get(), kAppendChild);
  EXPECT_FALSE(page.root->GetOnlyTextElement());
  EXPECT_TRUE(page.root->HasText());
  EXPECT_EQ(PickedElements(page.root->GetTextPicks().get()),
            (std::vector<CKpObject*>{text.get(), labelled.get()}));

  // The texts inside the document's symbols are picked in their symbols.
  P<TestSymbol> symbol = TestSymbol::Make(7, u"S", kSymbolGraphic);
  P<CDbLayer> symbolLayer = Layer(u"SL");
  symbol->InsertLayer(symbolLayer.get(), kAppendChild);
  P<TestText> inSymbol = TestText::Make(u"inside");
  symbolLayer->GetCel(0)->InsertChild(inSymbol.get(), kAppendChild);
  P<IVector> symbols = NewVector();
  symbols->Append(static_cast<CDbRootElem*>(symbol.get()));
  page.root->SetSymbols(symbols.get());
  P<IVector> picks = page.root->GetTextPicks();
  EXPECT_EQ(PickedElements(picks.get()),
            (std::vector<CKpObject*>{text.get(), labelled.get(), inSymbol.get()}));
  EXPECT_FALSE(page.root->GetOnlyTextElement());  // symbols are not the page's content

  // A page whose only element is not a text has no only text.
  WebPage plain;
  Put(plain.a.get(), 0, {0, 0, 1, 1});
  EXPECT_FALSE(plain.root->GetOnlyTextElement());
}

TEST(RootTexts, TheFirstTextOfEachStateFromTheTopLayerDown) {
  P<CDbLayer> low = Layer(u"Low"), high = Layer(u"High");
  P<CDbRootElem> root = RootWith(3, {low.get(), high.get()});
  P<TestText> lowText = TestText::Make(u"low"), highText = TestText::Make(u"high words");
  P<TestText> later = TestText::Make(u"later");
  low->GetCel(0)->InsertChild(lowText.get(), kAppendChild);
  high->GetCel(0)->InsertChild(highText.get(), kAppendChild);
  low->GetCel(1)->InsertChild(later.get(), kAppendChild);
  high->GetCel(2)->InsertChild(highText.get(), kAppendChild);  // the same text again: once
  EXPECT_EQ(Items(root->GetFirstTextPerState().get()),
            (std::vector<CKpObject*>{highText.get(), later.get()}));
  EXPECT_EQ(Utf8(root->GetFirstTextString().get()), "high words");
}

// A master page layer as the root sees it.
class TestMasterPageLayer final : public CDbLayer, public IDbMasterPageLayer {
 public:
  static P<TestMasterPageLayer> Make() {
    P<TestMasterPageLayer> layer = P<TestMasterPageLayer>::Adopt(new TestMasterPageLayer());
    layer->AdoptChildren(NewVector());
    layer->InsertChild(NewDbCel(nullptr).get(), kAppendChild);  // the cel the content shows in
    layer->SetLayerName(MakeString(u"M").get());
    return layer;
  }
  void MarkReadOnly() override { ++readOnlyMarks; }
  void Rebuild() override { ++rebuilds; }
  int32_t readOnlyMarks = 0;
  int32_t rebuilds = 0;

 private:
  TestMasterPageLayer() = default;
};

TEST(RootTexts, StoredRunsAreRealizedOnceAndMissingFontsReplaced) {
  P<CDbLayer> framed = Layer(u"framed");
  P<CDbLayer> everywhere = Layer(u"everywhere", kNormalLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(3, {framed.get(), everywhere.get()});
  P<TestText> stored = TestText::Make(u"a");
  stored->storedRuns = true;
  P<TestText> storedMissing = TestText::Make(u"b");
  storedMissing->storedRuns = storedMissing->missingFont = true;
  P<TestText> plain = TestText::Make(u"c");
  // Inside a group the texts are reached too; one shown in every state is realized once.
  P<CDbGroup> group = NewDbGroup();
  group->InsertChild(storedMissing.get(), kAppendChild);
  everywhere->GetCel(0)->InsertChild(stored.get(), kAppendChild);
  framed->GetCel(2)->InsertChild(group.get(), kAppendChild);
  framed->GetCel(1)->InsertChild(plain.get(), kAppendChild);

  EXPECT_TRUE(root->HasUnrealizedTexts());
  EXPECT_TRUE(root->HasMissingFonts());
  root->RealizeStoredTexts(true);
  EXPECT_EQ(stored->realized, 1);
  EXPECT_EQ(storedMissing->realized, 0);
  EXPECT_TRUE(root->HasUnrealizedTexts());

  P<CKpObject> mapping = NewVector();
  root->ReplaceMissingFonts(mapping.get(), false);
  EXPECT_EQ(storedMissing->replacedThrough, mapping.get());
  EXPECT_FALSE(root->HasMissingFonts());
  root->RealizeStoredTexts(false);
  EXPECT_EQ(storedMissing->realized, 1);
  EXPECT_FALSE(root->HasUnrealizedTexts());
  EXPECT_EQ(plain->realized, 0);
}

TEST(RootTexts, SymbolsLayOutTheirTextsBeforeMeasuring) {
  P<CDbRootElem> page = RootWith(1, {Layer(u"page").get()});
  page->SetSymbols(NewVector().get());
  P<CDbMaster> symbol = CDbMaster::Create(page.get(), CUniqueName::FromId(901).get(),
                                          kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), false);
  P<TestText> grouped = TestText::Make(u"grouped");
  grouped->laidOutBounds = {0, 0, 200, 20};
  P<CDbGroup> group = NewDbGroup();
  group->InsertChild(grouped.get(), kAppendChild);
  grouped->container = group.get();
  symbol->AddElement(group.get(), 0);
  P<TestText> direct = TestText::Make(u"direct");
  direct->laidOutBounds = {-50, 0, 10, 10};
  symbol->AddElement(direct.get(), 0);

  // A state's bounds lay out only the texts standing directly in a cel.
  FloatRect state;
  symbol->GetStateBounds(state, 0, true);
  EXPECT_GT(direct->layouts, 0);
  EXPECT_EQ(grouped->layouts, 0);
  EXPECT_EQ(state.left, -50.0f);
  // The content bounds reach into groups.
  FloatRect content;
  symbol->GetContentBounds(content);
  EXPECT_GT(grouped->layouts, 0);
  EXPECT_EQ(content.right, 200.0f);
  EXPECT_EQ(content.left, -50.0f);
}

TEST(RootSharedLayers, SharedAndMasterPageLayersAreFoundAndMarked) {
  P<TestMasterPageLayer> master = TestMasterPageLayer::Make();
  master->SetLevel(3);
  P<TestSharedLayer> shared = TestSharedLayer::Make("x");
  P<CDbLayer> plain = Layer(u"A");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(1, {plain.get(), web.get()});
  root->AddLayer(shared.get());  // just below the web layer
  // The master page layer goes in at the bottom as a layer-list swap puts it.
  P<IVector> layers = root->GetLayers()->Copy();
  layers->InsertAt(master.get(), 0);
  root->SetLayers(layers.get());
  P<TestSharedLayer> sharedSlices = TestSharedLayer::Make("w", true);
  // Master page content: a sub-layer, and one inside it, with stale levels.
  P<CDbLayer> sub = Layer(u"Sub"), inner = Layer(u"Inner");
  sub->SetLevel(7);
  inner->SetLevel(7);
  sub->SetStateCount(1);
  inner->SetStateCount(1);
  sub->GetCel(0)->InsertChild(inner.get(), kAppendChild);
  master->GetCel(0)->InsertChild(sub.get(), kAppendChild);
  web->GetCel(0)->InsertChild(sharedSlices.get(), kAppendChild);

  EXPECT_EQ(root->GetMasterPageLayer(), master);
  EXPECT_EQ(root->FindSharedLayer("x"), shared);
  EXPECT_FALSE(root->FindSharedLayer("w"));  // not a top-level layer
  EXPECT_EQ(root->FindSharedLayerInWebLayer("w"), sharedSlices);
  EXPECT_FALSE(root->FindSharedLayerInWebLayer("x"));

  plain->SetShareMode(kShareSharedLayer);
  root->RefreshLayers(false);
  EXPECT_EQ(master->readOnlyMarks, 1);
  EXPECT_EQ(master->GetLevel(), 0);
  EXPECT_EQ(sub->GetLevel(), 1);
  EXPECT_EQ(inner->GetLevel(), 2);
  EXPECT_EQ(shared->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(sharedSlices->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(plain->GetShareMode(), kShareOwn);

  // Only layers shown on every page are registered as shared web layers.
  root->AddSharedWebLayer(shared.get());
  root->AddSharedWebLayer(sharedSlices.get());
  EXPECT_FALSE(root->HasSharedWebLayer("x"));
  EXPECT_TRUE(root->HasSharedWebLayer("w"));
  EXPECT_FALSE(root->RemoveSharedWebLayer(nullptr));
  EXPECT_TRUE(root->RemoveSharedWebLayer(sharedSlices.get()));
  EXPECT_FALSE(root->HasSharedWebLayer("w"));
  EXPECT_TRUE(root->RemoveSharedWebLayer(shared.get()));

  P<CDbRootElem> bare = RootWith(1, {Layer(u"A").get()});
  EXPECT_FALSE(bare->GetMasterPageLayer());
  EXPECT_THROW(bare->FindSharedLayerInWebLayer("w"), EInternalError);
}

TEST(RootSharedLayers, SharedContentIsRegisteredByIdentifierAndInOrder) {
  P<CDbRootElem> root = CDbRootElem::Create();
  P<CDbLayer> first = Layer(u"C1"), second = Layer(u"C2");
  root->AddSharedContent("b", first.get());
  root->AddSharedContent("a", second.get());
  EXPECT_EQ(Names(root->GetSharedContentList().get()), "C1 C2");
  EXPECT_EQ(root->FindSharedContent("a"), second);

  // An identifier never registered: false, and an empty entry is left under it.
  EXPECT_FALSE(root->RemoveSharedContent("zzz"));
  EXPECT_EQ(root->GetSharedContentMap().count("zzz"), 1u);
  EXPECT_FALSE(root->FindSharedContent("zzz"));

  // Removing content also forgets the shared web layer registered under its identifier.
  P<TestSharedLayer> web = TestSharedLayer::Make("b", true);
  root->AddSharedWebLayer(web.get());
  EXPECT_TRUE(root->RemoveSharedContent("b"));
  EXPECT_FALSE(root->HasSharedWebLayer("b"));
  EXPECT_EQ(Names(root->GetSharedContentList().get()), "C2");
  EXPECT_FALSE(root->FindSharedContent("b"));
}

// A document of a master page M and a page P that shows it; both web layers hold a hotspot of
// their own and one they share.
struct MasterPageDocument {
  MasterPageDocument() {
    masterWeb->GetCel(0)->InsertChild(masterHotspot.get(), kAppendChild);
    masterWeb->GetCel(0)->InsertChild(both.get(), kAppendChild);
    pageWeb->GetCel(0)->InsertChild(pageHotspot.get(), kAppendChild);
    pageWeb->GetCel(0)->InsertChild(both.get(), kAppendChild);
    P<IVector> layers = pageRoot->GetLayers()->Copy();
    layers->InsertAt(shown.get(), 0);
    pageRoot->SetLayers(layers.get());
    main = NewDbDatabase(mainRoot.get());
    master = NewDbDatabase(masterRoot.get());
    page = NewDbDatabase(pageRoot.get());
    main->AppendPage(master.get());
    main->AppendPage(page.get());
    main->SetMasterPage(master.get());
  }
  ~MasterPageDocument() {
    page->Close();
    master->Close();
    main->Close();
  }
  P<CDbLayer> masterWeb = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbLayer> pageWeb = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbURL> masterHotspot = CDbURL::NewFromRect({0, 0, 1, 1});
  P<CDbURL> pageHotspot = CDbURL::NewFromRect({1, 0, 2, 1});
  P<CDbURL> both = CDbURL::NewFromRect({2, 0, 3, 1});
  P<TestMasterPageLayer> shown = TestMasterPageLayer::Make();
  P<CDbRootElem> mainRoot = CDbRootElem::Create();
  P<CDbRootElem> masterRoot = RootWith(1, {Layer(u"A").get(), masterWeb.get()});
  P<CDbRootElem> pageRoot = RootWith(1, {Layer(u"A").get(), pageWeb.get()});
  P<CDbDatabase> main, master, page;
};

TEST(RootMasterPage, APageThatShowsTheMasterPageHasItsWebObjectsToo) {
  MasterPageDocument doc;
  EXPECT_EQ(Items(doc.pageRoot->GetUrlObjects(nullptr, true, false, false).get()),
            (std::vector<CKpObject*>{doc.pageHotspot.get(), doc.both.get(),
                                     doc.masterHotspot.get()}));
  P<IVector> given = NewVector();
  // With a list given, the master page's collection goes into that same list as it is.
  EXPECT_EQ(doc.pageRoot->GetUrlObjects(given.get(), true, false, false), given);
  EXPECT_EQ(Items(given.get()),
            (std::vector<CKpObject*>{doc.pageHotspot.get(), doc.both.get(),
                                     doc.masterHotspot.get(), doc.both.get()}));
  // The master page itself shows no master page.
  EXPECT_EQ(doc.masterRoot->GetUrlObjects(nullptr, true, false, false)->Count(), 2);
}

TEST(RootMasterPage, NewLayersOfTheMasterPageAreShownOnThePages) {
  MasterPageDocument doc;
  doc.pageRoot->SetLayers(doc.pageRoot->GetLayers().get());
  EXPECT_EQ(doc.shown->rebuilds, 0);
  doc.masterRoot->SetLayers(doc.masterRoot->GetLayers().get());
  EXPECT_EQ(doc.shown->rebuilds, 1);
}

TEST(RootSymbols, DetachingCutsEverySymbolLooseFromTheMainRoot) {
  P<CDbRootElem> root = CDbRootElem::Create();
  P<TestSymbol> first = TestSymbol::Make(1, u"a", kSymbolGraphic);
  P<TestSymbol> second = TestSymbol::Make(2, u"b", kSymbolButton);
  P<IVector> symbols = NewVector();
  symbols->Append(first.get());
  symbols->Append(second.get());
  root->SetSymbols(symbols.get());
  root->DetachSymbols();
  EXPECT_TRUE(first->ownerCleared && second->ownerCleared);
}

}  // namespace
