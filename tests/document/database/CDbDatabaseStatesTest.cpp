// The current state, layer and cel of a page: clamping the state, the search for a layer that can
// take drawing, and the queries on the page's tree.

#include <gtest/gtest.h>

#include "base/CObservableThing.h"
#include "base/EVekErr.h"
#include "base/IObserver.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/elements/CDbPath.h"
#include "document/services/CDocMgr.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

class CountingObserver : public CObserver {
 public:
  void Notify(IObservable*, CKpObject*) override { ++count; }
  int32_t count = 0;
};

// The document manager with its observable, and an observer of kind 41 on it.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetDocMgr()->Initialize();
    GetDocMgr()->GetObservable()->AddObserver(kDocMgrCurrentStateChanged, observer.get());
  }
  void TearDown() override { GetDocMgr()->Shutdown(); }

  // Whether kind 41 was marked pending: a flush delivers it only then.
  bool FlushCurrentStateChanged() {
    const int32_t before = observer->count;
    GetDocMgr()->NotifyIfPending(kDocMgrCurrentStateChanged, nullptr);
    return observer->count > before;
  }

  P<CountingObserver> observer = MakeObject<CountingObserver>();
};

TEST_F(StateTest, RegressionCurrentStateNeverLeftPastTheLastState) {
  Page page(3, {{}});
  const struct {
    int32_t asked;
    int32_t current;
  } cases[] = {{1, 1}, {-5, 0}, {-1, 0}, {0, 0}, {2, 2},
               // The count itself named a state that does not exist: it is the last state now.
               {3, 2}, {4, 2}, {100000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    page.database->SetCurrentState(c.asked);
    EXPECT_EQ(page.database->GetCurrentState(), c.current);
    EXPECT_LT(page.database->GetCurrentState(), page.Access().GetStateCount());
    // The current cel is always one the layer has.
    EXPECT_NE(page.database->GetCurrentCel(false), nullptr);
  }
}

TEST_F(StateTest, AChangeOfStateIsAnnouncedAndARepeatOnlyRefreshes) {
  Page page(3, {{}});
  page.database->SetCurrentState(2);
  EXPECT_TRUE(page.database->IsPreviewUpdatePending());
  EXPECT_TRUE(FlushCurrentStateChanged());

  page.database->ClearPreviewUpdatePending();
  page.database->SetCurrentState(2);
  EXPECT_TRUE(page.database->IsPreviewUpdatePending());
  EXPECT_FALSE(FlushCurrentStateChanged());

  // The root's own guard stands behind the clamp.
  EXPECT_THROW(page.Access().SetCurrentState(4), EBadParam);
  EXPECT_EQ(page.database->GetCurrentState(), 2);
}

TEST_F(StateTest, TheDrawableLayerSearchSkipsWhatCannotTakeDrawing) {
  const LayerSpec normal{};
  const LayerSpec locked{kNormalLayer, true};
  const LayerSpec web{kWebLayer};
  const LayerSpec master{kNormalLayer, false, kShareMasterPage};
  const struct {
    const char* what;
    std::initializer_list<LayerSpec> layers;
    int32_t start;
    bool allowWeb;
    int32_t found;
  } cases[] = {
      {"no layers at all", {}, 0, false, -1},
      {"the stored layer is usable", {normal, normal}, 1, false, 1},
      {"master-page content is passed over upwards", {master, normal}, 0, false, 1},
      {"locked to the top: the first unlocked one below", {normal, normal, locked, locked}, 2,
       false, 0},
      {"a start past the last is the last", {normal, normal}, 9, false, 1},
      {"a negative start is the first", {normal, normal}, -4, false, 0},
      {"web layer refused: the first other layer", {web, normal}, 0, false, 1},
      {"web layer allowed", {web, normal}, 0, true, 0},
      {"only web layers: the stored one when unlocked", {web, web}, 1, false, 1},
      {"only locked web layers: none", {{kWebLayer, true}, {kWebLayer, true}}, 1, false, -1},
      {"everything locked: none", {locked, locked}, 0, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(2, c.layers);
    EXPECT_EQ(page.database->FindDrawableLayerIndex(c.start, c.allowWeb), c.found);
  }
}

TEST_F(StateTest, TheCurrentLayerResolvesToAnOwnLayerAndItsCelForTheState) {
  Page empty;
  EXPECT_EQ(empty.database->GetCurrentLayerIndex(false), -1);
  EXPECT_EQ(empty.database->GetCurrentCel(false), nullptr);

  Page master;
  Page page(2, {{}, {kNormalLayer, true}});
  LinkMasterPageLayer(master.database.get(), page.database.get());
  // The stored index 0 is master-page content: the layer above it takes the drawing.
  EXPECT_EQ(page.database->GetCurrentLayerIndex(false), 1);
  page.database->SetCurrentState(1);
  EXPECT_EQ(page.database->GetCurrentLayerIndex(false), 1);
  EXPECT_EQ(page.database->GetCurrentCel(false), page.layers[0]->GetCel(1));

  EXPECT_EQ(page.database->SetCurrentLayerIndex(2), 1);  // locked: resolved to the one below
  EXPECT_TRUE(page.database->IsCurrentLayerChanged());
  page.database->ClearCurrentLayerChanged();
  page.database->SetCurrentLayerIndex(1);
  EXPECT_FALSE(page.database->IsCurrentLayerChanged());
}

TEST_F(StateTest, TreeQueriesFindParentsAndLocksThroughThem) {
  Page page(1, {{}});
  P<CDbCel> cel = page.layers[0]->GetCel(0);
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  cel->InsertChild(path.get(), 0);
  P<CDbPath> stranger = NewDbPath(nullptr, nullptr, nullptr, 0);

  EXPECT_EQ(page.database->FindParent(path.get()), cel);
  EXPECT_EQ(page.database->FindParent(cel.get()), page.layers[0]);
  EXPECT_TRUE(page.database->ContainsElement(path.get()));
  EXPECT_FALSE(page.database->ContainsElement(stranger.get()));

  EXPECT_FALSE(page.database->IsLockedInTree(path.get()));
  page.layers[0]->SetLocked(true);
  EXPECT_TRUE(page.database->IsLockedInTree(path.get()));
  page.layers[0]->SetLocked(false);

  // The path tools continue from the most recent selection when it lies directly in a cel.
  P<IVector> history = page.database->GetSelectionHistory();
  history->InsertAt(path.get(), 0);
  EXPECT_EQ(page.database->GetRecentPathElement(true), path);
  EXPECT_EQ(page.database->GetRecentPathElement(false), nullptr);  // only one in the history
  history->InsertAt(stranger.get(), 0);
  EXPECT_EQ(page.database->GetRecentPathElement(true), nullptr);  // not in this page
  EXPECT_EQ(page.database->GetRecentPathElement(false), path);
}

}  // namespace

namespace {

TEST_F(StateTest, AllElementsOfEveryStateAreListedOnce) {
  Page page(2, {{}, {kWebLayer}});
  P<CDbPath> first = NewDbPath(nullptr, nullptr, nullptr, 0);
  P<CDbPath> second = NewDbPath(nullptr, nullptr, nullptr, 0);
  P<CDbPath> slice = NewDbPath(nullptr, nullptr, nullptr, 0);
  page.layers[0]->GetCel(0)->InsertChild(first.get(), 0);
  page.layers[0]->GetCel(1)->InsertChild(second.get(), 0);
  page.layers[0]->GetCel(1)->InsertChild(first.get(), 1);  // shown in both states
  page.layers[1]->GetCel(0)->InsertChild(slice.get(), 0);

  P<IVector> all = page.database->GetAllElements();
  EXPECT_EQ(all->Count(), 3);
  for (CDbPath* path : {first.get(), second.get(), slice.get()}) EXPECT_TRUE(all->Contains(path));
  // A new vector each time: changing it leaves the page alone.
  all->Clear();
  EXPECT_EQ(page.database->GetAllElements()->Count(), 3);
}

}  // namespace
