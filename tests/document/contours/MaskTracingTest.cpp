#include "document/contours/MaskTracing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/EVekErr.h"
#include "document/contours/CContour.h"
#include "document/contours/OutlineFitting.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbMask.h"

namespace {

P<CDbMask> MaskFrom(const IntRect& bounds, const std::function<uint8_t(int, int)>& value) {
  P<CDbMask> mask = NewDbMask(bounds, 0);
  for (int y = bounds.top; y < bounds.bottom; ++y)
    for (int x = bounds.left; x < bounds.right; ++x) mask->SetValue(x, y, value(x, y));
  return mask;
}

// '#' selected, anything else not; the top-left character is pixel (left, top).
P<CDbMask> MaskFromArt(std::vector<std::string> rows, int left = 0, int top = 0) {
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  return MaskFrom({left, top, left + width, top + height}, [&](int x, int y) {
    return rows[y - top][x - left] == '#' ? 255 : 0;
  });
}

std::vector<OutlineChain> Trace(const CDbMask& mask) {
  std::vector<OutlineChain> chains;
  TraceMaskOutlines(mask, [&](OutlineChain& chain) { chains.push_back(chain); });
  return chains;
}

// Area enclosed by a chain, in square pixels.
double ChainArea(const OutlineChain& chain) {
  double twice = 0;
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    twice += static_cast<double>(chain[i].x) * chain[i + 1].y - static_cast<double>(chain[i + 1].x) * chain[i].y;
  return std::fabs(twice) / 2 / 64;
}

std::vector<TBezierPoint> Records(const CDbPath& path, int32_t index) {
  P<CContour> contour = path.GetContour(index);
  std::vector<TBezierPoint> records(static_cast<size_t>(contour->GetPointCount()));
  contour->GetPoints(0, contour->GetPointCount(), records.data());
  return records;
}

std::vector<FloatPoint> Anchors(const CDbPath& path, int32_t index) {
  std::vector<FloatPoint> anchors;
  for (const TBezierPoint& r : Records(path, index)) anchors.push_back(r.anchor);
  return anchors;
}

// The closed contour flattened at 16 samples a segment.
std::vector<FloatPoint> Flattened(const CDbPath& path, int32_t index) {
  const std::vector<TBezierPoint> records = Records(path, index);
  std::vector<FloatPoint> out;
  for (size_t i = 0; i < records.size(); ++i) {
    const TBezierPoint& a = records[i];
    const TBezierPoint& b = records[(i + 1) % records.size()];
    for (int k = 0; k < 16; ++k) {
      const double t = k / 16.0, u = 1 - t;
      auto at = [&](float p0, float p1, float p2, float p3) {
        return static_cast<float>(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
      };
      out.push_back({at(a.anchor.x, a.succ.x, b.pred.x, b.anchor.x),
                     at(a.anchor.y, a.succ.y, b.pred.y, b.anchor.y)});
    }
  }
  return out;
}

double PolygonArea(const std::vector<FloatPoint>& points) {
  double twice = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const FloatPoint& a = points[i];
    const FloatPoint& b = points[(i + 1) % points.size()];
    twice += double{a.x} * b.y - double{b.x} * a.y;
  }
  return std::fabs(twice) / 2;
}

bool InDisc(int x, int y, double cx, double cy, double r) {
  return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r;
}

}  // namespace

struct TraceCase {
  const char* name;
  std::vector<std::string> art;
  std::vector<double> areas;  // one per boundary, in scan order
};

