// Instances waiting for the symbol update, the display of slices and hotspots, the all-states
// display of a button's editor, and snapping to guides.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "base/CKpGView.h"
#include "base/IObserver.h"
#include "base/IntRect.h"
#include "base/threads/MainThread.h"
#include "document/database/DatabaseServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRenderer.h"
#include "document/pixels/IPixelEnumerator.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;

class CountingObserver : public CObserver {
 public:
  void Notify(IObservable*, CKpObject*) override { ++count; }
  int32_t count = 0;
};

// Counts the redraws a database asks its views for.
struct Redraws {
  explicit Redraws(CDbDatabase* database) : database(database) {
    database->AddObserver(kDatabaseRedrawKind, observer.get());
  }
  ~Redraws() { database->RemoveObserver(kDatabaseRedrawKind, observer.get()); }
  int32_t Count() const { return observer->count; }
  CDbDatabase* database;
  P<CountingObserver> observer = MakeObject<CountingObserver>();
};

// Slice edges and the script object's visibility calls.
class WebServices : public IDatabaseServices {
 public:
  void NotifyWebObjectsVisibility(CDbDatabase*, bool visible) override {
    scriptCalls.push_back(visible);
  }
  std::vector<double> GetSliceEdgeGuides(CDbDatabase*, int32_t orientation) override {
    return sliceEdges[orientation];
  }
  std::vector<bool> scriptCalls;
  std::vector<double> sliceEdges[2];
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDatabaseServices(&services); }
  void TearDown() override { SetDatabaseServices(nullptr); }
  WebServices services;
};

TEST_F(DisplayTest, AnInstanceWaitsOnceAndOnlyANewRecordRedraws) {
  Page page;
  Redraws redraws(page.database.get());
  P<element_test::TestLeaf> first = element_test::TestLeaf::Make({0, 0, 1, 1});
  P<element_test::TestLeaf> second = element_test::TestLeaf::Make({0, 0, 1, 1});
  page.database->AddPendingInstanceUpdate(first.get(), false);
  page.database->AddPendingInstanceUpdate(first.get(), true);
  page.database->AddPendingInstanceUpdate(nullptr, true);
  EXPECT_EQ(redraws.Count(), 0);
  page.database->AddPendingInstanceUpdate(second.get(), true);
  EXPECT_EQ(redraws.Count(), 1);
  const auto& pending = page.database->GetPendingInstanceUpdates();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].instance, first);
  EXPECT_EQ(pending[0].redraw, 0);
  EXPECT_EQ(pending[1].redraw, 1);
}

TEST_F(DisplayTest, ShowingWebObjectsRedrawsAndTellsTheScriptOnlyOnAChange) {
  Page page;
  Redraws redraws(page.database.get());
  page.database->SetShowWebObjectsAndNotify(false);
  EXPECT_EQ(redraws.Count(), 0);
  EXPECT_TRUE(services.scriptCalls.empty());
  page.database->SetShowWebObjectsAndNotify(true);
  EXPECT_TRUE(page.database->GetShowSliceGuides());
  EXPECT_EQ(redraws.Count(), 1);
  EXPECT_EQ(services.scriptCalls, std::vector<bool>{true});

  // The quiet form only asks for a preview update.
  page.database->ClearPreviewUpdatePending();
  page.database->SetShowWebObjects(false);
  EXPECT_FALSE(page.database->GetShowSliceGuides());
  EXPECT_TRUE(page.database->IsPreviewUpdatePending());
  EXPECT_EQ(redraws.Count(), 1);
}

// The editing database of a button symbol.
class ButtonDatabase : public CDbDatabase {
 public:
  static P<ButtonDatabase> Over(CDbRootElem* root) {
    P<ButtonDatabase> database = MakeObject<ButtonDatabase>();
    database->AdoptRoot(root);
    return database;
  }
  bool IsSymbolDatabase() const override { return true; }
  bool IsButtonSymbol() const override { return true; }
};

