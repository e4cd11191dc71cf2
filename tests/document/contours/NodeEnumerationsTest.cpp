#include "document/contours/NodeEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"

namespace {

TPointDynamicInfo Velocity(uint16_t v) { return TPointDynamicInfo{v, 0, 255}; }

P<CBazInfoList> NodeAt(float x, float y, uint16_t seed = 0) {
  TBezierPoint record;
  InitBezierPointXY(record, x, y);
  return NewBazInfoList(&record, nullptr, seed);
}

std::vector<TPointAttributes> AllPoints(IDbPointEnumeration& e) {
  std::vector<TPointAttributes> points;
  while (e.HasMore()) {
    bool first = true;
    points.emplace_back();
    e.Next(&first, &points.back());
    EXPECT_FALSE(first);  // a node stream never begins a contour
  }
  EXPECT_THROW(e.Next(nullptr, &points.back()), ENoSuchElement);
  return points;
}

std::vector<std::pair<TPointAttributes, TPointAttributes>> AllSegments(IDbSegEnumeration& e) {
  std::vector<std::pair<TPointAttributes, TPointAttributes>> segments;
  while (e.HasMore()) {
    TPointAttributes pair[2];
    e.Next(nullptr, pair);
    segments.emplace_back(pair[0], pair[1]);
  }
  TPointAttributes pair[2];
  EXPECT_THROW(e.Next(nullptr, pair), ENoSuchElement);
  return segments;
}

TEST(FlattenDynamicBezier, StraightPiecesAndLoops) {
  TPointAttributes out[kMaxDynamicFlattenedPoints];
  uint16_t seed = 100;
  EXPECT_EQ(FlattenDynamicBezier({{0, 0}, {0, 0}, {50, 0}, {50, 0}}, Velocity(10), Velocity(20),
                                 seed, out),
            2);
  EXPECT_EQ(out[0], (TPointAttributes{0, 0, 10, 0, 100, 255, 0}));
  EXPECT_EQ(out[1], (TPointAttributes{50, 0, 20, 0, 101, 255, 0}));
  EXPECT_EQ(seed, 102);

  // A piece whose ends meet has no chord and is always split; a large loop stays curved down to
  // the depth limit.
  EXPECT_EQ(FlattenDynamicBezier({{0, 0}, {8000, -8000}, {8000, 8000}, {0, 0}}, Velocity(0),
                                 Velocity(0), seed, out),
            kMaxDynamicFlattenedPoints);
  EXPECT_GT(FlattenDynamicBezier({{0, 0}, {4, -4}, {4, 4}, {0, 0}}, Velocity(0), Velocity(0), seed,
                                 out),
            2);
}

TEST(FlattenDynamicBezier, HalvingPointsAverageTheirEnds) {
  TPointAttributes out[kMaxDynamicFlattenedPoints];
  uint16_t seed = 7;
  const BezierSegment arch{{0, 0}, {0, -80}, {100, -80}, {100, 0}};
  const int32_t n = FlattenDynamicBezier(arch, Velocity(0), Velocity(256), seed, out);
  ASSERT_GT(n, 4);
  EXPECT_EQ(out[0].velocity, 0);
  EXPECT_EQ(out[n - 1].velocity, 256);
  EXPECT_EQ(out[n - 1].x, 100);
  for (int32_t i = 1; i < n; ++i) {
    EXPECT_GE(out[i].velocity, out[i - 1].velocity) << i;
    EXPECT_GT(out[i].x, out[i - 1].x) << i;
    EXPECT_EQ(out[i].randSeed, out[i - 1].randSeed + 1) << i;
  }
  // The middle of the arch is a halving point of the first level: the mean of the ends.
  bool sawMiddle = false;
  for (int32_t i = 0; i < n; ++i)
    if (out[i].x == 50) {
      EXPECT_EQ(out[i].velocity, 128);
      sawMiddle = true;
    }
  EXPECT_TRUE(sawMiddle);

  // Coarse flattening asks for fewer points.
  int32_t coarse;
  {
    StCoarseFlattening scope;
    coarse = FlattenDynamicBezier(arch, Velocity(0), Velocity(0), seed, out);
  }
  EXPECT_LT(coarse, n);
  EXPECT_EQ(FlattenDynamicBezier(arch, Velocity(0), Velocity(0), seed, out), n);
}

TEST(NodeEnumerations, LoneNodeStreamsItsAnchor) {
  P<CBazInfoList> node = NodeAt(3, 4, 9);
  P<IDbPointEnumeration> points = NewNodePointEnumeration(node, nullptr);
  const auto all = AllPoints(*points);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], (TPointAttributes{3, 4, 32, 0, 9, 255, kPointAttributesOnNode}));
  EXPECT_THROW(NewNodePointEnumeration(nullptr, node), EBadParam);
}

