#include "document/contours/CContour.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/CKpMatrix.h"
#include "document/contours/DynamicInfo.h"
#include "document/contours/NineSliceContourScaling.h"
#include "document/contours/NodeEnumerations.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

TEST(CContour, BuildingThroughThePathInterface) {
  P<CContour> contour = NewContour(4, 0);
  IBezAdder& adder = *contour;
  adder.MoveTo({0, 0});
  adder.LineTo({10, 0});
  adder.LineTo({10, 0});  // already there with a retracted succ: nothing
  EXPECT_EQ(adder.GetPointCount(), 2);

  // Controls on the chord make a corner point, exactly like LineTo.
  adder.CurveTo({12, 0}, {18, 0}, {20, 0});
  ASSERT_EQ(adder.GetPointCount(), 3);
  TBezierPoint p = Record(*contour, 2);
  EXPECT_EQ(p.pred, p.anchor);
  EXPECT_EQ(p.succ, p.anchor);

  // A real curve sets the last succ and brings its own pred.
  adder.CurveTo({20, -10}, {30, -10}, {30, 0});
  ASSERT_EQ(adder.GetPointCount(), 4);
  EXPECT_EQ(Record(*contour, 2).succ, (FloatPoint{20, -10}));
  EXPECT_EQ(Record(*contour, 3).pred, (FloatPoint{30, -10}));
  EXPECT_EQ(Record(*contour, 3).succ, (FloatPoint{30, 0}));
  EXPECT_EQ(Record(*contour, 3).flags, 0u);

  // A line retracts the last succ again.
  adder.LineTo({30, 10});
  EXPECT_EQ(Record(*contour, 3).succ, (FloatPoint{30, 0}));

  // The line back to the start ends on the first point and merges into it.
  adder.ClosePath();
  EXPECT_TRUE(contour->IsClosed());
  EXPECT_EQ(adder.GetPointCount(), 5);
  adder.ClosePath();  // closed already: nothing
  EXPECT_EQ(adder.GetPointCount(), 5);
  EXPECT_EQ(contour->GetSegmentCount(), 5);
}

TEST(CContour, ClosingOntoTheStartMergesTheEnds) {
  // The last point's pred equals the first's: the last goes.
  P<CContour> line = NewContour(0, 0);
  line->MoveTo({0, 0});
  line->LineTo({10, 0});
  line->LineTo({0, 0});
  line->ClosePath();
  EXPECT_EQ(line->GetPointCount(), 2);
  EXPECT_TRUE(line->IsClosed());

  // The first pred is retracted: the first takes the last's pred, the last goes.
  P<CContour> curve = NewContour(0, 0);
  curve->MoveTo({0, 0});
  curve->CurveTo({0, -10}, {10, -10}, {10, 0});
  curve->CurveTo({10, 10}, {0, 10}, {0, 0});
  curve->ClosePath();
  ASSERT_EQ(curve->GetPointCount(), 2);
  EXPECT_EQ(Record(*curve, 0).pred, (FloatPoint{0, 10}));

  // Both handles out and different: both points stay.
  P<CContour> both = Polygon({{0, 0}, {10, 0}, {0, 0}}, false);
  TBezierPoint first = Record(*both, 0), last = Record(*both, 2);
  first.pred = {-5, 5};
  last.pred = {3, 3};
  both->SetPoints(0, 1, &first, nullptr, nullptr);
  both->SetPoints(2, 1, &last, nullptr, nullptr);
  both->ClosePath();
  EXPECT_EQ(both->GetPointCount(), 3);
  EXPECT_TRUE(both->IsClosed());

  // SetClosed without merge keeps every point; one point never merges.
  P<CContour> plain = Polygon({{0, 0}, {10, 0}, {0, 0}}, false);
  plain->SetClosed(true, false);
  EXPECT_EQ(plain->GetPointCount(), 3);
  P<CContour> single = Polygon({{1, 1}}, false);
  single->ClosePath();
  EXPECT_EQ(single->GetPointCount(), 1);
  EXPECT_EQ(single->GetSegmentCount(), 0);
}

