// The straight-edge boolean pipeline against the general one, called side by side on the same
// operands: equal covered areas, the area identities, the covered side at sampled points, the
// result's form, and equal contour counts where the shapes leave no room for a choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "libs/pathengine/PgBoolean.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgPolygonBoolean.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgGridSampling.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

using pgtest::AddPolygon;
using pgtest::AddRect;
using pgtest::ContourArea;
using pgtest::Perimeter;
using pgtest::Pt;
using pgtest::SignedArea;

enum class Kind { kUnion, kIntersect, kBOutsideA };
constexpr Kind kKinds[] = {Kind::kUnion, Kind::kIntersect, Kind::kBOutsideA};

// Two triangles whose crossings fall between grid steps.
void AddCrossingTriangles(PgPath* a, PgPath* b) {
  AddPolygon(a, {{0.3, 0.1}, {10.7, 0.2}, {5.1, 9.3}});
  AddPolygon(b, {{0.1, 6.1}, {10.3, 6.7}, {5.3, -2.9}});
}

PgPath* RunPolygon(const PgPath* a, const PgPath* b, Kind kind) {
  return PgPolygonBoolean(a, b, kind == Kind::kIntersect ? PG_OP_INTERSECT : PG_OP_UNION, kind == Kind::kBOutsideA);
}

PgPath* RunGeneral(const PgPath* a, const PgPath* b, Kind kind) {
  return PgCombineGeneral(a, b, kind == Kind::kIntersect ? PG_OP_INTERSECT : PG_OP_UNION, kPgDropCoincident,
                          kind == Kind::kBOutsideA);
}

// An operand as contours of points, with its fill rule; written into engine paths as needed.
struct Shape {
  std::vector<std::vector<Pt>> contours;
  bool nonZero = true;
  bool open = false;  // the contours are left open

  PgPath* Make() const {
    PgPath* path = PgNewPath();
    for (const auto& c : contours) {
      if (open) {
        PgMoveTo(path, static_cast<float>(c[0].x), static_cast<float>(c[0].y));
        for (size_t i = 1; i < c.size(); ++i) PgLineTo(path, static_cast<float>(c[i].x), static_cast<float>(c[i].y));
      } else {
        AddPolygon(path, c);
      }
    }
    PgSetFillRule(path, nonZero ? 1 : 0);
    return path;
  }
};

// The operand's winding at a point, counted in double precision from the floats the path holds,
// and its distance from the nearest edge.
int WindingOf(const Shape& shape, double x, double y, double& nearest) {
  int w = 0;
  if (shape.open) return 0;
  for (const auto& c : shape.contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      Pt p{static_cast<float>(c[i].x), static_cast<float>(c[i].y)};
      Pt q{static_cast<float>(c[(i + 1) % c.size()].x), static_cast<float>(c[(i + 1) % c.size()].y)};
      double dx = q.x - p.x, dy = q.y - p.y, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? std::clamp(((x - p.x) * dx + (y - p.y) * dy) / len2, 0.0, 1.0) : 0;
      nearest = std::min(nearest, std::hypot(x - (p.x + t * dx), y - (p.y + t * dy)));
      if ((p.y <= y) != (q.y <= y)) {
        double cross = p.x + (y - p.y) * dx / dy;
        if (cross > x) w += q.y > p.y ? 1 : -1;
      }
    }
  }
  return w;
}

bool Covers(const Shape& shape, int w) { return shape.nonZero ? w != 0 : (std::abs(w) % 2) == 1; }

bool Expected(Kind kind, bool inA, bool inB) {
  switch (kind) {
    case Kind::kUnion: return inA || inB;
    case Kind::kIntersect: return inA && inB;
    case Kind::kBOutsideA: return inB && !inA;
  }
  return false;
}

// Every contour closed and made of lines of some length; the form of every boolean result
// otherwise (keys, one outer boundary per key, nothing crossing).
void ExpectPolygonForm(const PgPath* path) {
  pgtest::ExpectNormalized(path);
  for (const PgContour* c = path->contours; c; c = c->next) {
    EXPECT_GE(c->segmentCount, 4);
    PgPoint from = PgContourStart(c);
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      EXPECT_TRUE(PgIsStraight(from, s));
      EXPECT_NE(from, s->end);
      from = s->end;
    }
  }
}

