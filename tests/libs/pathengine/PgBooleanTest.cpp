#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "libs/pathengine/PgBoolean.h"
#include "libs/pathengine/PgContainment.h"
#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgTrace.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

TEST(PgBooleanTest, OverlappingAndDisjointSquares) {
  PgPathPtr a = Rect(0, 0, 10, 10);
  PgPathPtr b = Rect(5, 5, 15, 15);
  PgPathPtr u = PgUnion(a.get(), b.get());
  ExpectNormalized(u.get());
  ASSERT_EQ(u->contourCount, 1);
  EXPECT_EQ(u->contours->orderKey, 1);
  EXPECT_NEAR(SignedArea(u.get()), 175, 1e-3);
  PgPathPtr c = Rect(20, 0, 30, 10);
  PgPathPtr apart = PgUnion(a.get(), c.get());
  ASSERT_EQ(apart->contourCount, 2);
  EXPECT_EQ(apart->contours->orderKey, 1);
  EXPECT_EQ(apart->contours->next->orderKey, 2);
  // Intersecting disjoint shapes gives an empty path, not none: the merged path had rings.
  PgPathPtr none = PgIntersect(a.get(), c.get());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->contourCount, 0);
  EXPECT_EQ(none->normalized, 1);
}

TEST(PgBooleanTest, SubtractionKeepsWhatTheFirstDoesNotCover) {
  PgPathPtr big = Rect(0, 0, 20, 20);
  PgPathPtr small = Rect(5, 5, 10, 10);
  // big covers small: nothing is left of small.
  PgPathPtr nothing = PgSubtract(big.get(), small.get());
  EXPECT_EQ(nothing->contourCount, 0);
  // small inside big: big's boundary with a hole, both in group 1.
  PgPathPtr ring = PgSubtract(small.get(), big.get());
  ExpectNormalized(ring.get());
  ASSERT_EQ(ring->contourCount, 2);
  EXPECT_EQ(ring->contours->orderKey, 1);
  EXPECT_EQ(ring->contours->next->orderKey, 1);
  // One of them, in either order, is the hole.
  EXPECT_EQ(PgContourOrientation(ring->contours) + PgContourOrientation(ring->contours->next),
            PG_ORIENT_POSITIVE + PG_ORIENT_NEGATIVE);
  EXPECT_NEAR(SignedArea(ring.get()), 375, 1e-3);
}

TEST(PgBooleanTest, OperationsLeaveTheirInputsAsTheyWere) {
  PgPathPtr a = Rect(0, 0, 10, 10);
  PgPathPtr b = Circle(8, 8, 5, 8);
  // Normalised operands are used as they are; subtraction used to reverse its first operand in
  // place when it was normalised already.
  PgPathPtr na = PgNormalize(a.get());
  PgPathPtr nb = PgNormalize(b.get());
  for (PgPath* x : {a.get(), na.get()}) {
    for (PgPath* y : {b.get(), nb.get()}) {
      PathImage ix(x), iy(y);
      PgPathPtr r1 = PgSubtract(x, y);
      PgPathPtr r2 = PgUnion(x, y);
      PgPathPtr r3 = PgIntersect(x, y);
      PgPathPtr r4 = PgNormalize(x);
      PgPathPtr r5 = PgSelfUnion(y);
      EXPECT_TRUE(PathImage(x) == ix);
      EXPECT_TRUE(PathImage(y) == iy);
      EXPECT_NEAR(SignedArea(r1.get()), SignedArea(nb.get()) - SignedArea(r3.get()), 1e-2);
    }
  }
}

TEST(PgBooleanTest, IdenticalAndNestedSquares) {
  PgPathPtr a = Rect(0, 0, 10, 10);
  PgPathPtr same = Rect(0, 0, 10, 10);
  PgPathPtr u = PgUnion(a.get(), same.get());
  ASSERT_EQ(u->contourCount, 1);
  EXPECT_NEAR(SignedArea(u.get()), 100, 1e-3);
  PgPathPtr i = PgIntersect(a.get(), same.get());
  ASSERT_EQ(i->contourCount, 1);
  EXPECT_NEAR(SignedArea(i.get()), 100, 1e-3);
  EXPECT_EQ(PgSubtract(a.get(), same.get())->contourCount, 0);

  PgPathPtr nested = PgCreatePath();
  AddRect(nested.get(), 0, 0, 20, 20);
  AddRect(nested.get(), 5, 5, 15, 15);  // the same direction
  PgPathPtr nonZero = PgNormalize(nested.get());
  ASSERT_EQ(nonZero->contourCount, 1);
  PgSetFillRule(nested.get(), 0);
  PgPathPtr evenOdd = PgNormalize(nested.get());
  ExpectNormalized(evenOdd.get());
  ASSERT_EQ(evenOdd->contourCount, 2);
  EXPECT_NEAR(SignedArea(evenOdd.get()), 300, 1e-3);
}

