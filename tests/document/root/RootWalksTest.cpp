// The root's walks: cel and layer enumerations with their filters, element visitors and queries,
// pick collection and selection, the find-order element enumeration, content tests and bounds,
// and drawing a state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbGroup.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;
using element_test::kOpaqueBlue;
using element_test::kOpaqueRed;
using element_test::kOpaqueWhite;

// The names of the layers whose cels a cel walk yields.
std::string CelNames(const P<IEnumeration>& walk) {
  std::string names;
  auto* cels = dynamic_cast<CCelEnumeration*>(walk.get());
  P<CDbCel> cel;
  P<CDbLayer> layer;
  while (cels->HasMore()) {
    CCelEnumeration::NextWithLayer(cels, cel, layer);
    EXPECT_EQ(layer->GetCelIfAny(1), cel);
    names += (names.empty() ? "" : " ") + LayerName(layer.get());
  }
  return names;
}

// Five layers of two states, each with one property the filters look at.
struct FilterPage {
  FilterPage() {
    root = RootWith(2, {plain.get(), hidden.get(), locked.get(), unframed.get(), web.get()});
    hidden->SetVisibleInState(1, false);
    locked->GetCel(1)->SetCelLocked(true);
  }
  P<CDbLayer> plain = Layer(u"P");
  P<CDbLayer> hidden = Layer(u"H");
  P<CDbLayer> locked = Layer(u"K");
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root;
};

TEST(CelWalks, TheSixOptionsFilterTheLayersOfAState) {
  FilterPage page;
  const struct {
    int32_t mask;
    bool visibleOnly, skipLocked, topFirst, framedOnly;
    const char* cels;
  } cases[] = {
      {kAllLayers, false, false, false, false, "P H K U W"},
      {kOrdinaryLayers, false, false, false, false, "P H K U"},
      {kWebLayers, false, false, false, false, "W"},
      {kAllLayers, false, false, true, false, "W U K H P"},
      {kAllLayers, true, false, false, false, "P K U W"},
      {kAllLayers, false, true, false, false, "P H U W"},
      {kAllLayers, false, false, false, true, "P H K"},
      {kOrdinaryLayers, true, true, true, true, "P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cels);
    EXPECT_EQ(CelNames(page.root->NewCelEnumeration(c.mask, c.visibleOnly, c.skipLocked, 1,
                                                    c.topFirst, c.framedOnly)),
              c.cels);
    EXPECT_EQ(CelNames(page.root->NewTopCelEnumeration(c.mask, c.visibleOnly, c.skipLocked, 1,
                                                       c.topFirst, c.framedOnly)),
              c.cels);
  }
}

TEST(CelWalks, AWalkStaysOnWhatItFoundAndRestartsAfterReset) {
  FilterPage page;
  P<IEnumeration> walk = page.root->GetStateCels(kAllLayers, 0, true);
  EXPECT_TRUE(walk->HasMore());
  EXPECT_TRUE(walk->HasMore());
  EXPECT_EQ(walk->Next(), page.web->GetCel(0));
  int32_t count = 1;
  while (walk->HasMore()) walk->Next(), ++count;
  EXPECT_EQ(count, 5);
  EXPECT_THROW(walk->Next(), ENoSuchElement);
  EXPECT_TRUE(walk->Reset());
  EXPECT_EQ(walk->Next(), page.web->GetCel(0));
  // A state the framed layers keep no cel for yields only the layers shown in every state.
  EXPECT_EQ(CelNames(page.root->GetStateCels(kAllLayers, 7, false)), "U W");
}

TEST(LayerWalks, EnumerationsWorkOnASnapshot) {
  P<CDbLayer> a = Layer(u"A"), b = Layer(u"B"), c = Layer(u"C");
  P<CDbRootElem> root = RootWith(1, {a.get(), b.get()});
  EXPECT_EQ(root->GetWebLayers()->Count(), 0);
  EXPECT_FALSE(root->GetTopLayerEnumeration(kWebLayers)->HasMore());
  // Never built: the flat list is built for the walk.
  P<IEnumeration> flat = root->GetLayerEnumeration(kAllLayers);
  P<IEnumeration> top = root->GetTopLayerEnumeration(kAllLayers);
  root->AddLayer(c.get());
  root->RemoveLayer(a.get());
  EXPECT_EQ(Names(flat.get()), "A B");
  EXPECT_EQ(Names(top.get()), "A B");
  EXPECT_THROW(top->Next(), ENoSuchElement);
  top->Reset();
  EXPECT_EQ(Names(top.get()), "A B");
}

TEST(LayerWalks, UniqueLayerNamesCountWithUnderscores) {
  P<CDbRootElem> root =
      RootWith(1, {Layer(u"Layer").get(), Layer(u"Layer_1").get(), Layer(u"My Layer").get()});
  const struct {
    const char16_t* base;
    const char* name;
  } cases[] = {{u"Layer", "Layer_2"}, {u"Other one", "Other one"}, {u"My Layer", "My_Layer_1"}};
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(root->MakeUniqueLayerName(MakeString(c.base).get()).get()), c.name);
  // A long name gives way to the counter and stays within 255 bytes.
  const std::u16string longName(255, u'x');
  root->InsertLayer(Layer(longName.c_str()).get(), 0);
  root->RebuildLayerList(0);
  const std::string made = Utf8(root->MakeUniqueLayerName(MakeString(longName.c_str()).get()).get());
  EXPECT_EQ(made.size(), 255u);
  EXPECT_EQ(made.substr(made.size() - 2), "_1");
}

