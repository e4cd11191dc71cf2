// Coverage masks of contour lists under both fill rules and both rasterisers, the mask cache, and
// the flattened outline.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "document/contours/CContourList.h"
#include "document/images/CDbMask.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

P<CContourList> ListOf(std::initializer_list<P<CContour>> contours, bool evenOdd, bool plw) {
  P<CContourList> list = NewContourList(nullptr);
  for (const P<CContour>& c : contours) list->AddContour(c);
  list->SetEvenOddFill(evenOdd);
  list->SetPlwFlag(plw);
  return list;
}

P<CContour> Square(float l, float t, float r, float b) {
  return Polygon({{l, t}, {r, t}, {r, b}, {l, b}}, true);
}

TEST(ContourCoverage, OverlapUnderEachRoute) {
  struct Case {
    bool evenOdd, plw;
    uint8_t overlap;
  };
  const Case cases[] = {{true, true, 0}, {true, false, 0}, {false, false, 255}};
  for (const Case& c : cases) {
    P<CContourList> list = ListOf({Square(0, 0, 8, 8), Square(4, 4, 12, 12)}, c.evenOdd, c.plw);
    P<CDbMask> mask = list->GetCoverageMask(true, nullptr);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetBounds(), (IntRect{0, 0, 12, 12}));
    EXPECT_EQ(mask->ValueAt(6, 6), c.overlap) << c.evenOdd << c.plw;
    EXPECT_EQ(mask->ValueAt(1, 1), 255);
    EXPECT_EQ(mask->ValueAt(10, 10), 255);
  }
}

TEST(ContourCoverage, HardEdgesOnTheOnePassRouteAreCutAt192) {
  P<CContourList> list = ListOf({Square(0.5f, 0, 4.2f, 2)}, true, true);
  P<CDbMask> mask = list->GetCoverageMask(false, nullptr);
  for (int32_t x = 0; x < 5; ++x) {
    const uint8_t v = mask->ValueAt(x, 1);
    EXPECT_TRUE(v == 0 || v == 255) << x;
  }
  EXPECT_EQ(mask->ValueAt(0, 1), 0);  // half covered: 128 < 192
  EXPECT_EQ(mask->ValueAt(2, 1), 255);
  EXPECT_EQ(mask->ValueAt(4, 1), 0);  // a fifth covered
}

TEST(ContourCoverage, CacheAndThinShapes) {
  P<CContourList> list = ListOf({Square(0, 0, 4, 4)}, false, false);
  P<CDbMask> first = list->GetCoverageMask(true, nullptr);
  EXPECT_EQ(list->GetCoverageMask(true, nullptr).get(), first.get());
  EXPECT_EQ(list->GetMaskCache().get(), first.get());
  // Another edge or area is made anew rather than answered with the kept mask.
  P<CDbMask> hard = list->GetCoverageMask(false, nullptr);
  EXPECT_NE(hard.get(), first.get());
  const FloatRect clip{0, 0, 2, 2};
  EXPECT_EQ(list->GetCoverageMask(false, &clip)->GetBounds(), (IntRect{0, 0, 2, 2}));
  list->ResetCache();
  EXPECT_FALSE(list->GetMaskCache());

  // Under a pixel wide: all 0 and not kept.
  P<CContourList> thin = ListOf({Square(0.2f, 0, 0.7f, 4)}, false, false);
  P<CDbMask> zero = thin->GetCoverageMask(true, nullptr);
  EXPECT_EQ(zero->ValueAt(0, 1), 0);
  EXPECT_NE(thin->GetCoverageMask(true, nullptr).get(), zero.get());

  EXPECT_EQ(zero->GetBounds(), (IntRect{0, 0, 1, 4}));

  // Without contours: nothing covered; over a clip an even-odd list has no mask at all.
  EXPECT_TRUE(ListOf({}, true, false)->GetCoverageMask(true, nullptr)->IsEmpty());
  EXPECT_FALSE(ListOf({}, true, false)->GetCoverageMask(true, &clip));
  EXPECT_EQ(ListOf({}, false, false)->GetCoverageMask(true, &clip)->ValueAt(1, 1), 0);
}

// Clips and path bounds come from files and scripts: a mask of 2.5 billion pixels was allocated
// (and filled again, on the fully covered fallback) without a look at its size.
TEST(ContourCoverage, HugeMaskIsRefusedBeforeAllocating) {
  for (const bool evenOdd : {true, false}) {
    P<CContourList> list = ListOf({Square(0, 0, 5000, 5000)}, evenOdd, false);
    const FloatRect huge{0, 0, 50000, 50000};
    try {
      list->GetCoverageMask(true, &huge);
      ADD_FAILURE() << "no error for a 50000 x 50000 mask";
    } catch (const EVekErr& e) {
      EXPECT_EQ(e.GetCode(), kEOutOfMem);
    }
    // A clip of sensible size still gets its mask.
    const FloatRect clip{10, 10, 20, 20};
    EXPECT_EQ(list->GetCoverageMask(true, &clip)->ValueAt(15, 15), 255);
  }
}

TEST(ContourCoverage, FlattenedPointsOfAClosedContourReturnToTheStart) {
  P<CContour> square = Square(0, 0, 4, 4);
  std::vector<TPointAttributes> points = square->GetFlattenedPoints();
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(points.front().x, 0.0f);
  EXPECT_EQ(points.front().y, 0.0f);
  EXPECT_EQ(points.back().x, 0.0f);
  EXPECT_EQ(points.back().y, 0.0f);
  EXPECT_TRUE(NewContour(0, 0)->GetFlattenedPoints().empty());
}

}  // namespace
