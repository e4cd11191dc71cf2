#include "document/services/DocumentNavigation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "base/StringOperations.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"

namespace {

// A document's states and onion skin as the fake root holds them, and a log of the calls the
// navigation makes.
class FakeNavigation : public INavigationServices {
 public:
  int32_t GetCurrentState(CDbDatabase*) override { return current; }
  int32_t GetStateCount(CDbDatabase*) override { return static_cast<int32_t>(shown.size()); }
  CDbFrameRecord GetFrameInfo(CDbDatabase*, int32_t state) override {
    CDbFrameRecord record;
    record.shown = shown.at(state) ? 1 : 0;
    record.delay = 10 + state;
    return record;
  }
  void GetOnionSkinCounts(CDbDatabase*, int32_t& b, int32_t& a) override {
    b = before;
    a = after;
  }
  void SetCurrentStateDirect(CDbDatabase*, int32_t state) override {
    Log("direct " + std::to_string(state));
  }
  bool AskEditPermission(CDbDatabase*, int32_t reason) override {
    Log("permission " + std::to_string(reason));
    return true;
  }
  void BroadcastUIRefresh(int32_t level, bool second) override {
    Log("refresh " + std::to_string(level) + (second ? " 1" : " 0"));
  }
  void ChangeCurrentPage(CDbDatabase*, int32_t page) override {
    Log("page " + std::to_string(page));
  }
  void SetCurrentFrameNum(CDbDatabase*, int32_t state) override {
    if (failFrameNum) throw std::runtime_error("script failed");
    Log("frame " + std::to_string(state));
  }
  void SetOnionSkinning(CDbDatabase*, int32_t b, int32_t a) override {
    Log("onion " + std::to_string(b) + " " + std::to_string(a));
  }
  void ExitPaintMode(CDbDatabase*) override { Log("exitPaintMode"); }
  void DuplicateFrame(CDbDatabase*, int32_t index, int32_t howMany, int32_t where,
                      bool selectionOnly) override {
    Log("duplicate " + std::to_string(index) + " " + std::to_string(howMany) + " " +
        std::to_string(where) + (selectionOnly ? " 1" : " 0"));
  }
  void DeleteFrames(CDbDatabase*, int32_t index, int32_t howMany) override {
    Log("delete " + std::to_string(index) + " " + std::to_string(howMany));
  }
  void SelectAll(CDbDatabase*) override { Log("selectAll"); }
  void SelectNone(CDbDatabase*) override { Log("selectNone"); }
  void AddScriptLine(CDbDatabase*, const char16_t* line) override {
    Log("line " + std::string(line, line + std::char_traits<char16_t>::length(line)));
  }
  void BeginStepGroup(CDbDatabase*) override { Log("begin"); }
  void CommitStepGroup(CDbDatabase*, int32_t name) override {
    Log("commit " + std::to_string(name));
  }
  void AbandonStepGroup(CDbDatabase*) override { Log("abandon"); }
  void ShowActiveAreaTab(CDbDatabase*, bool shown) override {
    Log(shown ? "tab area" : "tab state");
  }
  void EnterActiveAreaTab(CDbDatabase*) override { Log("enter area"); }
  void LeaveActiveAreaTab(CDbDatabase*) override { Log("leave area"); }

  void Log(std::string text) { calls.push_back(std::move(text)); }

  int32_t current = 0;
  std::vector<bool> shown = {true};
  int32_t before = 0, after = 0;
  bool failFrameNum = false;
  std::vector<std::string> calls;
};

class DocumentNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override { SetNavigationServices(&nav); }
  void TearDown() override { SetNavigationServices(nullptr); }

  void States(std::vector<bool> shown, int32_t current) {
    nav.shown = std::move(shown);
    nav.current = current;
    nav.calls.clear();
  }
  // The state GoToRelativeState chooses, read from the call it makes.
  std::string Step(int32_t delta, bool wrap, bool skip, bool direct = false) {
    nav.calls.clear();
    EXPECT_FALSE(GoToRelativeState(database.get(), delta, wrap, skip, direct));
    return nav.calls.empty() ? "" : nav.calls.front();
  }

  FakeNavigation nav;
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
};

P<CDbLayer> Layer(const char* name, std::vector<P<CDbLayer>> subLayers = {}) {
  P<CDbLayer> layer = NewDbLayer(MakeStringFromCString(name).get(), kNormalLayer, kLayerNotShared);
  layer->SetStateCount(1);
  P<IVector> children = NewVector();
  for (const P<CDbLayer>& sub : subLayers) children->Append(sub.get());
  layer->GetCel(0)->SetChildren(children.get());
  return layer;
}