// --- Element visitors --------------------------------------------------------------------------

P<CDbElement> CountVisit(P<CDbElement> element, bool*, void* count) {
  if (dynamic_cast<TestLeaf*>(element.get())) ++*static_cast<int*>(count);
  return element;
}

TEST(ElementVisitors, AllStatesVisitsACelShownInEveryStateOnce) {
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbLayer> framed = Layer(u"F");
  P<CDbRootElem> root = RootWith(3, {unframed.get(), framed.get()});
  Put(unframed.get(), 0, {0, 0, 1, 1});
  for (int32_t state = 0; state < 3; ++state) Put(framed.get(), state, {0, 0, 1, 1});
  int everyState = 0, allStates = 0;
  root->ForEachElement(&CountVisit, &everyState, false);
  root->VisitAllStates(&CountVisit, &allStates, false);
  EXPECT_EQ(everyState, 6);
  EXPECT_EQ(allStates, 4);
}

TEST(ElementVisitors, NamesFindAnElementOnlyWhenItIsTheOnlyOneBearingIt) {
  P<CDbLayer> layer = Layer(u"A");
  P<CDbRootElem> root = RootWith(2, {layer.get()});
  P<TestLeaf> one = Put(layer.get(), 0, {0, 0, 1, 1});
  P<TestLeaf> two = Put(layer.get(), 1, {0, 0, 1, 1});
  one->SetName(MakeString(u"twin").get());
  two->SetName(MakeString(u"twin").get());
  Put(layer.get(), 1, {0, 0, 1, 1})->SetName(MakeString(u"single").get());
  EXPECT_EQ(root->FindElementsByName(MakeString(u"twin").get(), nullptr)->Count(), 2);
  EXPECT_EQ(root->FindElementByName(MakeString(u"twin").get()), nullptr);
  ASSERT_TRUE(root->FindElementByName(MakeString(u"single").get()));
  EXPECT_EQ(root->FindElementByName(nullptr), nullptr);
}

