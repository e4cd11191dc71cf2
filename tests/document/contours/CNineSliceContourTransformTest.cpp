#include "document/contours/CNineSliceContourTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/CKpMatrix.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

// Guides 20 in from every side of a 100 x 100 symbol.
P<CNineSliceGuideHandle> Guides() {
  P<CNineSliceGuideHandle> guides = CNineSliceGuideHandle::Create();
  guides->bounds = FloatRect{0, 0, 100, 100};
  guides->top = 20;
  guides->bottom = 80;
  guides->left = 20;
  guides->right = 80;
  return guides;
}

// A rounded rectangle filling the symbol, corner radius 10.
P<CContour> RoundedSquare() {
  const float k = 4.5f;
  P<CContour> c = NewContour(0, 0);
  c->MoveTo({10, 0});
  c->LineTo({90, 0});
  c->CurveTo({90 + k, 0}, {100, 10 - k}, {100, 10});
  c->LineTo({100, 90});
  c->CurveTo({100, 90 + k}, {90 + k, 100}, {90, 100});
  c->LineTo({10, 100});
  c->CurveTo({10 - k, 100}, {0, 90 + k}, {0, 90});
  c->LineTo({0, 10});
  c->CurveTo({0, 10 - k}, {10 - k, 0}, {10, 0});
  c->ClosePath();
  return c;
}

P<CContourList> PathOf(P<CContour> contour) {
  P<CContourList> path = NewContourList(nullptr);
  path->AddContour(contour);
  return path;
}

TEST(CNineSliceContourTransform, WideningKeepsTheRoundedCorners) {
  P<CContour> square = RoundedSquare();
  P<CContourList> source = PathOf(square);
  P<CNineSliceGuideHandle> guides = Guides();
  CKpMatrix wide;
  wide.SetToScale(2, 1);
  P<CContourList> result = NewContourList(nullptr);
  result->TransformFrom(source.get(), &wide, 0, guides.get());

  ASSERT_EQ(result->GetContourCount(), 1);
  const CContour& scaled = *result->GetContour(0);
  EXPECT_TRUE(scaled.IsClosed());
  // The cuts on the straight sides were taken out again.
  ASSERT_EQ(scaled.GetPointCount(), square->GetPointCount());
  // The cuts reopened the contour elsewhere: points are matched by where they should be.
  for (int32_t i = 0; i < square->GetPointCount(); ++i) {
    const TBezierPoint before = Record(*square, i);
    // Left corners stay, right corners move over by the added width, keeping their shape.
    const float dx = before.anchor.x > 50 ? 100.0f : 0.0f;
    const FloatPoint expected{before.anchor.x + dx, before.anchor.y};
    int32_t found = -1;
    for (int32_t j = 0; j < scaled.GetPointCount(); ++j)
      if (Record(scaled, j).anchor == expected) found = j;
    ASSERT_GE(found, 0) << i;
    const TBezierPoint after = Record(scaled, found);
    EXPECT_EQ(after.pred, (FloatPoint{before.pred.x + dx, before.pred.y})) << i;
    EXPECT_EQ(after.succ, (FloatPoint{before.succ.x + dx, before.succ.y})) << i;
  }
  FloatRect bounds;
  result->GetBounds(nullptr, bounds);
  EXPECT_FLOAT_EQ(bounds.right, 200);
  EXPECT_FLOAT_EQ(bounds.bottom, 100);
}

TEST(CNineSliceContourTransform, ScalingEitherAxisKeepsEveryRoundedCorner) {
  // Scaled about the symbol's origin: the far corners move by the added size, the near ones stay.
  const struct {
    double sx, sy;
  } scales[] = {{1, 2}, {2, 3}, {0.7, 0.8}, {3, 0.6}};
  for (const auto& scale : scales) {
    P<CContour> square = RoundedSquare();
    CKpMatrix matrix;
    matrix.SetToScale(scale.sx, scale.sy);
    P<CContourList> result = NewContourList(nullptr);
    result->TransformFrom(PathOf(square).get(), &matrix, 0, Guides().get());
    ASSERT_EQ(result->GetContourCount(), 1);
    const CContour& scaled = *result->GetContour(0);
    ASSERT_EQ(scaled.GetPointCount(), square->GetPointCount()) << scale.sx << " " << scale.sy;
    for (int32_t i = 0; i < square->GetPointCount(); ++i) {
      const TBezierPoint before = Record(*square, i);
      const float dx = before.anchor.x > 50 ? static_cast<float>(100 * (scale.sx - 1)) : 0.0f;
      const float dy = before.anchor.y > 50 ? static_cast<float>(100 * (scale.sy - 1)) : 0.0f;
      auto moved = [&](const FloatPoint& p) { return FloatPoint{p.x + dx, p.y + dy}; };
      int32_t found = -1;
      for (int32_t j = 0; j < scaled.GetPointCount(); ++j) {
        const FloatPoint a = Record(scaled, j).anchor;
        if (std::fabs(a.x - moved(before.anchor).x) < 1e-3 &&
            std::fabs(a.y - moved(before.anchor).y) < 1e-3)
          found = j;
      }
      ASSERT_GE(found, 0) << scale.sx << " " << scale.sy << " point " << i;
      const TBezierPoint after = Record(scaled, found);
      EXPECT_NEAR(after.pred.x, moved(before.pred).x, 1e-3) << i;
      EXPECT_NEAR(after.pred.y, moved(before.pred).y, 1e-3) << i;
      EXPECT_NEAR(after.succ.x, moved(before.succ).x, 1e-3) << i;
      EXPECT_NEAR(after.succ.y, moved(before.succ).y, 1e-3) << i;
    }
    FloatRect bounds;
    result->GetBounds(nullptr, bounds);
    EXPECT_NEAR(bounds.right, 100 * scale.sx, 1e-3);
    EXPECT_NEAR(bounds.bottom, 100 * scale.sy, 1e-3);
  }
}