TEST(CContour, BuildingWithStrokeDynamics) {
  P<CContour> contour = NewContour(0, 0);
  const TPointDynamicInfo start[] = {Velocity(10)};
  contour->MoveTo({0, 0}, start, 1, nullptr, nullptr, 0, nullptr);
  // Three entries: the last point takes the first two, the new point the third.
  const TPointDynamicInfo run[] = {Velocity(20), Velocity(30), Velocity(40)};
  contour->LineTo({10, 0}, run, 3, nullptr, nullptr, 0, nullptr);
  TPointDynamicInfo out[kMaxDynamicInfoCount];
  ASSERT_EQ(contour->GetPointDynamicInfo(0, out, nullptr), 2);
  EXPECT_EQ(out[0], Velocity(20));
  EXPECT_EQ(out[1], Velocity(30));
  ASSERT_EQ(contour->GetPointDynamicInfo(1, out, nullptr), 1);
  EXPECT_EQ(out[0], Velocity(40));
}

TEST(CContour, NormalizeIndex) {
  P<CContour> closed = Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, true);
  P<CContour> open = Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
  P<CContour> empty = NewContour(0, 0);
  empty->SetClosed(true, false);
  const struct {
    const CContour* contour;
    int32_t index, delta;
    bool wrap, clamp;
    int32_t expected;
  } cases[] = {
      {closed, -1, 0, true, false, 4},  {open, -1, 0, true, false, -1},
      {open, -1, 0, true, true, 0},     {open, 7, 0, true, true, 4},
      {closed, 3, 4, true, false, 2},   {closed, -12, 0, true, false, 3},
      {closed, 7, 0, false, false, -1}, {closed, 2, 1, false, false, 3},
      {empty, 5, 0, true, false, 0},    {empty, 5, 0, false, true, 0},
      {closed, kContourEnd, 1, true, false, 3},  // no overflow past the largest index
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.contour->NormalizeIndex(c.index, c.delta, c.wrap, c.clamp), c.expected)
        << c.index << "+" << c.delta;
  EXPECT_EQ(open->NormalizeSegmentIndex(4, 0, true, true), 3);  // four segments
  EXPECT_EQ(closed->NormalizeSegmentIndex(5, 0, true, false), 0);

  EXPECT_EQ(Polygon({{0, 0}, {1, 1}}, true)->GetSegmentCount(), 2);
  EXPECT_EQ(Polygon({{0, 0}}, true)->GetSegmentCount(), 0);
}

TEST(CContour, InsertPointsSeedsAndReport) {
  P<CContour> contour = Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
  GiveSamples(*contour->GetNode(1));
  TBezierPoint records[3];
  for (int i = 0; i < 3; ++i) InitBezierPointXY(records[i], 10 + i, 5);
  RecordingCalculator calculator;
  FloatRect rect = FloatRect::EmptyBounds();
  const int32_t pathSeed = 7;
  contour->InsertPoints(2, 3, records, nullptr, &calculator, &rect, 0, &pathSeed);

  ASSERT_EQ(contour->GetPointCount(), 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(*contour, 2 + i).anchor.x, 10 + i);
  // The first node made holds the caller's last record: 8 * 256 + 7 * 16 + 2 + i.
  EXPECT_EQ(contour->GetNode(4)->GetRandomSeed(), 2162);
  EXPECT_EQ(contour->GetNode(3)->GetRandomSeed(), 2163);
  EXPECT_EQ(contour->GetNode(2)->GetRandomSeed(), 2164);
  EXPECT_EQ(calculator.calls, (std::vector<std::pair<int32_t, int32_t>>{{2, 3}}));
  EXPECT_EQ(rect, (FloatRect{10, 5, 12, 5}));
  EXPECT_EQ(contour->GetNode(1)->GetRealPointCount(), 0);  // the segment into the insertion

  // A plain seed, clamped positions, and the end.
  contour->InsertPoints(-4, 1, nullptr, nullptr, nullptr, nullptr, 99, nullptr);
  EXPECT_EQ(contour->GetNode(0)->GetRandomSeed(), 99);
  EXPECT_EQ(Record(*contour, 0).anchor, (FloatPoint{0, 0}));
  contour->InsertPoints(kContourEnd, 1, records, nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(Record(*contour, 9).anchor.x, 10);
  ExpectCode([&] { contour->InsertPoints(0, -1, nullptr, nullptr, nullptr, nullptr, 0, nullptr); },
             kEBadParam);

  // Seed arithmetic is 16-bit whatever the path seed.
  const int32_t bigSeed = 0x7FFFFFFF;
  contour->InsertPoints(0, 1, nullptr, nullptr, nullptr, nullptr, 0, &bigSeed);
  EXPECT_EQ(contour->GetNode(0)->GetRandomSeed(),
            static_cast<uint16_t>((1u + 10u) * 256u + 0x7FFFFFFFu * 16u));
}

TEST(CContour, SetPointsReportsOldAndNewHulls) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {20, 0}}, true);
  for (const P<CBazInfoList>& node : contour->GetNodes()) GiveSamples(*node);
  TBezierPoint moved = Record(*contour, 1);
  SetBezierPointXY(moved, 10, 30);
  RecordingCalculator calculator;
  FloatRect rect = FloatRect::EmptyBounds();
  contour->SetPoints(1, 1, &moved, &calculator, &rect);
  EXPECT_EQ(calculator.calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 1}}));
  EXPECT_EQ(rect, (FloatRect{10, 0, 10, 30}));
  // The written node's samples and those of the segment into it go.
  EXPECT_EQ(SampleCounts(*contour), (std::vector<int32_t>{0, 0, 2}));

  // Without a rectangle nothing is reported, the record still changes.
  SetBezierPointXY(moved, 11, 31);
  contour->SetPoints(1, 1, &moved, nullptr, nullptr);
  EXPECT_EQ(Record(*contour, 1).anchor, (FloatPoint{11, 31}));

  calculator.calls.clear();
  ExpectCode([&] { contour->SetPoints(-1, 1, &moved, &calculator, &rect); }, kEBadParam);
  EXPECT_TRUE(calculator.calls.empty());  // refused before the report
  TBezierPoint two[2] = {moved, moved};
  ExpectCode([&] { contour->SetPoints(2, 2, two, &calculator, &rect); }, kEBadParam);
  EXPECT_EQ(Record(*contour, 2).anchor, (FloatPoint{20, 0}));  // unchanged
}