double Extent(const Shape& a, const Shape& b) {
  double extent = 0;
  for (const Shape* s : {&a, &b}) {
    for (const auto& c : s->contours) {
      for (const Pt& p : c) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    }
  }
  return extent;
}

// The operand as text, for failure messages.
std::string Describe(const Shape& shape) {
  std::string text = shape.nonZero ? "non-zero" : "even-odd";
  if (shape.open) text += " open";
  for (const auto& c : shape.contours) {
    text += " |";
    for (const Pt& p : c) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return text;
}

struct Outcome {
  int contours[3] = {0, 0, 0};
  int generalContours[3] = {0, 0, 0};
  int refused = 0;       // operations the general pipeline refused
  int generalWrong = 0;  // and those where it lost or gained area
};

// The covered area of the operation measured row by row from the operands' own points.
double ReferenceArea(const Shape& a, const Shape& b, Kind kind) {
  auto sample = [](const Shape& shape) {
    pgtest::SampledShape sampled{{}, shape.nonZero};
    if (shape.open) return sampled;
    for (const auto& c : shape.contours) {
      pgtest::Polyline line;
      for (const Pt& p : c) line.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
      sampled.contours.push_back(line);
    }
    return sampled;
  };
  const double extent = Extent(a, b) + 1;
  return pgtest::CombinedGridArea(sample(a), sample(b), [&](bool inA, bool inB) { return Expected(kind, inA, inB); },
                                  -extent, extent, extent / 4000);
}

// Runs the three operations (both ways unless `general` is false: the general pipeline is slow in
// a debug build) and checks what must hold whatever the shapes; the contour counts of each side
// are handed back for callers whose shapes fix them.
Outcome Compare(const Shape& a, const Shape& b, std::mt19937& rng, int samples = 12, bool general = true) {
  Outcome outcome;
  SCOPED_TRACE("a: " + Describe(a) + "\nb: " + Describe(b));
  StPgEngineCall call;
  const PgPath* pa = a.Make();
  const PgPath* pb = b.Make();
  PgPath* na = PgPolygonBoolean(pa, nullptr, PG_OP_UNION, false);
  PgPath* nb = PgPolygonBoolean(pb, nullptr, PG_OP_UNION, false);
  const double areaA = SignedArea(na), areaB = SignedArea(nb);
  const double tolerance = 3 * kPgEps * (Perimeter(na) + Perimeter(nb)) + 1e-9;
  PgPath* results[3];
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Kind kind = kKinds[k];
    PgPath* mine = RunPolygon(pa, pb, kind);
    results[k] = mine;
    // The general pipeline refuses some tangles it cannot resolve (or runs out of room on
    // them); nothing is compared with it then.
    PgPath* other = nullptr;
    bool refused = !general;
    try {
      if (general) other = RunGeneral(pa, pb, kind);
    } catch (const PgEngineError&) {
      refused = true;
      outcome.refused += 1;
    }
    // Null when neither operand covers anything; the general pipeline may also find that of
    // operands no wider than its tolerance, which are slivers here.
    if (!refused && !mine) {
      EXPECT_EQ(other, nullptr);
    }
    if (!mine) continue;
    if (!refused && !other) {
      EXPECT_LE(std::fabs(SignedArea(mine)), tolerance);
    }
    ExpectPolygonForm(mine);
    outcome.contours[k] = mine->contourCount;
    if (refused) continue;
    const double area = SignedArea(mine);
    if (std::fabs(area - SignedArea(other)) > tolerance) {
      // The general pipeline can go wrong on tangles (its checks bound the area, they do not
      // measure it): an independent measure decides, and this pipeline must match it.
      const double reference = ReferenceArea(a, b, kind);
      EXPECT_NEAR(area, reference, tolerance) << "general " << SignedArea(other);
      EXPECT_GT(std::fabs(SignedArea(other) - reference), tolerance);
      outcome.generalWrong += 1;
    }
    outcome.generalContours[k] = other ? other->contourCount : 0;
  }
  if (results[0] && results[1] && results[2]) {
    EXPECT_NEAR(SignedArea(results[0]) + SignedArea(results[1]), areaA + areaB, tolerance);
    EXPECT_NEAR(SignedArea(results[2]), areaB - SignedArea(results[1]), tolerance);
  }
  // Points clear of every edge: each result covers them exactly where the operands say.
  const double extent = Extent(a, b) + 1;
  std::uniform_real_distribution<double> u(-extent, extent);
  for (int n = 0, tries = 0; n < samples && tries < 50 * samples; ++tries) {
    const double x = static_cast<float>(u(rng)), y = static_cast<float>(u(rng));
    double nearest = 1e30;
    const bool inA = Covers(a, WindingOf(a, x, y, nearest));
    const bool inB = Covers(b, WindingOf(b, x, y, nearest));
    if (nearest < 0.05) continue;
    ++n;
    for (int k = 0; k < 3; ++k) {
      if (!results[k]) continue;
      const int16_t w = PgPathWinding(results[k], static_cast<float>(x), static_cast<float>(y));
      EXPECT_EQ(w, Expected(kKinds[k], inA, inB) ? 1 : 0) << "at " << x << ", " << y << " op " << k;
    }
  }
  return outcome;
}