TEST(CNineSliceContourTransform, FlippedScalingMirrorsTheSlicedResult) {
  P<CContour> square = RoundedSquare();
  CKpMatrix flipped;
  flipped.SetToScale(-2, 1);
  P<CContourList> result = NewContourList(nullptr);
  result->TransformFrom(PathOf(square).get(), &flipped, 0, Guides().get());
  ASSERT_EQ(result->GetContourCount(), 1);
  const CContour& scaled = *result->GetContour(0);
  ASSERT_EQ(scaled.GetPointCount(), square->GetPointCount());
  for (int32_t i = 0; i < square->GetPointCount(); ++i) {
    const TBezierPoint before = Record(*square, i);
    const float dx = before.anchor.x > 50 ? 100.0f : 0.0f;
    const FloatPoint expected{-(before.anchor.x + dx), before.anchor.y};
    int32_t found = -1;
    for (int32_t j = 0; j < scaled.GetPointCount(); ++j)
      if (Record(scaled, j).anchor == expected) found = j;
    ASSERT_GE(found, 0) << i;
    EXPECT_EQ(Record(scaled, found).succ, (FloatPoint{-(before.succ.x + dx), before.succ.y})) << i;
  }
  FloatRect bounds;
  result->GetBounds(nullptr, bounds);
  EXPECT_FLOAT_EQ(bounds.left, -200);
  EXPECT_FLOAT_EQ(bounds.right, 0);
}

TEST(CNineSliceContourTransform, CentreStretchesAndCutPointsOnCurvesStay) {
  // A curve across the middle of the symbol keeps the points cut on it at the guides.
  P<CContour> arch = NewContour(0, 0);
  arch->MoveTo({10, 50});
  arch->CurveTo({30, 0}, {70, 0}, {90, 50});
  P<CNineSliceGuideHandle> guides = Guides();
  CNineSliceContourTransform transform(PathOf(arch).get(), guides.get());
  CKpMatrix wide;
  wide.SetToScale(2, 1);
  SetUpNineSliceTransform(transform, wide);
  EXPECT_EQ(transform.GetMovingEdges(), kNineSliceLeftEdge | kNineSliceRightEdge);
  transform.CutContoursAtGuides(*PathOf(arch));
  ASSERT_EQ(transform.GetResultList()->GetContourCount(), 1);
  EXPECT_EQ(transform.GetResultList()->GetContour(0)->GetPointCount(), 4);
  // The centre maps 20..80 onto 20..180.
  const FloatPoint centre = transform.TransformPoint(50, 50);
  EXPECT_FLOAT_EQ(centre.x, 100);
  EXPECT_FLOAT_EQ(centre.y, 50);
  EXPECT_FLOAT_EQ(transform.TransformPoint(90, 50).x, 190);
  EXPECT_FLOAT_EQ(transform.TransformPoint(10, 50).x, 10);
}

TEST(CNineSliceContourTransform, RefusalsFallBackToPlainScaling) {
  P<CContourList> source = PathOf(RoundedSquare());
  P<CNineSliceGuideHandle> guides = Guides();
  struct Case {
    const char* name;
    CKpMatrix matrix;
  } cases[3];
  cases[0].name = "guides crossing";
  cases[0].matrix.SetToScale(0.3, 1);
  cases[1].name = "zero matrix";
  cases[1].matrix.SetToScale(0, 0);
  cases[2].name = "skew";
  cases[2].matrix.SetToSkew(0.5, 0);
  for (const Case& c : cases) {
    P<CContourList> result = NewContourList(nullptr);
    result->TransformFrom(source.get(), &c.matrix, 0, guides.get());
    P<CContourList> plain = NewContourList(nullptr);
    plain->TransformFrom(source.get(), &c.matrix, 0, nullptr);
    FloatRect a, b;
    result->GetBounds(nullptr, a);
    plain->GetBounds(nullptr, b);
    EXPECT_EQ(a, b) << c.name;
    EXPECT_EQ(result->GetContour(0)->GetPointCount(), plain->GetContour(0)->GetPointCount()) << c.name;
  }
  CKpMatrix crossing;
  crossing.SetToScale(0.3, 1);
  CNineSliceContourTransform transform(source.get(), guides.get());
  EXPECT_TRUE(transform.GetResidualMatrix().IsIdentity());
  try {
    SetUpNineSliceTransform(transform, crossing);
    ADD_FAILURE() << "set up";
  } catch (const ENineSliceFallback& e) {
    EXPECT_STREQ(e.what(), "guides crossing each other resort to normal scaling");
  }
}

