#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "libs/pathengine/PgBoolean.h"
#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgSimpleRegion.h"
#include "libs/pathengine/PgState.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

class PgEdgeGraphTest : public ::testing::Test {
 protected:
  StPgEngineCall call_;
};

template <typename F>
void ForEachEdge(const PgEdgeGraph* g, F f) {
  if (!g || !g->rings) return;
  const PgEdgeRing* ring = g->rings;
  do {
    if (const PgEdge* first = ring->first) {
      const PgEdge* e = first;
      do {
        f(ring, e);
        e = e->next;
      } while (e != first);
    }
    ring = ring->next;
  } while (ring != g->rings);
}

int RingCount(const PgEdgeGraph* g) {
  std::set<const PgEdgeRing*> rings;
  ForEachEdge(g, [&](const PgEdgeRing* r, const PgEdge*) { rings.insert(r); });
  return static_cast<int>(rings.size());
}

int EdgeCount(const PgEdgeGraph* g) {
  int n = 0;
  ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge*) { n += 1; });
  return n;
}

// The graph's invariants: each ring is continuous, and every vertex ring gathers exactly the edges
// that end at its point.
void ExpectConsistent(const PgEdgeGraph* g) {
  ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge* e) {
    EXPECT_EQ(e->next->p0, e->p3);
    EXPECT_EQ(e->next->prev, e);
    for (const PgEdge* q = e->vertexNext; q != e; q = q->vertexNext) EXPECT_EQ(q->p3, e->p3);
  });
  ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge* e) {
    ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge* f) {
      if (e == f || e->p3 != f->p3) return;
      bool linked = false;
      for (const PgEdge* q = e->vertexNext; q != e; q = q->vertexNext) linked = linked || q == f;
      EXPECT_TRUE(linked) << "edges ending at one point share a vertex ring";
    });
  });
}

TEST_F(PgEdgeGraphTest, OpenContoursTakeNoPart) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgLineTo(p.get(), 10, 0);
  PgLineTo(p.get(), 10, 10);
  PgLineTo(p.get(), 0.001f, 0);  // almost closed is open
  EXPECT_EQ(PgBuildEdgeGraph(p.get()), nullptr);
  EXPECT_EQ(PgState().edgeGraph, nullptr);
  AddRect(p.get(), 20, 0, 30, 10);
  PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(RingCount(g), 1);
  EXPECT_EQ(EdgeCount(g), 4);
  EXPECT_EQ(PgBuildEdgeGraph(nullptr), nullptr);
}

TEST_F(PgEdgeGraphTest, SquaresSharingACornerAreLinkedThereWithoutSplits) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 10, 10);
  AddRect(p.get(), 10, 10, 20, 20);
  PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
  PgIntersectEdgeGraph(g, true);
  EXPECT_EQ(EdgeCount(g), 8);
  ExpectConsistent(g);
  int shared = 0;
  ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge* e) {
    if (e->p3 == PgPoint{10, 10}) shared += PgVertexRingSize(e);
  });
  EXPECT_EQ(shared, 4);  // two edges, each in a ring of two
}

TEST_F(PgEdgeGraphTest, NearCornersAreSnappedAndTheNeighbourFollows) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 10, 10);
  AddRect(p.get(), 10.01f, 10.01f, 20, 20);
  PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
  PgIntersectEdgeGraph(g, false);
  ExpectConsistent(g);
  // One corner moved onto the other (which one depends on the ring order); both edges that ended
  // at either now end at the same point, and the moved corner's next edge starts there.
  int atCorner = 0;
  ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge* e) {
    if (e->p3 == PgPoint{10, 10} || e->p3 == PgPoint{10.01f, 10.01f}) atCorner += 1;
  });
  EXPECT_EQ(atCorner, 2);
}

TEST_F(PgEdgeGraphTest, ACrossingAtAnExistingEndSplitsOnlyTheOtherEdge) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 10, 10);
  AddPolygon(p.get(), {{5, 10}, {8, 20}, {2, 20}});  // a triangle standing on the square's top
  PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
  PgIntersectEdgeGraph(g, false);
  ExpectConsistent(g);
  EXPECT_EQ(EdgeCount(g), 4 + 1 + 3);  // the top edge split at (5, 10), the triangle whole
}