TEST_F(DocumentNavigationTest, FlatLayerOrderPutsSubLayersLastChildFirst) {
  P<CDbLayer> a1a = Layer("A1a");
  P<CDbLayer> a1 = Layer("A1", {a1a});
  P<CDbLayer> a2 = Layer("A2");
  P<CDbLayer> a = Layer("A", {a1, a2});  // A1 first child, A2 second
  P<CDbLayer> b = Layer("B");
  P<CDbRootElem> root = database->GetRootElem();
  root->InsertLayer(a.get(), 0);
  root->InsertLayer(b.get(), 1);
  ASSERT_EQ(root->GetLayers()->Count(), 2);
  ASSERT_EQ(root->GetLayers()->At(0).get(), a.get());

  // Flattened: A, A2, A1, A1a, B.
  EXPECT_EQ(GetFlatLayerIndex(database.get(), a.get()), 0);
  EXPECT_EQ(GetFlatLayerIndex(database.get(), a2.get()), 1);
  EXPECT_EQ(GetFlatLayerIndex(database.get(), a1.get()), 2);
  EXPECT_EQ(GetFlatLayerIndex(database.get(), a1a.get()), 3);
  EXPECT_EQ(GetFlatLayerIndex(database.get(), b.get()), 4);
  EXPECT_EQ(GetFlatLayerIndex(database.get(), Layer("elsewhere").get()), -1);
  EXPECT_EQ(GetFlatLayerIndex(database.get(), nullptr), -1);
  EXPECT_EQ(GetFlatLayerIndex(nullptr, a.get()), -1);

  for (int32_t target = 1; target <= 3; ++target) {
    int32_t counter = 0;
    EXPECT_TRUE(IsFlatIndexWithinLayer(database.get(), a.get(), counter, target)) << target;
    EXPECT_EQ(counter, target);
  }
  int32_t counter = 0;
  EXPECT_FALSE(IsFlatIndexWithinLayer(database.get(), a.get(), counter, 4));
  EXPECT_EQ(counter, 3);  // A's tree holds three sub-layers

  EXPECT_EQ(GetIndexInLayer(database.get(), a.get(), a2.get()), 1);
  EXPECT_EQ(GetIndexInLayer(database.get(), a.get(), b.get()), -1);
}

TEST_F(DocumentNavigationTest, RelativeStateAtTheEndsOfTheList) {
  struct Case {
    std::vector<bool> shown;
    int32_t current, delta;
    bool wrap, skip;
    std::string call;
  };
  const std::vector<bool> four(4, true);
  const Case cases[] = {
      {four, 3, +1, true, false, "frame 0"},   // past the last wraps to the first
      {four, 3, +1, false, false, "frame 3"},  // without wrap it stays
      {four, 0, -1, true, false, "frame 3"},   // before the first wraps to the last
      {four, 0, -1, false, false, "frame 0"},
      {four, 1, +9, true, false, "frame 2"},   // several turns round
      {four, 1, -9, true, false, "frame 0"},
      {four, 2, +5, false, false, "frame 3"},
      {{true, false, false, true}, 0, +1, true, true, "frame 3"},
      {{true, false, false, true}, 3, -1, true, true, "frame 0"},
      {{true, false, false, false}, 0, +1, true, true, "frame 0"},  // only the current is shown
      {{false, false, false, false}, 0, +1, true, true, "frame 1"},  // none shown: target stays
      {{true, false, true, false}, 3, +1, true, true, "frame 0"},
  };
  for (const Case& c : cases) {
    States(c.shown, c.current);
    EXPECT_EQ(Step(c.delta, c.wrap, c.skip), c.call)
        << "current " << c.current << " delta " << c.delta << " wrap " << c.wrap;
  }

  States(four, 1);
  EXPECT_FALSE(GoToRelativeState(database.get(), 0, true, false, false));
  EXPECT_FALSE(GoToRelativeState(nullptr, 1, true, false, false));
  States({}, 0);  // no states at all: nothing to step to
  EXPECT_EQ(Step(1, true, false), "");
}

TEST_F(DocumentNavigationTest, PlaybackStepsDirectlyWithoutAHistoryStep) {
  States({true, false, true}, 2);
  EXPECT_FALSE(GoToRelativeState(database.get(), 1, true, true, true));
  EXPECT_EQ(nav.calls, (std::vector<std::string>{"direct 0", "permission 2", "refresh 0 1"}));
  EXPECT_EQ(GetCurrentStateDelay(database.get()), 12);
  EXPECT_EQ(GetCurrentStateDelay(nullptr), 0);

  nav.calls.clear();
  GoToLastState(database.get());
  GoToFirstState(database.get());
  EXPECT_EQ(nav.calls, (std::vector<std::string>{"frame 999999", "frame 0"}));
}