TEST(ElementVisitors, APlainImageDocumentHoldsOneUntouchedBitmap) {
  P<CKpDict> runtime = NewDict();
  StDocumentPreferences preferences(nullptr, runtime.get());
  P<CDbLayer> layer = Layer(u"A");
  P<CDbRootElem> root = RootWith(1, {layer.get()});
  EXPECT_TRUE(root->IsPlainImageDocument(false));  // empty
  P<CDbImage> image = NewImageBuffer({0, 0, 2, 2}, kOpaqueRed);
  layer->GetCel(0)->InsertChild(image.get(), kAppendChild);
  EXPECT_TRUE(root->ContainsImage());
  EXPECT_TRUE(root->IsPlainImageDocument(false));
  EXPECT_TRUE(root->IsPlainImageDocument(true));
  image->SetOpacity(100);
  EXPECT_FALSE(root->IsPlainImageDocument(false));
  image->SetOpacity(255);
  root->SetSavedSelections({{u"saved", nullptr}});
  EXPECT_FALSE(root->IsPlainImageDocument(false));
  root->SetSavedSelections({});
  Put(layer.get(), 0, {0, 0, 1, 1});
  EXPECT_FALSE(root->IsPlainImageDocument(false));
}

TEST(ElementVisitors, UnframedContentIsVisitedOnceUntilTheVisitorStops) {
  P<CDbLayer> one = Layer(u"U1", kNormalLayer, kLayerShared);
  P<CDbLayer> two = Layer(u"U2", kNormalLayer, kLayerShared);
  P<CDbLayer> framed = Layer(u"F");
  P<CDbRootElem> root = RootWith(3, {one.get(), framed.get(), two.get()});
  Put(one.get(), 0, {0, 0, 1, 1});
  Put(two.get(), 0, {0, 0, 1, 1});
  Put(framed.get(), 0, {0, 0, 1, 1});
  int count = 0;
  root->ForEachUnframedElement(&CountVisit, &count, kAllLayers);
  EXPECT_EQ(count, 2);
  auto stopAtFirstLeaf = [](P<CDbElement> element, bool* go, void* seen) {
    if (dynamic_cast<TestLeaf*>(element.get())) {
      ++*static_cast<int*>(seen);
      *go = false;
    }
    return element;
  };
  count = 0;
  root->ForEachUnframedElement(stopAtFirstLeaf, &count, kAllLayers);
  EXPECT_EQ(count, 1);
}

// --- Picks and selection -----------------------------------------------------------------------

struct SelectionPage {
  SelectionPage() {
    root = RootWith(3, {framed.get(), unframed.get(), web.get()});
    inUnframed = Put(unframed.get(), 0, {0, 0, 1, 1});
    for (int32_t state = 0; state < 3; ++state)
      perState.push_back(Put(framed.get(), state, {0, 0, 1, 1}));
    slice = Put(web.get(), 0, {0, 0, 1, 1});
  }
  P<CDbLayer> framed = Layer(u"F");
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root;
  P<TestLeaf> inUnframed;
  std::vector<P<TestLeaf>> perState;
  P<TestLeaf> slice;
};

std::vector<CDbElement*> Elements(IVector* picks) {
  std::vector<CDbElement*> elements;
  for (int32_t i = 0; i < picks->Count(); ++i)
    elements.push_back(dynamic_cast<CPickInfo*>(picks->At(i).get())->GetElement().get());
  return elements;
}