std::vector<Pt> RandomPoints(std::mt19937& rng, int n, double size, bool grid) {
  std::uniform_real_distribution<double> u(0, size);
  std::vector<Pt> points;
  for (int i = 0; i < n; ++i) {
    Pt p{u(rng), u(rng)};
    if (grid) p = Pt{std::round(p.x), std::round(p.y)};
    points.push_back(p);
  }
  return points;
}

// A simple polygon: n points around a centre at random radii, either way round.
std::vector<Pt> Star(std::mt19937& rng, int n, Pt centre, double radius) {
  std::uniform_real_distribution<double> r(0.3 * radius, radius), jitter(-0.3, 0.3);
  std::vector<Pt> points;
  for (int i = 0; i < n; ++i) {
    double angle = 2 * M_PI * (i + jitter(rng)) / n, rho = r(rng);
    points.push_back({centre.x + rho * std::cos(angle), centre.y + rho * std::sin(angle)});
  }
  if (rng() % 2) std::reverse(points.begin(), points.end());
  return points;
}

// One random operand of the mixed series: self-crossing polygons, lattice polygons with shared
// vertices and collinear edges, rectangles with holes, spikes, and several contours at once.
Shape RandomShape(std::mt19937& rng, int round) {
  Shape shape;
  shape.nonZero = rng() % 3 != 0;
  const bool grid = round % 2 == 0;
  const double size = grid ? 10 : 100;
  switch (rng() % 5) {
    case 0:
      shape.contours.push_back(RandomPoints(rng, 3 + static_cast<int>(rng() % 8), size, grid));
      break;
    case 1: {
      // A rectangle with a rectangular hole, the hole running the other way (or the same way).
      auto v = RandomPoints(rng, 4, size, grid);
      double x0 = std::min(v[0].x, v[1].x), x1 = std::max(v[0].x, v[1].x) + 2;
      double y0 = std::min(v[0].y, v[1].y), y1 = std::max(v[0].y, v[1].y) + 2;
      shape.contours.push_back({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
      double hx = (x0 + x1) / 2, hy = (y0 + y1) / 2, hw = (x1 - x0) / 4, hh = (y1 - y0) / 4;
      if (grid) hx = std::round(hx), hy = std::round(hy), hw = std::max(1.0, std::round(hw)), hh = std::max(1.0, std::round(hh));
      std::vector<Pt> hole{{hx - hw, hy - hh}, {hx + hw, hy - hh}, {hx + hw, hy + hh}, {hx - hw, hy + hh}};
      if (rng() % 4 == 0) std::reverse(hole.begin(), hole.end());
      shape.contours.push_back(hole);
      break;
    }
    case 2: {
      // A polygon with a spike: out to a point and straight back.
      auto points = RandomPoints(rng, 3 + static_cast<int>(rng() % 5), size, grid);
      auto tip = RandomPoints(rng, 1, size, grid)[0];
      size_t at = rng() % points.size();
      points.insert(points.begin() + static_cast<long>(at) + 1, {tip, points[at]});
      shape.contours.push_back(points);
      break;
    }
    case 3:
      for (int k = 0; k < 3; ++k) shape.contours.push_back(RandomPoints(rng, 3 + static_cast<int>(rng() % 3), size, grid));
      break;
    default:
      for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) {
        auto v = RandomPoints(rng, 2, size, grid);
        double x0 = std::min(v[0].x, v[1].x), y0 = std::min(v[0].y, v[1].y);
        double x1 = std::max(v[0].x, v[1].x) + 1, y1 = std::max(v[0].y, v[1].y) + 1;
        if (rng() % 2) shape.contours.push_back({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
        else shape.contours.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
      }
      break;
  }
  return shape;
}

// The number of operations the general pipeline refused. Every `generalEvery`-th round is
// compared with the general pipeline; all of them go through their own checks.
int RunMixedSeries(uint32_t seed, int rounds, int generalEvery) {
  std::mt19937 rng(seed);
  int refused = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    Shape a = RandomShape(rng, round);
    Shape b;
    switch (round % 10) {
      case 0: b = a; break;  // coincident
      case 1:                // coincident, running the other way from another start
        b = a;
        for (auto& c : b.contours) {
          std::reverse(c.begin(), c.end());
          std::rotate(c.begin(), c.begin() + 1, c.end());
        }
        break;
      case 2: break;  // empty
      case 3:         // open contours only: no part in the result
        b = RandomShape(rng, round);
        b.open = true;
        break;
      default: b = RandomShape(rng, round); break;
    }
    refused += Compare(a, b, rng, 12, round % generalEvery == 0).refused;
    if (::testing::Test::HasFailure()) break;
  }
  return refused;
}

}  // namespace

TEST(PgPolygonBooleanTest, AgreesWithTheGeneralPipelineOnMixedShapes) {
  // A few refusals are the general pipeline's; many would leave little compared.
  EXPECT_LT(RunMixedSeries(11, 1500, 2), 10);
}

// Hours-long runs with other seeds: --gtest_also_run_disabled_tests.
TEST(PgPolygonBooleanTest, DISABLED_AgreesWithTheGeneralPipelineOnMixedShapesSoak) {
  for (uint32_t seed = 100; seed < 140; ++seed) {
    SCOPED_TRACE(seed);
    RunMixedSeries(seed, 5000, 1);
    if (HasFailure()) return;
  }
}

TEST(PgPolygonBooleanTest, SimpleShapesInGeneralPositionGiveTheSameContours) {
  // Two simple polygons at random float positions: no vertex touches another edge, so both
  // pipelines must find the same regions and holes.
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> offset(-40, 40);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Shape a, b;
    a.contours.push_back(Star(rng, 3 + round % 12, {0, 0}, 50));
    b.contours.push_back(Star(rng, 3 + round % 9, {offset(rng), offset(rng)}, 50));
    Outcome outcome = Compare(a, b, rng, 6);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(outcome.contours[k], outcome.generalContours[k]) << "op " << k;
    if (HasFailure()) return;
  }
}

