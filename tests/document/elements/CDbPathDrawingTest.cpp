// Drawing paths: fill and stroke order, colour opacity, stroke placement and clipping, drawing
// through requests and element masks, outline display and selection feedback; rectangle paths.

#include <gtest/gtest.h>

#include <map>

#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"
#include "document/services/CFeedbackContext.h"
#include "tests/document/elements/PathTestSupport.h"
#include "document/elements/ShapeBuilding.h"
#include "document/root/CRenderRequest.h"

namespace {

using namespace path_test;

// A transparent picture of the area.
P<CDbImage> Blank(IntRect area = {0, 0, 20, 20}) { return NewImageBuffer(area, NoPixelValue); }

CPathAttrs Stroked(uint16_t diameter, int32_t placement) {
  CPathAttrs attrs;
  attrs.brushLook = Brush(diameter);
  attrs.brushColor = kBlue;
  attrs.brushPlacement = placement;
  return attrs;
}

TEST(PathDrawing, FillAndStrokeOrder) {
  CPathAttrs attrs = Stroked(2, kPlacementCentred);
  attrs.fillLook = HardFill();
  attrs.fillColor = kRed;
  P<CDbPath> path = SquarePath(2, 2, 12, 12, &attrs);

  P<CDbImage> strokeOver = Blank();
  path->RenderInto(*strokeOver, nullptr, 0);
  EXPECT_EQ(strokeOver->GetPixel(2, 6), kBlue);  // the stroke lies over the fill's edge
  EXPECT_EQ(strokeOver->GetPixel(6, 6), kRed);
  EXPECT_EQ(strokeOver->GetPixel(1, 6), kBlue);

  path->SetFillOnTop(true);
  P<CDbImage> fillOver = Blank();
  path->RenderInto(*fillOver, nullptr, 0);
  EXPECT_EQ(fillOver->GetPixel(2, 6), kRed);
  EXPECT_EQ(fillOver->GetPixel(1, 6), kBlue);
}

TEST(PathDrawing, SolidFillCompositesAtItsColoursAlpha) {
  CPathAttrs attrs;
  attrs.fillLook = HardFill();
  attrs.fillColor = (kRed & 0xFFFFFF00u) | 128;
  P<CDbPath> path = SquarePath(2, 2, 12, 12, &attrs);
  P<CDbImage> image = Blank();
  path->RenderInto(*image, nullptr, 0);
  EXPECT_EQ(PixelAlpha(image->GetPixel(6, 6)), 128);
  EXPECT_EQ(PixelRed(image->GetPixel(6, 6)), 255);
}

TEST(PathDrawing, StrokePlacementClipsToItsSide) {
  struct Case {
    int32_t placement;
    bool outerPixel, innerPixel, farInnerPixel;
  };
  // A square from 4 to 16 with a hard 4-pixel brush; pixels in row 10 at x 3, 5 and 9.
  const Case cases[] = {{kPlacementInside, false, true, false},
                        {kPlacementCentred, true, true, false},
                        {kPlacementOutside, true, false, false}};
  for (const Case& c : cases) {
    const CPathAttrs attrs = Stroked(4, c.placement);
    P<CDbPath> path = SquarePath(4, 4, 16, 16, &attrs);
    P<CDbImage> image = Blank();
    path->RenderInto(*image, nullptr, 0);
    EXPECT_EQ(image->GetPixel(3, 10) == kBlue, c.outerPixel) << c.placement;
    EXPECT_EQ(image->GetPixel(5, 10) == kBlue, c.innerPixel) << c.placement;
    EXPECT_EQ(image->GetPixel(9, 10) == kBlue, c.farInnerPixel) << c.placement;
    // The full width shows on the chosen side.
    if (c.placement == kPlacementInside) {
      EXPECT_EQ(image->GetPixel(7, 10), kBlue);
    }
    if (c.placement == kPlacementOutside) {
      EXPECT_EQ(image->GetPixel(0, 10), kBlue);
    }
  }
}

TEST(PathDrawing, StrokeFarFromTheAreaDrawsNothing) {
  const CPathAttrs attrs = Stroked(4, kPlacementCentred);
  P<CDbPath> path = SquarePath(100, 100, 120, 120, &attrs);
  P<CDbImage> image = Blank();
  const FloatRect area{0, 0, 20, 20};
  RenderPathStroke(path, image, nullptr, &area, nullptr);
  EXPECT_EQ(image->GetAlphaBounds(0).IsEmpty(), true);
  // Without a brush, or for a fill without a fill look, nothing either.
  P<CDbPath> bare = SquarePath(2, 2, 8, 8);
  RenderPathStroke(bare, image, nullptr, &area, nullptr);
  RenderPathFill(bare, image, nullptr, &area, nullptr);
  EXPECT_EQ(image->GetAlphaBounds(0).IsEmpty(), true);
}

TEST(PathDrawing, DrawThroughARequestAndTheRenderingCache) {
  CPathAttrs attrs;
  attrs.fillLook = HardFill();
  attrs.fillColor = kRed;
  P<CDbPath> path = SquarePath(2, 2, 8, 8, &attrs);
  P<CDbImage> canvas = NewImageBuffer({0, 0, 10, 10}, kWhite);
  CRenderRequest request({0, 0, 10, 10}, canvas, nullptr, nullptr, nullptr, false, nullptr, false,
                         255, false);
  path->Draw(request, 0, true);
  EXPECT_EQ(canvas->GetPixel(4, 4), kRed);
  EXPECT_EQ(canvas->GetPixel(9, 9), kWhite);
  ASSERT_TRUE(path->GetRenderCache());

  // With caches allowed the kept rendering is blended, here at half opacity.
  P<CDbImage> second = NewImageBuffer({0, 0, 10, 10}, kWhite);
  CRenderRequest cached({0, 0, 10, 10}, second, nullptr, nullptr, nullptr, false, nullptr, true,
                        128, true);
  path->Draw(cached, 0, true);
  EXPECT_EQ(PixelRed(second->GetPixel(4, 4)), 255);
  EXPECT_LT(PixelGreen(second->GetPixel(4, 4)), 255);
  EXPECT_GT(PixelGreen(second->GetPixel(4, 4)), 0);

  // A hidden path draws nothing.
  P<CDbImage> third = NewImageBuffer({0, 0, 10, 10}, kWhite);
  CRenderRequest plain({0, 0, 10, 10}, third, nullptr, nullptr, nullptr, false, nullptr, false, 255,
                       false);
  path->SetVisible(false);
  path->Draw(plain, 0, true);
  EXPECT_EQ(third->GetPixel(4, 4), kWhite);
}

TEST(PathDrawing, FillAndStrokeAloneAreLimitedByTheElementMask) {
  CPathAttrs attrs = Stroked(4, kPlacementInside);
  attrs.fillLook = HardFill();
  attrs.fillColor = kRed;
  P<CDbPath> path = SquarePath(4, 4, 16, 16, &attrs);
  // A vector mask over the left half.
  path->SetMask(SquarePath(0, 0, 10, 20), kMaskEnabled | kMaskByShape, false);

  P<CDbImage> fill = Blank();
  CRenderRequest fillRequest({0, 0, 20, 20}, fill, nullptr, nullptr, nullptr, false, nullptr, false,
                             255, false);
  path->DrawFill(fillRequest);
  EXPECT_EQ(fill->GetPixel(8, 10), kRed);
  EXPECT_EQ(PixelAlpha(fill->GetPixel(12, 10)), 0);

  P<CDbImage> stroke = Blank();
  CRenderRequest strokeRequest({0, 0, 20, 20}, stroke, nullptr, nullptr, nullptr, false, nullptr,
                               false, 255, false);
  path->DrawStroke(strokeRequest);
  EXPECT_EQ(stroke->GetPixel(5, 10), kBlue);           // inside the outline and the mask
  EXPECT_EQ(PixelAlpha(stroke->GetPixel(3, 10)), 0);   // outside the outline
  EXPECT_EQ(PixelAlpha(stroke->GetPixel(14, 10)), 0);  // outside the mask
}

TEST(PathDrawing, OutlineDisplayDrawsOnePixelLines) {
  P<CDbPath> path = PathOf({{2.5f, 5.2f}, {8.7f, 5.9f}}, false);
  P<CDbImage> image = Blank();
  CRenderRequest request({0, 0, 20, 20}, image, nullptr, nullptr, nullptr, false, nullptr, false,
                         255, false);
  path->DrawOutline(request);
  for (int32_t x = 2; x < 8; ++x) EXPECT_EQ(image->GetPixel(x, 5), 255u) << x;
  EXPECT_EQ(image->GetPixel(4, 4), NoPixelValue);
  EXPECT_EQ(image->GetPixel(4, 6), NoPixelValue);

  // Segments wholly outside the area add nothing.
  P<CDbImage> other = Blank();
  CRenderRequest far({0, 0, 20, 20}, other, nullptr, nullptr, nullptr, false, nullptr, false, 255,
                     false);
  PathOf({{40, 5}, {60, 5}}, false)->DrawOutline(far);
  EXPECT_TRUE(other->GetAlphaBounds(0).IsEmpty());
}

TEST(PathDrawing, SelectionFeedback) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  auto kinds = [&](bool plain, const FloatPoint* offset) {
    CFeedbackContext context;
    path->DrawSelection(&context, offset, plain);
    std::map<uint8_t, int32_t> counts;
    for (size_t i = 0; i < context.GetRecordCount(); ++i) ++counts[context.GetRecord(i).Kind()];
    return std::make_pair(counts,
                          context.GetRecordCount() ? context.GetRecord(0) : FeedbackRecord{});
  };
  auto [outline, first] = kinds(false, nullptr);
  EXPECT_EQ(outline[kFeedbackLine], 4);
  EXPECT_EQ(outline[kFeedbackCornerPointMarker], 0);
  EXPECT_EQ(first.p1, (FloatPoint{0, 0}));
  auto [withPoints, unused] = kinds(true, nullptr);
  EXPECT_EQ(withPoints[kFeedbackCornerPointMarker], 8);  // each point ends and starts a side
  const FloatPoint offset{3, 5};
  auto [shifted, firstShifted] = kinds(false, &offset);
  EXPECT_EQ(firstShifted.p1, (FloatPoint{3, 5}));
  path->DrawSelection(nullptr, nullptr, false);  // no context: nothing to do
}

