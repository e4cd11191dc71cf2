// Live painting of paths: the two live modes, the points fed to them, drawing while live, and the
// rendering and image a painting ends with.

#include <gtest/gtest.h>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/root/CRenderRequest.h"
#include "document/undo/CSetChildrenUndoable.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace path_test;

P<CDbPath> StrokeInProgress(bool withBrush) {
  CPathAttrs attrs;
  if (withBrush) attrs.brushLook = Brush(4);
  attrs.brushColor = kBlue;
  return NewDbPathWithContour(&attrs, nullptr, nullptr, nullptr, 0);
}

void Append(CDbPath& path, float x, float y, FloatRect* dirty = nullptr) {
  TBezierPoint point;
  InitBezierPointXY(point, x, y);
  path.AppendPoint(point, nullptr, dirty, nullptr);
}

FloatRect Painted(CDbPath& path) {
  FloatRect out;
  path.GetBounds(kBoundsPainted, out, nullptr);
  return out;
}

TEST(PathLivePainting, PaintingIntoTheLiveImageNeedsABrush) {
  P<CDbPath> plain = StrokeInProgress(false);
  plain->BeginPaintIntoImage({0, 0, 50, 50});
  EXPECT_EQ(plain->GetLiveMode(), kLiveNone);
  EXPECT_EQ(plain->GetLiveImage(), nullptr);

  P<CDbPath> brushed = StrokeInProgress(true);
  brushed->BeginPaintIntoImage({0, 0, 50, 50});
  EXPECT_EQ(brushed->GetLiveMode(), kLivePaintInto);
  Append(*brushed, 10, 10);
  // The painted bounds are the live image's while it lasts, not the stroke's.
  EXPECT_EQ(Painted(*brushed), (FloatRect{0, 0, 50, 50}));
}

TEST(PathLivePainting, EachPointPaintsOnlyItsPiece) {
  P<CDbPath> path = StrokeInProgress(true);
  path->BeginPaintIntoImage({0, 0, 50, 50});
  FloatRect dirty;
  Append(*path, 10, 10, &dirty);
  Append(*path, 30, 10, &dirty);
  // The new piece runs from (10, 10) to (30, 10) with a tip of 4.
  EXPECT_LE(dirty.left, 8);
  EXPECT_GE(dirty.right, 32);
  EXPECT_LE(dirty.bottom, 13);
  P<CDbImage> live = path->GetLiveImage();
  ASSERT_NE(live, nullptr);
  EXPECT_NE(PixelAlpha(live->GetPixel(20, 10)), 0);
  EXPECT_EQ(PixelAlpha(live->GetPixel(20, 30)), 0);
}

TEST(PathLivePainting, AQuickEndHandsBackTheLiveImage) {
  P<CDbPath> path = StrokeInProgress(true);
  path->SetOpacity(128);
  path->SetBlendMode(3);
  path->BeginPaintIntoImage({0, 0, 50, 50});
  Append(*path, 10, 10);
  Append(*path, 30, 10);
  P<CDbImage> live = path->GetLiveImage();
  FloatRect dirty;
  P<CDbImage> result = path->EndLivePainting(&dirty, true);
  EXPECT_EQ(result, live);
  EXPECT_EQ(result->GetOpacity(), 128);
  EXPECT_EQ(result->GetBlendMode(), 3);
  EXPECT_EQ(dirty, IntRectToFloatRect(live->GetAlphaBounds(0)));
  EXPECT_EQ(path->GetLiveMode(), kLiveNone);
  EXPECT_EQ(path->GetRenderCache(), nullptr);
}

TEST(PathLivePainting, AFullEndLeavesTheRenderingOfThePaintedBounds) {
  P<CDbPath> path = StrokeInProgress(true);
  path->BeginPaintIntoImage({0, 0, 50, 50});
  Append(*path, 10, 10);
  Append(*path, 30.5f, 10);
  FloatRect dirty;
  path->EndLivePainting(&dirty, false);
  FloatRect expected = Painted(*path);
  RoundRectOutward(expected);
  EXPECT_EQ(dirty, expected);
  P<CDbImage> cached = path->GetRenderCache();
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->GetPixelBounds(), FloatRectToIntRect(expected));
  EXPECT_EQ(cached->GetPixel(20, 10), kBlue);
}

TEST(PathLivePainting, EndingWithoutAPaintingGivesNothing) {
  P<CDbPath> path = StrokeInProgress(true);
  FloatRect dirty{1, 2, 3, 4};
  EXPECT_EQ(path->EndLivePainting(&dirty, false), nullptr);
  EXPECT_TRUE(dirty.IsEmpty());
}

TEST(PathLivePainting, FeedbackRedrawsFromTheLooksAndReportsTheChangedRange) {
  P<CDbPath> path = StrokeInProgress(true);
  path->BeginLiveFeedback({0, 0, 60, 60});
  Append(*path, 10, 10);
  Append(*path, 20, 10);
  FloatRect dirty;
  Append(*path, 40, 40, &dirty);
  // The new point and the one before it, grown by half the tip; (10, 10) is not touched.
  EXPECT_EQ(dirty.left, 18);
  EXPECT_EQ(dirty.top, 8);
  EXPECT_GE(dirty.right, 42);
  EXPECT_GE(dirty.bottom, 42);

  P<CDbImage> canvas = NewImageBuffer({0, 0, 60, 60}, 0xFFFFFFFF);
  CRenderRequest request({0, 0, 60, 60}, canvas.get(), nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, true);
  path->Draw(request, 0, false);
  EXPECT_EQ(canvas->GetPixel(15, 10), kBlue);
  EXPECT_EQ(canvas->GetPixel(50, 10), 0xFFFFFFFFu);
}

// A finished stroke joins the document through an ordinary command: one step that undoes and
// redoes whole, the stroke's rendering and points kept.
class PathLivePaintingUndo : public undo_test::UndoTest {};

TEST_F(PathLivePaintingUndo, AFinishedStrokeIsAddedAndUndoneAsOneStep) {
  undo_test::Document doc;
  P<element_test::TestGroup> layerContent = element_test::TestGroup::Make();
  P<CDbPath> path = StrokeInProgress(true);
  path->BeginPaintIntoImage({0, 0, 50, 50});
  Append(*path, 10, 10);
  Append(*path, 20, 12);
  Append(*path, 30, 10);
  path->EndLivePainting(nullptr, false);
  P<CDbImage> rendering = path->GetRenderCache();
  ASSERT_NE(rendering, nullptr);

  P<IVector> children = SnapshotChildren(layerContent.get());
  children->Append(path.get());
  Command(doc.main.get(), {CSetChildrenUndoable::Create(layerContent.get(), children.get()).get()});
  EXPECT_EQ(doc.main->CountUndoSteps(), 1);
  EXPECT_EQ(layerContent->GetChildCount(), 1);

  doc.main->Undo();
  EXPECT_EQ(layerContent->GetChildCount(), 0);
  doc.main->Redo();
  ASSERT_EQ(layerContent->GetChildCount(), 1);
  EXPECT_EQ(layerContent->GetChild(0), path);
  EXPECT_EQ(path->GetContour(0)->GetPointCount(), 3);
  EXPECT_EQ(path->GetRenderCache(), rendering);
  EXPECT_EQ(path->GetLiveMode(), kLiveNone);
}

}  // namespace