TEST(PgPolygonBooleanTest, KeepsInputPointsAndPutsCrossingsOnTheGrid) {
  // Two triangles whose crossings fall between grid steps; every corner of the result is an
  // input point as the caller wrote it or a crossing on the 0.005 grid, the same as the general
  // pipeline's, and the union runs the engine's positive way.
  StPgEngineCall call;
  PgPath* a = PgNewPath();
  PgPath* b = PgNewPath();
  AddCrossingTriangles(a, b);
  for (Kind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    PgPath* mine = RunPolygon(a, b, kind);
    PgPath* general = RunGeneral(a, b, kind);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(general, nullptr);
    auto corners = [](const PgPath* p) {
      std::vector<std::pair<float, float>> list;
      for (const PgContour* c = p->contours; c; c = c->next) {
        for (const PgSegment* s = c->first->next; s; s = s->next) list.push_back({s->end.x, s->end.y});
      }
      std::sort(list.begin(), list.end());
      return list;
    };
    EXPECT_EQ(corners(mine), corners(general));
    EXPECT_EQ(mine->contourCount, general->contourCount);
    for (const PgContour* c = mine->contours; c; c = c->next) EXPECT_GT(ContourArea(c), 0);
  }
}

TEST(PgPolygonBooleanTest, StripLessRectanglesSharingSides) {
  // Rectangles alternately on the two long sides of a strip, each sharing a stretch of its sides
  // with the strip and with both neighbours: one contour in the shape of a meander.
  for (int k : {1, 2, 12, 50}) {
    SCOPED_TRACE(k);
    StPgEngineCall call;
    PgPath* strip = PgNewPath();
    PgPath* rects = PgNewPath();
    AddRect(strip, 0, 0, 20.0 * k, 100);
    for (int i = 0; i < k; ++i) {
      double x = 20.0 * i;
      if (i % 2) AddRect(rects, x, 40, x + 20, 100);
      else AddRect(rects, x, 0, x + 20, 60);
    }
    PgPath* mine = RunPolygon(rects, strip, Kind::kBOutsideA);
    PgPath* general = RunGeneral(rects, strip, Kind::kBOutsideA);
    ASSERT_NE(mine, nullptr);
    ExpectPolygonForm(mine);
    EXPECT_NEAR(SignedArea(mine), 20.0 * k * 100 - 20.0 * k * 60, 1e-3);
    EXPECT_NEAR(SignedArea(mine), SignedArea(general), 1e-3);
    EXPECT_EQ(mine->contourCount, general->contourCount);
  }
}

