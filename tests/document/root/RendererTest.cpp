// The document renderer: its invalid area after edits, selection changes and renders, what the
// rendered pixels show, and how failed updates leave the area.

#include <gtest/gtest.h>

#include <vector>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRenderer.h"
#include "base/CKpGView.h"
#include "document/root/CGuidesHandle.h"
#include "document/root/ToolStateServices.h"
#include "document/services/CErrorReport.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;
using element_test::kOpaqueBlue;
using element_test::kOpaqueRed;
using element_test::kOpaqueWhite;

// A leaf whose drawing fails with the code while it is set.
class FailingLeaf final : public TestLeaf {
 public:
  static P<FailingLeaf> Make(FloatRect bounds) {
    P<FailingLeaf> leaf = P<FailingLeaf>::Adopt(new FailingLeaf());
    leaf->bounds = bounds;
    leaf->color = kOpaqueBlue;
    return leaf;
  }
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t flags) override {
    if (failure != 0) throw EVekErr(failure);
    TestLeaf::RenderInto(image, progress, flags);
  }
  int32_t failure = 0;

 private:
  FailingLeaf() = default;
};

// A leaf that marks its corner in the selection feedback and remembers the mode asked for.
class FeedbackLeaf final : public TestLeaf {
 public:
  static P<FeedbackLeaf> Make(FloatRect bounds) {
    P<FeedbackLeaf> leaf = P<FeedbackLeaf>::Adopt(new FeedbackLeaf());
    leaf->bounds = bounds;
    return leaf;
  }
  void DrawFeedback(CFeedbackContext& context, int32_t kind, int32_t, bool) override {
    lastMode = kind;
    context.AddElementMarker({bounds.left, bounds.top}, 0xFF0000FF);
  }
  int32_t lastMode = -1;

 private:
  FeedbackLeaf() = default;
};

struct RenderedPage {
  RenderedPage() {
    root = RootWith(1, {layer.get()});
    root->SetCanvasRect({0, 0, 40, 30});
    red = Put(layer.get(), 0, {10, 10, 20, 20}, kOpaqueRed);
    database = NewDbDatabase(root.get());
    renderer = database->GetRenderer();
  }
  FloatRect Invalid() const {
    FloatRect r;
    renderer->GetInvalidRect(r);
    return r;
  }
  ArgbPixel PixelAt(int32_t x, int32_t y) const {
    return renderer->GetImage()->GetPixel(x, y);
  }

  P<CDbLayer> layer = Layer(u"Layer");
  P<CDbRootElem> root;
  P<TestLeaf> red;
  P<CDbDatabase> database;
  P<CDbRenderer> renderer;
};

TEST(Renderer, StartsWhollyInvalidAndAnUpdateDrawsCanvasAndContent) {
  RenderedPage page;
  ASSERT_NE(page.renderer, nullptr);
  EXPECT_EQ(page.Invalid(), (FloatRect{0, 0, 40, 30}));
  EXPECT_TRUE(page.renderer->Update(0, true, false, false, false));
  EXPECT_TRUE(page.Invalid().IsEmpty());
  EXPECT_EQ(page.PixelAt(15, 15), kOpaqueRed);
  EXPECT_EQ(page.PixelAt(2, 2), kOpaqueWhite);
}

TEST(Renderer, EditsInvalidateOnlyTheirAreaGrownByAUnit) {
  RenderedPage page;
  page.renderer->Update(0, true, false, false, false);

  // A move: the old and the new place are both invalid.
  page.renderer->InvalidateArea(page.red.get(), nullptr);
  page.red->Offset(5, 0, 0);
  page.renderer->InvalidateArea(page.red.get(), nullptr);
  EXPECT_EQ(page.Invalid(), (FloatRect{9, 9, 26, 21}));
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(page.PixelAt(12, 15), kOpaqueWhite);
  EXPECT_EQ(page.PixelAt(22, 15), kOpaqueRed);

  // A hide, and the undo that shows the element again.
  page.red->SetVisible(false);
  page.renderer->InvalidateArea(page.red.get(), nullptr);
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(page.PixelAt(22, 15), kOpaqueWhite);
  page.red->SetVisible(true);
  page.renderer->InvalidateArea(page.red.get(), nullptr);
  EXPECT_FALSE(page.Invalid().IsEmpty());
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(page.PixelAt(22, 15), kOpaqueRed);
}

