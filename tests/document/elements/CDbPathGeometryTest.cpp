// Bounds of kinds 0 and 1 with the painted-bounds cache, moving a path, the contour-list
// operations that keep the element in step, and coverage masks under both fill rules.

#include <gtest/gtest.h>

#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;

FloatRect Bounds(CDbPath& path, int32_t kind) {
  FloatRect out;
  path.GetBounds(kind, out, nullptr);
  return out;
}

TEST(PathGeometry, BoundsOfKindsZeroAndOne) {
  CPathAttrs brushed;
  brushed.brushLook = Brush(4);
  CPathAttrs filled;
  filled.fillLook = HardFill(3);
  CPathAttrs both;
  both.brushLook = Brush(4);
  both.fillLook = HardFill(3);
  CPathAttrs outside = brushed;
  outside.brushPlacement = kPlacementOutside;

  struct Case {
    const char* name;
    P<CDbPath> path;
    FloatRect geometric;
    FloatRect painted;
  };
  const Case cases[] = {
      {"no looks", SquarePath(2, 3, 12, 13), {2, 3, 12, 13}, {2, 3, 12, 13}},
      {"horizontal line", PathOf({{2, 5}, {9, 5}}, false), {2, 5, 9, 5}, {2, 4, 9, 6}},
      {"single point", PathOf({{4, 4}}, false), {4, 4, 4, 4}, {3, 3, 5, 5}},
      {"centred brush", SquarePath(2, 3, 12, 13, &brushed), {2, 3, 12, 13}, {0, 1, 14, 15}},
      {"outside brush", SquarePath(2, 3, 12, 13, &outside), {2, 3, 12, 13}, {-2, -1, 16, 17}},
      {"feathered fill", SquarePath(2, 3, 12, 13, &filled), {2, 3, 12, 13}, {-1, 0, 15, 16}},
      {"fill and brush", SquarePath(2, 3, 12, 13, &both), {2, 3, 12, 13}, {-1, 0, 15, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bounds(*c.path, kBoundsGeometric), c.geometric) << c.name;
    EXPECT_EQ(Bounds(*c.path, kBoundsPainted), c.painted) << c.name;
    EXPECT_TRUE(c.path->IsPaintedBoundsCached()) << c.name;
  }
  // An empty path has empty bounds and caches none.
  P<CDbPath> empty = NewDbPath(nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Bounds(*empty, kBoundsPainted), FloatRect::EmptyBounds());
  EXPECT_FALSE(empty->IsPaintedBoundsCached());
  // Other kinds go to the element base.
  EXPECT_EQ(Bounds(*cases[0].path, kBoundsEffects), (FloatRect{2, 3, 12, 13}));
}

TEST(PathGeometry, WholePixelMovesKeepThePaintedBoundsAndRenderings) {
  CPathAttrs attrs;
  attrs.brushLook = Brush(2);
  attrs.fillHandles[0] = {1, 1};
  P<CDbPath> path = SquarePath(2, 3, 12, 13, &attrs);
  SetRandSeedAndTextureOffset(path, 1, &attrs.fillHandles[0]);
  const FloatRect painted = Bounds(*path, kBoundsPainted);
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));

  path->Offset(5, -2, 0);
  EXPECT_TRUE(path->IsPaintedBoundsCached());
  EXPECT_EQ(Bounds(*path, kBoundsPainted),
            (FloatRect{painted.left + 5, painted.top - 2, painted.right + 5, painted.bottom - 2}));
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{7, 1}));
  EXPECT_EQ(path->GetTextureOffset(), (FloatPoint{6, -1}));
  FloatPoint h1;
  path->GetFillHandles(&h1, nullptr, nullptr);
  EXPECT_EQ(h1, (FloatPoint{6, -1}));
  ASSERT_TRUE(path->GetRenderCache());
  EXPECT_EQ(path->GetRenderCache()->GetPixelBounds().left, static_cast<int32_t>(painted.left) + 5);
}

