// Symbol definitions: creation, identity and lookups through the owning root, nesting, content
// bounds, adding elements, rendered states with their cache, and rendering on a worker thread
// while the main thread changes the symbol.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"
#include "document/database/CDbDatabase.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/SymbolButtonServices.h"
#include "document/web/CDbSliceURL.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;
using element_test::kOpaqueBlue;
using element_test::kOpaqueRed;

// Closing the library cuts its symbols' links back to the page, so both are freed.
struct Library : element_test::SymbolLibrary {
  P<CDbMaster> Add(uint32_t id, int32_t type = kSymbolGraphic) { return NewSymbol(id, type); }
};

P<CDbLayer> FirstLayer(CDbMaster& symbol) { return symbol.FindTopOrdinaryLayer(); }

TEST(SymbolDefinition, CreateFillsDefaultsAndRefusesMissingIdentity) {
  Library library;
  P<CDbMaster> graphic = library.Add(101);
  EXPECT_EQ(graphic->GetRegistrationPoint().x, 0.0f);
  EXPECT_EQ(Utf8(graphic->GetSymbolLabel().get()), "undefined");
  ASSERT_NE(graphic->GetLinkTime(), nullptr);
  EXPECT_FALSE(Utf8(graphic->GetLinkTime().get()).empty());
  EXPECT_EQ(graphic->GetStateCount(), 1);
  EXPECT_TRUE(graphic->IsSymbolRoot());
  EXPECT_EQ(library.Add(102, kSymbolButton)->GetStateCount(), 4);

  P<CUniqueName> name = CUniqueName::FromId(103);
  P<CUniqueName> none = CUniqueName::FromId(0);
  EXPECT_THROW(CDbMaster::Create(nullptr, name.get(), 0, nullptr, nullptr, true, nullptr, nullptr,
                                 none.get(), true),
               EBadParam);
  EXPECT_THROW(CDbMaster::Create(library.page.get(), nullptr, 0, nullptr, nullptr, true, nullptr,
                                 nullptr, none.get(), true),
               EBadParam);
  EXPECT_THROW(CDbMaster::Create(library.page.get(), name.get(), 0, nullptr, nullptr, true,
                                 nullptr, nullptr, nullptr, true),
               EBadParam);
}

TEST(SymbolDefinition, LookupsGoThroughTheOwningRootAndNothingWithoutOne) {
  Library library;
  P<CDbMaster> a = library.Add(111);
  P<CDbMaster> b = library.Add(112);
  EXPECT_EQ(a->FindSymbolById(CUniqueName::FromId(112).get()), b);
  EXPECT_EQ(a->GetSymbols(), library.page->GetSymbols());
  // The page's root finds the symbol through the interface it exposes to roots.
  EXPECT_EQ(library.page->FindSymbolById(CUniqueName::FromId(111).get()), a);

  a->ClearOwnerRoot();
  EXPECT_EQ(a->GetSymbols(), nullptr);
  EXPECT_EQ(a->FindSymbolById(CUniqueName::FromId(112).get()), nullptr);
  a->SetSymbols(NewVector().get());  // nothing happens
  EXPECT_EQ(library.page->GetSymbols()->Count(), 2);
}

TEST(SymbolDefinition, LinksAndNamesFallBackToTheNameOfIdZero) {
  Library library;
  P<CDbMaster> symbol = library.Add(121);
  EXPECT_FALSE(symbol->HasLinkName());
  symbol->SetLink(MakeString(u"/lib/buttons.lib").get(), nullptr);
  EXPECT_TRUE(symbol->HasLinkName());
  EXPECT_EQ(symbol->GetLinkName(), CUniqueName::FromId(0));
  symbol->ClearLink();
  EXPECT_FALSE(symbol->HasLinkName());
  symbol->SetName(nullptr);
  EXPECT_EQ(symbol->GetName(), CUniqueName::FromId(0));
}