TEST(NodeEnumerations, FlattenedSegmentStreams) {
  P<CBazInfoList> node = NodeAt(0, 0, 50), next = NodeAt(100, 0);
  node->GetPoint().succ = {0, -80};
  next->GetPoint().pred = {100, -80};

  P<IDbPointEnumeration> points = NewNodePointEnumeration(node, next);
  const auto pts = AllPoints(*points);
  ASSERT_GT(pts.size(), 2u);
  EXPECT_EQ(pts.front().flags, kPointAttributesOnNode);
  EXPECT_EQ(pts.front().randSeed, 50);
  for (size_t i = 1; i < pts.size(); ++i) {
    EXPECT_EQ(pts[i].flags, 0);
    EXPECT_EQ(pts[i].randSeed, pts[i - 1].randSeed + 1);  // one piece: consecutive seeds
    EXPECT_NE(pts[i].x, 100);                              // never the next node's anchor
  }

  P<IDbSegEnumeration> segments = NewNodeSegmentEnumeration(node, next);
  const auto segs = AllSegments(*segments);
  ASSERT_EQ(segs.size(), pts.size());  // the same points, paired, with the end point closing
  EXPECT_EQ(segs.front().first.flags, kPointAttributesOnNode);
  EXPECT_EQ(segs.back().second.x, 100);
  EXPECT_EQ(segs.back().second.flags, kPointAttributesOnNode);
  for (size_t i = 1; i < segs.size(); ++i) EXPECT_EQ(segs[i].first, segs[i - 1].second);
}

TEST(NodeEnumerations, EntriesSplitTheSegmentIntoPieces) {
  P<CBazInfoList> node = NodeAt(0, 0), next = NodeAt(80, 0);
  const TPointDynamicInfo entries[] = {Velocity(10), Velocity(20), Velocity(30), Velocity(40)};
  node->SetDynamicInfo(4, entries);
  next->SetUniformDynamicInfo(Velocity(50));

  P<IBezBazEnumeration> pieces = NewBezBazEnumeration(node, next);
  std::vector<BezierSegment> seen;
  while (pieces->HasMore()) {
    BezierSegment piece;
    TPointDynamicInfo start, end;
    pieces->Next(&piece, &start, &end);
    EXPECT_EQ(start.velocity, 10 * (seen.size() + 1));
    EXPECT_EQ(end.velocity, 10 * (seen.size() + 2));
    seen.push_back(piece);
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].p0, (FloatPoint{20, 0}));
  EXPECT_EQ(seen[3].p3, (FloatPoint{80, 0}));

  // A straight handle-less piece flattens to its two ends: the point stream gives one point a
  // piece, carrying that piece's start entry.
  P<IDbPointEnumeration> points = NewNodePointEnumeration(node, next);
  const auto pts = AllPoints(*points);
  ASSERT_EQ(pts.size(), 4u);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_EQ(pts[i].x, 20.0f * i);
    EXPECT_EQ(pts[i].velocity, 10 * (i + 1));
  }
}

TEST(NodeEnumerations, SampleStreams) {
  P<CBazInfoList> node = NodeAt(0, 0), next = NodeAt(30, 0, 5);
  TPointAttributes samples[3];
  for (int i = 0; i < 3; ++i) InitPointAttributesXY(samples[i], 10.0f * i, 1);
  node->SetRealPoints(3, samples);

  // Points: the samples, the first marked.
  const auto pts = AllPoints(*NewNodePointEnumeration(node, next));
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0].flags, kPointAttributesOnNode);
  EXPECT_EQ(pts[2].x, 20);

  // Segments with a next node end on it.
  const auto segs = AllSegments(*NewNodeSegmentEnumeration(node, next));
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[2].first.x, 20);
  EXPECT_EQ(segs[2].second, (TPointAttributes{30, 0, 32, 0, 5, 255, kPointAttributesOnNode}));

  // Without a next node: count - 1 segments.
  EXPECT_EQ(AllSegments(*NewNodeSegmentEnumeration(node, nullptr)).size(), 2u);
  // The samples alone, or the node alone.
  EXPECT_EQ(AllPoints(*NewNodeRealPointEnumeration(node)).size(), 3u);
  EXPECT_EQ(AllPoints(*NewNodePointEnumeration(node, nullptr)).size(), 1u);
}

TEST(NodeEnumerations, StreamsHoldTheirNodes) {
  P<IDbSegEnumeration> segments;
  {
    P<CBazInfoList> node = NodeAt(0, 0), next = NodeAt(10, 0);
    TPointAttributes samples[2];
    InitPointAttributesXY(samples[0], 0, 0);
    InitPointAttributesXY(samples[1], 5, 0);
    node->SetRealPoints(2, samples);
    segments = NewNodeSegmentEnumeration(node, next);
  }
  EXPECT_EQ(AllSegments(*segments).size(), 2u);
}

}  // namespace