TEST(PathGeometry, OffsetRoundsUnlessExact) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  path->Offset(0.4, -0.4, 0);
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{0, 0}));
  path->Offset(0.5, -0.5, 0);  // halves away from zero
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{1, -1}));

  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  path->Offset(0.4, -0.4, 0x1);
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{1.4f, -1.4f}));
  EXPECT_FALSE(path->GetRenderCache());  // a fractional move cannot keep pixels
  EXPECT_EQ(Bounds(*path, kBoundsGeometric), (FloatRect{1.4f, -1.4f, 5.4f, 2.6f}));
}

TEST(PathGeometry, ContourOperationsKeepTheElementInStep) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  AddPolygon(*path, {{10, 10}, {20, 10}, {20, 20}}, true);

  // Whole-number contour moves keep the renderings; fractional or forced ones drop them, and
  // any move drops the coverage and painted bounds.
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  Bounds(*path, kBoundsPainted);
  path->CContourList::GetCoverageMask(true, nullptr);
  EXPECT_TRUE(path->OffsetContours(1, 1, false));
  EXPECT_TRUE(path->GetRenderCache());
  EXPECT_FALSE(path->IsPaintedBoundsCached());
  EXPECT_FALSE(path->GetMaskCache());
  EXPECT_TRUE(path->OffsetContours(1, 1, true));
  EXPECT_FALSE(path->GetRenderCache());
  EXPECT_FALSE(path->OffsetContours(0, 0, false));

  // Through the list's own interface as well.
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  static_cast<CContourList&>(*path).Offset(1, 0, false);
  EXPECT_FALSE(path->GetRenderCache());

  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  path->RemoveContourAt(1);
  EXPECT_EQ(path->GetContourCount(), 1);
  EXPECT_FALSE(path->GetRenderCache());

  // Changed points reported to the path drop its renderings.
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  TBezierPoint moved;
  InitBezierPointXY(moved, 9, 9);
  path->GetContour(0)->SetPoints(0, 1, &moved, path.get(), nullptr);
  EXPECT_FALSE(path->GetRenderCache());
}

TEST(PathGeometry, CopyingContoursBetweenPaths) {
  CPathAttrs attrs;
  attrs.fillColor = kBlue;
  P<CDbPath> source = SquarePath(0, 0, 4, 4, &attrs);
  const FloatRect painted = Bounds(*source, kBoundsPainted);

  P<CDbPath> target = SquarePath(10, 10, 20, 20);
  ASSERT_TRUE(target->GetFinalRendering(nullptr, -1, false));
  target->CopyContoursFrom(source, true);  // settings only
  EXPECT_EQ(target->GetContourCount(), 0);
  EXPECT_EQ(target->GetFillColor(), kBlue);
  EXPECT_FALSE(target->GetRenderCache());
  EXPECT_FALSE(target->IsPaintedBoundsCached());

  target->CopyContoursFrom(source, false);
  EXPECT_EQ(target->GetPointCount(), 4);
  EXPECT_TRUE(target->IsPaintedBoundsCached());  // taken over from the source
  EXPECT_EQ(Bounds(*target, kBoundsPainted), painted);

  // From a plain contour list: whatever the path measured is dropped.
  P<CContourList> plain = NewContourList(nullptr);
  plain->MoveTo({30, 30});
  target->CopyContoursFrom(plain, false);
  EXPECT_FALSE(target->IsPaintedBoundsCached());
  EXPECT_EQ(Bounds(*target, kBoundsGeometric), (FloatRect{30, 30, 30, 30}));
}

TEST(PathGeometry, ReversedCopy) {
  CPathAttrs attrs;
  attrs.brushLook = Brush(1);
  P<CDbPath> path = PathOf({{0, 0}, {4, 0}, {4, 4}}, false, &attrs);
  P<CDbPath> reversed = path->NewReversedCopy();
  EXPECT_EQ(Anchor(*reversed, 0, 0), (FloatPoint{4, 4}));
  EXPECT_EQ(Anchor(*reversed, 0, 2), (FloatPoint{0, 0}));
  EXPECT_EQ(reversed->GetBrushLook(), path->GetBrushLook());
  EXPECT_EQ(Anchor(*path, 0, 0), (FloatPoint{0, 0}));
}