TEST_F(DisplayTest, AButtonsEditorShowsAllStatesLockedAndGoesBackToItsOnionSkin) {
  P<CDbRootElem> root = CDbRootElem::Create();
  P<CDbLayer> normal = MakeLayer(4);
  P<CDbLayer> web = MakeLayer(4, kWebLayer);
  normal->SetVisibleInState(2, false);
  web->GetCel(0)->SetCelLocked(true);
  root->SetStateCount(4);
  root->InsertLayer(normal.get(), 0);
  root->InsertLayer(web.get(), 1);
  P<ButtonDatabase> button = ButtonDatabase::Over(root.get());
  Redraws redraws(button.get());
  int32_t before = 0, after = 0;

  button->ShowAllButtonStates(true);
  EXPECT_EQ(normal->GetVisibilitySummary(), 0);
  EXPECT_TRUE(normal->GetCel(3)->IsLocked());
  EXPECT_EQ(web->GetVisibilitySummary(), 0);
  EXPECT_FALSE(web->GetCel(0)->IsLocked());
  EXPECT_TRUE(button->GetShowSliceGuides());
  EXPECT_EQ(redraws.Count(), 1);
  before = button->GetRootElem()->GetOnionSkinBefore();
  after = button->GetRootElem()->GetOnionSkinAfter();
  EXPECT_EQ(before, 99999);
  EXPECT_EQ(after, 99999);

  // A change of state leaves the all-states display, with the editor's own onion skin.
  P<CKpDict> runtime = NewDict();
  runtime->SetLong(u"OnionSkinBeforeInButtonEditor", 1);
  runtime->SetLong(u"OnionSkinAfterInButtonEditor", 2);
  {
    StDocumentPreferences given(nullptr, runtime.get());
    button->SetCurrentState(1);
  }
  EXPECT_FALSE(normal->GetCel(3)->IsLocked());
  EXPECT_EQ(web->GetVisibilitySummary(), 2);
  EXPECT_FALSE(button->GetShowSliceGuides());
  before = button->GetRootElem()->GetOnionSkinBefore();
  after = button->GetRootElem()->GetOnionSkinAfter();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 2);
  button->Close();

  // A page is no button's editor: nothing changes, not even the web-object display.
  Page page(2, {{kWebLayer}});
  page.database->SetShowWebObjects(true);
  page.database->ShowAllButtonStates(false);
  EXPECT_TRUE(page.database->GetShowSliceGuides());
  EXPECT_EQ(page.layers[0]->GetVisibilitySummary(), 0);
}