TEST(SymbolDefinition, ContainsSymbolFollowsNestedInstancesToAnyDepth) {
  Library library;
  P<CDbMaster> outer = library.Add(131);
  P<CDbMaster> a = library.Add(132);
  P<CDbMaster> b = library.Add(133);
  P<CDbMaster> other = library.Add(134);
  outer->AddElement(TestInstance::Make(kSymbolGraphic, a->GetName().get()).get(), 0);
  a->AddElement(TestInstance::Make(kSymbolGraphic, b->GetName().get()).get(), 0);
  // A cycle in a damaged library must end the walk, not recurse forever. Placing it is refused,
  // so it is put straight into the cel, as a damaged file would.
  EXPECT_THROW(b->AddElement(TestInstance::Make(kSymbolGraphic, a->GetName().get()).get(), 0),
               ENoNestedMastersOrAliases);
  DynamicPointerCast<CDbLayer>(b->GetLayers()->At(0))
      ->GetCel(0)
      ->InsertChild(TestInstance::Make(kSymbolGraphic, a->GetName().get()).get(), kAppendChild);

  EXPECT_TRUE(outer->ContainsSymbol(outer->GetName().get()));
  EXPECT_TRUE(outer->ContainsSymbol(a->GetName().get()));
  EXPECT_TRUE(outer->ContainsSymbol(b->GetName().get()));
  EXPECT_FALSE(outer->ContainsSymbol(other->GetName().get()));
  EXPECT_FALSE(b->ContainsSymbol(outer->GetName().get()));
}

TEST(SymbolDefinition, ButtonsAndGraphicsHoldingButtonsActAsButtons) {
  Library library;
  P<CDbMaster> button = library.Add(135, kSymbolButton);
  P<CDbMaster> holder = library.Add(136);
  P<CDbMaster> plain = library.Add(137);
  P<CDbMaster> animation = library.Add(138, kSymbolAnimation);
  holder->AddElement(TestInstance::Make(kSymbolButton, button->GetName().get()).get(), 0);
  animation->AddElement(TestInstance::Make(kSymbolButton, button->GetName().get()).get(), 0);
  EXPECT_TRUE(button->ActsAsButton());
  EXPECT_TRUE(holder->ActsAsButton());
  EXPECT_FALSE(plain->ActsAsButton());
  EXPECT_FALSE(animation->ActsAsButton());
}

// A behaviour as the button services see it: the states it needs, or what made it.
struct TestBehavior final : CKpObject {
  static P<TestBehavior> Make(int32_t states, std::string made = {}) {
    P<TestBehavior> behavior = P<TestBehavior>::Adopt(new TestBehavior());
    behavior->states = states;
    behavior->made = std::move(made);
    return behavior;
  }
  int32_t states = 0;
  std::string made;
};

class ButtonServices final : public ISymbolButtonServices {
 public:
  ButtonServices() { SetSymbolButtonServices(this); }
  ~ButtonServices() override { SetSymbolButtonServices(nullptr); }
  P<CKpObject> NewRollover(bool down, bool overWhileDown, bool showDown) override {
    return TestBehavior::Make(0, std::string(down ? "button" : "simple") +
                                     (overWhileDown ? "+ow" : "") + (showDown ? "+show" : ""));
  }
  P<CKpObject> NewStatusMessage(CKpString* message) override {
    return TestBehavior::Make(0, "status " + Utf8(message));
  }
  int32_t GetRequiredStateCount(CKpObject* behavior) override {
    auto* known = dynamic_cast<TestBehavior*>(behavior);
    return known ? known->states : 0;
  }
  bool RunDocumentMethod(CDbDatabase* database, const char16_t* method, bool value) override {
    ran.emplace_back(method);
    lastDatabase = database;
    return value;
  }
  std::vector<std::u16string> ran;
  CDbDatabase* lastDatabase = nullptr;
};

std::string Made(IVector* behaviors) {
  std::string all;
  for (int32_t i = 0; behaviors && i < behaviors->Count(); ++i)
    all += (all.empty() ? "" : ", ") + dynamic_cast<TestBehavior*>(behaviors->At(i).get())->made;
  return all;
}

TEST(SymbolButtons, ButtonBehavioursAreTheRolloverThenTheStatusMessage) {
  Library library;
  P<CDbMaster> button = library.Add(171, kSymbolButton);
  EXPECT_EQ(library.Add(172)->GetButtonBehaviors(false, false), nullptr);
  // Without behaviour classes installed a button carries none, but still answers a list.
  ASSERT_NE(button->GetButtonBehaviors(false, false), nullptr);
  EXPECT_EQ(button->GetButtonBehaviors(false, false)->Count(), 0);

  ButtonServices services;
  EXPECT_EQ(Made(button->GetButtonBehaviors(false, false).get()), "simple");
  CButtonOptions options;
  options.statusMessage = MakeString(u"Go");
  button->SetButtonOptions(&options);
  button->SetIncludeDownState(true);
  button->SetShowDownOnLoad(true);
  EXPECT_EQ(Made(button->GetButtonBehaviors(false, false).get()), "button+show, status Go");
  // The argument wins over the symbol's own show-down setting when the caller asks for it.
  button->SetIncludeOverWhileDownState(true);
  EXPECT_EQ(Made(button->GetButtonBehaviors(true, false).get()), "button+ow, status Go");
}

