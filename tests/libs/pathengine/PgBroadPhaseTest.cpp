// The broad phase of the booleans (sorted ring pairs, slot trees over ring edges, matched contour
// vertices) must give exactly the result of visiting every pair: the same contours, point for
// point, or the same engine error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgRelation.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

struct Outcome {
  int32_t error = 0;
  std::vector<float> points;  // per contour: order key, segment count, start, then c1, c2, end
};

Outcome Capture(const std::function<PgPathPtr()>& run) {
  Outcome out;
  try {
    PgPathPtr r = run();
    for (const PgContour* c = r ? r->contours : nullptr; c; c = c->next) {
      out.points.push_back(static_cast<float>(c->orderKey));
      out.points.push_back(static_cast<float>(c->segmentCount));
      PgPoint start = PgContourStart(c);
      out.points.insert(out.points.end(), {start.x, start.y});
      for (const PgSegment* s = c->first->next; s; s = s->next) {
        out.points.insert(out.points.end(), {s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y});
      }
    }
  } catch (const PgEngineError& e) {
    out.error = e.Code();
  }
  return out;
}

struct BroadPhaseOff {
  BroadPhaseOff() { PgSetBroadPhase(false); }
  ~BroadPhaseOff() { PgSetBroadPhase(true); }
};

// Runs the operation with and without the broad phase; both must agree bit for bit.
void ExpectSameWithAllPairs(const std::string& what, const std::function<PgPathPtr()>& run) {
  Outcome fast = Capture(run);
  Outcome reference;
  {
    BroadPhaseOff off;
    reference = Capture(run);
  }
  EXPECT_EQ(fast.error, reference.error) << what;
  EXPECT_TRUE(fast.points == reference.points) << what << ": results differ (" << fast.points.size() << " vs "
                                               << reference.points.size() << " values)";
}

void ExpectAllOpsSame(const std::string& what, const PgPath* a, const PgPath* b) {
  ExpectSameWithAllPairs(what + " union", [&] { return PgUnion(a, b); });
  ExpectSameWithAllPairs(what + " intersect", [&] { return PgIntersect(a, b); });
  ExpectSameWithAllPairs(what + " subtract", [&] { return PgSubtract(a, b); });
  ExpectSameWithAllPairs(what + " normalize", [&] { return PgNormalize(a); });
}

TEST(PgBroadPhaseTest, ManySegmentShapesMatchAllPairs) {
  for (int n : {64, 700}) {
    for (bool lines : {false, true}) {
      PgPathPtr a = WavyRing(0, 0, 100, 0.12, 3, n, lines);
      PgPathPtr b = WavyRing(9, 5, 100, 0.12, 4, n, lines);
      ExpectAllOpsSame("wavy " + std::to_string(n) + (lines ? " lines" : " curves"), a.get(), b.get());
    }
  }
  // A ring that runs around many times crosses itself everywhere: the self pairs of one ring.
  PgPathPtr coil = WavyRing(0, 0, 50, 0.6, 7, 300);
  PgPathPtr turns = PgCreatePath();
  for (int k = 0; k < 3; ++k) {
    PgPathPtr w = WavyRing(k * 3.0, 0, 50 + k, 0.4, 5 + k, 200);
    PgPathPtr merged = PgUnion(turns.get(), w.get());
    turns = std::move(merged);
  }
  ExpectAllOpsSame("coil", coil.get(), turns.get());
}

TEST(PgBroadPhaseTest, LaterIntersectionPassesMatchAllPairs) {
  // Rings of very different segment lengths crossing at shallow angles: the first intersection
  // pass moves vertices, and the pairs that a move touched must be tested again in the next one
  // (the pairs it did not touch are skipped there).
  PgPathPtr fine = WavyRing(0, 0, 100, 0.12, 3, 1024);
  PgPathPtr coarse = WavyRing(-14.623232542394057, -5.5260777170227868, 107.88619728242534, 0.23720487431260684, 5,
                              107, false, false);
  ExpectSameWithAllPairs("fine and coarse rings, union", [&] { return PgUnion(fine.get(), coarse.get()); });
  for (int n : {40, 96}) {
    PgPathPtr a = WavyRing(3, -2, 90, 0.2, 6, n, false, false);
    PgPathPtr b = WavyRing(0, 0, 100, 0.12, 3, 5 * n, n == 40);
    ExpectAllOpsSame("rings of " + std::to_string(n) + " and " + std::to_string(5 * n), a.get(), b.get());
  }
}