TEST_F(DisplayTest, PointsSnapToTheNearestGuideOfEachOrientation) {
  constexpr float kNone = kNoSnapPosition;
  const struct {
    const char* what;
    std::vector<double> vertical, horizontal, sliceX;
    bool showWeb;
    FloatPoint point;
    bool found;
    FloatPoint out;
  } cases[] = {
      {"no guides", {}, {}, {}, false, {5, 5}, false, {kNone, kNone}},
      {"far guides still win", {500}, {-800}, {}, false, {5, 5}, true, {500, -800}},
      {"x not set: y only", {10}, {40}, {}, false, {kNone, 38}, true, {kNone, 40}},
      {"equal distance: the earlier guide", {30, 10}, {}, {}, false, {20, kNone}, true,
       {30, kNone}},
      {"hidden slices do not count", {100}, {}, {21}, false, {20, kNone}, true, {100, kNone}},
      {"shown slices count", {100}, {}, {21}, true, {20, kNone}, true, {21, kNone}},
      {"guides before slice edges", {19}, {}, {21}, true, {20, kNone}, true, {19, kNone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    page.SetGuides(kVerticalGuides, c.vertical);
    page.SetGuides(kHorizontalGuides, c.horizontal);
    services.sliceEdges[kVerticalGuides] = c.sliceX;
    page.database->SetShowWebObjects(c.showWeb);
    FloatPoint out{1, 1};
    EXPECT_EQ(page.database->SnapToGuides(c.point, out), c.found);
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.y, c.out.y);
  }
}

TEST_F(DisplayTest, RegressionSnappingFromAWorkerThreadIsRefused) {
  RecordMainThread();
  Page page;
  page.SetGuides(kVerticalGuides, {10});
  int32_t code = 0;
  bool answered = false;
  std::thread worker([&] {
    try {
      FloatPoint out;
      answered = page.database->SnapToGuides({12, 12}, out);
    } catch (const EVekErr& error) {
      code = error.GetCode();
    }
  });
  worker.join();
  EXPECT_FALSE(answered);
  EXPECT_EQ(code, kENotOnMainThread);
  FloatPoint out;
  EXPECT_TRUE(page.database->SnapToGuides({12, 12}, out));  // the main thread is answered
}

// The rows of the enumerator, each as a string of '.' (the canvas) and 'r' (red) per pixel.
std::vector<std::string> Rows(IPixelEnumerator& pixels) {
  std::vector<std::string> rows;
  std::vector<uint32_t> row(pixels.GetRowLength());
  while (int32_t count = pixels.NextRow(row.data(), nullptr)) {
    std::string text;
    for (int32_t x = 0; x < count; ++x)
      text += row[x] == element_test::kOpaqueRed ? 'r' : row[x] == 0xFFFFFFFF ? '.' : '?';
    rows.push_back(text);
  }
  return rows;
}

TEST_F(DisplayTest, TheCurrentStateIsDrawnOnTheCanvasColour) {
  Page page(2, {{}});
  page.root->SetCanvasColor(0xFFFFFFFF);
  P<element_test::TestLeaf> square = element_test::TestLeaf::Make({1, 1, 3, 3});
  page.layers[0]->GetCel(1)->InsertChild(square.get(), 0);
  page.database->AdoptTree(square.get());

  using Picture = std::vector<std::string>;
  EXPECT_EQ(Rows(*page.database->RenderCurrentStatePixels({0, 0, 4, 3})),
            (Picture{"....", "....", "...."}));
  page.database->SetCurrentState(1);
  EXPECT_EQ(Rows(*page.database->RenderCurrentStatePixels({0, 0, 4, 3})),
            (Picture{"....", ".rr.", ".rr."}));
  // A fractional rectangle is drawn over whole pixels and read over its own integer part.
  EXPECT_EQ(Rows(*page.database->RenderCurrentStatePixels({1.5f, 0.5f, 3.5f, 2.5f})).size(), 2u);
}

TEST_F(DisplayTest, RegressionDrawingFromAWorkerThreadIsRefused) {
  RecordMainThread();
  Page page(1, {{}});
  const FloatRect rect{0, 0, 4, 4};
  const std::function<void()> calls[] = {
      [&] { page.database->RenderCurrentStatePixels(rect); },
      [&] { page.database->RenderCurrentState(&rect); },
      [&] { page.database->InvalidateArea(nullptr, &rect); },
      [&] { page.database->GetInvalidArea(); },
  };
  for (const auto& call : calls) {
    int32_t code = 0;
    std::thread worker([&] {
      try {
        call();
      } catch (const EVekErr& error) {
        code = error.GetCode();
      }
    });
    worker.join();
    EXPECT_EQ(code, kENotOnMainThread);
  }
}

TEST_F(DisplayTest, TheRenderersServicesWorkOnTheCurrentState) {
  RecordMainThread();
  Page page(2, {{}});
  const FloatRect canvas{0, 0, 8, 8};
  page.root->SetCanvasRect(canvas);
  page.database->GetRenderer()->SetCanvasRect(canvas);
  const FloatRect rect{1.5f, 0.5f, 5.5f, 3.5f};
  P<CDbImage> image = page.database->RenderCurrentState(&rect);
  ASSERT_NE(image, nullptr);
  const IntRect bounds = image->GetPixelBounds();
  EXPECT_EQ(bounds.right - bounds.left, 5);  // snapped outward to whole pixels
  EXPECT_EQ(bounds.bottom - bounds.top, 4);

  const FloatRect area{10, 20, 30, 40};
  page.database->InvalidateArea(nullptr, &area);
  const FloatRect invalid = page.database->GetInvalidArea();
  EXPECT_LE(invalid.left, 10);
  EXPECT_LE(invalid.top, 20);
  EXPECT_GE(invalid.right, 30);
  EXPECT_GE(invalid.bottom, 40);
  EXPECT_TRUE(page.database->CanRender());
  EXPECT_EQ(page.database->GetView(), nullptr);
}

}  // namespace