TEST(PgBooleanTest, OpenContoursAreIgnored) {
  PgPathPtr p = Rect(0, 0, 10, 10);
  PgMoveTo(p.get(), 20, 20);
  PgLineTo(p.get(), 30, 20);
  PgLineTo(p.get(), 30, 30);
  PgPathPtr r = PgNormalize(p.get());
  ASSERT_EQ(r->contourCount, 1);
  PgPathPtr open = PgCreatePath();
  PgMoveTo(open.get(), 0, 0);
  PgLineTo(open.get(), 10, 0);
  PgLineTo(open.get(), 10, 10);
  EXPECT_FALSE(PgNormalize(open.get()));
  EXPECT_FALSE(PgUnion(open.get(), nullptr));
  EXPECT_FALSE(PgUnion(nullptr, nullptr));
  EXPECT_EQ(PgUnion(open.get(), p.get())->contourCount, 1);
}

TEST(PgBooleanTest, NormalizeAndSelfUnionKeepUserData) {
  PgPathPtr p = PgCreatePath();
  AddPolygon(p.get(), {{0, 0}, {10, 10}, {10, 0}, {0, 10}});  // a bow tie
  PgSetUserData(p.get(), 99);
  PgPathPtr n = PgNormalize(p.get());
  EXPECT_EQ(PgGetUserData(n.get()), 99);
  ExpectNormalized(n.get());  // two triangles, or one contour pinched where they touch
  EXPECT_NEAR(SignedArea(n.get()), 50, 1e-3);
  EXPECT_EQ(PgGetUserData(PgSelfUnion(p.get()).get()), 99);
}

TEST(PgBooleanTest, HolesAndIslandsNest) {
  // A square ring with an island inside its hole, all from one even-odd path.
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 30, 30);
  AddRect(p.get(), 5, 5, 25, 25);
  AddRect(p.get(), 10, 10, 20, 20);
  PgSetFillRule(p.get(), 0);
  PgPathPtr r = PgNormalize(p.get());
  ExpectNormalized(r.get());
  ASSERT_EQ(r->contourCount, 3);
  EXPECT_EQ(r->contours->orderKey, 1);
  EXPECT_EQ(r->contours->next->orderKey, 1);
  EXPECT_EQ(r->contours->next->next->orderKey, 2);
  EXPECT_NEAR(SignedArea(r.get()), 900 - 400 + 100, 1e-3);
}

