#include <gtest/gtest.h>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgTrace.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

PgCubic Line(PgPoint a, PgPoint b) { return PgCubic{a, a, b, b}; }

TEST(PgChooseTurnTest, AloneOrTurningMostToOneSide) {
  PgCubic incoming = Line({-10, 0}, {0, 0});
  PgCubic one[1] = {Line({0, 10}, {0, 0})};
  EXPECT_EQ(PgChooseTurn(1, incoming, one, 1), 0);
  // Candidates ending at the vertex: from above, from the right, from below.
  PgCubic three[3] = {Line({0, 10}, {0, 0}), Line({10, 0}, {0, 0}), Line({0, -10}, {0, 0})};
  int32_t a = PgChooseTurn(3, incoming, three, 1);
  int32_t b = PgChooseTurn(3, incoming, three, 0);
  EXPECT_NE(a, 1);  // straight on is never the extreme
  EXPECT_NE(b, 1);
  EXPECT_NE(a, b);  // the two modes take opposite turns
}

TEST(PgChooseTurnTest, RunningStraightBackIsAvoidedAndNeverMinusOne) {
  PgCubic incoming = Line({-10, 0}, {0, 0});
  // One candidate runs straight back along the incoming edge, one turns away: passes 1 to 7
  // skip the first; mode 0 keeps the other, mode 1 takes the one running back in the last pass.
  PgCubic two[2] = {Line({-5, 0}, {0, 0}), Line({0, 10}, {0, 0})};
  EXPECT_EQ(PgChooseTurn(2, incoming, two, 0), 1);
  EXPECT_EQ(PgChooseTurn(2, incoming, two, 1), 0);
  // Every candidate runs straight back: mode 1 takes one in the last pass, and mode 0, which
  // chooses nothing there, falls back to the first instead of returning -1.
  PgCubic back[2] = {Line({-5, 0}, {0, 0}), Line({-7, 0}, {0, 0})};
  EXPECT_EQ(PgChooseTurn(2, incoming, back, 1), 0);
  EXPECT_EQ(PgChooseTurn(2, incoming, back, 0), 0);
}

TEST(PgTraceTest, APlainRingIsWrittenOnceAndEveryEdgeUsedBothWays) {
  // Every vertex offers one continuation: the first walk closes the ring and marks each edge
  // used in both directions, so no second walk writes it again.
  StPgEngineCall call;
  PgPathPtr p = pgtest::Rect(0, 0, 10, 10);
  PgEdgeGraph* graph = PgBuildEdgeGraph(p.get());
  PgPath* result = PgNewPath();
  PgTraceEdgeGraph(graph, result);
  ASSERT_EQ(result->contourCount, 1);
  EXPECT_TRUE(PgContourIsClosed(result->contours));
  EXPECT_EQ(result->contours->segmentCount, 5);
  const PgEdge* e = graph->rings->first;
  do {
    EXPECT_EQ(e->flags, PG_EDGE_USED_FORWARD | PG_EDGE_USED_BACKWARD);
    e = e->next;
  } while (e != graph->rings->first);
}

TEST(PgPointBackFromEndTest, LinesGiveTheirStartCurvesAPointAtTheDistance) {
  // A line with equal controls on an end gives its start (the direction is what counts).
  EXPECT_EQ(PgPointBackFromEnd(PgCubic{{3, 4}, {10, 4}, {10, 4}, {10, 4}}, 1), (PgPoint{3, 4}));
  PgPoint q = PgPointBackFromEnd(Line({3, 4}, {10, 4}), 1);
  EXPECT_FLOAT_EQ(q.y, 4);
  EXPECT_LT(q.x, 10);
  PgCubic arc{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  PgPoint p = PgPointBackFromEnd(arc, 1);
  float dist = PgOctLength(p.x - 10, p.y - 0);
  EXPECT_NEAR(dist, 1, 0.05);
}

}  // namespace