// A square with a square hole walked the same way round.
P<CDbPath> Frame(bool evenOdd) {
  P<CDbPath> path = SquarePath(0, 0, 12, 12);
  AddPolygon(*path, {{4, 4}, {8, 4}, {8, 8}, {4, 8}}, true);
  path->SetEvenOddFill(evenOdd);
  path->SetPlwFlag(false);
  return path;
}

TEST(PathGeometry, CoverageMasksUnderBothFillRules) {
  for (bool evenOdd : {true, false}) {
    P<CDbPath> path = Frame(evenOdd);
    // Without looks the outline's coverage answers even when flag 0x1 is not asked for.
    P<CDbMask> coverage = path->GetCoverageMask(nullptr, 0, -1, nullptr);
    ASSERT_TRUE(coverage);
    EXPECT_EQ(coverage->ValueAt(1, 1), 255);
    EXPECT_EQ(coverage->ValueAt(6, 6), evenOdd ? 0 : 255) << evenOdd;
    EXPECT_EQ(coverage->ValueAt(12, 6), 0);
  }
}

TEST(PathGeometry, CoverageOfPaintedPathsAndFeather) {
  // A filled path gives its final rendering's coverage without flag 0x1.
  CPathAttrs attrs;
  attrs.fillLook = HardFill();
  attrs.fillColor = 0xFFFFFFFF;  // white: full grey value
  P<CDbPath> white = SquarePath(0, 0, 4, 4, &attrs);
  P<CDbMask> rendered = white->GetCoverageMask(nullptr, 0, -1, nullptr);
  EXPECT_EQ(rendered->ValueAt(2, 2), 255);
  attrs.fillColor = 0x000000FF;  // black: by luminance nothing
  P<CDbMask> dark = SquarePath(0, 0, 4, 4, &attrs)->GetCoverageMask(nullptr, 0, -1, nullptr);
  EXPECT_EQ(dark->ValueAt(2, 2), 0);
  // By shape it is the outline.
  EXPECT_EQ(SquarePath(0, 0, 4, 4, &attrs)
                ->GetCoverageMask(nullptr, kMaskByShape, -1, nullptr)
                ->ValueAt(2, 2),
            255);

  // The fill's feather softens the shape unless flag 0x10 asks for the hard outline.
  attrs.fillLook = HardFill(2);
  P<CDbPath> soft = SquarePath(0, 0, 8, 8, &attrs);
  P<CDbMask> feathered = soft->GetCoverageMask(nullptr, kMaskByShape, -1, nullptr);
  EXPECT_EQ(feathered->GetBounds(), (IntRect{-2, -2, 10, 10}));
  EXPECT_GT(feathered->ValueAt(-1, 4), 0);
  P<CDbMask> hard =
      soft->GetCoverageMask(nullptr, kMaskByShape | kMaskShowsAttributes, -1, nullptr);
  EXPECT_EQ(hard->ValueAt(-1, 4), 0);
  EXPECT_EQ(hard->ValueAt(4, 4), 255);

  // A path covering nothing gives an empty mask, not none.
  P<CDbMask> none =
      NewDbPath(nullptr, nullptr, nullptr, 0)->GetCoverageMask(nullptr, 0, -1, nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->ValueAt(0, 0), 0);
}

TEST(PathGeometry, OutsideMask) {
  CPathAttrs attrs;
  attrs.brushLook = Brush(4);
  attrs.brushPlacement = kPlacementOutside;
  P<CDbPath> path = SquarePath(4, 4, 12, 12, &attrs);
  P<CDbMask> outside = path->NewOutsideMask(false);
  EXPECT_EQ(outside->GetBounds(), (IntRect{0, 0, 16, 16}));
  EXPECT_EQ(outside->ValueAt(1, 1), 255);
  EXPECT_EQ(outside->ValueAt(8, 8), 0);
}

}  // namespace