// Shapes that touch: at a vertex, along shared edges, and tangent curves. The face walks of such
// configurations produce contours that touch or share edges; the containment step must nest them
// by their regions.
TEST(PgBooleanTest, TouchingShapesKeepTheirArea) {
  struct Case {
    const char* name;
    std::function<void(PgPath*)> a;
    std::function<void(PgPath*)> b;
  } cases[] = {
      {"corner to corner", [](PgPath* p) { AddRect(p, 0, 0, 10, 10); }, [](PgPath* p) { AddRect(p, 10, 10, 20, 20); }},
      {"shared side", [](PgPath* p) { AddRect(p, 0, 0, 10, 10); }, [](PgPath* p) { AddRect(p, 10, 0, 20, 10); }},
      {"partly shared side", [](PgPath* p) { AddRect(p, 0, 0, 10, 10); }, [](PgPath* p) { AddRect(p, 10, 5, 20, 25); }},
      {"inside sharing two sides", [](PgPath* p) { AddRect(p, 0, 0, 20, 20); },
       [](PgPath* p) { AddRect(p, 0, 0, 10, 10); }},
      {"U closed by a bar", [](PgPath* p) { AddPolygon(p, {{0, 0}, {0, 30}, {30, 30}, {30, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 0}}); },
       [](PgPath* p) { AddRect(p, 10, -5, 20, 0); }},
      {"hole touching its outline", [](PgPath* p) { AddPolygon(p, {{0, 0}, {0, 30}, {30, 30}, {30, 0}, {15, 0}, {20, 10}, {10, 10}, {15, 0}}); },
       [](PgPath* p) { AddRect(p, 40, 40, 50, 50); }},
      {"circles touching outside", [](PgPath* p) { AddCircle(p, 0, 0, 10, 8); },
       [](PgPath* p) { AddCircle(p, 20, 0, 10, 8, true, M_PI); }},
      {"circle touching inside", [](PgPath* p) { AddCircle(p, 0, 0, 20, 8); }, [](PgPath* p) { AddCircle(p, 10, 0, 10, 8); }},
      {"circle on a square's side", [](PgPath* p) { AddRect(p, -10, -20, 10, 0); }, [](PgPath* p) { AddCircle(p, 0, 10, 10, 8, true, -M_PI / 2); }},
      {"circles touching, tangent inside", [](PgPath* p) { AddCircle(p, 0, 0, 10, 4); }, [](PgPath* p) { AddCircle(p, 3, 0, 7, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PgPathPtr a = PgCreatePath();
    PgPathPtr b = PgCreatePath();
    c.a(a.get());
    c.b(b.get());
    PgPathPtr na = PgNormalize(a.get()), nb = PgNormalize(b.get());
    PgPathPtr u = PgUnion(a.get(), b.get()), i = PgIntersect(a.get(), b.get()), s = PgSubtract(a.get(), b.get());
    for (const PgPath* r : {na.get(), nb.get(), u.get(), i.get(), s.get()}) ExpectNormalized(r);
    double A = SignedArea(na.get()), B = SignedArea(nb.get());
    double tolerance = 2 * kPgEps * (Perimeter(na.get()) + Perimeter(nb.get()));
    EXPECT_NEAR(SignedArea(u.get()) + SignedArea(i.get()), A + B, tolerance);
    EXPECT_NEAR(SignedArea(s.get()), B - SignedArea(i.get()), tolerance);
  }
}

// The identity area(A ∪ B) + area(A ∩ B) = area(A) + area(B), and area(B − A) = area(B) −
// area(A ∩ B), over random shapes; every result normalised, every input unchanged.
void CheckIdentities(const PgPath* a, const PgPath* b, double scale = 1) {
  PathImage ia(a), ib(b);
  PgPathPtr na = PgNormalize(a), nb = PgNormalize(b);
  PgPathPtr u = PgUnion(a, b), i = PgIntersect(a, b), s = PgSubtract(a, b);
  for (const PgPath* r : {na.get(), nb.get(), u.get(), i.get(), s.get()}) {
    if (r) ExpectNormalized(r);
  }
  double A = SignedArea(na.get()), B = SignedArea(nb.get());
  // The tolerance moves edges by up to a few EPS (scaled with large coordinates): the areas may
  // differ by the perimeter times that.
  double tolerance = 3 * kPgEps * scale * (Perimeter(na.get()) + Perimeter(nb.get())) + 1e-9 * (A + B);
  EXPECT_GE(A, -tolerance);
  EXPECT_NEAR(SignedArea(u.get()) + SignedArea(i.get()), A + B, tolerance);
  EXPECT_NEAR(SignedArea(s.get()), B - SignedArea(i.get()), tolerance);
  EXPECT_LE(SignedArea(i.get()), std::min(A, B) + tolerance);
  EXPECT_TRUE(PathImage(a) == ia);
  EXPECT_TRUE(PathImage(b) == ib);
}

TEST(PgBooleanPropertyTest, RandomPolygons) {
  std::mt19937 rng(1);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    int n = 3 + round % 9;
    PgPathPtr a = RandomPolygon(rng, n, 100), b = RandomPolygon(rng, n, 100);
    if (round % 3 == 0) PgSetFillRule(a.get(), 0);
    CheckIdentities(a.get(), b.get());
  }
}

TEST(PgBooleanPropertyTest, CrossingsThroughVerticesNearTheEndsOfLines) {
  // Normalised, the first polygon has a vertex at (5.125, 6.875); its edge from there to (2, 10)
  // passes through the second polygon's vertex (5, 7), 4% along the edge. That crossing used to be
  // cut near the edge's start and lost, and the union failed.
  PgPathPtr a = PgCreatePath(), b = PgCreatePath();
  AddPolygon(a.get(), {{7, 0}, {4, 11}, {2, 10}, {10, 2}, {7, 5}, {1, 1}});
  AddPolygon(b.get(), {{5, 7}, {10, 5}, {1, 1}, {4, 1}, {2, 2}, {1, 7}});
  CheckIdentities(a.get(), b.get());
}

TEST(PgBooleanPropertyTest, RandomPolygonsOnAGrid) {
  // Integer vertices in a small box: shared vertices, collinear overlapping edges, T-junctions.
  std::mt19937 rng(2);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    int n = 3 + round % 7;
    PgPathPtr a = RandomPolygon(rng, n, 12, true), b = RandomPolygon(rng, n, 12, true);
    CheckIdentities(a.get(), b.get());
  }
}

TEST(PgBooleanPropertyTest, RandomCurvedShapes) {
  std::mt19937 rng(3);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    PgPathPtr a = RandomCurves(rng, 2 + round % 5, 100), b = RandomCurves(rng, 2 + round % 4, 100);
    CheckIdentities(a.get(), b.get());
  }
}