TEST(MaskTracing, FindsEveryBoundaryInScanOrder) {
  const std::vector<TraceCase> cases = {
      {"empty", {"....", "....", "...."}, {}},
      {"lone pixel", {"...", ".#.", "..."}, {}},
      {"full mask touching every border", {"####", "####", "####"}, {6}},
      {"square with square hole, outer first",
       {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"},
       {36, 4}},
      {"islands touching at a corner are one", {"##....", "##....", "..##..", "..##.."}, {2}},
      {"island between the arms of a U, on the U's top row",
       {"##..###..##", "##..###..##", "##.......##", "###########", "###########"},
       {17, 2}},
      {"holes touching at a corner are two",
       {"########", "#...####", "#...####", "#...####", "####...#", "####...#", "####...#",
        "########"},
       {49, 4, 4}},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<OutlineChain> chains = Trace(*MaskFromArt(c.art));
    ASSERT_EQ(chains.size(), c.areas.size());
    for (size_t i = 0; i < chains.size(); ++i) {
      EXPECT_DOUBLE_EQ(ChainArea(chains[i]), c.areas[i]) << "boundary " << i;
      EXPECT_EQ(chains[i].front().x, chains[i].back().x);
      EXPECT_EQ(chains[i].front().y, chains[i].back().y);
    }
  }
}

// The scan skips eight pixels at a time where nothing changes: boundaries that start at every
// offset within such a stretch, and a hole whose row is long, are all still found, in order.
TEST(MaskTracing, BoundariesAtEveryColumnOffsetAreFound) {
  std::vector<int> islandLeft;
  for (int k = 0, x = 1; k < 12; ++k, x += 6 + k % 5) islandLeft.push_back(x);
  const int width = islandLeft.back() + 12;
  P<CDbMask> mask = MaskFrom({0, 0, width, 13}, [&](int x, int y) -> uint8_t {
    if (y >= 1 && y <= 3)
      for (int left : islandLeft)
        if (x >= left && x < left + 4) return 255;
    const bool frame = y >= 6 && y <= 12;
    const bool hole = y >= 8 && y <= 10 && x >= 3 && x < width - 3;
    return frame && !hole ? 255 : 0;
  });
  const std::vector<OutlineChain> chains = Trace(*mask);
  ASSERT_EQ(chains.size(), islandLeft.size() + 2);
  for (size_t k = 0; k < islandLeft.size(); ++k) {
    EXPECT_DOUBLE_EQ(ChainArea(chains[k]), 3 * 2) << "island " << k;
    int minX = INT32_MAX;
    for (const OutlinePoint& p : chains[k]) minX = std::min(minX, p.x);
    EXPECT_EQ(minX, islandLeft[k] * 8) << "island " << k;
  }
  EXPECT_DOUBLE_EQ(ChainArea(chains[islandLeft.size()]), (width - 1) * 6.0);
  EXPECT_DOUBLE_EQ(ChainArea(chains[islandLeft.size() + 1]), (width - 7) * 2.0);
}

TEST(MaskTracing, InsideMeansValue128OrMoreAndPointsAreInMaskCoordinates) {
  P<CDbMask> low = MaskFrom({5, -3, 15, 7}, [](int, int) { return 127; });
  EXPECT_TRUE(Trace(*low).empty());
  P<CDbMask> high = MaskFrom({5, -3, 15, 7}, [](int, int) { return 128; });
  const std::vector<OutlineChain> chains = Trace(*high);
  ASSERT_EQ(chains.size(), 1u);
  int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (const OutlinePoint& p : chains[0]) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    EXPECT_EQ(p.kind, OutlinePlain);
  }
  EXPECT_EQ(minX, 5 * 8);
  EXPECT_EQ(maxX, 14 * 8);
  EXPECT_EQ(minY, -3 * 8);
  EXPECT_EQ(maxY, 6 * 8);
}

TEST(MaskTracing, DiscBoundaryFollowsTheEdge) {
  const double cx = 40, cy = 40, r = 30;
  P<CDbMask> disc = MaskFrom({0, 0, 80, 80}, [&](int x, int y) { return InDisc(x, y, cx, cy, r) ? 255 : 0; });
  const std::vector<OutlineChain> chains = Trace(*disc);
  ASSERT_EQ(chains.size(), 1u);
  // The chain runs through the centres of the boundary pixels, half a pixel inside the edge.
  EXPECT_NEAR(ChainArea(chains[0]), M_PI * (r - 0.5) * (r - 0.5), 0.02 * M_PI * r * r);
  for (const OutlinePoint& p : chains[0])
    EXPECT_LE(std::fabs(std::hypot(p.x / 8.0 + 0.5 - cx, p.y / 8.0 + 0.5 - cy) - r), 1.0);
}