TEST(Renderer, SelectionChangesRedrawTheElementAndRebuildFeedback) {
  RenderedPage page;
  page.renderer->Update(0, true, false, false, false);
  EXPECT_FALSE(page.renderer->NeedsFeedbackRedraw());
  page.database->SelectElement(page.red.get(), 0, false);
  EXPECT_EQ(page.Invalid(), (FloatRect{9, 9, 21, 21}));
  P<FeedbackLeaf> marked = FeedbackLeaf::Make({30, 5, 35, 10});
  page.layer->GetCel(0)->InsertChild(marked.get(), 0);
  page.database->SelectElement(marked.get(), 0, false);
  page.database->InvalidateRenderer();
  page.renderer->Update(0, true, false, false, false);
  const size_t selectedRecords = page.renderer->GetSelectionFeedback().GetRecordCount();
  EXPECT_EQ(marked->lastMode, 0);
  page.database->ChangeSelection(NewVectorOf(page.red.get())->NewEnumeration().get(), nullptr, 0);
  page.database->DeselectElement(marked.get(), 0);
  EXPECT_TRUE(page.renderer->NeedsFeedbackRedraw());
  page.renderer->Update(0, true, false, false, false);
  EXPECT_FALSE(page.renderer->NeedsFeedbackRedraw());
  EXPECT_EQ(page.renderer->GetSelectionFeedback().GetRecordCount(), 0u);
  EXPECT_GT(selectedRecords, 0u);
}

TEST(Renderer, GuidesInvalidateBandsAndANewCanvasEverything) {
  RenderedPage page;
  page.renderer->Update(0, true, false, false, false);
  P<CGuidesHandle> guides = CGuidesHandle::Create();
  guides->AddGuide(12);
  page.root->SetGuides(0, guides.get());
  page.renderer->InvalidateGuides();
  EXPECT_EQ(page.Invalid(), (FloatRect{0, 11, 40, 13}));

  page.root->SetCanvasRect({0, 0, 50, 50});
  page.renderer->SetCanvasRect(page.root->GetCanvasRect());
  EXPECT_EQ(page.Invalid(), (FloatRect{0, 0, 50, 50}));
}

TEST(Renderer, RenderStateOutsideTheCanvasIsWhite) {
  RenderedPage page;
  const FloatRect wider{-10, 0, 40.5f, 30};
  P<CDbImage> image = page.renderer->RenderState(0, &wider);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixel(-5, 5), kOpaqueWhite);
  EXPECT_EQ(image->GetPixel(15, 15), kOpaqueRed);
  P<CDbImage> whole = page.renderer->RenderState(0, nullptr);
  EXPECT_EQ(whole->GetPixel(15, 15), kOpaqueRed);
}

// A pixel query must never pass stale pixels off as current: the failure reaches the caller and
// the area stays invalid for the next update.
TEST(Renderer, NonInterruptibleUpdateReportsErrorsAndKeepsTheAreaInvalid) {
  RenderedPage page;
  P<FailingLeaf> failing = FailingLeaf::Make({0, 0, 5, 5});
  page.layer->GetCel(0)->InsertChild(failing.get(), kAppendChild);
  page.renderer->Update(0, false, false, false, false);
  failing->failure = kEOutOfMem;
  failing->InvalidateCache(~0u);
  page.red->Offset(5, 0, 0);
  page.renderer->InvalidateArea(nullptr, nullptr);

  uint32_t pixel = 0;
  EXPECT_THROW(page.renderer->CopyPixels(0, {22, 15, 23, 16}, &pixel, 4), EVekErr);
  EXPECT_EQ(page.Invalid(), (FloatRect{0, 0, 40, 30}));
  EXPECT_FALSE(page.renderer->HasRenderingFailed());

  failing->failure = 0;
  page.renderer->CopyPixels(0, {22, 15, 23, 16}, &pixel, 4);
  EXPECT_EQ(pixel, kOpaqueRed);
  EXPECT_TRUE(page.Invalid().IsEmpty());
}