TEST(CContour, RemovePoints) {
  // Wrapping on a closed contour: removing two from the last point takes the first too.
  P<CContour> closed = Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, true);
  RecordingCalculator calculator;
  FloatRect rect = FloatRect::EmptyBounds();
  closed->RemovePoints(4, 2, false, &calculator, &rect);
  EXPECT_EQ(Anchors(*closed), (std::vector<FloatPoint>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(calculator.calls, (std::vector<std::pair<int32_t, int32_t>>{{4, 2}}));

  // An open contour runs out: the points erased so far stay removed.
  P<CContour> open = Polygon({{0, 0}, {1, 0}, {2, 0}}, false);
  ExpectCode([&] { open->RemovePoints(1, 5, false, nullptr, nullptr); }, kEBadParam);
  EXPECT_EQ(Anchors(*open), (std::vector<FloatPoint>{{0, 0}}));
  ExpectCode([&] { open->RemovePoints(3, 1, false, nullptr, nullptr); }, kEBadParam);

  // A closed contour emptied before the count was reached.
  ExpectCode([&] { closed->RemovePoints(0, 4, false, nullptr, nullptr); }, kEBadParam);
  EXPECT_EQ(closed->GetPointCount(), 0);
}

TEST(CContour, RemovingWithMergeFoldsTheDynamicsIntoThePreviousPoint) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false);
  const uint16_t velocities[] = {100, 200, 100, 50};
  for (int i = 0; i < 4; ++i) contour->GetNode(i)->SetUniformDynamicInfo(Velocity(velocities[i]));
  GiveSamples(*contour->GetNode(0));
  contour->RemovePoints(1, 1, true, nullptr, nullptr);
  ASSERT_EQ(contour->GetPointCount(), 3);

  // Point 0 now describes the stroke from 0 to 20 with the old peak in the middle.
  TPointDynamicInfo run[kMaxDynamicInfoCount + 1];
  const int32_t n = contour->GetPointDynamicInfo(0, run, nullptr);
  ASSERT_GT(n, 1);
  run[n] = contour->GetNode(1)->GetFirstDynamicInfo();
  EXPECT_NEAR(InterpolateDynamicInfo(run, n + 1, 0.5).velocity, 200, 1);
  EXPECT_EQ(InterpolateDynamicInfo(run, n + 1, 1).velocity, 100);
  EXPECT_EQ(contour->GetNode(0)->GetRealPointCount(), 0);
}