TEST(SymbolButtons, TheRequiredStateCountIsTheMostAnyBehaviourNeeds) {
  ButtonServices services;
  Library library;
  P<CDbMaster> symbol = library.Add(173);
  symbol->SetStateCount(2);
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  P<IVector> behaviors = NewVector();
  behaviors->Append(TestBehavior::Make(6).get());
  behaviors->Append(TestBehavior::Make(1).get());
  slice->SetBehaviors(behaviors.get());
  symbol->GetWebLayer()->GetCel(0)->InsertChild(slice.get(), 0);
  EXPECT_EQ(symbol->GetRequiredStateCount(), 6);
  behaviors->Clear();
  behaviors->Append(TestBehavior::Make(2).get());
  EXPECT_EQ(symbol->GetRequiredStateCount(), 2);
  symbol->SetStateCount(3);
  EXPECT_EQ(symbol->GetRequiredStateCount(), 3);
}

TEST(SymbolButtons, DrawingIntoAnUnusedDownStateTurnsItOn) {
  Library library;
  P<CDbMaster> button = library.Add(174, kSymbolButton);
  P<CDbDatabase> editing = NewDbDatabase(RootWith(1, {Layer(u"p").get()}).get());
  button->RememberButtonStateCounts(true, true);
  button->AutoEnableButtonStates(nullptr);
  button->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), 2);
  button->AutoEnableButtonStates(nullptr);
  EXPECT_FALSE(button->GetIncludeDownState());

  {
    // With a script layer the change is the recorded method's to make.
    ButtonServices services;
    button->AutoEnableButtonStates(editing.get());
    ASSERT_EQ(services.ran.size(), 1u);
    EXPECT_EQ(services.ran[0], u"setButtonIncludeDownState");
    EXPECT_EQ(services.lastDatabase, editing.get());
    // The count is remembered: nothing new, nothing run.
    button->AutoEnableButtonStates(editing.get());
    EXPECT_EQ(services.ran.size(), 1u);
  }
  // Without one the flag is set directly; the over-while-down state follows the same rule.
  button->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), 3);
  button->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), 2);
  button->AutoEnableButtonStates(editing.get());
  EXPECT_TRUE(button->GetIncludeDownState());
  EXPECT_TRUE(button->GetIncludeOverWhileDownState());
  EXPECT_EQ(button->GetOverWhileDownStateCount(), 1);
}

TEST(SymbolContent, EmptySymbolsMeasureAsTheSquareUnlessKeptEmpty) {
  Library library;
  P<CDbMaster> symbol = library.Add(141);
  FloatRect r;
  symbol->GetContentBounds(r);
  EXPECT_EQ(r, (FloatRect{-30, -30, 30, 30}));
  symbol->GetStateBounds(r, 0, true);
  EXPECT_TRUE(r.IsEmpty());
  symbol->GetStateBounds(r, 0, false);
  EXPECT_EQ(r, (FloatRect{-30, -30, 30, 30}));

  symbol->AddElement(TestLeaf::Make({0.5f, 0, 10, 10}).get(), 0);
  symbol->GetContentBounds(r);
  EXPECT_EQ(r, (FloatRect{0, 0, 10, 10}));
}

TEST(SymbolContent, HiddenLayersCountForButtonsOnly) {
  Library library;
  for (int32_t type : {kSymbolGraphic, kSymbolButton}) {
    P<CDbMaster> symbol = library.Add(150 + type, type);
    symbol->AddElement(TestLeaf::Make({0, 0, 10, 10}).get(), 0);
    FirstLayer(*symbol)->SetVisibleInState(0, false);
    FloatRect r;
    symbol->GetContentBounds(r);
    const FloatRect expected =
        type == kSymbolButton ? FloatRect{0, 0, 10, 10} : FloatRect{-30, -30, 30, 30};
    EXPECT_EQ(r, expected) << type;
  }
}