TEST_F(DocumentNavigationTest, RelativePageWrapsAtBothEnds) {
  P<CDbDatabase> pages[3];
  for (P<CDbDatabase>& page : pages) {
    page = NewDbDatabase(CDbRootElem::Create().get());
    database->AppendPage(page.get());
  }
  ASSERT_EQ(database->GetPageCount(), 3);
  struct Case {
    int32_t current, delta;
    std::string call;
  };
  const Case cases[] = {{0, -1, "page 2"}, {2, +1, "page 0"}, {1, +1, "page 2"}, {1, -1, "page 0"}};
  for (const Case& c : cases) {
    database->SetCurrentPage(c.current);
    nav.calls.clear();
    // A page asks on behalf of its document.
    EXPECT_TRUE(GoToRelativePage(pages[c.current].get(), c.delta));
    EXPECT_EQ(nav.calls, (std::vector<std::string>{c.call})) << c.current << " " << c.delta;
  }
  EXPECT_FALSE(GoToRelativePage(database.get(), 0));
  EXPECT_FALSE(GoToRelativePage(nullptr, 1));

  // Without an installed implementation the page is changed on the document itself.
  SetNavigationServices(nullptr);
  database->SetCurrentPage(2);
  EXPECT_TRUE(GoToRelativePage(database.get(), 1));
  EXPECT_EQ(database->GetCurrentPageIndex(), 0);
}

TEST_F(DocumentNavigationTest, OnionSkinMarkersAndClicks) {
  States(std::vector<bool>(10, true), 5);
  nav.before = 2;
  nav.after = 1;
  const int32_t expected[] = {0, 0, 0, 1, 2, 2, 3, 0, 0, 0};
  for (int32_t row = 0; row < 10; ++row)
    EXPECT_EQ(GetOnionSkinMarker(database.get(), row), expected[row]) << row;
  nav.before = nav.after = 0;
  EXPECT_EQ(GetOnionSkinMarker(database.get(), 5), 4);
  EXPECT_EQ(GetOnionSkinMarker(database.get(), 4), 0);
  States(std::vector<bool>(6, true), 5);
  nav.after = 3;  // clipped at the last state: the range is the current state alone
  EXPECT_EQ(GetOnionSkinMarker(database.get(), 5), 4);

  States(std::vector<bool>(10, true), 5);
  nav.before = 2;
  nav.after = 1;
  EXPECT_FALSE(SetOnionSkinToState(database.get(), 1));
  EXPECT_FALSE(SetOnionSkinToState(database.get(), 9));
  EXPECT_FALSE(SetOnionSkinToState(database.get(), 5));
  EXPECT_FALSE(SetOnionSkinToState(database.get(), 10));
  EXPECT_FALSE(SetOnionSkinToState(database.get(), -1));
  EXPECT_EQ(nav.calls, (std::vector<std::string>{"onion 4 1", "onion 2 4", "onion 0 0"}));
}

TEST_F(DocumentNavigationTest, ButtonEditorTabs) {
  States(std::vector<bool>(5, true), 3);
  EXPECT_EQ(GetButtonEditorTab(database.get()), 3);
  nav.current = 7;
  EXPECT_EQ(GetButtonEditorTab(database.get()), kActiveAreaTab);
  EXPECT_EQ(GetButtonEditorTab(nullptr), 0);

  nav.calls.clear();
  SetButtonEditorTab(database.get(), 7);
  EXPECT_EQ(nav.calls, (std::vector<std::string>{"begin", "tab state", "leave area",
                                                 "exitPaintMode", "frame 0", "commit 12568"}));
  nav.calls.clear();
  SetButtonEditorTab(database.get(), kActiveAreaTab);
  EXPECT_EQ(nav.calls, (std::vector<std::string>{"begin", "tab area", "enter area",
                                                 "exitPaintMode", "commit 12568"}));
}

TEST_F(DocumentNavigationTest, ReplaceStateWithPreviousIsOneGroupedStep) {
  States(std::vector<bool>(3, true), 0);
  ReplaceStateWithPrevious(database.get());
  ReplaceStateWithPrevious(nullptr);
  EXPECT_TRUE(nav.calls.empty());  // the first state: no step group at all

  nav.current = 2;
  ReplaceStateWithPrevious(database.get());
  EXPECT_EQ(nav.calls, (std::vector<std::string>{
                           "begin", "duplicate 1 1 0 0", "delete 3 1", "frame 2", "selectAll",
                           "line if (qv.selection.length != 1) {", "selectNone", "line }",
                           "commit 13121"}));

  // A failing recorded call passes on and leaves no group open.
  nav.calls.clear();
  nav.failFrameNum = true;
  EXPECT_THROW(ReplaceStateWithPrevious(database.get()), std::runtime_error);
  EXPECT_EQ(nav.calls.back(), "abandon");
}

}  // namespace