TEST(CNineSliceContourTransform, RegionsOfPointsOnAndBeyondTheGuides) {
  P<CNineSliceGuideHandle> guides = Guides();
  CNineSliceContourTransform transform(nullptr, guides.get());
  CKpMatrix tall;
  tall.SetToScale(1, 3);
  SetUpNineSliceTransform(transform, tall);
  struct Case {
    float x, y;
    int32_t region;
  } cases[] = {{20, 20, 0}, {50, 10, 1}, {90, 10, 2}, {90, 50, 3}, {50, 50, 4},
               {10, 50, 5}, {10, 90, 6}, {50, 90, 7}, {90, 90, 8}, {-30, -30, 0},
               {150, 150, 8}};
  for (const Case& c : cases) EXPECT_EQ(transform.FindRegion(c.x, c.y), c.region) << c.x << "," << c.y;
}

}  // namespace

namespace {

using namespace contour_test;

TEST(CDbNineSliceTransformBase, HandleCodesNameTheEdgesTheyDrag) {
  const struct {
    uint32_t handle, edges;
  } cases[] = {{0, 0},          {0x1, 0x100},   {0x2, 0x1},     {0x4, 0x1000},
               {0x8, 0x10},     {0x40, 0x1100}, {0x80, 0x1001}, {0x100, 0x110},
               {0x200, 0x11},   {0x3, 0x101},   {0x430, 0}};
  for (const auto& c : cases) EXPECT_EQ(ToEdgeFlags(c.handle), c.edges) << std::hex << c.handle;
}

TEST(CDbNineSliceTransformBase, ShiftedAndAffectedRegionsFollowTheMovingEdges) {
  // Content left of the symbol's origin, widened with its left side in place: the right edge
  // alone moves.
  P<CNineSliceGuideHandle> guides = CNineSliceGuideHandle::Create();
  guides->bounds = FloatRect{-50, 0, 50, 100};
  guides->left = -30;
  guides->right = 30;
  guides->top = 20;
  guides->bottom = 80;
  guides->matrix.SetToTranslation(100, 0);
  CNineSliceContourTransform right(nullptr, guides.get());
  CKpMatrix widened;
  widened.SetToScale(2, 1);
  widened.m20 = 150;
  SetUpNineSliceTransform(right, widened);
  ASSERT_EQ(right.GetMovingEdges(), kNineSliceRightEdge);
  for (int32_t region = 0; region < kNineSliceRegionCount; ++region) {
    uint32_t mask = 0;
    const bool shifted = region == 2 || region == 3 || region == 8;  // the right column
    EXPECT_EQ(right.IsShiftedRegion(region, &mask), shifted) << region;
    EXPECT_EQ(mask, shifted ? kNineSliceRightEdge : 0u) << region;
    EXPECT_EQ(right.IsRegionAffected(region), region != 0 && region != 5 && region != 6) << region;
  }
  // The right column keeps its width: it moves by the added 100.
  EXPECT_FLOAT_EQ(right.TransformPoint(40, 50).x, 40 + 100 + 100);
  EXPECT_FLOAT_EQ(right.TransformPoint(-40, 50).x, -40 + 100);

  // Every edge moving: the corners shift with their two edges, the rest stretches.
  CNineSliceContourTransform all(nullptr, Guides().get());
  CKpMatrix larger;
  larger.SetToScale(2, 3);
  SetUpNineSliceTransform(all, larger);
  ASSERT_EQ(all.GetMovingEdges(), 0x1111u);
  const uint32_t corners[kNineSliceRegionCount] = {
      kNineSliceTopEdge | kNineSliceLeftEdge, 0, kNineSliceTopEdge | kNineSliceRightEdge, 0, 0, 0,
      kNineSliceBottomEdge | kNineSliceLeftEdge, 0, kNineSliceBottomEdge | kNineSliceRightEdge};
  for (int32_t region = 0; region < kNineSliceRegionCount; ++region) {
    uint32_t mask = 0;
    EXPECT_EQ(all.IsShiftedRegion(region, &mask), corners[region] != 0) << region;
    EXPECT_EQ(mask, corners[region]) << region;
    EXPECT_TRUE(all.IsRegionAffected(region)) << region;
  }
  EXPECT_EQ(all.FindRegions(50, 50), std::vector<int32_t>{4});
}

}  // namespace