TEST(CContour, Selection) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, true);
  contour->GetNode(1)->Select();
  // Toggling deselects the selected point inside and still counts it.
  EXPECT_EQ(contour->SelectPointsInRect({5, -1, 20, 1}, true), 2);
  EXPECT_FALSE(Record(*contour, 1).flags & kPointSelected);
  EXPECT_TRUE(Record(*contour, 2).flags & kPointSelected);
  EXPECT_EQ(contour->SelectPointsInRect({20, 1, 5, -1}, false), 0);  // empty rectangle

  contour->SetPointsSelected(3, 2, true);  // wraps to point 0
  EXPECT_TRUE(Record(*contour, 3).flags & kPointSelected);
  EXPECT_TRUE(Record(*contour, 0).flags & kPointSelected);
  contour->SetPointsSelected(-9, 100, false);  // unusable start: 0; at most once round
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Record(*contour, i).flags & kPointSelected);

  int32_t selected = -1, other = -1;
  contour->GetNode(0)->Select();
  EXPECT_FALSE(contour->GetSelectedEnd(selected, other));  // closed: none
  P<CContour> open = Polygon({{0, 0}, {10, 0}, {20, 0}}, false);
  EXPECT_FALSE(open->GetSelectedEnd(selected, other));
  open->GetNode(2)->Select();
  ASSERT_TRUE(open->GetSelectedEnd(selected, other));
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(other, 0);
  open->GetNode(0)->Select();
  ASSERT_TRUE(open->GetSelectedEnd(selected, other));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(other, 2);
}

TEST(CContour, PointDynamicInfoAndSamples) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {20, 0}}, false);
  TPointDynamicInfo common;
  EXPECT_TRUE(contour->GetCommonDynamicInfo(common));
  EXPECT_EQ(common, kDefaultDynamicInfo);

  for (const P<CBazInfoList>& node : contour->GetNodes()) GiveSamples(*node);
  EXPECT_FALSE(contour->GetCommonDynamicInfo(common));  // samples: no common entry
  const TPointDynamicInfo two[] = {Velocity(5), Velocity(6)};
  const uint16_t seed = 321;
  RecordingCalculator calculator;
  FloatRect rect = FloatRect::EmptyBounds();
  contour->SetPointDynamicInfo(1, 2, two, &seed, &calculator, &rect);
  EXPECT_EQ(SampleCounts(*contour), (std::vector<int32_t>{0, 0, 2}));
  EXPECT_EQ(calculator.calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
  TPointDynamicInfo out[kMaxDynamicInfoCount];
  uint16_t seedOut = 0;
  EXPECT_EQ(contour->GetPointDynamicInfo(1, out, &seedOut), 2);
  EXPECT_EQ(seedOut, 321);
  ExpectCode([&] { contour->SetPointDynamicInfo(1, 3, two, nullptr, nullptr, nullptr); },
             kEBadParam);

  contour->SetAllDynamicInfo(Velocity(77));
  ASSERT_TRUE(contour->GetCommonDynamicInfo(common));
  EXPECT_EQ(common, Velocity(77));
  contour->GetNode(2)->SetUniformDynamicInfo(Velocity(78));
  EXPECT_FALSE(contour->GetCommonDynamicInfo(common));

  // Samples taken from another contour: one per point, with its entry and seed.
  P<CContour> trace = Polygon({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, false);
  trace->GetNode(2)->SetUniformDynamicInfo(Velocity(9));
  trace->GetNode(2)->SetRandomSeed(4);
  contour->SetNodeSamplesFrom(0, trace);
  P<IDbPointEnumeration> samples = contour->NewNodeSampleEnumeration(0);
  ASSERT_TRUE(samples);
  std::vector<TPointAttributes> seen;
  while (samples->HasMore()) {
    seen.emplace_back();
    samples->Next(nullptr, &seen.back());
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2], (TPointAttributes{3, 3, 9, 0, 4, 255, 0}));
  EXPECT_EQ(contour->DiscardNodeSamples(0), 4);
  EXPECT_EQ(contour->NewNodeSampleEnumeration(0), nullptr);
  EXPECT_EQ(contour->DiscardNodeSamples(-1), 0);
  EXPECT_EQ(contour->DiscardNodeSamples(3), 0);
  ExpectCode([&] { contour->SetNodeSamplesFrom(3, trace); }, kEBadParam);
  ExpectCode([&] { contour->NewNodeSampleEnumeration(-1); }, kEBadParam);

  // SetPoint: record, dynamics, seed and samples in one go.
  TBezierPoint record;
  InitBezierPointXY(record, 50, 50);
  contour->SetPoint(1, record, 2, two, 12, trace);
  EXPECT_EQ(Record(*contour, 1).anchor, (FloatPoint{50, 50}));
  EXPECT_EQ(contour->GetNode(1)->GetRandomSeed(), 12);
  EXPECT_EQ(contour->GetNode(1)->GetDynamicInfoCount(), 2);
  EXPECT_EQ(contour->GetNode(1)->GetRealPointCount(), 4);
  EXPECT_THROW(contour->SetPoint(5, record, 0, nullptr, 0, nullptr), std::out_of_range);
}