TEST(PathDrawing, RectanglePaths) {
  CPathAttrs attrs;
  attrs.fillColor = kBlue;
  P<CDbPath> square =
      DynamicPointerCast<CDbPath>(NewRectanglePathElement({1, 2, 11, 7}, 0.0, &attrs, nullptr, 0));
  ASSERT_TRUE(square);
  ASSERT_EQ(square->GetContourCount(), 1);
  EXPECT_TRUE(square->GetContour(0)->IsClosed());
  EXPECT_EQ(square->GetPointCount(), 4);
  EXPECT_EQ(Anchor(*square, 0, 2), (FloatPoint{11, 7}));
  EXPECT_EQ(square->GetFillColor(), kBlue);

  // Roundness 1 in mode 0: corners of radius half the shorter side (2.5).
  P<CDbPath> rounded =
      DynamicPointerCast<CDbPath>(NewRectanglePathElement({1, 2, 11, 7}, 1.0, nullptr, nullptr, 0));
  ASSERT_EQ(rounded->GetPointCount(), 8);
  EXPECT_EQ(Anchor(*rounded, 0, 0), (FloatPoint{3.5f, 2}));
  const TBezierPoint corner = rounded->GetContour(0)->GetNode(1)->GetPoint();
  EXPECT_FLOAT_EQ(corner.succ.x, static_cast<float>(8.5 + 2.5 * kBezierCircleKappa));
  FloatRect bounds;
  rounded->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds, (FloatRect{1, 2, 11, 7}));
  // Mode 1: the roundness is the radius.
  P<CDbPath> absolute = DynamicPointerCast<CDbPath>(
      NewRectanglePathElement({0, 0, 20, 20}, 3.0, nullptr, nullptr, 1));
  EXPECT_EQ(Anchor(*absolute, 0, 0), (FloatPoint{3, 0}));
}

}  // namespace