TEST(RootSelection, SelectedElementsAreCollectedOncePerKindAndRange) {
  P<CKpDict> runtime = NewDict();
  StDocumentPreferences preferences(nullptr, runtime.get());
  SelectionPage page;
  page.inUnframed->Select();
  page.slice->Select();
  page.perState[0]->Select();
  const struct {
    int32_t state;
    bool exact;
    int32_t kind;
    std::vector<CDbElement*> picked;
  } cases[] = {
      // All states: the unframed layer's element once, the web layer's only for kinds 1 and 2.
      {-1, false, 0, {page.inUnframed.get(), page.perState[0].get()}},
      {-1, false, 2, {page.slice.get(), page.inUnframed.get(), page.perState[0].get()}},
      {1, false, 1, {page.slice.get(), page.inUnframed.get()}},
      {0, true, 0, {page.inUnframed.get(), page.perState[0].get()}},
  };
  for (const auto& c : cases) {
    P<IVector> picks = NewVector();
    page.root->CollectSelected(picks.get(), false, c.state, c.exact, c.kind);
    EXPECT_EQ(Elements(picks.get()), c.picked) << c.state << " kind " << c.kind;
  }

  // Onion skinning widens a state's range only while multi-state editing is on.
  page.root->SetOnionSkin(1, 1);
  P<IVector> picks = NewVector();
  page.root->CollectSelected(picks.get(), false, 1, false, 0);
  EXPECT_EQ(picks->Count(), 1);
  runtime->SetBool(u"MultiFrameEditing", true);
  picks = NewVector();
  page.root->CollectSelected(picks.get(), false, 1, false, 0);
  EXPECT_EQ(picks->Count(), 2);
  picks = NewVector();
  page.root->CollectSelected(picks.get(), false, 1, true, 0);
  EXPECT_EQ(picks->Count(), 1);
  EXPECT_TRUE(page.root->HasSelectionInState(2));  // the unframed layer's element
  page.inUnframed->Deselect();
  EXPECT_TRUE(page.root->HasSelectionInState(0));
  EXPECT_FALSE(page.root->HasSelectionInState(2));
}

TEST(RootSelection, PicksOfGivenElementsAndTopLevelElementsComeOnce) {
  SelectionPage page;
  P<IVector> wanted = NewVector();
  wanted->Append(page.inUnframed.get());
  wanted->Append(page.perState[2].get());
  P<IVector> picks = page.root->NewPicksForElements(wanted.get(), false);
  EXPECT_EQ(Elements(picks.get()),
            (std::vector<CDbElement*>{page.inUnframed.get(), page.perState[2].get()}));
  auto* pick = dynamic_cast<CPickInfo*>(picks->At(1).get());
  EXPECT_EQ(pick->GetOwnerObject(), page.framed);
  EXPECT_EQ(pick->GetCel(), page.framed->GetCel(2));
  EXPECT_EQ(page.root->NewPicksForElements(NewVector().get(), false)->Count(), 0);
  // Five distinct elements: one on the unframed layer, three per-state ones and the slice.
  EXPECT_EQ(page.root->GetTopLevelElementPicks()->Count(), 5);
}

TEST(RootSelection, TheFindOrderStartsAtTheSelectedElementAndWrapsRound) {
  P<CDbLayer> layer = Layer(u"A");
  P<CDbRootElem> root = RootWith(1, {layer.get()});
  P<TestLeaf> a = Put(layer.get(), 0, {0, 0, 1, 1});
  P<TestLeaf> b = Put(layer.get(), 0, {0, 0, 1, 1});
  P<TestLeaf> c = Put(layer.get(), 0, {0, 0, 1, 1});
  CDbElement* cel = layer->GetCel(0).get();
  auto order = [&](bool inclLocked) {
    P<IEnumeration> walk = inclLocked ? root->NewElementEnumerationInclLocked(false, 0)
                                      : root->NewElementEnumeration(false, 0);
    std::vector<CDbElement*> elements;
    while (walk->HasMore()) elements.push_back(dynamic_cast<CDbElement*>(walk->Next().get()));
    return elements;
  };
  EXPECT_EQ(order(false), (std::vector<CDbElement*>{cel, a.get(), b.get(), c.get()}));
  b->Select();
  EXPECT_EQ(order(false), (std::vector<CDbElement*>{b.get(), c.get(), cel, a.get()}));
  b->Deselect();
  layer->GetCel(0)->SetCelLocked(true);
  EXPECT_TRUE(order(false).empty());
  EXPECT_EQ(order(true).size(), 4u);

  // A negative start state walks every state from the complement: -3 starts at state 2.
  P<CDbLayer> framed = Layer(u"F");
  P<CDbRootElem> three = RootWith(3, {framed.get()});
  std::vector<CDbElement*> perState;
  for (int32_t s = 0; s < 3; ++s) perState.push_back(Put(framed.get(), s, {0, 0, 1, 1}).get());
  std::vector<CDbElement*> leaves;
  P<IEnumeration> walk = three->NewElementEnumeration(false, -3);
  while (walk->HasMore())
    if (auto* leaf = dynamic_cast<TestLeaf*>(walk->Next().get())) leaves.push_back(leaf);
  EXPECT_EQ(leaves, (std::vector<CDbElement*>{perState[2], perState[0], perState[1]}));

  int32_t state = -1, index = -1;
  EXPECT_TRUE(root->LocateElement(c.get(), &state, &index));
  EXPECT_EQ(state, 0);
  EXPECT_EQ(root->GetParentOf(c.get()), layer->GetCel(0));
  EXPECT_THROW(CDbRootElem::FindParentOf(nullptr, c.get()), EBadParam);
}