TEST(CContour, CheckedAccess) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}}, false);
  EXPECT_THROW(contour->GetNode(2), std::out_of_range);
  EXPECT_THROW(contour->GetNode(-1), std::out_of_range);
  TBezierPoint out[3];
  EXPECT_THROW(contour->GetPoints(0, 3, out), std::out_of_range);
  EXPECT_EQ(contour->GetPointPtr(2), nullptr);
  EXPECT_EQ(contour->GetPointPtr(-1), nullptr);
  contour->GetPointPtr(1)->anchor = {11, 1};  // adjusted in place
  EXPECT_EQ(Record(*contour, 1).anchor, (FloatPoint{11, 1}));

  contour->GetPointPtr(0)->snapOffsetX = 0.5f;
  contour->GetPointPtr(0)->snapLockY = 1;
  contour->ClearPointScratch();
  EXPECT_EQ(Record(*contour, 0).snapOffsetX, 0);
  EXPECT_EQ(Record(*contour, 0).snapLockY, 0);
}

TEST(CContour, CopyRange) {
  P<CContour> contour = Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, true);
  GiveSamples(*contour->GetNode(3));
  P<CContour> part = contour->CopyRange(nullptr, 3, 3, nullptr);
  EXPECT_EQ(Anchors(*part), (std::vector<FloatPoint>{{3, 0}, {4, 0}, {0, 0}}));
  EXPECT_FALSE(part->IsClosed());
  EXPECT_NE(part->GetNode(0), contour->GetNode(3));  // copies, not shared nodes
  EXPECT_EQ(part->GetNode(0)->GetRealPointCount(), 2);

  CKpMatrix shift;
  shift.SetToTranslation(0, 5);
  P<CContour> moved = contour->CopyRange(&shift, -1, 99, nullptr);  // all points from the last
  EXPECT_TRUE(moved->IsClosed());
  EXPECT_EQ(Anchors(*moved)[0], (FloatPoint{4, 5}));
  EXPECT_EQ(moved->GetNode(4)->GetRealPoints()[0].y, 5);  // samples follow a translation
  CKpMatrix scale;
  scale.SetToScale(2, 2);
  EXPECT_EQ(contour->CopyRange(&scale, 0, 5, nullptr)->GetNode(3)->GetRealPointCount(), 0);

  P<CContour> open = Polygon({{0, 0}, {1, 0}, {2, 0}}, false);
  EXPECT_EQ(open->CopyRange(nullptr, 1, 5, nullptr)->GetPointCount(), 2);  // no wrapping
  ExpectCode([&] { open->CopyRange(nullptr, 7, 1, nullptr); }, kEBadParam);
  EXPECT_EQ(NewContour(0, 0)->CopyRange(nullptr, 7, 1, nullptr)->GetPointCount(), 0);
}

// Moves nodes right of x = 2 by 100; leaves the others as they are (the same node objects).
class ShiftRightRegion final : public INineSliceNodeMapper {
 public:
  P<CBazInfoList> MapNodeThroughNineSlice(const CBazInfoList& node) const override {
    if (node.GetPoint().anchor.x <= 2) return P<CBazInfoList>(const_cast<CBazInfoList*>(&node));
    CKpMatrix shift;
    shift.SetToTranslation(100, 0);
    return node.Clone(&shift);
  }
};

