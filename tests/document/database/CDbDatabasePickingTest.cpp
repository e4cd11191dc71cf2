// Picking at a point through states and layers (single-layer editing, multi-frame editing, the
// master page's layer) and the rectangle of a page's visible content.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/CKpDict.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/elements/CDbCel.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;
using element_test::TestLeaf;

constexpr FloatRect kPoint{15.0f, 15.0f, 15.0f, 15.0f};

P<TestLeaf> PutLeaf(CDbLayer* layer, int32_t state, FloatRect bounds = {10, 10, 20, 20}) {
  P<TestLeaf> leaf = TestLeaf::Make(bounds);
  layer->GetCel(state)->InsertChild(leaf.get(), kAppendChild);
  return leaf;
}

std::vector<CDbElement*> PickedElements(IVector* picks) {
  std::vector<CDbElement*> elements;
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get()))
      elements.push_back(pick->GetElement().get());
  return elements;
}

// Single-layer editing for the scope, off again at its end.
struct StSingleLayerEditing {
  explicit StSingleLayerEditing(bool on) { GetDocMgr()->SetSingleLayerEditing(on); }
  ~StSingleLayerEditing() { GetDocMgr()->SetSingleLayerEditing(false); }
};

TEST(DatabasePicking, SingleLayerEditingPicksOnlyTheCurrentLayer) {
  Page page(1, {{}, {}});
  P<TestLeaf> low = PutLeaf(page.layers[0].get(), 0);
  P<TestLeaf> high = PutLeaf(page.layers[1].get(), 0);

  EXPECT_EQ(PickedElements(page.database->PickAt(kPoint, 0, 0).get()).size(), 2u);

  StSingleLayerEditing single(true);
  const int32_t current = page.database->GetCurrentLayerIndex(true);
  P<CDbLayer> currentLayer = page.Access().GetLayer(current);
  CDbElement* expected = currentLayer == page.layers[0] ? low.get() : high.get();
  EXPECT_EQ(PickedElements(page.database->PickAt(kPoint, 0, 0).get()),
            (std::vector<CDbElement*>{expected}));
}

TEST(DatabasePicking, RegressionSingleLayerPickWithoutAUsableLayerAnswersNoPick) {
  // Every layer is locked: no layer index is usable.
  Page page(1, {{kNormalLayer, true}});
  PutLeaf(page.layers[0].get(), 0);
  StSingleLayerEditing single(true);
  P<IVector> picks;
  ASSERT_NO_THROW(picks = page.database->PickAt(kPoint, 0, 0));
  ASSERT_NE(picks, nullptr);
  EXPECT_EQ(picks->Count(), 0);
}

TEST(DatabasePicking, MultiFrameEditingPicksTheOnionSkinnedStates) {
  Page page(3, {{}});
  std::vector<P<TestLeaf>> leaves;
  for (int32_t s = 0; s < 3; ++s) leaves.push_back(PutLeaf(page.layers[0].get(), s));
  page.database->SetOnionSkin(1, 1);

  struct Case {
    bool multiFrame;
    int32_t state;
    std::vector<CDbElement*> expected;  // by ascending state
  } cases[] = {
      {false, 1, {leaves[1].get()}},
      {true, 1, {leaves[0].get(), leaves[1].get(), leaves[2].get()}},
      {true, 2, {leaves[1].get(), leaves[2].get()}},
      {true, 0, {leaves[0].get(), leaves[1].get()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.multiFrame << " at " << c.state);
    P<CKpDict> runtime = NewDict();
    runtime->SetBool(u"MultiFrameEditing", c.multiFrame);
    StDocumentPreferences given(nullptr, runtime.get());
    EXPECT_EQ(PickedElements(page.database->PickAt(kPoint, c.state, 0).get()), c.expected);
  }
}

TEST(DatabasePicking, MasterPageContentIsShownButNeverPicked) {
  Page main;
  auto master = std::make_unique<Page>(1, std::initializer_list<LayerSpec>{{}});
  auto shown = std::make_unique<Page>(1, std::initializer_list<LayerSpec>{{}});
  main.database->AppendPage(master->database.get());
  main.database->AppendPage(shown->database.get());
  main.database->SetMasterPage(master->database.get());
  shown->database->SetMasterPageLinked(true);
  LinkMasterPageLayer(master->database.get(), shown->database.get());

  P<TestLeaf> underneath = PutLeaf(master->layers[0].get(), 0);
  P<TestLeaf> own = PutLeaf(shown->layers[0].get(), 0);
  for (bool single : {false, true}) {
    SCOPED_TRACE(single);
    StSingleLayerEditing mode(single);
    EXPECT_EQ(PickedElements(shown->database->PickAt(kPoint, 0, 0).get()),
              (std::vector<CDbElement*>{own.get()}));
  }
  // On the master page itself its content is its own.
  EXPECT_EQ(PickedElements(master->database->PickAt(kPoint, 0, 0).get()),
            (std::vector<CDbElement*>{underneath.get()}));
}

TEST(DatabasePicking, VisibleContentBounds) {
  {
    SCOPED_TRACE("an empty page");
    Page page(1, {{}});
    FloatRect out{1, 2, 3, 4};
    page.database->GetVisibleContentBounds(out, false);
    EXPECT_EQ(out, FloatRect::EmptyBounds());
    page.database->GetVisibleContentBounds(out, true);
    EXPECT_EQ(out, FloatRect::EmptyBounds());
  }
  {
    SCOPED_TRACE("one square per state on a transparent canvas");
    Page page(2, {{}});
    page.root->SetCanvasRect({0, 0, 100, 100});
    page.root->SetCanvasColor(0xFFFFFF00);
    PutLeaf(page.layers[0].get(), 0, {10.5f, 10, 20, 20});
    PutLeaf(page.layers[0].get(), 1, {30, 40, 50, 60.25f});
    // The squares paint whole pixels: the second reaches down to row 59.
    FloatRect out;
    page.database->GetVisibleContentBounds(out, true);
    EXPECT_EQ(out, (FloatRect{10, 10, 50, 60}));
    page.database->GetVisibleContentBounds(out, false);
    EXPECT_EQ(out, (FloatRect{10, 10, 50, 60}));
  }
}

}  // namespace