TEST(PgPolygonBooleanTest, CombAcrossAStrip) {
  // Teeth crossing a strip from side to side, slanted so that no crossing falls on the grid: the
  // strip's long sides are cut at every tooth, many times over.
  Shape strip, teeth;
  strip.contours.push_back({{0, 0}, {0, 10}, {301, 10}, {301, 0}});
  for (int i = 0; i < 60; ++i) {
    const double x = 5.0 * i + 1.1;
    teeth.contours.push_back({{x, -3.3}, {x + 0.7, 13.1}, {x + 2.9, 13.3}, {x + 2.1, -3.1}});
  }
  std::mt19937 rng(14);
  Outcome outcome = Compare(teeth, strip, rng, 100);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(outcome.contours[k], outcome.generalContours[k]) << "op " << k;
  EXPECT_EQ(outcome.contours[2], 61);  // the strip less the teeth
  EXPECT_EQ(outcome.refused, 0);
}

TEST(PgPolygonBooleanTest, NestedOperandsAndResultsAsOperands) {
  // Shapes inside each other's holes, where no edge meets another: the regions are found from
  // the face around each, and a result fed back in is read as the region it is.
  StPgEngineCall call;
  PgPath* a = PgNewPath();
  PgPath* b = PgNewPath();
  AddRect(a, 0, 0, 100, 100);
  AddRect(a, 10, 10, 90, 90, false);  // hole
  AddRect(a, 30, 30, 70, 70);         // island in the hole
  AddRect(b, 20, 20, 80, 80);
  AddRect(b, 40, 40, 60, 60, false);
  struct Case {
    Kind kind;
    double area;
    int contours;
  } cases[] = {
      {Kind::kUnion, 100 * 100 - 80 * 80 + 60 * 60, 3},
      {Kind::kIntersect, 40 * 40 - 20 * 20, 2},
      {Kind::kBOutsideA, 60 * 60 - 40 * 40, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    PgPath* mine = RunPolygon(a, b, c.kind);
    ExpectPolygonForm(mine);
    EXPECT_NEAR(SignedArea(mine), c.area, 1e-6);
    EXPECT_EQ(mine->contourCount, c.contours);
    EXPECT_EQ(mine->contourCount, RunGeneral(a, b, c.kind)->contourCount);
    // Fed back in: the union with itself is itself.
    PgPath* again = RunPolygon(mine, mine, Kind::kUnion);
    EXPECT_NEAR(SignedArea(again), c.area, 1e-6);
    EXPECT_EQ(again->contourCount, c.contours);
  }
}

TEST(PgPolygonBooleanTest, ManySeparateShapesFindTheFaceAroundThem) {
  // Rings on a grid with islands in their holes and squares across some rings: many components,
  // each of which must learn what surrounds it from the edge to its left.
  Shape a, b;
  auto square = [](double x, double y, double w, bool positive) {
    std::vector<Pt> s{{x, y}, {x, y + w}, {x + w, y + w}, {x + w, y}};
    if (!positive) std::reverse(s.begin(), s.end());
    return s;
  };
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      const double x = 20.0 * i, y = 20.0 * j + 0.5 * i;
      a.contours.push_back(square(x, y, 12, true));
      a.contours.push_back(square(x + 2, y + 2, 8, false));
      b.contours.push_back(square(x + 4.25, y + 4.5, 3, (i + j) % 2 == 0));
      if ((i * 3 + j) % 5 == 0) b.contours.push_back(square(x + 9, y - 1.5, 5, true));
    }
  }
  std::mt19937 rng(13);
  Outcome outcome = Compare(a, b, rng, 200);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(outcome.contours[k], outcome.generalContours[k]) << "op " << k;
  EXPECT_EQ(outcome.refused, 0);
}

