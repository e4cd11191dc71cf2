// Polygon scan conversion: exact coverage levels, both fill rules, coverage against the exact
// area per pixel, and the rectangle hit test.

#include "document/pixels/UPolyDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "document/images/CDbMask.h"

namespace {

using Polygon = std::vector<FloatPoint>;

Polygon Square(float left, float top, float right, float bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}
Polygon Reversed(Polygon p) { return {p.rbegin(), p.rend()}; }

Polygon Circle(float cx, float cy, float r, int sides) {
  Polygon p;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * std::numbers::pi * i / sides;
    p.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
  }
  return p;
}

// A five-pointed star drawn as one self-intersecting line through every second point.
Polygon Star(float cx, float cy, float r) {
  Polygon p;
  for (int i = 0; i < 5; ++i) {
    const double a = -std::numbers::pi / 2 + 4 * std::numbers::pi * i / 5;
    p.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
  }
  return p;
}

bool NearVertex(const Polygon& p, double x, double y, double distance) {
  for (const FloatPoint& v : p)
    if (std::hypot(v.x - x, v.y - y) < distance) return true;
  return false;
}

P<CDbMask> EvenOdd(const Polygon& p, int32_t shift, IntRect area = {0, 0, 20, 20}) {
  P<CDbMask> mask = NewDbMask(area, 0);
  UPolyDrawer::DrawPointListAtShift(p, *mask, shift);
  return mask;
}

P<CDbMask> NonZero(const std::vector<Polygon>& contours, int32_t shift,
                   IntRect area = {0, 0, 20, 20}) {
  P<CDbMask> mask = NewDbMask(area, 0);
  UPolyDrawer2 drawer = UPolyDrawer2::AtShift(mask.get(), shift);
  for (const Polygon& c : contours) drawer.AddContour(c);
  EXPECT_TRUE(drawer.DrawToMask());
  return mask;
}

TEST(UPolyDrawer, WithoutAntiAliasingPixelCentresDecide) {
  for (const P<CDbMask>& mask : {EvenOdd(Square(2, 2, 12, 12), 0),
                                 NonZero({Square(2, 2, 12, 12)}, 0)}) {
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        const bool inside = x >= 2 && x <= 11 && y >= 2 && y <= 11;
        ASSERT_EQ(mask->ValueAt(x, y), inside ? 255 : 0) << x << "," << y;
      }
  }
}

// A vertical edge through the middle of a column, at every sampling level: the even-odd drawer
// takes one off the first sub-scanline of a row, the non-zero drawer does not.
TEST(UPolyDrawer, HalfCoveredColumnAtEveryLevel) {
  const struct {
    int32_t shift;
    uint8_t evenOdd, nonZero;
  } cases[] = {{1, 127, 128}, {2, 127, 128}, {3, 127, 128}, {4, 127, 128}, {5, 127, 128}};
  for (const auto& c : cases) {
    const Polygon p = Square(2.5f, 2, 12, 12);
    P<CDbMask> a = EvenOdd(p, c.shift);
    P<CDbMask> b = NonZero({p}, c.shift);
    EXPECT_EQ(a->ValueAt(2, 5), c.evenOdd) << c.shift;
    EXPECT_EQ(b->ValueAt(2, 5), c.nonZero) << c.shift;
    EXPECT_EQ(a->ValueAt(5, 5), 255) << c.shift;
    EXPECT_EQ(b->ValueAt(5, 5), 255) << c.shift;
    EXPECT_EQ(a->ValueAt(1, 5), 0);
  }
}

// At 32 samples a pixel the non-zero drawer's partial coverage used to round to nothing.
TEST(UPolyDrawer, PartialCoverageSurvivesTheFinestLevel) {
  P<CDbMask> mask = NonZero({Square(2.25f, 2, 12, 12)}, 5);
  EXPECT_EQ(mask->ValueAt(2, 5), 6 * 32);  // 24 of 32 sub-columns: 6 on each sub-scanline
}

