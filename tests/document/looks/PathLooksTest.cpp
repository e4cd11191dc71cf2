// The solid fill and the round brush: what they paint, where, and how they copy and compare.

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/pixels/Compositing.h"

namespace {

constexpr uint32_t kRed = 0x0000FFFF;

P<CContourList> Lines(std::initializer_list<FloatPoint> points, bool closed) {
  P<CContourList> list = NewContourList(nullptr);
  P<CContour> contour = NewContour(0, 0);
  for (const FloatPoint& p : points) contour->MoveTo(p);
  contour->SetClosed(closed, false);
  list->AddContour(contour);
  return list;
}

P<CDbBrushPathLook> Brush(uint16_t diameter, bool antiAliased) {
  TBrushParms parms = DefaultBrushParms();
  parms.tipDiameter = diameter;
  parms.antiAliased = antiAliased ? 1 : 0;
  return CDbBrushPathLook::CreateFromParms(&parms);
}

TEST(PathLooks, BrushPaintsAlongTheOutlineInTheColourAtFullAlpha) {
  P<CContourList> line = Lines({{2, 10}, {18, 10}}, false);
  P<CDbImage> image = NewImageBuffer({0, 0, 20, 20}, NoPixelValue);
  Brush(4, false)->Render(*line, kRed & 0xFFFFFF80, *image, nullptr, {}, nullptr, kPlacementCentred,
                          nullptr);
  // The colour's alpha waits for compositing; coverage makes the alpha here.
  EXPECT_EQ(image->GetPixel(10, 9), kRed);
  EXPECT_EQ(image->GetPixel(10, 11), kRed);
  EXPECT_EQ(image->GetPixel(10, 12), 0xFFFFFF00u);
  EXPECT_EQ(image->GetPixel(1, 10), kRed);  // round end
  EXPECT_EQ(image->GetPixel(10, 6), NoPixelValue);

  // The clip limits the painting.
  P<CDbImage> clipped = NewImageBuffer({0, 0, 20, 20}, NoPixelValue);
  const FloatRect clip{0, 0, 10, 20};
  Brush(4, false)->Render(*line, kRed, *clipped, nullptr, {}, &clip, kPlacementCentred, nullptr);
  EXPECT_EQ(clipped->GetPixel(9, 10), kRed);
  EXPECT_EQ(clipped->GetPixel(11, 10), NoPixelValue);
}

TEST(PathLooks, BrushReachByPlacement) {
  P<CContourList> square = Lines({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, true);
  P<CDbBrushPathLook> brush = Brush(4, true);
  struct Case {
    int32_t placement;
    FloatRect painted;
    float outset;
  };
  const Case cases[] = {{kPlacementInside, {10, 10, 20, 20}, 4},
                        {kPlacementCentred, {8, 8, 22, 22}, 2},
                        {kPlacementOutside, {6, 6, 24, 24}, 4}};
  for (const Case& c : cases) {
    FloatRect painted;
    brush->GetPaintedBounds(*square, c.placement, painted);
    EXPECT_EQ(painted, c.painted) << c.placement;
    FloatRect box{0, 0, 1, 1};
    brush->OutsetRect(box, c.placement);
    EXPECT_EQ(box, (FloatRect{-c.outset, -c.outset, 1 + c.outset, 1 + c.outset}));
  }
  FloatRect empty = FloatRect::EmptyBounds();
  brush->OutsetRect(empty, kPlacementCentred);
  EXPECT_EQ(empty, FloatRect::EmptyBounds());
  EXPECT_EQ(brush->GetHalfExtent(), 2.0);
}

TEST(PathLooks, SolidFillPaintsTheInterior) {
  P<CContourList> square = Lines({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
  TFillParms hard;
  P<CDbFillPathLook> fill = CDbFillPathLook::CreateSolid(hard);
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  fill->Render(*square, kRed, *image, nullptr, {}, nullptr, kPlacementCentred, nullptr);
  EXPECT_EQ(image->GetPixel(5, 5), kRed);
  EXPECT_EQ(image->GetPixel(1, 5), NoPixelValue);
  FloatRect painted;
  fill->GetPaintedBounds(*square, kPlacementCentred, painted);
  EXPECT_EQ(painted, (FloatRect{2, 2, 8, 8}));

  TFillParms soft;
  soft.feather = 2;
  P<CDbFillPathLook> feathered = CDbFillPathLook::CreateSolid(soft);
  feathered->GetPaintedBounds(*square, kPlacementCentred, painted);
  EXPECT_EQ(painted, (FloatRect{0, 0, 10, 10}));
  P<CDbImage> blurred = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  feathered->Render(*square, kRed, *blurred, nullptr, {}, nullptr, kPlacementCentred, nullptr);
  EXPECT_GT(PixelAlpha(blurred->GetPixel(1, 5)), 0);
  EXPECT_LT(PixelAlpha(blurred->GetPixel(2, 5)), 255);

  EXPECT_EQ(CDbFillPathLook::CreateDefault()->GetFillCategory(), CDbFillPathLook::kSolid);
  EXPECT_TRUE(CDbFillPathLook::CreateDefault()->IsAntiAliased());
}

TEST(PathLooks, CopiesAndEquality) {
  P<CDbBrushPathLook> brush = Brush(3, true);
  CKpMatrix scale;
  scale.SetToScale(2, 2);
  EXPECT_EQ(brush->Copy(&scale, 0).get(), static_cast<IDbLook*>(brush.get()));
  P<IDbLook> copy = brush->Copy(&scale, kLookCopyRequested);
  EXPECT_NE(copy.get(), static_cast<IDbLook*>(brush.get()));
  EXPECT_TRUE(brush->IsEqual(copy.get()));
  EXPECT_FALSE(brush->IsEqual(Brush(4, true).get()));
  EXPECT_FALSE(brush->IsEqual(CDbFillPathLook::CreateDefault().get()));
  EXPECT_TRUE(CDbFillPathLook::CreateDefault()->IsEqual(CDbFillPathLook::CreateDefault().get()));

  TBrushParms parms{};
  CDbBrushPathLook::CreateDefault()->GetStdBrushParms(parms);
  EXPECT_EQ(parms, DefaultBrushParms());
  EXPECT_EQ(parms.tipDiameter, 1);
}

}  // namespace