TEST(PgPolygonBooleanTest, EmptyAndOpenOperands) {
  StPgEngineCall call;
  EXPECT_EQ(PgPolygonBoolean(nullptr, nullptr, PG_OP_UNION, false), nullptr);
  PgPath* open = PgNewPath();
  PgMoveTo(open, 0, 0);
  PgLineTo(open, 10, 0);
  PgLineTo(open, 10, 10);
  EXPECT_EQ(PgPolygonBoolean(open, nullptr, PG_OP_UNION, false), nullptr);
  PgPath* square = PgNewPath();
  AddRect(square, 0, 0, 10, 10);
  // A closed operand and nothing covered: an empty normalised path, not null.
  PgPath* none = PgPolygonBoolean(square, open, PG_OP_INTERSECT, false);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->contourCount, 0);
  EXPECT_EQ(none->normalized, 1);
  PgPath* inside = PgPolygonBoolean(square, square, PG_OP_UNION, true);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->contourCount, 0);
}

TEST(PgPolygonBooleanTest, TheEngineHandsStraightOperandsToThePolygonPipeline) {
  // Only lines: PgIsPolygonPath; one curve anywhere sends both to the general pipeline.
  PgPathPtr lines = pgtest::Rect(0, 0, 10, 10);
  PgPathPtr curved = pgtest::Circle(5, 5, 5);
  EXPECT_TRUE(PgIsPolygonPath(lines.get()));
  EXPECT_TRUE(PgIsPolygonPath(nullptr));
  EXPECT_FALSE(PgIsPolygonPath(curved.get()));
  // A curve whose controls sit on its ends is a line.
  PgPathPtr flat = PgCreatePath();
  PgMoveTo(flat.get(), 0, 0);
  PgCurveTo(flat.get(), 0, 0, 10, 0, 10, 0);
  PgLineTo(flat.get(), 5, 5);
  PgClosePath(flat.get());
  EXPECT_TRUE(PgIsPolygonPath(flat.get()));
}

namespace {

// Every corner of every contour, sorted: results compared without regard to contour order.
std::vector<std::pair<float, float>> SortedCorners(const PgPath* p) {
  std::vector<std::pair<float, float>> list;
  for (const PgContour* c = p ? p->contours : nullptr; c; c = c->next) {
    for (const PgSegment* s = c->first->next; s; s = s->next) list.push_back({s->end.x, s->end.y});
  }
  std::sort(list.begin(), list.end());
  return list;
}

bool inNestedBoolean = false;
int nestedBooleans = 0;
double nestedArea = 0;

// A cancel callback that runs a boolean of its own each time it is asked.
uint8_t RunBooleanWhenAsked() {
  if (inNestedBoolean) return 0;
  inNestedBoolean = true;
  PgPathPtr a = pgtest::Rect(0, 0, 4, 4);
  PgPathPtr b = pgtest::Rect(2, 2, 6, 6);
  PgPathPtr both = PgUnion(a.get(), b.get());
  nestedArea = SignedArea(both.get());
  nestedBooleans += 1;
  inNestedBoolean = false;
  return 0;
}

}  // namespace

TEST(PgPolygonBooleanTest, ABooleanRunFromTheCancelCallbackLeavesTheRunningOneAlone) {
  PgPathPtr a = pgtest::Polygon({{0.3, 0.1}, {10.7, 0.2}, {5.1, 9.3}});
  PgPathPtr b = pgtest::Polygon({{0.1, 6.1}, {10.3, 6.7}, {5.3, -2.9}});
  pgtest::AddPolygon(b.get(), {{20, 0}, {20, 5}, {25, 5}, {25, 0}});
  PgPathPtr alone = PgUnion(a.get(), b.get());
  ASSERT_NE(alone, nullptr);
  PgSetCancelCallback(RunBooleanWhenAsked);
  PgEnableCancel(1);
  PgPathPtr nested = PgUnion(a.get(), b.get());
  PgEnableCancel(0);
  PgSetCancelCallback(nullptr);
  EXPECT_GT(nestedBooleans, 0);
  EXPECT_NEAR(nestedArea, 28, 1e-6);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(SortedCorners(nested.get()), SortedCorners(alone.get()));
  EXPECT_EQ(nested->contourCount, alone->contourCount);
}