TEST(PgBroadPhaseTest, ManyContoursMatchAllPairs) {
  // Circles overlapping their neighbours, rectangles sharing edges with a strip and each other,
  // and a grid of touching squares (vertices shared by four contours).
  PgPathPtr circles = PgCreatePath();
  for (int i = 0; i < 36; ++i) AddCircle(circles.get(), 30.0 * (i % 6), 30.0 * (i / 6), 25, 4 + i % 3);
  PgPathPtr strip = Rect(0, 0, 1000, 100);
  PgPathPtr rects = PgCreatePath();
  for (int i = 0; i < 50; ++i) {
    double x = 20.0 * i;
    if (i % 2) AddRect(rects.get(), x, 40, x + 20, 100);
    else AddRect(rects.get(), x, 0, x + 20, 60);
  }
  PgPathPtr squares = PgCreatePath();
  for (int i = 0; i < 64; ++i) {
    if ((i + i / 8) % 2 == 0) AddRect(squares.get(), 10.0 * (i % 8), 10.0 * (i / 8), 10.0 * (i % 8) + 10, 10.0 * (i / 8) + 10);
  }
  ExpectSameWithAllPairs("circles self union", [&] { return PgSelfUnion(circles.get()); });
  ExpectAllOpsSame("strip and rectangles", rects.get(), strip.get());
  ExpectAllOpsSame("checkerboard and circles", squares.get(), circles.get());
  ExpectSameWithAllPairs("checkerboard self union", [&] { return PgSelfUnion(squares.get()); });
  // Small rings along a long one listed after them: the long ring is the inner ring of every
  // pair, indexed once for the pass and kept up to date while the small rings split it.
  PgPathPtr beads = PgCreatePath();
  for (int i = 0; i < 40; ++i) {
    double a = 2 * M_PI * i / 40;
    AddCircle(beads.get(), 100 * std::cos(a), 100 * std::sin(a), 6 + i % 3, 4 + i % 3, i % 2 == 0);
  }
  PgPathPtr ring = WavyRing(0, 0, 100, 0.05, 7, 600);
  PgPathPtr string = PgCreatePath();
  for (const PgPath* p : {beads.get(), ring.get()}) {
    for (const PgContour* c = p->contours; c; c = c->next) {
      PgPoint start = PgContourStart(c);
      PgMoveTo(string.get(), start.x, start.y);
      for (const PgSegment* g = c->first->next; g; g = g->next) PgCurveTo(string.get(), g->c1.x, g->c1.y, g->c2.x, g->c2.y, g->end.x, g->end.y);
      PgClosePath(string.get());
    }
  }
  ExpectSameWithAllPairs("beads on a ring, self union", [&] { return PgSelfUnion(string.get()); });
  ExpectAllOpsSame("beads and a ring", beads.get(), ring.get());
}

// Depths and directions that orienting by nesting gives a copy of the path.
std::vector<int> Nesting(const PgPath* source) {
  PgPathPtr path = PgDuplicatePath(source);
  PgOrientPathByNesting(path.get());
  std::vector<int> out;
  for (const PgContour* c = path->contours; c; c = c->next) out.insert(out.end(), {c->depth, c->reversed});
  return out;
}

TEST(PgBroadPhaseTest, ContainmentTreesMatchAllPairs) {
  // Hundreds of contours in a shuffled order: squares apart, squares with holes, rings inside
  // rings (a contour that arrives after the ones it holds restructures the tree), touching
  // neighbours. The trees decide which contours are kept, reversed and grouped.
  std::mt19937 rng(3);
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < 120; ++i) {
    double x = 10.0 * (i % 12), y = 10.0 * (i / 12);
    boxes.push_back({x, y, x + 8, y + 8});
    if (i % 3 == 0) boxes.push_back({x + 2, y + 2, x + 6, y + 6});
    if (i % 6 == 0) boxes.push_back({x + 3, y + 3, x + 5, y + 5});
    if (i % 5 == 0) boxes.push_back({x + 8, y, x + 10, y + 8});  // touches the next square
  }
  for (int k = 0; k < 6; ++k) boxes.push_back({-5.0 - 5 * k, -5.0 - 5 * k, 125.0 + 5 * k, 105.0 + 5 * k});
  std::shuffle(boxes.begin(), boxes.end(), rng);
  PgPathPtr path = PgCreatePath();
  for (size_t i = 0; i < boxes.size(); ++i) {
    AddRect(path.get(), boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1, i % 2 == 0);
  }
  ExpectSameWithAllPairs("self union", [&] { return PgSelfUnion(path.get()); });
  ExpectSameWithAllPairs("normalize, non-zero", [&] { return PgNormalize(path.get()); });
  PgSetFillRule(path.get(), 0);
  ExpectSameWithAllPairs("normalize, even-odd", [&] { return PgNormalize(path.get()); });
  std::vector<int> fast = Nesting(path.get());
  std::vector<int> reference;
  {
    BroadPhaseOff off;
    reference = Nesting(path.get());
  }
  EXPECT_EQ(fast, reference);
  EXPECT_NE(std::count(fast.begin(), fast.end(), 4), 0) << "rings nest four deep somewhere";
}