TEST(SymbolContent, AddElementGrowsStatesMakesAnUnframedLayerAndRefusesLinkedSymbols) {
  Library library;
  P<CDbMaster> symbol = library.Add(161);
  symbol->SetStateCount(2);
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  symbol->AddElement(TestLeaf::Make({0, 0, 1, 1}).get(), 5);
  symbol->AddElement(leaf.get(), 5);
  EXPECT_EQ(symbol->GetStateCount(), 6);
  P<IVector> top = FirstLayer(*symbol)->GetCel(5)->GetChildren();
  EXPECT_EQ(top->First(), leaf);  // child 0 is the top

  const int32_t layersBefore = symbol->GetLayers()->Count();
  P<TestLeaf> everywhere = TestLeaf::Make({0, 0, 1, 1});
  symbol->AddElement(everywhere.get(), -1);
  ASSERT_EQ(symbol->GetLayers()->Count(), layersBefore + 1);
  P<CDbLayer> bottom = DynamicPointerCast<CDbLayer>(symbol->GetLayers()->At(0));
  EXPECT_EQ(bottom->GetCel(3)->GetChildren()->First(), everywhere);

  symbol->SetLink(MakeString(u"/lib/x.lib").get(), CUniqueName::FromId(7).get());
  EXPECT_THROW(symbol->AddElement(TestLeaf::Make({0, 0, 1, 1}).get(), 0), EInternalError);
}

TEST(SymbolRendering, TranslatedInstancesShareOneCachedRendering) {
  Library library;
  P<CDbMaster> symbol = library.Add(171);
  P<TestLeaf> red = TestLeaf::Make({0, 0, 10, 10}, kOpaqueRed);
  P<TestLeaf> blue = TestLeaf::Make({5, 5, 15, 15}, kOpaqueBlue);
  symbol->AddElement(red.get(), 0);
  symbol->AddElement(blue.get(), 0);

  CKpMatrix at;
  at.SetToTranslation(100, 50);
  P<CDbImage> first = symbol->RenderState(0, &at, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPixelBounds(), (IntRect{100, 50, 115, 65}));
  EXPECT_EQ(first->GetPixel(102, 52), kOpaqueRed);
  EXPECT_EQ(first->GetPixel(107, 57), kOpaqueBlue);  // the later element lies on top
  EXPECT_TRUE(symbol->HasCachedState(0));

  at.SetToTranslation(-20, 0);
  P<CDbImage> second = symbol->RenderState(0, &at, true);  // exact changes nothing here
  EXPECT_EQ(second->GetPixelBounds(), (IntRect{-20, 0, -5, 15}));
  EXPECT_EQ(red->renderCount + blue->renderCount, 2);  // drawn once, for the first call

  EXPECT_EQ(symbol->DropCachedCurrentState(), 1);
  EXPECT_FALSE(symbol->HasCachedState(0));
}

TEST(SymbolRendering, ScaledPlacementsDrawTransformedCopiesAndLeaveTheLayersAndCache) {
  Library library;
  P<CDbMaster> symbol = library.Add(181);
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 10}, kOpaqueRed);
  symbol->AddElement(leaf.get(), 0);
  P<IVector> layersBefore = symbol->GetLayers()->Copy();
  CKpMatrix scale;
  scale.SetToScale(2, 2);

  for (bool exact : {true, false}) {
    P<CDbImage> image = symbol->RenderState(0, &scale, exact);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 20, 20})) << exact;
    EXPECT_EQ(image->GetPixel(18, 18), kOpaqueRed) << exact;
    EXPECT_FALSE(symbol->HasCachedState(0)) << exact;
  }
  for (int32_t i = 0; i < layersBefore->Count(); ++i)
    EXPECT_EQ(symbol->GetLayers()->At(i), layersBefore->At(i));
  EXPECT_EQ(leaf->bounds, (FloatRect{0, 0, 10, 10}));
}

TEST(SymbolRendering, AnEmptyStateIsNullAndCachedAsNull) {
  Library library;
  P<CDbMaster> symbol = library.Add(191);
  EXPECT_EQ(symbol->RenderState(0, nullptr, false), nullptr);
  EXPECT_TRUE(symbol->HasCachedState(0));
  EXPECT_EQ(symbol->GetCachedState(0), nullptr);
  EXPECT_EQ(symbol->RenderState(0, nullptr, false), nullptr);
}