TEST_F(PgEdgeGraphTest, ATinyFirstEdgeIsRemovedWithoutDanglingTheRing) {
  PgPathPtr p = PgCreatePath();
  // This contour's first segment (longer than EPS, so PgLineTo keeps it) ends 0.004 from the
  // square's corner (10, 10) and lies within the snap distance of it: snapped onto the corner it
  // collapses and goes, and it was its ring's first edge. (Added first, it forms the second ring,
  // whose edges are the ones moved.)
  PgMoveTo(p.get(), 10.012f, 10.0f);
  PgLineTo(p.get(), 10.004f, 10.004f);
  PgLineTo(p.get(), 20, 15);
  PgLineTo(p.get(), 20, 5);
  PgClosePath(p.get());
  AddRect(p.get(), 0, 0, 10, 10);
  PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
  ASSERT_EQ(EdgeCount(g), 8);
  PgIntersectEdgeGraph(g, false);
  ExpectConsistent(g);
  EXPECT_EQ(EdgeCount(g), 7);
  EXPECT_EQ(PgState().edgeCount, 7);
  ForEachEdge(g, [&](const PgEdgeRing* r, const PgEdge*) { EXPECT_NE(r->first, nullptr); });
}

TEST_F(PgEdgeGraphTest, AVertexWithinTheToleranceOfAnEdgeIsPutOnIt) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 10, 10);
  AddPolygon(p.get(), {{5, 10.004f}, {8, 20}, {2, 20}});  // a near T-junction on the top edge
  PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
  PgIntersectEdgeGraph(g, false);
  ExpectConsistent(g);
  int at = 0;
  ForEachEdge(g, [&](const PgEdgeRing*, const PgEdge* e) {
    if (e->p3 == PgPoint{5, 10.004f}) at += 1;
  });
  EXPECT_EQ(at, 2);  // the triangle's edge and the square's split top edge
}

TEST_F(PgEdgeGraphTest, RandomInputLeavesAConsistentPlanarGraph) {
  // Self-crossing polygons (on and off a grid, so that vertices and collinear edges coincide) and
  // circles; random control points would add slivers thinner than the tolerance, whose crossings
  // are not defined.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 50);
  for (int round = 0; round < 20; ++round) {
    PgPathPtr p = PgCreatePath();
    PgPathPtr a = RandomPolygon(rng, 8, 50, round % 2 == 0);
    PgCopyPathInto(p.get(), a.get());
    for (int i = 0; i < 3; ++i) AddCircle(p.get(), u(rng), u(rng), 5 + u(rng) / 3, 4 + i * 2, i % 2 == 0);
    PgEdgeGraph* g = PgBuildEdgeGraph(p.get());
    ASSERT_NE(g, nullptr);
    PgIntersectEdgeGraph(g, true);
    ExpectConsistent(g);
    PgPath* back = PgEdgeGraphToPath(g);
    EXPECT_EQ(CountCrossings(back), 0);
    PgFreeEdgeGraph();
  }
  EXPECT_EQ(PgState().edgeCount, 0);
  EXPECT_EQ(PgState().ringCount, 0);
}

// Every ring's bounds and every edge's points, in ring order.
std::vector<float> Snapshot(const PgEdgeGraph* g) {
  std::vector<float> out;
  const PgEdgeRing* last = nullptr;
  ForEachEdge(g, [&](const PgEdgeRing* r, const PgEdge* e) {
    if (r != last) out.insert(out.end(), {-1e30f, r->bounds.xMin, r->bounds.yMin, r->bounds.xMax, r->bounds.yMax});
    last = r;
    for (PgPoint p : {e->p0, e->c1, e->c2, e->p3}) out.insert(out.end(), {p.x, p.y});
  });
  return out;
}