// A boundary used to be abandoned, and the scan ended, once its chain passed 29,999 points.
TEST(MaskTracingRegression, ChainLongerThan30000PointsIsNotTruncated) {
  const int width = 20000;
  P<CDbMask> strip = NewDbMask({0, 0, width, 2}, 255);
  P<CDbMask> both = NewDbMask({0, 0, width, 6}, 0);
  both->Fill({0, 0, width, 2}, 255);
  both->Fill({0, 4, 10, 6}, 255);  // a second island found after the long one
  const std::vector<OutlineChain> chains = Trace(*both);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_GT(chains[0].size(), 30000u);
  int maxX = 0;
  for (const OutlinePoint& p : chains[0]) maxX = std::max(maxX, p.x);
  EXPECT_EQ(maxX, (width - 1) * 8);
  EXPECT_DOUBLE_EQ(ChainArea(chains[0]), width - 1);
  EXPECT_EQ(Trace(*strip).size(), 1u);
}

// The working rasters' size is a product of sizes that can come from files and scripts.
TEST(MaskTracingRegression, OversizedBoundsAreRefusedBeforeAllocating) {
  P<CDbMask> huge = NewDbMask({0, 0, 47000, 47000}, 0);
  EXPECT_THROW(Trace(*huge), EOutOfMem);
}

// Chain points are 32-bit eighths of a pixel and the fitter's constructions multiply them: a
// mask placed where they would wrap is refused, and one just inside the range traces in place.
TEST(MaskTracingRegression, BoundsWhosePointsWouldWrapAreRefused) {
  const int32_t edge = 1 << 21;
  EXPECT_THROW(Trace(*NewDbMask({edge - 9, 0, edge + 1, 10}, 255)), EBadParam);
  EXPECT_THROW(Trace(*NewDbMask({0, INT32_MIN / 8, 10, INT32_MIN / 8 + 10}, 255)), EBadParam);
  EXPECT_THROW(Trace(*NewDbMask({0, -edge, 10, 10 - edge}, 255)), EBadParam);
  const std::vector<OutlineChain> chains = Trace(*NewDbMask({edge - 10, -10, edge, 0}, 255));
  ASSERT_EQ(chains.size(), 1u);
  int maxX = INT32_MIN, minY = INT32_MAX;
  for (const OutlinePoint& p : chains[0]) maxX = std::max(maxX, p.x), minY = std::min(minY, p.y);
  EXPECT_EQ(maxX, (edge - 1) * 8);
  EXPECT_EQ(minY, -10 * 8);
}

TEST(MaskTracing, TraceToPathMakesOneClosedContourPerBoundary) {
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  P<CDbMask> ring = MaskFrom({0, 0, 40, 40}, [](int x, int y) {
    return InDisc(x, y, 20, 20, 16) && !InDisc(x, y, 20, 20, 8) ? 255 : 0;
  });
  TraceMaskToPath(ring.get(), path.get());
  ASSERT_EQ(path->GetContourCount(), 2);
  const std::vector<FloatPoint> outer = Flattened(*path, 0);
  const std::vector<FloatPoint> inner = Flattened(*path, 1);
  EXPECT_TRUE(path->GetContour(0)->IsClosed());
  EXPECT_TRUE(path->GetContour(1)->IsClosed());
  EXPECT_NEAR(PolygonArea(outer), M_PI * 15.5 * 15.5, 0.05 * M_PI * 16 * 16);
  EXPECT_NEAR(PolygonArea(inner), M_PI * 7.5 * 7.5, 0.1 * M_PI * 8 * 8);
  // The chain runs through boundary pixel centres; the fit may stray 1.25 pixel from it.
  for (const FloatPoint& p : outer) EXPECT_LE(std::fabs(std::hypot(p.x - 20, p.y - 20) - 15.5), 1.75);
  for (const FloatPoint& p : inner) EXPECT_LE(std::fabs(std::hypot(p.x - 20, p.y - 20) - 7.5), 1.75);
  const std::vector<FloatPoint> anchors = Anchors(*path, 0);
  for (const FloatPoint& p : anchors) EXPECT_EQ(p.x - std::floor(p.x), 0.5f);  // pixel centres
  EXPECT_LT(anchors.size(), 24u);  // a few curves, not one point per pixel

  P<CDbPath> squares = NewDbPath(nullptr, nullptr, nullptr, 0);
  TraceMaskToPath(MaskFrom({0, 0, 10, 10}, [](int, int) { return 255; }).get(), squares.get());
  ASSERT_EQ(squares->GetContourCount(), 1);
  EXPECT_EQ(Anchors(*squares, 0).size(), 4u);
  EXPECT_DOUBLE_EQ(PolygonArea(Anchors(*squares, 0)), 81);
}