TEST(CContour, CopyRangeThroughNineSliceNeverSharesNodes) {
  P<CContour> contour = Polygon({{0, 0}, {1, 0}, {3, 0}}, false);
  const ShiftRightRegion mapper;
  CKpMatrix ignored;
  ignored.SetToScale(5, 5);
  P<CContour> copy = contour->CopyRange(&ignored, 0, 3, &mapper);
  EXPECT_EQ(Anchors(*copy), (std::vector<FloatPoint>{{0, 0}, {1, 0}, {103, 0}}));
  for (int i = 0; i < 3; ++i) EXPECT_NE(copy->GetNode(i), contour->GetNode(i));
}

TEST(CContour, AppendAndAssignPoints) {
  P<CContour> contour = Polygon({{0, 0}, {1, 0}}, true);
  contour->AppendPointsFrom(contour);  // from itself: its own points once more
  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{0, 0}, {1, 0}, {0, 0}, {1, 0}}));
  P<CContour> other = Polygon({{7, 7}}, false);
  contour->AssignPointsFrom(other);
  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{7, 7}}));
  EXPECT_TRUE(contour->IsClosed());
  EXPECT_NE(contour->GetNode(0), other->GetNode(0));
  ExpectCode([&] { contour->AppendPointsFrom(nullptr); }, kEInternalError);
  ExpectCode([&] { contour->AssignPointsFrom(nullptr); }, kEInternalError);
}

TEST(CContour, ReversalKeepsStrokeDataWithItsSegment) {
  // Closed A, B, C with a, b, c: C, B, A with b, a, c.
  P<CContour> closed = Polygon({{0, 0}, {10, 0}, {10, 10}}, true);
  for (int i = 0; i < 3; ++i) closed->GetNode(i)->SetUniformDynamicInfo(Velocity(1 + i));
  closed->GetNode(0)->GetPoint().succ = {3, 0};
  P<CContour> reversed = closed->NewReversed();
  EXPECT_TRUE(reversed->IsClosed());
  EXPECT_EQ(Anchors(*reversed), (std::vector<FloatPoint>{{10, 10}, {10, 0}, {0, 0}}));
  EXPECT_EQ(reversed->GetNode(0)->GetFirstDynamicInfo(), Velocity(2));
  EXPECT_EQ(reversed->GetNode(1)->GetFirstDynamicInfo(), Velocity(1));
  EXPECT_EQ(reversed->GetNode(2)->GetFirstDynamicInfo(), Velocity(3));
  EXPECT_EQ(Record(*reversed, 2).pred, (FloatPoint{3, 0}));  // handles swapped

  // Open: the run of A (segment A-B) becomes B's (segment B-A), reversed, samples with it.
  P<CContour> open = Polygon({{0, 0}, {10, 0}}, false);
  const TPointDynamicInfo run[] = {Velocity(1), Velocity(2)};
  open->GetNode(0)->SetDynamicInfo(2, run);
  GiveSamples(*open->GetNode(0));
  open->GetNode(1)->SetUniformDynamicInfo(Velocity(9));
  P<CContour> back = open->NewReversed();
  TPointDynamicInfo out[kMaxDynamicInfoCount];
  ASSERT_EQ(back->GetPointDynamicInfo(0, out, nullptr), 2);
  EXPECT_EQ(out[0], Velocity(2));
  EXPECT_EQ(out[1], Velocity(1));
  ASSERT_EQ(back->GetNode(0)->GetRealPointCount(), 2);
  EXPECT_EQ(back->GetNode(0)->GetRealPoints()[0].x, 1);  // reversed order
  EXPECT_EQ(back->GetNode(1)->GetFirstDynamicInfo(), Velocity(2));  // the last keeps its own
}