TEST(PgPolygonBooleanTest, CoordinatesBeyondTheExactGridGoTheGeneralWay) {
  // Called inside the engine without its scaling, a far point would make the integer grid
  // coarser than the tolerance where the triangles cross; an infinite one has no grid point.
  StPgEngineCall call;
  PgPath* a = PgNewPath();
  PgPath* b = PgNewPath();
  AddCrossingTriangles(a, b);
  AddRect(b, 3e9, 3e9, 3.1e9, 3.1e9);
  EXPECT_TRUE(PgIsPolygonPath(a));
  EXPECT_FALSE(PgIsPolygonPath(b));
  for (Kind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    PgPath* engine = kind == Kind::kBOutsideA ? PgSubtractNormalized(a, b, kPgDropCoincident)
                                              : PgCombineNormalized(a, b, kind == Kind::kIntersect ? PG_OP_INTERSECT : PG_OP_UNION, kPgDropCoincident);
    PgPath* general = RunGeneral(a, b, kind);
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(SortedCorners(engine), SortedCorners(general));
  }
  PgPath* infinite = PgNewPath();
  AddRect(infinite, 0, 0, 1, 1);
  PgSegment* corner = infinite->contours->first->next->next;
  corner->end.x = corner->c1.x = corner->c2.x = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(PgIsPolygonPath(infinite));
}

TEST(PgPolygonBooleanTest, HandCasesGiveTheirExactContours) {
  // Each contour from its lowest corner (x, then y), covered side on the right, by order key.
  using Contours = std::vector<std::vector<std::pair<float, float>>>;
  auto contoursOf = [](const PgPath* p) {
    Contours list;
    for (const PgContour* c = p->contours; c; c = c->next) {
      list.push_back({{c->first->end.x, c->first->end.y}});
      for (const PgSegment* s = c->first->next; s; s = s->next) list.back().push_back({s->end.x, s->end.y});
    }
    return list;
  };
  const std::vector<Pt> square{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  struct Case {
    const char* name;
    std::vector<Pt> a, b;
    Kind kind;
    Contours expected;
    std::vector<int32_t> keys;
  } cases[] = {
      {"overlap union", square, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}, Kind::kUnion,
       {{{0, 0}, {0, 4}, {2, 4}, {2, 6}, {6, 6}, {6, 2}, {4, 2}, {4, 0}, {0, 0}}}, {1}},
      {"overlap intersection", square, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}, Kind::kIntersect,
       {{{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}}}, {1}},
      {"overlap b outside a", square, {{6, 6}, {6, 2}, {2, 2}, {2, 6}}, Kind::kBOutsideA,
       {{{2, 4}, {2, 6}, {6, 6}, {6, 2}, {4, 2}, {4, 4}, {2, 4}}}, {1}},
      {"abutting union", square, {{4, 0}, {4, 4}, {8, 4}, {8, 0}}, Kind::kUnion,
       {{{0, 0}, {0, 4}, {4, 4}, {8, 4}, {8, 0}, {4, 0}, {0, 0}}}, {1}},
      {"abutting intersection", square, {{4, 0}, {4, 4}, {8, 4}, {8, 0}}, Kind::kIntersect, {}, {}},
      {"cross b outside a", {{0, 2}, {0, 4}, {6, 4}, {6, 2}}, {{2, 0}, {2, 6}, {4, 6}, {4, 0}}, Kind::kBOutsideA,
       {{{2, 0}, {2, 2}, {4, 2}, {4, 0}, {2, 0}}, {{2, 4}, {2, 6}, {4, 6}, {4, 4}, {2, 4}}}, {1, 2}},
      {"hole", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{8, 2}, {8, 8}, {2, 8}, {2, 2}}, Kind::kUnion,
       {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, {1}},
      {"b inside a, outside", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{2, 2}, {2, 8}, {8, 8}, {8, 2}},
       Kind::kBOutsideA, {}, {}},
      {"a inside b, outside", {{2, 2}, {2, 8}, {8, 8}, {8, 2}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
       Kind::kBOutsideA,
       {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StPgEngineCall call;
    PgPath* a = PgNewPath();
    PgPath* b = PgNewPath();
    AddPolygon(a, c.a);
    AddPolygon(b, c.b);
    PgPath* result = RunPolygon(a, b, c.kind);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(contoursOf(result), c.expected);
    // Separate regions under keys 1, 2, ...; a hole under its outer boundary's.
    std::vector<int32_t> keys;
    for (const PgContour* k = result->contours; k; k = k->next) keys.push_back(k->orderKey);
    EXPECT_EQ(keys, c.keys);
  }
}