// k of N sub-columns add k x 256 / N / N per sub-scanline; the even-odd drawer one less on the
// first sub-scanline of the row.
TEST(UPolyDrawer, PartialCoverageLevels) {
  const struct {
    float left;
    int32_t shift;
    uint8_t evenOdd, nonZero;
  } cases[] = {
      {2.75f, 2, 15 + 3 * 16, 4 * 16},   // 1 of 4
      {2.25f, 2, 47 + 3 * 48, 4 * 48},   // 3 of 4
      {2.875f, 3, 3 + 7 * 4, 8 * 4},     // 1 of 8
      {2.25f, 5, 5 + 31 * 6, 32 * 6},    // 24 of 32
      {2.96875f, 5, 0, 0},               // 1 of 32 rounds to nothing
  };
  for (const auto& c : cases) {
    const Polygon p = Square(c.left, 2, 12, 12);
    EXPECT_EQ(EvenOdd(p, c.shift)->ValueAt(2, 5), c.evenOdd) << c.left << " " << c.shift;
    EXPECT_EQ(NonZero({p}, c.shift)->ValueAt(2, 5), c.nonZero) << c.left << " " << c.shift;
  }
}

// Coverage against the exact area of the shape in each pixel, per fill rule; the star's centre
// pentagon is a hole under even-odd and filled under non-zero.
TEST(UPolyDrawer, CoverageFollowsExactAreaPerPixel) {
  const IntRect area{0, 0, 40, 40};
  const Polygon circle = Circle(20.3f, 19.6f, 13.2f, 96);
  const Polygon star = Star(20, 21, 17);
  const Polygon rect = Square(3.25f, 4.75f, 31.5f, 22.125f);
  // Exact area by fine point sampling inside each pixel.
  auto inside = [](const Polygon& p, double x, double y, bool evenOdd) {
    int winding = 0, crossings = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const FloatPoint& a = p[i];
      const FloatPoint& b = p[(i + 1) % p.size()];
      if ((a.y <= y) != (b.y <= y)) {
        const double t = (y - a.y) / (b.y - a.y);
        if (a.x + t * (b.x - a.x) > x) {
          ++crossings;
          winding += b.y > a.y ? 1 : -1;
        }
      }
    }
    return evenOdd ? (crossings & 1) != 0 : winding != 0;
  };
  for (const Polygon* shape : {&rect, &circle, &star}) {
    for (const bool evenOdd : {true, false}) {
      P<CDbMask> mask = evenOdd ? EvenOdd(*shape, 4, area) : NonZero({*shape}, 4, area);
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
          int hits = 0;
          constexpr int kSamples = 24;
          for (int sy = 0; sy < kSamples; ++sy)
            for (int sx = 0; sx < kSamples; ++sx)
              hits += inside(*shape, x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples, evenOdd);
          const double exact = 255.0 * hits / (kSamples * kSamples);
          // 16 sub-scanlines of 16 sub-columns: a slanted edge may be off by a sub-scanline's
          // worth of one pixel (16) plus rounding. The non-zero drawer also drops spans that
          // start and end inside one pixel, so near the star's sharp tips it may fall short.
          const bool nearTip = shape == &star && NearVertex(star, x + 0.5, y + 0.5, 4.0);
          const double low = !evenOdd && nearTip ? 0.0 : exact - 24.0;
          const int32_t value = mask->ValueAt(x, y);
          ASSERT_TRUE(value >= low && value <= exact + 24.0)
              << (shape == &rect ? "rect" : shape == &circle ? "circle" : "star") << " "
              << evenOdd << " " << x << "," << y << ": " << value << " vs " << exact;
        }
    }
  }
  EXPECT_EQ(EvenOdd(star, 2, area)->ValueAt(20, 21), 0);
  EXPECT_EQ(NonZero({star}, 2, area)->ValueAt(20, 21), 255);
}

TEST(UPolyDrawer, OverlappingContoursFollowTheirOrientation) {
  const Polygon a = Square(2, 2, 10, 10);
  const Polygon b = Square(6, 6, 14, 14);
  P<CDbMask> same = NonZero({a, b}, 2);
  P<CDbMask> opposite = NonZero({a, Reversed(b)}, 2);
  EXPECT_EQ(same->ValueAt(8, 8), 255);  // filled once, not twice
  EXPECT_EQ(opposite->ValueAt(8, 8), 0);
  EXPECT_EQ(opposite->ValueAt(3, 3), 255);
  EXPECT_EQ(opposite->ValueAt(12, 12), 255);
}