TEST(RootSelection, SelectedOnlyYieldsASelectedGroupWithAllItsContentOverAllStates) {
  P<CDbLayer> layer = Layer(u"A");
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(2, {layer.get(), unframed.get()});
  P<element_test::TestGroup> group = element_test::TestGroup::Make();
  P<TestLeaf> inside = TestLeaf::Make({0, 0, 1, 1});
  group->Add(inside.get());
  layer->GetCel(1)->InsertChild(group.get(), kAppendChild);
  P<TestLeaf> sibling = Put(layer.get(), 1, {0, 0, 1, 1});
  P<TestLeaf> elsewhere = Put(unframed.get(), 0, {0, 0, 1, 1});
  group->Select();
  P<IEnumeration> walk = root->NewElementEnumeration(true, 0);
  std::vector<CDbElement*> yielded;
  while (walk->HasMore()) yielded.push_back(dynamic_cast<CDbElement*>(walk->Next().get()));
  EXPECT_EQ(yielded, (std::vector<CDbElement*>{group.get(), inside.get()}));

  int32_t state = -1, index = -1;
  EXPECT_TRUE(root->LocateElement(elsewhere.get(), &state, &index));
  EXPECT_EQ(state, 0);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(root->LocateElement(sibling.get(), &state, &index));
  EXPECT_EQ(state, 1);
  EXPECT_FALSE(root->LocateElement(TestLeaf::Make({0, 0, 1, 1}).get(), &state, &index));
  EXPECT_EQ(state, 0);
}

// --- Content tests and bounds ------------------------------------------------------------------

TEST(RootContent, AStateAsAGroupListsTheElementsThemselvesLayerByLayer) {
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbLayer> framed = Layer(u"F");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbLayer> empty = Layer(u"E");
  P<CDbRootElem> root = RootWith(3, {unframed.get(), framed.get(), web.get(), empty.get()});
  P<TestLeaf> shared = Put(unframed.get(), 0, {0, 0, 1, 1});
  Put(web.get(), 0, {0, 0, 1, 1});
  std::vector<P<TestLeaf>> own;
  for (int32_t state = 0; state < 3; ++state) own.push_back(Put(framed.get(), state, {0, 0, 1, 1}));

  P<CDbGroup> one = root->GetStateAsGroup(1);
  ASSERT_NE(one, nullptr);
  P<IVector> children = one->GetChildren();
  ASSERT_EQ(children->Count(), 2);
  EXPECT_EQ(children->At(0).get(), shared.get());  // the very element, not a copy
  EXPECT_EQ(children->At(1).get(), own[1].get());
  EXPECT_EQ(framed->GetCel(1)->GetChildren()->Count(), 1);  // it also stays where it was

  P<CDbGroup> all = root->GetStateAsGroup(-1);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->GetChildren()->Count(), 6);
  EXPECT_EQ(all->GetChildren()->At(5).get(), own[2].get());

  EXPECT_EQ(root->GetStateAsGroup(3), nullptr);
  EXPECT_EQ(root->GetStateAsGroup(-2), nullptr);
  P<CDbRootElem> bare = RootWith(2, {Layer(u"A").get()});
  EXPECT_EQ(bare->GetStateAsGroup(-1), nullptr);
}