TEST(Renderer, InterruptibleUpdateFailuresStopRenderingUntilTheNextInvalidation) {
  RenderedPage page;
  P<FailingLeaf> failing = FailingLeaf::Make({0, 0, 5, 5});
  page.layer->GetCel(0)->InsertChild(failing.get(), kAppendChild);
  P<CErrorReport> report = GetErrorReport();
  const int32_t reportsBefore = report->GetCount();

  failing->failure = kEUserInterrupted;
  EXPECT_FALSE(page.renderer->Update(0, true, false, false, false));
  EXPECT_FALSE(page.renderer->HasRenderingFailed());
  EXPECT_TRUE(page.Invalid().IsEmpty());  // deferred for the next interruptible update
  failing->failure = 0;
  EXPECT_TRUE(page.renderer->Update(0, true, false, false, false));
  EXPECT_EQ(page.PixelAt(15, 15), kOpaqueRed);

  failing->failure = kEOutOfMem;
  failing->InvalidateCache(~0u);  // as an edit of the element would
  page.renderer->InvalidateAll();
  EXPECT_FALSE(page.renderer->Update(0, true, false, false, false));
  EXPECT_TRUE(page.renderer->HasRenderingFailed());
  EXPECT_EQ(report->GetCount(), reportsBefore + 1);
  // A pixel query in the meantime tries again rather than answer the stale area in silence.
  uint32_t pixel = 0;
  EXPECT_THROW(page.renderer->CopyPixels(0, {15, 15, 16, 16}, &pixel, 4), EVekErr);
  EXPECT_THROW(page.renderer->RenderState(0, nullptr), EVekErr);
  EXPECT_FALSE(page.Invalid().IsEmpty());
  failing->failure = 0;
  EXPECT_TRUE(page.renderer->Update(0, true, false, false, false));  // still failed: nothing drawn
  EXPECT_FALSE(page.Invalid().IsEmpty());
  page.renderer->InvalidateArea(failing.get(), nullptr);
  EXPECT_TRUE(page.renderer->Update(0, true, false, false, false));
  EXPECT_TRUE(page.Invalid().IsEmpty());
}

TEST(Renderer, ADragDrawsOnlyTheDraggedElementOverTheCachedBackground) {
  RenderedPage page;
  P<TestLeaf> blue = TestLeaf::Make({12, 12, 18, 18}, kOpaqueBlue);
  page.layer->GetCel(0)->InsertChild(blue.get(), 0);  // on top of the red leaf
  page.renderer->Update(0, true, false, false, false);
  page.database->SelectElement(blue.get(), 0, false);
  page.database->SetDragCacheMode(true);
  ASSERT_TRUE(page.renderer->HasDragCache());
  const int32_t redDrawnBefore = page.red->renderCount;

  page.renderer->InvalidateArea(blue.get(), nullptr);
  blue->Offset(10, 0, 0);
  page.renderer->InvalidateArea(blue.get(), nullptr);
  page.renderer->Update(0, true, false, false, false);
  EXPECT_EQ(page.PixelAt(14, 14), kOpaqueRed);   // uncovered: from the cache
  EXPECT_EQ(page.PixelAt(24, 14), kOpaqueBlue);  // the dragged element in its new place
  EXPECT_EQ(page.red->renderCount, redDrawnBefore);

  page.database->SetDragCacheMode(false);
  EXPECT_FALSE(page.renderer->HasDragCache());
}

TEST(Renderer, PixelTestsAnswerTheAlphaNearThePointAfterDrawingLeftOverAreas) {
  RenderedPage page;
  page.root->SetCanvasColor(kTransparentCanvasColor);
  bool onImage = false;
  EXPECT_EQ(page.renderer->HitTestPixel(0, {15.5f, 15.5f}, 0, &onImage), 255);
  EXPECT_TRUE(onImage);
  EXPECT_EQ(page.renderer->HitTestPixel(0, {5, 5}, 0, &onImage), 0);
  EXPECT_EQ(page.renderer->HitTestPixel(0, {8, 8}, 2, &onImage), 255);

  P<FailingLeaf> failing = FailingLeaf::Make({0, 0, 5, 5});
  page.layer->GetCel(0)->InsertChild(failing.get(), kAppendChild);
  failing->failure = kEUserInterrupted;
  page.renderer->InvalidateAll();
  EXPECT_FALSE(page.renderer->Update(0, true, false, false, false));
  // The area left over by the interruption is no stale answer: the pixel test draws it first.
  EXPECT_THROW(page.renderer->HitTestPixel(0, {15, 15}, 0, &onImage), EVekErr);
  failing->failure = 0;
  EXPECT_EQ(page.renderer->HitTestPixel(0, {15, 15}, 0, &onImage), 255);
  EXPECT_TRUE(page.Invalid().IsEmpty());
}

