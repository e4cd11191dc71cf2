// Snapping paths to the pixel grid, and the near-grid clean-up of generated paths.

#include <gtest/gtest.h>

#include "document/contours/CBazInfoList.h"
#include "document/images/CDbImage.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;

P<CDbPath> Stroked(std::initializer_list<FloatPoint> points, bool closed, uint16_t diameter,
                   int32_t placement = kPlacementCentred) {
  CPathAttrs attrs;
  attrs.brushLook = Brush(diameter, true);
  attrs.brushPlacement = placement;
  return PathOf(points, closed, &attrs);
}

TEST(PathSnapping, NearlyHorizontalLineLandsOnTheGridOfItsStroke) {
  struct Case {
    uint16_t diameter;
    float y;
  };
  // Odd widths straddle pixel centres; even widths sit on whole pixels, the end that moved
  // farther (0.4 against 0.3) stepping back onto the start's line.
  const Case cases[] = {{1, 20.5f}, {2, 20.0f}, {3, 20.5f}};
  for (const Case& c : cases) {
    P<CDbPath> path = Stroked({{10.3f, 20.3f}, {50.7f, 20.6f}}, false, c.diameter);
    EXPECT_TRUE(path->SnapToPixel()) << c.diameter;
    EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{10.3f, c.y})) << c.diameter;
    EXPECT_EQ(Anchor(*path, 0, 1), (FloatPoint{50.7f, c.y})) << c.diameter;
  }
}

TEST(PathSnapping, WhatIsLeftAlone) {
  struct Case {
    const char* name;
    P<CDbPath> path;
  };
  const Case cases[] = {
      {"already on its grid", Stroked({{0, 20.5f}, {30.5f, 20.5f}, {30.5f, 40.5f}}, false, 1)},
      {"steep", Stroked({{0, 0}, {10, 2}}, false, 1)},
      {"far apart across", Stroked({{0, 0}, {30, 0.7f}}, false, 1)},
      {"short", Stroked({{0, 0.1f}, {0.4f, 0.2f}}, false, 1)},
      {"one point", Stroked({{3.3f, 3.3f}}, false, 1)},
  };
  for (const Case& c : cases) {
    const double before = c.path->GetStructureSignature();
    EXPECT_FALSE(c.path->SnapToPixel()) << c.name;
    EXPECT_EQ(c.path->GetStructureSignature(), before) << c.name;
  }

  // A curved segment is never snapped.
  P<CDbPath> curve = Stroked({{0, 0.2f}, {30, 0.3f}}, false, 1);
  TBezierPoint& start = curve->GetContour(0)->GetNode(0)->GetPoint();
  start.succ = {10, 5};
  EXPECT_FALSE(curve->SnapToPixel());

  // Paths the looks keep off the grid.
  CPathAttrs hard;
  hard.brushLook = Brush(1, false);
  EXPECT_FALSE(PathOf({{0, 0.2f}, {30, 0.3f}}, false, &hard)->SnapToPixel());
  EXPECT_FALSE(PathOf({{0, 0.2f}, {30, 0.3f}}, false)->SnapToPixel());  // no looks
  CPathAttrs none;
  TBrushParms zero = DefaultBrushParms();
  zero.tipDiameter = 0;
  none.brushLook = CDbBrushPathLook::CreateFromParms(&zero);
  EXPECT_FALSE(PathOf({{0, 0.2f}, {30, 0.3f}}, false, &none)->SnapToPixel());
}

TEST(PathSnapping, AWholeValueUnderAnOddStrokeGoesToTheCentreBelow) {
  P<CDbPath> path = Stroked({{0, 20}, {30, 20}}, false, 1);
  EXPECT_TRUE(path->SnapToPixel());
  EXPECT_EQ(Anchor(*path, 0, 0).y, 19.5f);
  EXPECT_EQ(Anchor(*path, 0, 1).y, 19.5f);
}

TEST(PathSnapping, ClosedContoursPlacedInsideUseWholePixels) {
  P<CDbPath> inside = Stroked({{10.2f, 10.3f}, {30.2f, 10.4f}, {30.3f, 30.2f}, {10.1f, 30.3f}},
                              true, 1, kPlacementInside);
  EXPECT_TRUE(inside->SnapToPixel());
  EXPECT_EQ(Anchor(*inside, 0, 0), (FloatPoint{10, 10}));
  EXPECT_EQ(Anchor(*inside, 0, 1), (FloatPoint{30, 10}));
  EXPECT_EQ(Anchor(*inside, 0, 2), (FloatPoint{30, 30}));
  EXPECT_EQ(Anchor(*inside, 0, 3), (FloatPoint{10, 30}));

  P<CDbPath> centred =
      Stroked({{10.2f, 10.3f}, {30.2f, 10.4f}, {30.3f, 30.2f}, {10.1f, 30.3f}}, true, 1);
  EXPECT_TRUE(centred->SnapToPixel());
  EXPECT_EQ(Anchor(*centred, 0, 0), (FloatPoint{10.5f, 10.5f}));
  EXPECT_EQ(Anchor(*centred, 0, 2), (FloatPoint{30.5f, 30.5f}));
}

TEST(PathSnapping, ARunLeavesNoStateAndTheCopyAlone) {
  P<CDbPath> path = Stroked({{10.3f, 20.3f}, {50.7f, 20.6f}, {50.6f, 40.2f}}, false, 1);
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  P<CDbPath> snapped = DynamicPointerCast<CDbPath>(path->NewSnappedToPixel());
  ASSERT_TRUE(snapped);
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{10.3f, 20.3f}));  // the original stays
  EXPECT_EQ(Anchor(*snapped, 0, 1), (FloatPoint{50.5f, 20.5f}));
  EXPECT_FALSE(snapped->GetRenderCache());
  EXPECT_FALSE(snapped->GetSnapOffsetMode(true));
  EXPECT_FALSE(snapped->GetSnapOffsetMode(false));
  for (const P<CBazInfoList>& node : snapped->GetContour(0)->GetNodes()) {
    const TBezierPoint& p = node->GetPoint();
    EXPECT_EQ(p.snapOffsetX, 0.0f);
    EXPECT_EQ(p.snapOffsetY, 0.0f);
    EXPECT_EQ(p.snapLockX, 0);
    EXPECT_EQ(p.snapLockY, 0);
  }
  // Nothing left to snap: no copy.
  EXPECT_FALSE(snapped->NewSnappedToPixel());
}

TEST(PathSnapping, CleanCoordinates) {
  P<CDbPath> path = PathOf({{9.9996f, 10.4996f}, {3.2f, 7.5004f}}, false);
  TBezierPoint& second = path->GetContour(0)->GetNode(1)->GetPoint();
  second.succ = {3.7f, 7.5f};  // x of this point has one handle off the grid
  path->CleanCoordinates();
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{10, 10.5f}));
  EXPECT_EQ(Anchor(*path, 0, 1), (FloatPoint{3.2f, 7.5f}));
  EXPECT_EQ(path->GetContour(0)->GetNode(1)->GetPoint().succ.x, 3.7f);
}

}  // namespace