// The power-form evaluation overflowed 32 bits once coordinates reached a few thousand pixels.
TEST(OutlineFittingRegression, CurveEvaluationHoldsForLargeCoordinates) {
  const OutlineVec p0{0, 0}, c1{0, 40000}, c2{40000, 40000}, p3{40000, 0};
  const int32_t length = 32000;
  for (int32_t v : {0, 8000, 16000, 24000, 32000}) {
    const double t = static_cast<double>(v) / length;
    const double u = 1 - t;
    const double x = 3 * u * t * t * c2.x + t * t * t * p3.x + 3 * u * u * t * c1.x;
    const double y = 3 * u * u * t * c1.y + 3 * u * t * t * c2.y;
    const OutlineVec at = OutlineCurveAt(p0, c1, c2, p3, v, length);
    EXPECT_NEAR(at.x, x, 3) << v;
    EXPECT_NEAR(at.y, y, 3) << v;
  }
}

// Large shapes through the whole pipeline: area and straying from the true edge of the traced
// pixel centres.
TEST(MaskTracing, LargeShapesFitWithinTolerance) {
  struct Shape {
    const char* name;
    IntRect bounds;
    std::function<uint8_t(int, int)> value;
    double area;        // area enclosed by the boundary pixel centres
    size_t maxAnchors;  // the fit must actually reduce the chain
  };
  const double r = 100;
  // Discs a few thousand pixels out, and at the far end of the range the tracer accepts.
  const FloatPoint near{3000.5f, 120.5f}, far{2097000.5f, -2096000.5f};
  auto disc = [r](FloatPoint c) {
    return [r, c](int x, int y) -> uint8_t { return InDisc(x, y, c.x, c.y, r) ? 255 : 0; };
  };
  const std::vector<Shape> shapes = {
      {"disc far from the origin", {2800, 0, 3200, 240}, disc(near), M_PI * 99.5 * 99.5, 40},
      {"disc at the end of the range", {2096880, -2096120, 2097120, -2095880}, disc(far),
       M_PI * 99.5 * 99.5, 40},
      {"square of 40", {0, 0, 40, 40}, [](int, int) { return 255; }, 39.0 * 39.0, 4},
      {"strip 10000 wide", {0, 0, 10000, 3}, [](int, int) { return 255; }, 9999.0 * 2, 48},  // runs over 1000 points are cut
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
    TraceMaskToPath(MaskFrom(shape.bounds, shape.value).get(), path.get());
    ASSERT_EQ(path->GetContourCount(), 1);
    EXPECT_NEAR(PolygonArea(Flattened(*path, 0)), shape.area, 0.01 * shape.area + 2);
    EXPECT_LE(Anchors(*path, 0).size(), shape.maxAnchors);
  }
  for (size_t i : {0, 1}) {
    SCOPED_TRACE(shapes[i].name);
    const FloatPoint c = i == 0 ? near : far;
    P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
    TraceMaskToPath(MaskFrom(shapes[i].bounds, shapes[i].value).get(), path.get());
    for (const FloatPoint& p : Flattened(*path, 0))
      EXPECT_LE(std::fabs(std::hypot(double{p.x} - c.x, double{p.y} - c.y) - 99.5), 1.75);
  }
}