TEST_F(PgEdgeGraphTest, TheOperandGraphIsTheGraphOfTheMergedOperands) {
  // Simple rings either way round (checked or not), rings with straight edges, self-crossing
  // curves and polygons, several contours, tiny pieces and an open contour: the graph built
  // straight from the operands must be the one built from their merged copy, edge for edge.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-40, 40);
  auto shape = [&](int kind) {
    switch (kind) {
      case 0: return WavyRing(u(rng), u(rng), 60, 0.1, 3, 40);
      case 1: return WavyRing(u(rng), u(rng), 60, 0.2, 5, 30, true);
      case 2: return RandomCurves(rng, 6, 50);
      case 3: return RandomPolygon(rng, 7, 50, true);
      case 4: {
        // Random cubics that skipped the loop split: some cross themselves.
        PgPathPtr p = PgCreatePath();
        PgMoveTo(p.get(), 0, 0);
        for (int i = 0; i < 5; ++i) {
          auto q = [&] { return PgPoint{static_cast<float>(u(rng)), static_cast<float>(u(rng))}; };
          PgAppendCurve(p.get(), q(), q(), i == 4 ? PgPoint{0, 0} : q());
        }
        return p;
      }
      default: {
        PgPathPtr p = PgCreatePath();
        AddCircle(p.get(), u(rng), u(rng), 20, 5, false);
        AddRect(p.get(), 0, 0, 30, 0.002);  // pieces below the tolerance
        PgMoveTo(p.get(), 1, 1);
        PgCurveTo(p.get(), 5, 9, 9, 5, 12, 1);  // left open
        AddCircle(p.get(), u(rng), u(rng), 15, 4, true);
        return p;
      }
    }
  };
  // Checked as the booleans check an operand: simple, and running the positive way.
  auto checked = [](const PgPath* p) {
    bool negative = true;
    return PgIsSimpleRegion(p, &negative) && !negative;
  };
  int compared = 0;
  for (int round = 0; round < 72; ++round) {
    PgPathPtr a = shape(round % 6), b = shape((round / 6) % 6);
    if (round % 7 == 0) PgReversePath(a.get());
    const bool aChecked = round % 3 != 0 && checked(a.get()), bChecked = round % 4 != 0 && checked(b.get());
    PgEdgeGraph* direct = nullptr;
    if (!PgBuildOperandGraph(a.get(), aChecked, b.get(), bChecked, direct)) continue;  // the caller merges
    compared += 1;
    const std::vector<float> got = direct ? Snapshot(direct) : std::vector<float>{};
    PgPath* path = PgMergePaths(a.get(), b.get(), aChecked, bChecked);
    PgEdgeGraph* reference = PgBuildEdgeGraph(path);
    EXPECT_EQ(direct == nullptr, reference == nullptr) << "round " << round;
    EXPECT_TRUE(got == (reference ? Snapshot(reference) : std::vector<float>{})) << "round " << round;
    PgFreeEdgeGraph();
  }
  EXPECT_GT(compared, 36);
  // A loop that PgCurveTo would split on the way is left to the merge.
  PgPathPtr loop = PgCreatePath();
  PgMoveTo(loop.get(), 0, 0);
  PgAppendCurve(loop.get(), PgPoint{30, 20}, PgPoint{-10, 20}, PgPoint{20, 0});
  PgLineTo(loop.get(), 20, -10);
  PgClosePath(loop.get());
  PgEdgeGraph* direct = nullptr;
  EXPECT_FALSE(PgBuildOperandGraph(loop.get(), false, nullptr, false, direct));
  EXPECT_EQ(direct, nullptr);
  EXPECT_TRUE(PgBuildOperandGraph(loop.get(), true, nullptr, false, direct));
  EXPECT_NE(direct, nullptr);
  PgFreeEdgeGraph();
}

TEST_F(PgEdgeGraphTest, BoundsOverlap) {
  PgBounds a{0, 0, 10, 10}, b{10, 5, 20, 20}, c{11, 0, 12, 1}, out{};
  EXPECT_TRUE(PgBoundsOverlap(&a, &b, &out));  // touching ranges overlap
  EXPECT_EQ(out.xMin, 10);
  EXPECT_EQ(out.yMin, 5);
  EXPECT_FALSE(PgBoundsOverlap(&a, &c, nullptr));
  EXPECT_TRUE(PgBoundsOverlap(nullptr, &c, &out));
  EXPECT_EQ(out.xMin, 11);
  EXPECT_FALSE(PgBoundsOverlap(nullptr, nullptr, nullptr));
}

}  // namespace