// An instance that draws its symbol's state 0 through RenderState, placed at its bounds' corner.
class DrawingInstance final : public TestLeaf, public IDbSymbolKind {
 public:
  static P<DrawingInstance> Make(CDbMaster* symbol, FloatPoint at) {
    P<DrawingInstance> instance = P<DrawingInstance>::Adopt(new DrawingInstance());
    instance->symbol = symbol;
    FloatRect content;
    symbol->GetStateBounds(content, 0, false);
    instance->bounds = {at.x + content.left, at.y + content.top, at.x + content.right,
                        at.y + content.bottom};
    instance->at = at;
    return instance;
  }
  int32_t GetSymbolType() const override { return kSymbolGraphic; }
  P<CUniqueName> GetMasterName() const override { return symbol->GetName(); }
  void RenderInto(CDbImage& image, CProgressIndicator*, int32_t) override {
    CKpMatrix placement;
    placement.SetToTranslation(at.x, at.y);
    P<CDbImage> drawn = symbol->RenderState(0, &placement, false);
    if (!drawn) return;
    const IntRect from = drawn->GetPixelBounds();
    for (int32_t y = from.top; y < from.bottom; ++y)
      for (int32_t x = from.left; x < from.right; ++x)
        if (PixelAlpha(drawn->GetPixel(x, y)) != 0) image.SetPixel(x, y, drawn->GetPixel(x, y));
  }
  P<CDbMaster> symbol;
  FloatPoint at;

 private:
  DrawingInstance() = default;
};

// Nested symbols draw in layer order: the inner symbol's instance above the outer symbol's own
// leaf covers it, and rendering the inner symbol from inside the outer one's rendering (another
// symbol's lock, taken on the same thread) does not block.
TEST(SymbolRendering, NestedSymbolsDrawInTheirStackingOrder) {
  Library library;
  P<CDbMaster> inner = library.Add(211);
  inner->AddElement(TestLeaf::Make({0, 0, 4, 4}, kOpaqueBlue).get(), 0);
  P<CDbMaster> outer = library.Add(212);
  outer->AddElement(TestLeaf::Make({0, 0, 10, 10}, kOpaqueRed).get(), 0);
  outer->AddElement(DrawingInstance::Make(inner.get(), {2, 2}).get(), 0);  // on top

  P<CDbImage> image = outer->RenderState(0, nullptr, false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixel(3, 3), kOpaqueBlue);
  EXPECT_EQ(image->GetPixel(8, 8), kOpaqueRed);
  EXPECT_TRUE(outer->ContainsSymbol(inner->GetName().get()));

  // Put beneath, the instance is covered.
  P<CDbMaster> under = library.Add(213);
  under->AddElement(DrawingInstance::Make(inner.get(), {2, 2}).get(), 0);
  under->AddElement(TestLeaf::Make({0, 0, 10, 10}, kOpaqueRed).get(), 0);
  EXPECT_EQ(under->RenderState(0, nullptr, false)->GetPixel(3, 3), kOpaqueRed);
}

// A leaf whose drawing waits until it is released, so that a rendering can be held open.
class GateLeaf final : public TestLeaf {
 public:
  static P<GateLeaf> Make() {
    P<GateLeaf> leaf = P<GateLeaf>::Adopt(new GateLeaf());
    leaf->bounds = {0, 0, 10, 10};
    return leaf;
  }
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override {
    if (!armed) return TestLeaf::RenderInto(image, progress, state);
    entered = true;
    while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    TestLeaf::RenderInto(image, progress, state);
  }
  std::atomic<bool> armed{false};
  std::atomic<bool> entered{false};
  std::atomic<bool> released{false};

 private:
  GateLeaf() = default;
};

// A worker thread draws the symbol; the main thread's change of the content waits for that
// rendering instead of replacing layers under it, and the rendering shows the content as it was.
TEST(SymbolRendering, ContentChangesWaitForARenderingOnAnotherThread) {
  Library library;
  P<CDbMaster> symbol = library.Add(201);
  P<GateLeaf> gate = GateLeaf::Make();
  symbol->AddElement(gate.get(), 0);
  gate->InvalidateCache(~0u);
  gate->armed = true;

  std::future<P<CDbImage>> rendering =
      std::async(std::launch::async, [&] { return symbol->RenderState(0, nullptr, false); });
  for (int32_t i = 0; i < 5000 && !gate->entered; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!gate->entered) {
    gate->released = true;
    FAIL() << "the rendering never drew the element";
  }

  std::future<void> change = std::async(std::launch::async, [&] {
    symbol->AddElement(TestLeaf::Make({20, 20, 30, 30}, kOpaqueBlue).get(), 0);
  });
  EXPECT_EQ(change.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  gate->released = true;
  P<CDbImage> image = rendering.get();
  change.get();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 10, 10}));
  EXPECT_FALSE(symbol->IsRendering());
}

}  // namespace