// A tool's feedback, counted each time the selection feedback is rebuilt.
class CountingDrawer final : public IFeedbackDrawer {
 public:
  void AddFeedback(CFeedbackContext& feedback, int32_t) override {
    ++calls;
    feedback.AddElementMarker({1, 1}, 0xFF0000FF);
  }
  int32_t calls = 0;
};

TEST(Renderer, AFeedbackDrawerAddsItsFeedbackWheneverTheSelectionFeedbackIsRebuilt) {
  RenderedPage page;
  P<CountingDrawer> drawer = P<CountingDrawer>::Adopt(new CountingDrawer());
  page.renderer->SetFeedbackDrawer(drawer.get());
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(drawer->calls, 1);
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(drawer->calls, 1);  // nothing asked for a rebuild
  page.database->SelectElement(page.red.get(), 0, false);
  page.database->InvalidateRenderer();
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(drawer->calls, 2);
  page.renderer->SetFeedbackDrawer(nullptr);
  page.renderer->RequestFeedbackRedraw();
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(drawer->calls, 2);
}

TEST(Renderer, TheDatabaseReachesTheFeedbackListsAndTheTransformToolThroughItsRenderer) {
  RenderedPage page;
  CDbDatabase& database = *page.database;
  EXPECT_EQ(&database.GetFeedbackContext(), &page.renderer->GetSelectionFeedback());

  // The transform tool's handles join the selection feedback at the next render.
  P<CountingDrawer> tool = P<CountingDrawer>::Adopt(new CountingDrawer());
  page.renderer->Update(0, false, false, false, false);
  database.SetTransformTool(tool.get());
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(tool->calls, 1);
  CFeedbackRange shapes = database.GetFeedbackShapes();
  ASSERT_EQ(shapes.end - shapes.start, 1);
  EXPECT_EQ(shapes.cursor, shapes.start);
  EXPECT_EQ(shapes.start, page.renderer->GetSelectionFeedback().RecordsBegin());

  page.renderer->GetToolFeedback().AddPoint({3, 3}, 0x00FF00FF);
  page.renderer->GetToolFeedback().AddPoint({4, 4}, 0x00FF00FF);
  CFeedbackRange view = database.GetViewFeedbackShapes();
  EXPECT_EQ(view.end - view.start, 2);

  // Clearing erases the selection feedback and drops a pending rebuild: the tool is not asked
  // again until something asks for a rebuild.
  page.renderer->RequestFeedbackRedraw();
  database.ClearFeedback(1);
  shapes = database.GetFeedbackShapes();
  EXPECT_EQ(shapes.end, shapes.start);
  EXPECT_FALSE(page.renderer->NeedsFeedbackRedraw());
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(tool->calls, 1);
  EXPECT_EQ(database.GetViewFeedbackShapes().end - database.GetViewFeedbackShapes().start, 2);

  database.SetTransformTool(nullptr);
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(tool->calls, 1);
  EXPECT_EQ(page.renderer->GetFeedbackDrawer(), nullptr);
}

TEST(Renderer, AnInterruptedRenderGoesOnAfterTheLastElementItDrew) {
  RenderedPage page;
  P<FailingLeaf> failing = FailingLeaf::Make({0, 0, 5, 5});
  page.layer->GetCel(0)->InsertChild(failing.get(), 0);
  failing->failure = kEUserInterrupted;
  EXPECT_FALSE(page.renderer->Update(0, true, false, false, false));
  EXPECT_TRUE(page.renderer->WasInterrupted());
  ASSERT_EQ(page.renderer->GetResumeState(), page.red);  // drawn before the interruption

  // The resumed render draws only what comes after the element drawn last: a change nobody
  // reported does not show, and the background painted before is kept.
  page.red->color = kOpaqueBlue;
  page.red->InvalidateCache(~0u);  // its rendering goes, but its area is not reported
  failing->failure = 0;
  EXPECT_TRUE(page.renderer->Update(0, true, false, false, false));
  EXPECT_FALSE(page.renderer->WasInterrupted());
  EXPECT_EQ(page.renderer->GetResumeState(), nullptr);
  EXPECT_EQ(page.PixelAt(15, 15), kOpaqueRed);
  EXPECT_EQ(page.PixelAt(2, 2), kOpaqueBlue);  // the failing leaf, drawn at last

  // Any invalidation forgets the resume point: everything is drawn afresh.
  page.renderer->InvalidateAll();
  EXPECT_TRUE(page.renderer->Update(0, true, false, false, false));
  EXPECT_EQ(page.PixelAt(15, 15), kOpaqueBlue);
}