TEST(PgBooleanPropertyTest, CirclesAndRectanglesSharingEdges) {
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> cell(0, 5);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    PgPathPtr a = PgCreatePath(), b = PgCreatePath();
    for (int k = 0; k < 4; ++k) {
      int x = cell(rng) * 10, y = cell(rng) * 10;
      AddRect(round % 2 ? a.get() : b.get(), x, y, x + 10 * (1 + cell(rng) % 2), y + 10);
      AddCircle(round % 2 ? b.get() : a.get(), x + 10, y + 5, 5 + cell(rng), 4 + 2 * (k % 2));
    }
    CheckIdentities(a.get(), b.get());
  }
}

TEST(PgBooleanPropertyTest, StripAndRectanglesSharingSides) {
  // Rectangles along a strip, alternately on its two long sides, each sharing a stretch of its
  // sides with the strip and with both neighbours; laid out along x and along y.
  for (bool alongY : {false, true}) {
    for (int k : {1, 2, 7, 30}) {
      SCOPED_TRACE(testing::Message() << k << (alongY ? " along y" : " along x"));
      PgPathPtr strip = PgCreatePath(), rects = PgCreatePath();
      auto add = [&](PgPath* p, double x0, double y0, double x1, double y1) {
        if (alongY) AddRect(p, y0, x0, y1, x1);
        else AddRect(p, x0, y0, x1, y1);
      };
      add(strip.get(), 0, 0, 20.0 * k, 100);
      for (int i = 0; i < k; ++i) {
        double x = 20.0 * i;
        if (i % 2) add(rects.get(), x, 40, x + 20, 100);
        else add(rects.get(), x, 0, x + 20, 60);
      }
      PgPathPtr u = PgUnion(strip.get(), rects.get()), in = PgIntersect(strip.get(), rects.get());
      PgPathPtr rest = PgSubtract(rects.get(), strip.get());
      for (const PgPath* r : {u.get(), in.get(), rest.get()}) ExpectNormalized(r);
      EXPECT_NEAR(SignedArea(u.get()), 2000.0 * k, 1e-3);
      EXPECT_NEAR(SignedArea(in.get()), 1200.0 * k, 1e-3);
      EXPECT_NEAR(SignedArea(rest.get()), 800.0 * k, 1e-3);
      CheckIdentities(strip.get(), rects.get());
    }
  }
}

TEST(PgBooleanPropertyTest, ScaledShapes) {
  std::mt19937 rng(6);
  for (double scale : {1e-1, 1e2, 1e4, 1e6, 1e9, 1e20}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(scale);
      PgPathPtr a = PgCreatePath(), b = PgCreatePath();
      std::uniform_real_distribution<double> u(0, 100);
      std::vector<Pt> pa, pb;
      for (int i = 0; i < 6; ++i) pa.push_back({u(rng) * scale, u(rng) * scale});
      for (int i = 0; i < 6; ++i) pb.push_back({u(rng) * scale, u(rng) * scale});
      AddPolygon(a.get(), pa);
      AddPolygon(b.get(), pb);
      AddCircle(a.get(), 50 * scale, 50 * scale, 30 * scale, 8);
      CheckIdentities(a.get(), b.get(), std::max(1.0, scale / 1024));
    }
  }
}

