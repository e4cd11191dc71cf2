// Scan conversion of polygons: centre sampling without anti-aliasing, exact horizontal coverage
// with it, both fill rules, and input that must not cost or break anything.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "document/images/CDbMask.h"
#include "document/pixels/PolygonScanConverter.h"

namespace {

std::vector<FloatPoint> Square(float left, float top, float right, float bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The same square walked the other way round.
std::vector<FloatPoint> SquareReversed(float left, float top, float right, float bottom) {
  return {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
}

P<CDbMask> Fill(const std::vector<std::vector<FloatPoint>>& polygons, EFillRule rule, int32_t shift,
                IntRect area = {0, 0, 20, 20}) {
  CPolygonScanConverter converter(shift);
  for (const auto& polygon : polygons) converter.AddPolygon(polygon);
  P<CDbMask> mask = NewDbMask(area, 0);
  converter.FillMask(*mask, rule);
  return mask;
}

TEST(PolygonScanConverter, WithoutAntiAliasingPixelCentresDecide) {
  P<CDbMask> mask = Fill({Square(2, 2, 12, 12)}, EFillRule::kNonZero, 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x <= 11 && y >= 2 && y <= 11;
      ASSERT_EQ(mask->ValueAt(x, y), inside ? 255 : 0) << x << "," << y;
    }
  // Half-pixel edges: a centre exactly on the left edge is inside, on the right edge outside.
  P<CDbMask> half = Fill({Square(2.5f, 2, 4.5f, 4)}, EFillRule::kNonZero, 0);
  EXPECT_EQ(half->ValueAt(1, 2), 0);
  EXPECT_EQ(half->ValueAt(2, 2), 255);
  EXPECT_EQ(half->ValueAt(3, 2), 255);
  EXPECT_EQ(half->ValueAt(4, 2), 0);
}

TEST(PolygonScanConverter, AntiAliasedEdgesCarryTheirShare) {
  P<CDbMask> mask = Fill({Square(2, 2, 5.5f, 4.25f)}, EFillRule::kNonZero, 4);
  EXPECT_EQ(mask->ValueAt(3, 2), 255);  // wholly inside
  EXPECT_EQ(mask->ValueAt(5, 2), 128);  // right half covered
  EXPECT_EQ(mask->ValueAt(3, 4), 64);   // a quarter of the sampled lines
  EXPECT_EQ(mask->ValueAt(5, 4), 32);   // both
  EXPECT_EQ(mask->ValueAt(6, 2), 0);
  // A sliver within one pixel column still shows.
  P<CDbMask> sliver = Fill({Square(7.25f, 1, 7.5f, 9)}, EFillRule::kNonZero, 4);
  EXPECT_EQ(sliver->ValueAt(7, 4), 64);
  // Coverage is added to what the mask holds and saturates.
  CPolygonScanConverter converter(4);
  converter.AddPolygon(Square(0, 0, 4, 4));
  P<CDbMask> full = NewDbMask({0, 0, 4, 4}, 200);
  converter.FillMask(*full, EFillRule::kNonZero);
  EXPECT_EQ(full->ValueAt(1, 1), 255);
}

TEST(PolygonScanConverter, FillRules) {
  // A five-pointed star drawn as one self-intersecting polygon.
  std::vector<FloatPoint> star;
  for (int32_t i = 0; i < 5; ++i) {
    const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star.push_back({static_cast<float>(10 + 9 * std::cos(angle)),
                    static_cast<float>(10 + 9 * std::sin(angle))});
  }
  EXPECT_EQ(Fill({star}, EFillRule::kEvenOdd, 0)->ValueAt(10, 10), 0);
  EXPECT_EQ(Fill({star}, EFillRule::kNonZero, 0)->ValueAt(10, 10), 255);

  // Overlapping squares: the same direction fills the overlap once, opposite directions cancel.
  const auto a = Square(2, 2, 10, 10);
  P<CDbMask> same = Fill({a, Square(6, 6, 14, 14)}, EFillRule::kNonZero, 4);
  EXPECT_EQ(same->ValueAt(8, 8), 255);
  P<CDbMask> opposite = Fill({a, SquareReversed(6, 6, 14, 14)}, EFillRule::kNonZero, 4);
  EXPECT_EQ(opposite->ValueAt(8, 8), 0);
  EXPECT_EQ(opposite->ValueAt(3, 3), 255);
  EXPECT_EQ(opposite->ValueAt(12, 12), 255);
  P<CDbMask> evenOdd = Fill({a, Square(6, 6, 14, 14)}, EFillRule::kEvenOdd, 4);
  EXPECT_EQ(evenOdd->ValueAt(8, 8), 0);
}

TEST(PolygonScanConverter, AwkwardInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CPolygonScanConverter converter(4);
  converter.AddPolygon(nullptr, 3);
  converter.AddPolygon(std::vector<FloatPoint>{{1, 1}});
  converter.AddPolygon(std::vector<FloatPoint>{{1, 1}, {5, 1}, {5, 1}});  // no height
  converter.AddPolygon(std::vector<FloatPoint>{{1, 1}, {nan, 5}, {5, 5}});
  EXPECT_FALSE(converter.HasEdges());

  // A polygon reaching far beyond the mask is cut to it without walking its extent.
  P<CDbMask> mask = Fill({Square(-1e9f, -1e9f, 1e9f, 1e9f)}, EFillRule::kNonZero, 4, {0, 0, 3, 3});
  EXPECT_EQ(mask->ValueAt(0, 0), 255);
  EXPECT_EQ(mask->ValueAt(2, 2), 255);

  P<CDbMask> empty = NewDbMask({0, 0, 0, 0}, 0);
  CPolygonScanConverter square(0);
  square.AddPolygon(Square(0, 0, 2, 2));
  square.FillMask(*empty, EFillRule::kNonZero);  // nothing to fill, no failure
}

}  // namespace