TEST(Renderer, DrawToBringsTheImageUpToDateAndDrawsItScaled) {
  RenderedPage page;
  P<CDbImage> target = NewImageBuffer({0, 0, 100, 100}, kOpaqueBlue);
  EXPECT_TRUE(page.renderer->DrawTo(0, {0, 0, 40, 30}, 2.0, target.get(), {10, 10}, false));
  EXPECT_EQ(target->GetPixel(10 + 30, 10 + 30), kOpaqueRed);    // image pixel (15, 15)
  EXPECT_EQ(target->GetPixel(10 + 2, 10 + 2), kOpaqueWhite);    // the canvas
  EXPECT_EQ(target->GetPixel(10 + 80, 10 + 10), kOpaqueBlue);   // beyond the scaled source
  EXPECT_THROW(page.renderer->DrawTo(0, {0, 0, 40, 30}, 0.0, target.get(), {0, 0}, false),
               EBadParam);

  P<FailingLeaf> failing = FailingLeaf::Make({0, 0, 5, 5});
  page.layer->GetCel(0)->InsertChild(failing.get(), kAppendChild);
  page.renderer->InvalidateArea(failing.get(), nullptr);
  failing->failure = kEUserInterrupted;
  P<CDbImage> untouched = NewImageBuffer({0, 0, 10, 10}, kOpaqueBlue);
  EXPECT_FALSE(page.renderer->DrawTo(0, {0, 0, 10, 10}, 1.0, untouched.get(), {0, 0}, false));
  EXPECT_EQ(untouched->GetPixel(2, 2), kOpaqueBlue);
}

}  // namespace

namespace {

class OutlineOwner final : public IKpGViewOwner {
 public:
  double GetZoom() const override { return 1.0; }
  int32_t GetDisplayMode() const override { return mode; }
  int32_t mode = 1;
};

// Counts the progress windows the renders open and close.
class ProgressWindows final : public IToolStateServices {
 public:
  void BeginRenderProgress(const CKpString*) override { ++opened; }
  void EndRenderProgress() override { ++closed; }
  int32_t opened = 0;
  int32_t closed = 0;
};

struct ToolStateInstalled {
  explicit ToolStateInstalled(IToolStateServices* services) { SetToolStateServices(services); }
  ~ToolStateInstalled() { SetToolStateServices(nullptr); }
};

TEST(Renderer, AViewDrawingOutlinesGetsAWhiteCanvasAndTheNextViewItsColour) {
  RenderedPage page;
  page.root->SetCanvasColor(0x336699FF);
  OutlineOwner owner;
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);
  page.renderer->SetView(view.get());
  ASSERT_TRUE(page.renderer->Update(0, false, false, false, false));
  EXPECT_EQ(page.PixelAt(2, 2), kOpaqueWhite);

  owner.mode = 0;
  page.renderer->InvalidateAll();
  ASSERT_TRUE(page.renderer->Update(0, false, false, false, false));
  EXPECT_NE(page.PixelAt(2, 2), kOpaqueWhite);
}

TEST(Renderer, ARenderShowingProgressOpensAndClosesTheWindowAlsoWhenItFails) {
  ProgressWindows windows;
  ToolStateInstalled installed(&windows);
  RenderedPage page;
  page.renderer->Update(0, false, false, false, false);
  EXPECT_EQ(windows.opened, 0);

  page.renderer->InvalidateAll();
  EXPECT_TRUE(page.renderer->Update(0, false, true, false, false));
  EXPECT_EQ(windows.opened, 1);
  EXPECT_EQ(windows.closed, 1);

  P<FailingLeaf> failing = FailingLeaf::Make({0, 0, 5, 5});
  page.layer->GetCel(0)->InsertChild(failing.get(), kAppendChild);
  failing->failure = kEOutOfMem;
  failing->InvalidateCache(~0u);
  page.renderer->InvalidateAll();
  EXPECT_THROW(page.renderer->Update(0, false, true, false, false), EVekErr);
  EXPECT_EQ(windows.opened, 2);
  EXPECT_EQ(windows.closed, 2);
}

}  // namespace