TEST(PgBooleanPropertyTest, SmallShapesFarFromTheOrigin) {
  // A 100-unit configuration a million units out: float steps there are 1/16, so the tolerance
  // grows accordingly, and the results still hold.
  PgPathPtr a = PgCreatePath(), b = PgCreatePath();
  AddRect(a.get(), 1e6, 1e6, 1e6 + 100, 1e6 + 100);
  AddCircle(b.get(), 1e6 + 100, 1e6 + 50, 40, 8);
  CheckIdentities(a.get(), b.get(), 1e6 / 4096);
  PgPathPtr u = PgUnion(a.get(), b.get());
  EXPECT_NEAR(SignedArea(u.get()), 10000 + M_PI * 1600 / 2, 20);
}

// The driver refuses a result that lost real area. The graph is made inconsistent on purpose (a
// kept boundary edge discarded, as a vertex moved after its pairs were tested would do): the walk
// through it dead-ends, its contour cannot close and is dropped, and the check finds the area that
// went with it.
TEST(PgCoverageTest, LosingRealAreaFailsInsteadOfDroppingIt) {
  StPgEngineCall call;
  PgPathPtr a = Rect(0, 0, 10, 10), b = Rect(5, 5, 15, 15);
  PgPath* merged = PgMergePaths(a.get(), b.get());
  merged->normalized = 1;
  PgEdgeGraph* graph = PgBuildEdgeGraph(merged);
  PgIntersectEdgeGraph(graph, false);
  PgPath* snapshotPath = PgEdgeGraphToPath(graph);
  PgWindingIndex snapshot(snapshotPath);
  PgClassifyEdges(graph, snapshot, PG_OP_UNION);
  PgRestoreEdges(graph);
  std::vector<PgCoverageProbe> before = PgCollectCoverage(graph, snapshot, PG_OP_UNION);
  // Sabotage: the longest kept edge goes.
  PgEdge* victim = nullptr;
  const PgEdgeRing* ring = graph->rings;
  do {
    PgEdge* e = ring->first;
    do {
      if (!PgEdgeDiscarded(e) && (!victim || PgCurveLength(PgEdgeCubic(e)) > PgCurveLength(PgEdgeCubic(victim)))) {
        victim = e;
      }
      e = e->next;
    } while (e != ring->first);
    ring = ring->next;
  } while (ring != graph->rings);
  ASSERT_NE(victim, nullptr);
  victim->flags |= PG_EDGE_DISCARDED;
  PgPath* result = PgNewPath();
  PgTraceEdgeGraph(graph, result);
  float dropped = PgDropUnclosed(result);
  EXPECT_GE(dropped, kPgSliverLength);
  std::vector<PgCoverageProbe> probes = PgCollectCoverage(graph, snapshot, PG_OP_UNION);
  PgResolveContainment(result, snapshot, PG_OP_UNION, 1);
  EXPECT_EQ(CodeOf([&] { PgVerifyCoverage(probes, result); }), PG_ERR_UNRESOLVED);
  // The same check passes the correct result.
  PgPath* good = PgRunBoolean(merged, PG_OP_UNION, 1, false);
  EXPECT_EQ(CodeOf([&] { PgVerifyCoverage(before, good); }), 0);
}

TEST(PgCoverageTest, SliversMayGo) {
  // A triangle thinner than the tolerance crossing a square: whatever of it is dropped is a
  // sliver, and no error is raised.
  PgPathPtr square = Rect(0, 0, 10, 10);
  PgPathPtr sliver = PgCreatePath();
  AddPolygon(sliver.get(), {{-5, 5}, {15, 5.004}, {15, 5.008}});
  EXPECT_EQ(CodeOf([&] {
              PgUnion(square.get(), sliver.get());
              PgIntersect(square.get(), sliver.get());
              PgSubtract(square.get(), sliver.get());
            }),
            0);
}

}  // namespace