TEST(OutlineFitting, OpenChainOfAdjacentAnchorsGivesCornersAtPixelCentres) {
  TraceSettings settings;
  TraceSettingsAux aux;
  InitTraceSettings(settings, aux, false);
  OutlineChain chain(2);
  chain[0].x = 17, chain[0].y = 31;
  chain[1].x = 800, chain[1].y = 31;
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  FitOutlineToContour(settings, chain, path.get(), false);
  ASSERT_EQ(path->GetContourCount(), 1);
  const std::vector<TBezierPoint> records = Records(*path, 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(path->GetContour(0)->IsClosed());
  EXPECT_EQ(records[0].anchor.x, 2.5f);
  EXPECT_EQ(records[0].anchor.y, 3.5f);
  EXPECT_EQ(records[1].anchor.x, 100.5f);
  EXPECT_EQ(records[0].flags, 0u);
  EXPECT_EQ(records[1].flags, 0u);
}

// Two points a pixel apart count as a closed chain with no anchor to fit between: nothing comes
// of them unless the caller asks to keep the ends, which then make an open two-point contour.
TEST(OutlineFitting, ChainWithNothingToFitIsKeptOnlyOnRequest) {
  TraceSettings settings;
  TraceSettingsAux aux;
  InitTraceSettings(settings, aux, false);
  for (const bool keepOpen : {false, true}) {
    SCOPED_TRACE(keepOpen);
    OutlineChain chain(2);
    chain[0].x = 80, chain[0].y = 40;
    chain[1].x = 88, chain[1].y = 40;
    P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
    FitOutlineToContour(settings, chain, path.get(), keepOpen);
    if (!keepOpen) {
      EXPECT_EQ(path->GetContourCount(), 0);
      continue;
    }
    ASSERT_EQ(path->GetContourCount(), 1);
    EXPECT_FALSE(path->GetContour(0)->IsClosed());
    const std::vector<FloatPoint> anchors = Anchors(*path, 0);
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0], (FloatPoint{10.5f, 5.5f}));
    EXPECT_EQ(anchors[1], (FloatPoint{11.5f, 5.5f}));
  }
}

// At the extremes of a traced disc the outline turns smoothly: the anchors there carry level
// handles at the bottom and upright ones at the sides, so the circle has no kinks. (The top is
// where the traced boundary starts; its anchor is the chain's start and is not given an axis.)
TEST(OutlineFitting, DiscGetsAxisHandlesAtItsExtremes) {
  for (const double r : {15.0, 40.0}) {
    SCOPED_TRACE(r);
    const double c = r + 2;
    const int size = static_cast<int>(2 * c);
    P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
    TraceMaskToPath(MaskFrom({0, 0, size, size}, [&](int x, int y) { return InDisc(x, y, c, c, r) ? 255 : 0; })
                        .get(),
                    path.get());
    ASSERT_EQ(path->GetContourCount(), 1);
    const std::vector<TBezierPoint> records = Records(*path, 0);
    // The anchor nearest each extreme of the disc.
    auto nearest = [&](double x, double y) {
      const TBezierPoint* best = &records[0];
      for (const TBezierPoint& p : records)
        if (std::hypot(p.anchor.x - x, p.anchor.y - y) < std::hypot(best->anchor.x - x, best->anchor.y - y))
          best = &p;
      return *best;
    };
    for (const auto& [x, y, level] : std::vector<std::tuple<double, double, bool>>{
             {c, c + r, true}, {c - r, c, false}, {c + r, c, false}}) {
      SCOPED_TRACE(testing::Message() << "extreme at " << x << "," << y);
      const TBezierPoint p = nearest(x, y);
      EXPECT_LE(std::hypot(p.anchor.x - x, p.anchor.y - y), 1.5);
      EXPECT_NE(p.pred, p.anchor);
      EXPECT_NE(p.succ, p.anchor);
      if (level) {
        EXPECT_FLOAT_EQ(p.pred.y, p.anchor.y);
        EXPECT_FLOAT_EQ(p.succ.y, p.anchor.y);
      } else {
        EXPECT_FLOAT_EQ(p.pred.x, p.anchor.x);
        EXPECT_FLOAT_EQ(p.succ.x, p.anchor.x);
      }
    }
    for (const FloatPoint& p : Flattened(*path, 0)) EXPECT_LE(std::fabs(std::hypot(p.x - c, p.y - c) - (r - 0.5)), 1.25);
  }
}