TEST(RootContent, AllCelsComeStateByStateWithTheWebLayers) {
  P<CDbLayer> unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbLayer> framed = Layer(u"F");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(2, {unframed.get(), framed.get(), web.get()});
  P<IVector> cels = root->GetAllCels();
  ASSERT_EQ(cels->Count(), 6);
  const CDbLayer* layers[] = {unframed.get(), framed.get(), web.get()};
  for (int32_t state = 0; state < 2; ++state)
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(cels->At(state * 3 + i).get(), const_cast<CDbLayer*>(layers[i])->GetCel(state).get())
          << "state " << state << " layer " << i;
}

TEST(RootContent, StatesWithOnlySubLayersHoldNoContentButAreNotEmpty) {
  P<CDbLayer> layer = Layer(u"A");
  P<CDbRootElem> root = RootWith(2, {layer.get()});
  P<CDbLayer> sub = Layer(u"S");
  sub->SetLevel(1);
  layer->GetCel(1)->InsertChild(sub.get(), kAppendChild);
  Put(layer.get(), 0, {0, 0, 1, 1});
  EXPECT_TRUE(root->StateHasContent(0));
  EXPECT_FALSE(root->StateHasContent(1));
  EXPECT_FALSE(root->IsStateEmpty(1));
  EXPECT_EQ(root->CountStateElements(1, false), 1);
  EXPECT_EQ(root->CountStateElements(2, false), 0);
  EXPECT_EQ(root->CountStateElements(-1, true), 0);
}

TEST(RootContent, BoundsOfStatesFollowTheUnionRule) {
  P<CDbLayer> layer = Layer(u"A");
  P<CDbRootElem> root = RootWith(3, {layer.get()});
  Put(layer.get(), 0, {0, 0, 2, 2});
  Put(layer.get(), 2, {10, 10, 20, 30});
  FloatRect r;
  root->GetStateContentBounds(r, -1, {});
  EXPECT_EQ(r, (FloatRect{0, 0, 2, 2}));
  root->GetStateContentBounds(r, 9, {});
  EXPECT_EQ(r, (FloatRect{10, 10, 20, 30}));
  root->UnionAllStatesBounds(kBoundsPainted, r);
  EXPECT_EQ(r, (FloatRect{0, 0, 20, 30}));
  for (int32_t state = 0; state < 3; ++state) layer->SetVisibleInState(state, false);
  root->UnionAllStatesBounds(kBoundsPainted, r);
  EXPECT_EQ(r, FloatRect::EmptyBounds());
}

// --- Drawing -----------------------------------------------------------------------------------

// A 4 x 1 strip: what each pixel shows after drawing.
std::vector<ArgbPixel> Strip(const CDbImage& image) {
  std::vector<ArgbPixel> pixels;
  for (int32_t x = 0; x < 4; ++x) pixels.push_back(image.GetPixel(x, 0));
  return pixels;
}

struct DrawingPage {
  DrawingPage() {
    root = RootWith(2, {bottom.get(), hidden.get(), top.get(), web.get()});
    Put(bottom.get(), 0, {0, 0, 4, 1}, kOpaqueRed);
    Put(bottom.get(), 1, {0, 0, 1, 1}, kOpaqueRed);
    Put(top.get(), 0, {2, 0, 4, 1}, kOpaqueBlue);
    Put(hidden.get(), 0, {0, 0, 4, 1}, kOpaqueWhite);
    hidden->SetVisibleInState(0, false);
    hidden->SetVisibleInState(1, false);
    Put(web.get(), 0, {1, 0, 2, 1}, kOpaqueWhite);
  }
  P<CDbImage> Draw(int32_t state, bool render = false, bool overlays = false) {
    P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, NoPixelValue);
    CRenderRequest request({0, 0, 4, 1}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                           false, 255, false);
    if (render)
      root->RenderState(request, state, overlays);
    else
      root->DrawState(request, state);
    return image;
  }
  P<CDbLayer> bottom = Layer(u"B");
  P<CDbLayer> hidden = Layer(u"H");
  P<CDbLayer> top = Layer(u"T");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root;
};