TEST(PgBroadPhaseTest, RandomContoursMatchAllPairs) {
  // Small random contours on a coarse grid (shared vertices, collinear runs, exact touches) and
  // larger self-crossing ones: the cases where snapping and splits reorder the rings the most.
  std::mt19937 rng(39);
  for (int seed = 0; seed < 150; ++seed) {
    bool grid = seed % 2 == 0;
    PgPathPtr a = RandomPolygon(rng, 3 + seed % 9, 16, grid);
    PgPathPtr b = seed % 3 ? RandomPolygon(rng, 3 + seed % 7, 16, grid) : RandomCurves(rng, 2 + seed % 4, 16);
    PgSetFillRule(a.get(), static_cast<uint8_t>(seed % 2));
    ExpectAllOpsSame("random " + std::to_string(seed), a.get(), b.get());
  }
  for (int seed = 0; seed < 6; ++seed) {
    PgPathPtr a = RandomPolygon(rng, 60, 100, seed % 2 == 0);
    PgPathPtr b = RandomCurves(rng, 20, 100);
    ExpectAllOpsSame("large random " + std::to_string(seed), a.get(), b.get());
  }
}

}  // namespace

namespace {

void Append(PgPath* into, const PgPath* from) {
  for (const PgContour* c = from->contours; c; c = c->next) {
    PgPoint start = PgContourStart(c);
    PgMoveTo(into, start.x, start.y);
    for (const PgSegment* s = c->first->next; s; s = s->next) PgCurveTo(into, s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y);
    PgClosePath(into);
  }
}

// The relation codes of every ordered pair of the path's contours, with and without the crossing
// search.
std::vector<int32_t> Relations(const PgPath* path) {
  std::vector<int32_t> out;
  for (const PgContour* a = path->contours; a; a = a->next) {
    for (const PgContour* b = path->contours; b; b = b->next) {
      for (bool search : {false, true}) out.push_back(PgContourRelation(a, b, search));
    }
  }
  return out;
}

TEST(PgBroadPhaseTest, RelationsMatchAllPairs) {
  // Rings nested in rings, curves crossing curves, squares sharing edges and corners, random
  // loops, and wavy many-segment contours that cross, nest and coincide.
  PgPathPtr path = PgCreatePath();
  for (int i = 0; i < 4; ++i) AddCircle(path.get(), 0, 0, 10 + 8 * i, 4 + i, i % 2 == 0);
  for (int i = 0; i < 3; ++i) AddCircle(path.get(), 30 + 15 * i, 0, 12, 5);
  for (int i = 0; i < 4; ++i) AddRect(path.get(), 10.0 * i, 40, 10.0 * i + 10, 50 + (i % 2) * 10);
  AddRect(path.get(), 0, 40, 40, 60);
  std::mt19937 rng(7);
  for (int i = 0; i < 3; ++i) Append(path.get(), RandomCurves(rng, 8, 60).get());
  Append(path.get(), WavyRing(0, 0, 100, 0.12, 3, 400).get());
  Append(path.get(), WavyRing(9, 5, 100, 0.12, 4, 400).get());
  Append(path.get(), WavyRing(0, 0, 100, 0.12, 3, 400).get());
  Append(path.get(), WavyRing(0, 0, 50, 0.1, 5, 300, true).get());
  std::vector<int32_t> fast = Relations(path.get());
  std::vector<int32_t> reference;
  {
    BroadPhaseOff off;
    reference = Relations(path.get());
  }
  EXPECT_EQ(fast, reference);
  // The codes cover the cases the pairs have to find.
  for (int32_t code : {PG_REL_DISJOINT, PG_REL_COINCIDE, PG_REL_TOUCH, PG_REL_CROSS, PG_REL_A_INSIDE, PG_REL_B_INSIDE}) {
    EXPECT_NE(std::count(fast.begin(), fast.end(), code), 0) << code;
  }
}

}  // namespace