// A one-pixel jog halfway along a long edge is noise from the pixel grid: the edge on either side
// of it is levelled into one straight side instead of keeping a stair step.
TEST(OutlineFitting, OnePixelJogOnALongEdgeIsLevelled) {
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  TraceMaskToPath(MaskFrom({0, 0, 60, 40}, [](int x, int y) { return (x >= 30 && y == 0) ? 0 : 255; }).get(),
                  path.get());
  ASSERT_EQ(path->GetContourCount(), 1);
  const std::vector<FloatPoint> anchors = Anchors(*path, 0);
  ASSERT_EQ(anchors.size(), 4u);
  // The two anchors of the top edge lie on one row.
  std::vector<FloatPoint> top;
  for (const FloatPoint& p : anchors)
    if (p.y < 20) top.push_back(p);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_FLOAT_EQ(top[0].y, top[1].y);
  EXPECT_NEAR(top[0].y, 1.0, 0.5);
  EXPECT_NEAR(std::fabs(top[0].x - top[1].x), 59.0, 0.01);
}

// Where the flat bottom of a stadium eases into its rounded right end, the curve arrives level
// at the anchor that ends the straight run, so no kink shows at the joint.
TEST(OutlineFitting, StraightRunEasesIntoCurveWithLevelHandle) {
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  TraceMaskToPath(MaskFrom({0, 0, 100, 44},
                           [](int x, int y) {
                             const double cx = x < 22 ? 22 : x > 78 ? 78 : x + 0.5;
                             return InDisc(x, y, cx, 22, 20) ? 255 : 0;
                           })
                      .get(),
                  path.get());
  ASSERT_EQ(path->GetContourCount(), 1);
  const std::vector<TBezierPoint> records = Records(*path, 0);
  const TBezierPoint* joint = nullptr;
  for (const TBezierPoint& p : records)
    if (p.anchor.y > 40 && p.anchor.x > 60 && (!joint || p.anchor.x > joint->anchor.x)) joint = &p;
  ASSERT_NE(joint, nullptr);
  EXPECT_NEAR(joint->anchor.x, 79.0, 2.0);
  // The handle toward the rounded end lies on the bottom row, beyond the anchor.
  EXPECT_FLOAT_EQ(joint->pred.y, joint->anchor.y);
  EXPECT_GT(joint->pred.x, joint->anchor.x + 2);
}
// Where a curve is split at a smooth point, the span before it waits for the span after it, and
// the two handles at the point come out on one line through it. (The chain's starting anchor,
// emitted last, joins its two spans without that wait.)
TEST(OutlineFitting, SmoothJoinsHaveCollinearHandles) {
  for (const double tilt : {0.3, 0.5, 0.9}) {
    SCOPED_TRACE(tilt);
    P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
    TraceMaskToPath(MaskFrom({0, 0, 400, 400},
                             [&](int x, int y) -> uint8_t {
                               const double dx = x + 0.5 - 200, dy = y + 0.5 - 200;
                               const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
                               const double v = dy * std::cos(tilt) - dx * std::sin(tilt);
                               return u * u / (180.0 * 180) + v * v / (50.0 * 50) <= 1 ? 255 : 0;
                             })
                        .get(),
                    path.get());
    ASSERT_EQ(path->GetContourCount(), 1);
    const std::vector<TBezierPoint> records = Records(*path, 0);
    int joins = 0;
    for (size_t i = 0; i + 1 < records.size(); ++i) {
      const TBezierPoint& p = records[i];
      const double ax = p.pred.x - p.anchor.x, ay = p.pred.y - p.anchor.y;
      const double bx = p.succ.x - p.anchor.x, by = p.succ.y - p.anchor.y;
      const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
      const bool axis = (ax == 0 && bx == 0) || (ay == 0 && by == 0);  // held by an axis tangent
      if (!(p.flags & kPointSmooth) || la < 2 || lb < 2 || axis) continue;
      ++joins;
      // Handles are cut to whole pixels on output: allow for that, no more.
      EXPECT_LE(std::fabs(ax * by - ay * bx) / (la * lb), 1.5 / std::min(la, lb)) << p.anchor.x << "," << p.anchor.y;
      EXPECT_LT(ax * bx + ay * by, 0);
    }
    EXPECT_GT(joins, 0);
  }
}

