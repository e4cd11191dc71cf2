#include "base/QuadTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Quad {
  FloatPoint p[4];
};

Quad Rotated(const Quad& q, double radians) {
  Quad out;
  for (int i = 0; i < 4; ++i) {
    const double x = q.p[i].x, y = q.p[i].y;
    out.p[i] = {static_cast<float>(x * std::cos(radians) - y * std::sin(radians)),
                static_cast<float>(x * std::sin(radians) + y * std::cos(radians))};
  }
  return out;
}

const Quad kSquareClockwise{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
const Quad kSquareAnticlockwise{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
const Quad kBowTie{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}};
const Quad kDart{{{0, 0}, {10, 0}, {3, 3}, {0, 10}}};  // one corner pushed inside
const Quad kLine{{{0, 0}, {5, 0}, {10, 0}, {2, 0}}};
const Quad kRhombus{{{0, 0}, {10, 0}, {15, 8.660254f}, {5, 8.660254f}}};  // 60 and 120 degrees

TEST(QuadTests, Convexity) {
  struct Case {
    const char* name;
    Quad quad;
    bool convex;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"clockwise square", kSquareClockwise, true},
      {"anticlockwise square", kSquareAnticlockwise, true},
      {"bow-tie", kBowTie, false},
      {"dart", kDart, false},
      {"collapsed to a line", kLine, true},
      {"rotated square", Rotated(kSquareClockwise, 0.3), true},
      {"NaN corner", Quad{{{0, 0}, {nan, 0}, {10, 10}, {0, 10}}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsConvexQuad(c.quad.p), c.convex) << c.name;
}

TEST(QuadTests, UprightRectangleWithinTolerance) {
  EXPECT_TRUE(IsUprightRectQuad(kSquareClockwise.p, 0.0));
  const Quad mirrored{{{10, 0}, {0, 0}, {0, 10}, {10, 10}}};  // p1.x < p0.x
  EXPECT_FALSE(IsUprightRectQuad(mirrored.p, 0.0));
  const Quad upsideDown{{{0, 10}, {10, 10}, {10, 0}, {0, 0}}};
  EXPECT_FALSE(IsUprightRectQuad(upsideDown.p, 0.0));
  const Quad offByABit{{{0, 0}, {10, 0.4f}, {10, 10}, {0, 10}}};
  EXPECT_FALSE(IsUprightRectQuad(offByABit.p, 0.0));
  EXPECT_TRUE(IsUprightRectQuad(offByABit.p, 0.5));
  EXPECT_FALSE(IsUprightRectQuad(Rotated(kSquareClockwise, 0.3).p, 0.5));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Quad withNan{{{0, nan}, {10, 0}, {10, 10}, {0, 10}}};
  EXPECT_FALSE(IsUprightRectQuad(withNan.p, 1000.0));
}

TEST(QuadTests, RightAnglesAndRectangles) {
  EXPECT_TRUE(IsRightAngleAt({0, 0}, {10, 0}, {0, 5}));
  EXPECT_FALSE(IsRightAngleAt({0, 0}, {10, 0}, {1, 5}));
  EXPECT_FALSE(IsRightAngleAt({0, 0}, {0, 0}, {0, 5}));  // Q equal to P
  EXPECT_FALSE(IsRightAngleAt({0, 0}, {0, 0}, {0, 0}));

  EXPECT_TRUE(IsRectangularQuad(kSquareClockwise.p));
  const Quad rectangle{{{0, 0}, {20, 0}, {20, 5}, {0, 5}}};
  EXPECT_TRUE(IsRectangularQuad(Rotated(rectangle, 0.7).p));
  EXPECT_FALSE(IsRectangularQuad(kRhombus.p));
  // Only the angles at the first and third corners are looked at.
  // p2 on the circle over the diagonal p1-p3: right angles at p0 and p2 only.
  const Quad rightKite{{{0, 0}, {10, 0}, {8.952847f, 6.452847f}, {0, 5}}};
  EXPECT_FALSE(IsRightAngleAt(rightKite.p[1], rightKite.p[0], rightKite.p[2]));
  EXPECT_TRUE(IsRectangularQuad(rightKite.p));
}

}  // namespace