TEST(RootDrawing, AStateIsDrawnBottomUpWithoutHiddenOrWebLayers) {
  DrawingPage page;
  const std::vector<ArgbPixel> state0{kOpaqueRed, kOpaqueRed, kOpaqueBlue, kOpaqueBlue};
  EXPECT_EQ(Strip(*page.Draw(0)), state0);
  EXPECT_EQ(Strip(*page.Draw(1)), (std::vector<ArgbPixel>{kOpaqueRed, NoPixelValue, NoPixelValue,
                                                          NoPixelValue}));
  // Past the last state: the state-0 content of the layers visible in state 0.
  EXPECT_EQ(Strip(*page.Draw(2)), state0);
  // The renderer's pass adds the web layer only with the overlays.
  EXPECT_EQ(Strip(*page.Draw(0, true, false)), state0);
  EXPECT_EQ(Strip(*page.Draw(0, true, true)),
            (std::vector<ArgbPixel>{kOpaqueRed, kOpaqueWhite, kOpaqueBlue, kOpaqueBlue}));
}

TEST(RootDrawing, TheJpegOverlayOpacityIsClampedAndNeedsAVisibleWebLayer) {
  P<CKpDict> runtime = NewDict();
  StDocumentPreferences preferences(nullptr, runtime.get());
  runtime->SetLong(u"SelectiveJPEGColor", static_cast<int32_t>(kOpaqueBlue));
  const struct {
    int32_t opacity;
    bool webVisible;
    ArgbPixel pixel0;
  } cases[] = {{300, true, kOpaqueBlue}, {-5, true, kOpaqueRed}, {300, false, kOpaqueRed}};
  for (const auto& c : cases) {
    DrawingPage page;
    runtime->SetLong(u"SelectiveJPEGOpacity", c.opacity);
    page.root->SetJpegMask(NewDbMask({0, 0, 4, 1}, 255).get());
    page.web->SetVisibleInState(0, c.webVisible);
    EXPECT_EQ(page.Draw(0, true, true)->GetPixel(0, 0), c.pixel0) << c.opacity;
  }
}

// A leaf that notes what the request said about its layer when it was drawn.
class LayerKindLeaf final : public TestLeaf {
 public:
  static P<LayerKindLeaf> Make() {
    P<LayerKindLeaf> leaf = P<LayerKindLeaf>::Adopt(new LayerKindLeaf());
    leaf->bounds = {0, 0, 1, 1};
    return leaf;
  }
  void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) override {
    seen.push_back(request.unframedLayer);
    TestLeaf::Draw(request, reserved, includeWeb);
  }
  std::vector<bool> seen;

 private:
  LayerKindLeaf() = default;
};

TEST(RootDrawing, TheRenderersPassTellsElementsWhetherTheirLayerIsUnframed) {
  P<CDbLayer> framed = Layer(u"F"), unframed = Layer(u"U", kNormalLayer, kLayerShared);
  P<CDbRootElem> root = RootWith(2, {framed.get(), unframed.get()});
  P<LayerKindLeaf> inFramed = LayerKindLeaf::Make(), inUnframed = LayerKindLeaf::Make();
  framed->GetCel(1)->InsertChild(inFramed.get(), kAppendChild);
  unframed->GetCel(1)->InsertChild(inUnframed.get(), kAppendChild);
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, NoPixelValue);
  CRenderRequest request({0, 0, 4, 1}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, false);
  root->RenderState(request, 1, false);
  EXPECT_EQ(inFramed->seen, std::vector<bool>{false});
  EXPECT_EQ(inUnframed->seen, std::vector<bool>{true});
  EXPECT_FALSE(request.unframedLayer);  // the caller's request is left alone
}

}  // namespace