// Random masks against a direct labelling of their regions: every island (8-connected) and
// every hole (4-connected background not reaching the border) of nine pixels or more yields
// exactly one chain, made of its own pixels, going round once and passing every one of them
// that touches the region beyond. Scanning used to jump past everything a boundary covered on
// its first row, missing islands between its parts there, and a start pixel joining two parts
// of a boundary ended its trace half way; either left a boundary to be started below its top,
// where the trace could circle forever.
TEST(MaskTracingRegression, EveryRegionOfRandomMasksIsTracedOnceAndWhole) {
  uint32_t state = 7;
  auto next = [&state](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  for (int n = 0; n < 20000; ++n) {
    const int w = 1 + static_cast<int>(next(16)), h = 1 + static_cast<int>(next(16));
    const uint32_t density = next(100);
    // Bordered copy: (x + 1, y + 1) holds mask pixel (x, y).
    const int bw = w + 2, bh = h + 2;
    std::vector<uint8_t> in(static_cast<size_t>(bw * bh), 0);
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x <= w; ++x) in[y * bw + x] = next(100) < density;
    P<CDbMask> mask = MaskFrom({0, 0, w, h}, [&](int x, int y) { return in[(y + 1) * bw + x + 1] ? 255 : 0; });

    // Regions: islands 8-connected, background 4-connected; region 0 is the border's.
    std::vector<int> region(in.size(), -1), size;
    for (int at = 0; at < bw * bh; ++at) {
      if (region[at] >= 0) continue;
      const int id = static_cast<int>(size.size());
      size.push_back(0);
      std::vector<int> todo{at};
      region[at] = id;
      while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        ++size[id];
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || (!in[p] && dx != 0 && dy != 0)) continue;
            const int x = p % bw + dx, y = p / bw + dy;
            if (x < 0 || y < 0 || x >= bw || y >= bh) continue;
            const int q = y * bw + x;
            if (region[q] < 0 && in[q] == in[p]) region[q] = id, todo.push_back(q);
          }
      }
    }
    std::vector<int> chainsOf(size.size(), 0);
    for (const OutlineChain& chain : Trace(*mask)) {
      auto at = [&](const OutlinePoint& p) { return (p.y / 8 + 1) * bw + p.x / 8 + 1; };
      const int id = region[at(chain[0])];
      ASSERT_NE(id, 0) << "mask " << n;
      ++chainsOf[id];
      std::vector<bool> passed(in.size(), false);
      std::set<std::pair<int, int>> steps;  // a step taken twice would be a second lap
      for (size_t i = 0; i < chain.size(); ++i) {
        ASSERT_EQ(region[at(chain[i])], id) << "mask " << n;
        passed[at(chain[i])] = true;
        if (i + 1 < chain.size()) {
          EXPECT_TRUE(steps.insert({at(chain[i]), at(chain[i + 1])}).second) << "mask " << n;
        }
      }
      // An island's chain passes each of its pixels beside the background round the mask. (A
      // hole's chain may cut a corner of the background diagonally.)
      for (int p = 0; p < bw * bh; ++p) {
        if (region[p] != id || !in[p]) continue;
        for (const int q : {p - 1, p + 1, p - bw, p + bw}) {
          if (region[q] == 0) {
            EXPECT_TRUE(passed[p]) << "mask " << n << " pixel " << p % bw - 1 << "," << p / bw - 1;
          }
        }
      }
    }
    for (size_t id = 1; id < size.size(); ++id) {
      EXPECT_LE(chainsOf[id], 1) << "mask " << n;
      // Boundaries of at most four steps are dropped: a region of five in a plus has four.
      if (size[id] >= 9) {
        EXPECT_EQ(chainsOf[id], 1) << "mask " << n << " region of " << size[id];
      } else if (size[id] <= 2) {
        EXPECT_EQ(chainsOf[id], 0) << "mask " << n;
      }
    }
    if (HasFailure()) return;
  }
}