// Two contours that abut inside a pixel column both add partial coverage to it on every
// sub-scanline, the first sub-scanline included; the sum used to wrap from 256 to 0 and left a
// hole along the seam. Likewise for a sliver gap between two spans of one even-odd polygon.
TEST(UPolyDrawer, SpansMeetingInsideOnePixelFillItOnce) {
  for (const int32_t shift : {1, 2, 3, 4, 5}) {
    P<CDbMask> seam = NonZero({Square(2, 2, 6.5f, 12), Square(6.5f, 2, 12, 12)}, shift);
    EXPECT_EQ(seam->ValueAt(6, 5), 255) << shift;
    EXPECT_EQ(seam->ValueAt(5, 5), 255) << shift;
    EXPECT_EQ(seam->ValueAt(7, 5), 255) << shift;
  }
}

TEST(UPolyDrawer, SliverInsideOneColumn) {
  const Polygon sliver = Square(5.25f, 2, 5.75f, 12);
  EXPECT_EQ(NonZero({sliver}, 2)->ValueAt(5, 6), 0);
  EXPECT_EQ(EvenOdd(sliver, 2)->ValueAt(5, 6), 127);
}

TEST(UPolyDrawer, DrawsOnlyInsideTheMaskAndAddsToIt) {
  const Polygon big = Square(-50, -50, 500, 500);
  P<CDbMask> mask = NewDbMask(IntRect{10, 10, 14, 13}, 0);
  UPolyDrawer::DrawPointListAtShift(big, *mask, 3);
  for (int32_t y = 10; y < 13; ++y)
    for (int32_t x = 10; x < 14; ++x) EXPECT_EQ(mask->ValueAt(x, y), 255);
  // Nothing is lost to a far-off or broken outline.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  P<CDbMask> empty = NewDbMask(IntRect{0, 0, 8, 8}, 0);
  UPolyDrawer::DrawPointListAtShift({{0, 0}, {nan, 3}, {5, 5}}, *empty, 2);
  UPolyDrawer2 drawer = UPolyDrawer2::AtShift(empty.get(), 2);
  drawer.AddContour({{0, 0}, {std::numeric_limits<float>::infinity(), 3}, {5, 5}});
  drawer.AddContour({{0, 0}, {4, 0}});  // horizontal: no edges
  drawer.DrawToMask();
  EXPECT_EQ(empty->ValueAt(0, 2), 0);
  EXPECT_EQ(empty->ValueAt(4, 4), 0);
}

// Negative coordinates floor to their rows and columns like positive ones.
TEST(UPolyDrawer, SameCoverageLeftOfAndAboveTheOrigin) {
  const Polygon star = Star(10, 10, 8);
  Polygon moved = star;
  for (FloatPoint& p : moved) {
    p.x -= 20;
    p.y -= 20;
  }
  for (const int32_t shift : {0, 2, 5}) {
    P<CDbMask> a = EvenOdd(star, shift);
    P<CDbMask> b = EvenOdd(moved, shift, IntRect{-20, -20, 0, 0});
    P<CDbMask> c = NonZero({star}, shift);
    P<CDbMask> d = NonZero({moved}, shift, IntRect{-20, -20, 0, 0});
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        ASSERT_EQ(a->ValueAt(x, y), b->ValueAt(x - 20, y - 20)) << shift << " " << x << "," << y;
        ASSERT_EQ(c->ValueAt(x, y), d->ValueAt(x - 20, y - 20)) << shift << " " << x << "," << y;
      }
  }
}

TEST(UPolyDrawer, PolygonTouchesRect) {
  const Polygon p = Square(2, 2, 6, 6);  // pixel centres 2..5 inside
  const struct {
    IntRect r;
    bool touches;
  } cases[] = {
      {{7, 2, 9, 5}, false},  // wholly right of the polygon
      {{0, 0, 1, 1}, false},  // columns 0..1 and rows 0..1: no centre inside
      {{0, 0, 2, 2}, true},   // r.right and r.bottom are included: pixel (2, 2)
      {{5, 5, 9, 9}, true},
      {{3, 7, 4, 9}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UPolyDrawer::PolygonTouchesRect(c.r, p, nullptr), c.touches) << c.r.left;
  const IntRect clip{0, 0, 1, 1};
  EXPECT_FALSE(UPolyDrawer::PolygonTouchesRect(IntRect{0, 0, 4, 4}, p, &clip));
  EXPECT_FALSE(UPolyDrawer::PolygonTouchesRect(IntRect{0, 0, 4, 4}, {}, nullptr));
}

}  // namespace