TEST(CContour, JoinContours) {
  // 1.9 pixels apart on both axes: merged.
  P<CContour> a = Polygon({{0, 0}, {10, 0}}, false);
  P<CContour> b = Polygon({{11.9f, 1.9f}, {20, 0}}, false);
  b->GetNode(0)->GetPoint().succ = {15, 5};
  b->GetNode(0)->SetUniformDynamicInfo(Velocity(44));
  a->JoinContours(b);
  EXPECT_EQ(b->GetPointCount(), 1);
  EXPECT_EQ(Record(*a, 1).anchor, (FloatPoint{10, 0}));
  EXPECT_EQ(Record(*a, 1).succ, (FloatPoint{15, 5}));
  EXPECT_EQ(a->GetNode(1)->GetFirstDynamicInfo(), Velocity(44));
  a->AppendPointsFrom(b);
  EXPECT_EQ(Anchors(*a), (std::vector<FloatPoint>{{0, 0}, {10, 0}, {20, 0}}));

  // 2 pixels apart in one direction: nothing merged, only the samples go.
  P<CContour> c = Polygon({{0, 0}, {10, 0}}, false);
  P<CContour> d = Polygon({{12, 0}, {20, 0}}, false);
  GiveSamples(*d->GetNode(0));
  c->JoinContours(d);
  EXPECT_EQ(c->GetPointCount(), 2);
  EXPECT_EQ(d->GetPointCount(), 2);
  EXPECT_EQ(d->GetNode(0)->GetRealPointCount(), 0);

  // Onto itself: the last point goes and the first takes its pred.
  P<CContour> loop = Polygon({{0, 0}, {10, 0}, {10, 10}, {0.5f, 0.5f}}, false);
  loop->GetNode(3)->GetPoint().pred = {0, 8};
  loop->JoinContours(loop);
  EXPECT_EQ(loop->GetPointCount(), 3);
  EXPECT_EQ(Record(*loop, 0).pred, (FloatPoint{0, 8}));
}

TEST(CContour, OffsetPoints) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {20, 0}}, false);
  for (const P<CBazInfoList>& node : contour->GetNodes()) GiveSamples(*node);
  EXPECT_FALSE(contour->OffsetPoints(0, 3, 7, false, 0, 0));

  // The whole contour: samples kept and moved.
  EXPECT_TRUE(contour->OffsetPoints(0, 3, 7, false, 1, 2));
  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{1, 2}, {11, 2}, {21, 2}}));
  EXPECT_EQ(SampleCounts(*contour), (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(contour->GetNode(2)->GetRealPoints()[0].y, 2);

  // One point: the samples of its two segments go.
  EXPECT_TRUE(contour->OffsetPoints(1, 1, kPointPartWhole, false, 0, 5));
  EXPECT_EQ(Record(*contour, 1).anchor, (FloatPoint{11, 7}));
  EXPECT_EQ(SampleCounts(*contour), (std::vector<int32_t>{0, 0, 2}));

  // Selected points only.
  contour->GetNode(2)->Select();
  EXPECT_TRUE(contour->OffsetPoints(0, 3, 7, true, -1, 0));
  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{1, 2}, {11, 7}, {20, 2}}));
  contour->GetNode(2)->Deselect();
  EXPECT_FALSE(contour->OffsetPoints(0, 3, 7, true, -1, 0));
}

TEST(CContour, Bounds) {
  FloatRect rect;
  NewContour(0, 0)->GetBounds(nullptr, rect);
  EXPECT_EQ(rect, FloatRect::EmptyBounds());
  Polygon({{3, 4}}, false)->GetBounds(nullptr, rect);
  EXPECT_EQ(rect, (FloatRect{3, 4, 3, 4}));

  // Tight bounds of the curve, not of its handles.
  P<CContour> arch = NewContour(0, 0);
  arch->MoveTo({0, 0});
  arch->CurveTo({0, -100}, {100, -100}, {100, 0});
  arch->GetBounds(nullptr, rect);
  EXPECT_NEAR(rect.top, -75, 1e-3);
  EXPECT_EQ(rect.bottom, 0);
  arch->GetControlBounds(rect);
  EXPECT_EQ(rect, (FloatRect{0, -100, 100, 0}));

  CKpMatrix m;
  m.SetToScale(2, 1);
  m.Translate(0, 10);  // the translation acts first
  arch->GetBounds(&m, rect);
  EXPECT_NEAR(rect.top, -65, 1e-3);
  EXPECT_EQ(rect.right, 200);

  // A runaway handle is bounded as if it had the other end's coordinate.
  P<CContour> runaway = Polygon({{0, 0}, {10, 10}}, false);
  runaway->GetNode(0)->GetPoint().succ = {20000, 5};
  runaway->GetBounds(nullptr, rect);
  EXPECT_EQ(rect, (FloatRect{0, 0, 10, 10}));

  // A closed contour includes its closing segment.
  P<CContour> triangle = Polygon({{0, 0}, {10, 0}, {5, 8}}, true);
  triangle->GetBounds(nullptr, rect);
  EXPECT_EQ(rect, (FloatRect{0, 0, 10, 8}));
}

}  // namespace
