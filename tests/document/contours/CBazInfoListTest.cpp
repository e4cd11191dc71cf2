#include "document/contours/CBazInfoList.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/contours/ContourPreferences.h"
#include "document/contours/DynamicInfo.h"
#include "document/services/DocumentPreferences.h"

namespace {

TPointDynamicInfo Velocity(uint16_t v) { return TPointDynamicInfo{v, 0, 255}; }

TPointAttributes Sample(float x, float y) {
  TPointAttributes p;
  InitPointAttributesXY(p, x, y);
  return p;
}

P<CBazInfoList> NodeAt(float x, float y, uint16_t seed = 0) {
  TBezierPoint record;
  InitBezierPointXY(record, x, y);
  return NewBazInfoList(&record, nullptr, seed);
}

template <typename F>
void ExpectCode(F&& f, int32_t code) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const EVekErr& e) {
    EXPECT_EQ(e.GetCode(), code);
  }
}

// The node's entries closed by `closing`, read at t.
TPointDynamicInfo RunAt(const CBazInfoList& node, const TPointDynamicInfo& closing, double t) {
  TPointDynamicInfo run[kMaxDynamicInfoCount + 1];
  const int32_t n = node.GetDynamicInfo(run);
  run[n] = closing;
  return InterpolateDynamicInfo(run, n + 1, t);
}

TEST(CBazInfoList, DynamicInfoCounts) {
  P<CBazInfoList> node = NodeAt(0, 0);
  EXPECT_EQ(node->GetDynamicInfoCount(), 1);
  EXPECT_EQ(node->GetFirstDynamicInfo(), kDefaultDynamicInfo);

  node->SetUniformDynamicInfo(kDefaultDynamicInfo);  // one default entry is stored as none
  TPointDynamicInfo out[kMaxDynamicInfoCount];
  EXPECT_EQ(node->GetDynamicInfo(out), 1);
  EXPECT_TRUE(node->IsPlainCorner());

  std::vector<TPointDynamicInfo> four = {Velocity(1), Velocity(2), Velocity(3), Velocity(4)};
  node->SetDynamicInfo(4, four.data());
  EXPECT_EQ(node->GetDynamicInfoCount(), 4);
  EXPECT_FALSE(node->IsPlainCorner());
  TPointDynamicInfo uniform;
  EXPECT_FALSE(node->GetUniformDynamicInfo(uniform));

  // Counts that are not 0 or a power of two up to 64 are refused and change nothing.
  std::vector<TPointDynamicInfo> many(128, Velocity(9));
  for (int32_t bad : {3, 128, -1, 65})
    ExpectCode([&] { node->SetDynamicInfo(bad, many.data()); }, kEBadParam);
  EXPECT_EQ(node->GetDynamicInfo(out), 4);
  EXPECT_EQ(out[3], Velocity(4));

  node->SetDynamicInfo(64, many.data());
  EXPECT_TRUE(node->GetUniformDynamicInfo(uniform));
  EXPECT_EQ(uniform, Velocity(9));
}

TEST(CBazInfoList, SamplesFollowTheRecordOperations) {
  P<CBazInfoList> node = NodeAt(5, 5, 77);
  const TPointAttributes samples[] = {Sample(5, 5), Sample(6, 5), Sample(7, 5)};
  node->SetRealPoints(3, samples);

  TPointAttributes p;
  node->GetRealPoint(0, p);
  EXPECT_EQ(p.flags, kPointAttributesOnNode);
  node->GetRealPoint(2, p);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.flags, 0);
  ExpectCode([&] { node->GetRealPoint(3, p); }, kEBadParam);

  TBezierPoint record = node->GetPoint();
  node->SetPoint(record);
  EXPECT_EQ(node->GetRealPointCount(), 3);  // kept
  node->Offset(1, 2, kPointPartWhole);      // moved along
  EXPECT_EQ(node->GetPoint().anchor, (FloatPoint{6, 7}));
  EXPECT_EQ(node->GetRealPoints()[2].x, 8);
  EXPECT_EQ(node->GetRealPoints()[2].y, 7);

  for (int op = 0; op < 4; ++op) {
    P<CBazInfoList> other = NodeAt(9, 9);
    other->GetPoint().succ = {12, 9};
    node->SetRealPoints(3, samples);
    switch (op) {
      case 0: node->SetPointAndClearRealPoints(record); break;
      case 1: node->TakeOutgoingFrom(*other); break;
      case 2: node->TakePredControlFrom(*other); break;
      case 3: node->SetUniformDynamicInfo(Velocity(3)); break;
    }
    EXPECT_EQ(node->GetRealPointCount(), 0) << op;
  }

  // Without samples, sample 0 is the anchor with the first entry and the seed.
  node->SetUniformDynamicInfo(Velocity(50));
  node->GetRealPoint(0, p);
  EXPECT_EQ(p, (TPointAttributes{node->GetPoint().anchor.x, node->GetPoint().anchor.y, 50, 0, 77,
                                 255, kPointAttributesOnNode}));
  ExpectCode([&] { node->GetRealPoint(1, p); }, kEBadParam);
}

TEST(CBazInfoList, SampleCountLimits) {
  P<CBazInfoList> node = NodeAt(0, 0);
  std::vector<TPointAttributes> samples(kMaxRealPointCount + 1, Sample(1, 1));
  ExpectCode([&] { node->SetRealPoints(kMaxRealPointCount + 1, samples.data()); }, kEBadParam);
  node->SetRealPoints(kMaxRealPointCount - 1, samples.data());
  node->AppendRealPoints(1, samples.data());
  EXPECT_EQ(node->GetRealPointCount(), kMaxRealPointCount);
  ExpectCode([&] { node->AppendRealPoints(1, samples.data()); }, kEBadParam);
  EXPECT_EQ(node->GetRealPointCount(), kMaxRealPointCount);
  node->AppendRealPoints(0, samples.data());
  node->AppendRealPoints(-5, samples.data());
  EXPECT_EQ(node->GetRealPointCount(), kMaxRealPointCount);
}

TEST(CBazInfoList, ClonesAndReversal) {
  P<CBazInfoList> node = NodeAt(1, 1, 42);
  node->GetPoint().pred = {0, 1};
  node->GetPoint().succ = {3, 1};
  node->GetPoint().name = MakeString(u"p");
  node->MarkNode();
  const TPointDynamicInfo entries[] = {Velocity(1), Velocity(2)};
  node->SetDynamicInfo(2, entries);
  const TPointAttributes samples[] = {Sample(1, 1), Sample(2, 1)};
  node->SetRealPoints(2, samples);

  CKpMatrix shift;
  shift.SetToTranslation(10, 0);
  P<CBazInfoList> moved = node->Clone(&shift);
  EXPECT_EQ(moved->GetPoint().anchor, (FloatPoint{11, 1}));
  EXPECT_EQ(moved->GetPoint().succ, (FloatPoint{13, 1}));
  EXPECT_EQ(moved->GetPoint().name, node->GetPoint().name);  // shared
  EXPECT_EQ(moved->GetRandomSeed(), 42);
  EXPECT_TRUE(moved->IsNodeMarked());
  ASSERT_EQ(moved->GetRealPointCount(), 2);
  EXPECT_EQ(moved->GetRealPoints()[1].x, 12);
  EXPECT_EQ(moved->GetDynamicInfoCount(), 2);

  CKpMatrix scale;
  scale.SetToScale(2, 2);
  P<CBazInfoList> scaled = node->Clone(&scale);
  EXPECT_EQ(scaled->GetPoint().pred, (FloatPoint{0, 2}));
  EXPECT_EQ(scaled->GetRealPointCount(), 0);  // samples cannot follow a scale
  EXPECT_EQ(node->GetRealPointCount(), 2);    // the original keeps its own

  P<CBazInfoList> reversed = node->DuplicateReversed();
  EXPECT_EQ(reversed->GetPoint().pred, (FloatPoint{3, 1}));
  TPointDynamicInfo out[kMaxDynamicInfoCount];
  reversed->GetDynamicInfo(out);
  EXPECT_EQ(out[0], Velocity(2));
  EXPECT_EQ(reversed->GetRealPoints()[0].x, 2);
  reversed->Reverse();
  EXPECT_EQ(reversed->GetPoint().pred, node->GetPoint().pred);
  reversed->GetDynamicInfo(out);
  EXPECT_EQ(out[0], Velocity(1));
  EXPECT_EQ(reversed->GetRealPoints()[0].x, 1);
}

TEST(DynamicInfo, Interpolation) {
  const TPointDynamicInfo run[] = {{0, 0, 0}, {100, 10, 200}, {50, 0, 100}};
  const struct {
    double t;
    TPointDynamicInfo expected;
  } cases[] = {
      {0, {0, 0, 0}},        {0.25, {50, 5, 100}},  {0.5, {100, 10, 200}},
      {0.6, {90, 8, 180}},   {1, {50, 0, 100}},     {7, {50, 0, 100}},
      {-1, {0, 0, 0}},       {0.4998, {100, 10, 200}},  // within 0.001 of an entry: that entry
  };
  for (const auto& c : cases) EXPECT_EQ(InterpolateDynamicInfo(run, 3, c.t), c.expected) << c.t;
  EXPECT_EQ(InterpolateDynamicInfo(run, 1, 0.7), run[0]);
}

TEST(DynamicInfo, FittingFindsTheFewestEntries) {
  TPointDynamicInfo out[kMaxFittedDynamicInfo];
  int32_t count = 0;
  const TPointDynamicInfo constant[] = {Velocity(80), Velocity(80), Velocity(80)};
  EXPECT_TRUE(FitDynamicInfo(constant, 3, 0, 0, 1, out, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out[1], Velocity(80));

  const TPointDynamicInfo peak[] = {Velocity(0), Velocity(200), Velocity(0)};
  EXPECT_TRUE(FitDynamicInfo(peak, 3, 0, 0, 1, out, count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(out[1], Velocity(200));

  // Half of the range: the rising half alone is a straight run.
  EXPECT_TRUE(FitDynamicInfo(peak, 3, 0, 0, 0.5, out, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out[1], Velocity(200));

  // A source that changes everywhere cannot be met exactly: the last trial's 65 entries.
  std::vector<TPointDynamicInfo> zigzag(200);
  for (size_t i = 0; i < zigzag.size(); ++i) zigzag[i] = Velocity(i % 2 ? 1000 : 0);
  EXPECT_FALSE(FitDynamicInfo(zigzag.data(), 200, 0, 0, 1, out, count));
  EXPECT_EQ(count, kMaxFittedDynamicInfo);
  // A generous tolerance accepts one span.
  EXPECT_TRUE(FitDynamicInfo(zigzag.data(), 200, 1000, 0, 1, out, count));
  EXPECT_EQ(count, 2);
}

TEST(DynamicInfo, ResamplingByPosition) {
  // Entries placed unevenly: the peak sits at a quarter of the segment.
  const TPointDynamicInfo entries[] = {Velocity(0), Velocity(200), Velocity(0)};
  const double positions[] = {0, 0.25, 1};
  TPointDynamicInfo out[kMaxFittedDynamicInfo];
  int32_t count = 0;
  ResampleDynamicInfo(entries, positions, 3, 0, 1, out, count);
  ASSERT_GE(count, 5);
  EXPECT_NEAR(InterpolateDynamicInfo(out, count, 0.25).velocity, 200, 2);
  EXPECT_NEAR(InterpolateDynamicInfo(out, count, 0.625).velocity, 100, 2);
  EXPECT_EQ(InterpolateDynamicInfo(out, count, 1).velocity, 0);

  // Two entries at one position: the first of them.
  const TPointDynamicInfo step[] = {Velocity(10), Velocity(10), Velocity(90), Velocity(90)};
  const double stepPositions[] = {0, 0.5, 0.5, 1};
  ResampleDynamicInfo(step, stepPositions, 4, 0, 1, out, count);
  EXPECT_EQ(InterpolateDynamicInfo(out, count, 0.5).velocity, 10);
  EXPECT_EQ(InterpolateDynamicInfo(out, count, 0.75).velocity, 90);
}

TEST(ContourPreferences, PreferencesAnswerOrMissing) {
  EXPECT_EQ(ReadContourPreference(u"PickDistance", 3.5), 3.5);
  P<CKpDict> preferences = NewDict();
  preferences->SetDouble(u"PickDistance", 7);
  {
    StDocumentPreferences given(preferences.get(), nullptr);
    EXPECT_EQ(ReadContourPreference(u"PickDistance", 3.5), 7);
    EXPECT_EQ(ReadContourPreference(u"Other", 1), 1);
  }
  EXPECT_EQ(ReadContourPreference(u"PickDistance", 3.5), 3.5);
}

TEST(SplitContourSegment, StraightSegmentAtTheMiddle) {
  P<CBazInfoList> a = NodeAt(0, 0, 10), b = NodeAt(10, 20, 21), first, middle, last;
  SplitContourSegment(a, b, 0.5, first, middle, last);
  EXPECT_EQ(middle->GetPoint().anchor, (FloatPoint{5, 10}));
  EXPECT_EQ(middle->GetPoint().pred, middle->GetPoint().anchor);
  EXPECT_EQ(middle->GetPoint().succ, middle->GetPoint().anchor);
  EXPECT_EQ(first->GetPoint().succ, first->GetPoint().anchor);
  EXPECT_EQ(last->GetPoint().pred, last->GetPoint().anchor);
  EXPECT_EQ(middle->GetRandomSeed(), 15);  // (10 + 21) >> 1
  EXPECT_FALSE(middle->GetPoint().flags & kPointSmooth);
  EXPECT_THROW(SplitContourSegment(a, nullptr, 0.5, first, middle, last), EBadParam);
  EXPECT_THROW(SplitContourSegment(nullptr, b, 0.5, first, middle, last), EBadParam);
}

TEST(SplitContourSegment, KeepsTheShapeAndTheDynamics) {
  P<CBazInfoList> a = NodeAt(0, 0, 1), b = NodeAt(100, 0, 2), first, middle, last;
  a->GetPoint().succ = {0, -60};
  a->GetPoint().name = MakeString(u"start");
  a->GetPoint().flags = kPointSelected;
  a->MarkNode();
  b->GetPoint().pred = {100, -60};
  b->GetPoint().succ = {130, 0};
  a->SetUniformDynamicInfo(Velocity(100));
  b->SetUniformDynamicInfo(Velocity(200));
  const TPointAttributes samples[] = {Sample(100, 0), Sample(120, 0)};
  b->SetRealPoints(2, samples);

  const BezierSegment whole = a->SegmentTo(*b);
  SplitContourSegment(a, b, 0.25, first, middle, last);

  // The two halves trace the original curve.
  BezierSegment expectHead, expectTail;
  SplitBezierSegment(whole, 0.25, expectHead, expectTail);
  EXPECT_EQ(first->SegmentTo(*middle), expectHead);
  EXPECT_EQ(middle->SegmentTo(*last), expectTail);
  EXPECT_TRUE(middle->GetPoint().flags & kPointSmooth);  // handles collinear through the cut
  EXPECT_FALSE(middle->IsNodeMarked());

  // The end points stay the same points: record fields, seed and mark; the end's own segment is
  // untouched.
  EXPECT_EQ(first->GetPoint().name, a->GetPoint().name);
  EXPECT_EQ(first->GetPoint().flags, kPointSelected);
  EXPECT_TRUE(first->IsNodeMarked());
  EXPECT_EQ(last->GetRealPointCount(), 2);
  EXPECT_EQ(last->GetPoint().succ, (FloatPoint{130, 0}));
  EXPECT_EQ(last->GetFirstDynamicInfo(), Velocity(200));

  // Velocity ran from 100 to 200 over the segment; each part carries its share of the ramp.
  EXPECT_EQ(first->GetFirstDynamicInfo(), Velocity(100));
  EXPECT_EQ(middle->GetFirstDynamicInfo(), Velocity(125));
  EXPECT_EQ(RunAt(*first, middle->GetFirstDynamicInfo(), 0.5), Velocity(112));
  // The input nodes are untouched.
  EXPECT_EQ(a->GetPoint().succ, (FloatPoint{0, -60}));
}

TEST(SplitContourSegment, SamplesAreCutWhereTheirPolylinePassesTheNewPoint) {
  // A straight stroke sampled every 10 units with velocity rising 10 per sample.
  P<CBazInfoList> a = NodeAt(0, 0), b = NodeAt(100, 0), first, middle, last;
  std::vector<TPointAttributes> samples;
  for (int i = 0; i < 10; ++i) {
    samples.push_back(Sample(static_cast<float>(10 * i), 0));
    samples.back().velocity = static_cast<uint16_t>(100 + 10 * i);
  }
  a->SetRealPoints(static_cast<int32_t>(samples.size()), samples.data());

  const struct {
    double t;
    std::vector<float> head;  // x of the start's samples
    std::vector<float> tail;  // x of the middle's samples
    uint16_t cutVelocity;
  } cases[] = {
      // Between two samples: the cut sample's values lie between theirs.
      {0.25, {0, 10, 20}, {25, 30, 40, 50, 60, 70, 80, 90}, 125},
      // On a sample: it goes to the middle alone.
      {0.3, {0, 10, 20}, {30, 40, 50, 60, 70, 80, 90}, 130},
      // Past the last sample: the piece from it to the next node holds the cut, and b's
      // default entry (velocity 32) closes that piece.
      {0.95, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {95}, 111},
  };
  for (const auto& c : cases) {
    SplitContourSegment(a, b, c.t, first, middle, last);
    std::vector<float> head, tail;
    for (const TPointAttributes& p : first->GetRealPoints()) head.push_back(p.x);
    for (const TPointAttributes& p : middle->GetRealPoints()) tail.push_back(p.x);
    EXPECT_EQ(head, c.head) << c.t;
    EXPECT_EQ(tail, c.tail) << c.t;
    ASSERT_FALSE(middle->GetRealPoints().empty());
    // The middle's run starts on its own anchor.
    EXPECT_EQ(middle->GetRealPoints().front().x, middle->GetPoint().anchor.x) << c.t;
    EXPECT_NEAR(middle->GetRealPoints().front().velocity, c.cutVelocity, 1) << c.t;
  }
  // The input node is untouched.
  EXPECT_EQ(a->GetRealPoints(), samples);
}

TEST(CBazInfoList, FreeNodeOperations) {
  P<CBazInfoList> node = NodeAt(0, 0, 9);
  SetBazInfoSelected(node, true);
  EXPECT_EQ(node->GetPoint().flags, kPointSelected);
  SetBazInfoSelected(node, false);
  EXPECT_EQ(node->GetPoint().flags, 0u);
  TPointDynamicInfo first;
  GetBazInfoFirstDynamicInfo(node, first);
  EXPECT_EQ(first, kDefaultDynamicInfo);

  ExpectCode([] { SetBazInfoSeed(nullptr, 1); }, kEBadParam);
  ExpectCode([] { (void)CopyBazInfoList(nullptr, nullptr); }, kEBadParam);
  ExpectCode([&] { (void)BazInfoSegmentLength(node, nullptr); }, kEBadParam);
  ExpectCode([&] { MergeBazInfoSegment(node, node, nullptr, 0.5); }, kEBadParam);
}

TEST(CBazInfoList, MergeFoldsTheRemovedSegmentIn) {
  P<CBazInfoList> a = NodeAt(0, 0), b = NodeAt(10, 0), c = NodeAt(20, 0);
  a->SetUniformDynamicInfo(Velocity(100));
  b->SetUniformDynamicInfo(Velocity(200));
  c->SetUniformDynamicInfo(Velocity(100));
  a->MergeDynamicInfo(*b, *c, 0.5);
  // A's run now covers A to C, peaking where B was.
  EXPECT_EQ(RunAt(*a, c->GetFirstDynamicInfo(), 0), Velocity(100));
  EXPECT_NEAR(RunAt(*a, c->GetFirstDynamicInfo(), 0.5).velocity, 200, 1);
  EXPECT_NEAR(RunAt(*a, c->GetFirstDynamicInfo(), 0.25).velocity, 150, 1);
  EXPECT_EQ(RunAt(*a, c->GetFirstDynamicInfo(), 1), Velocity(100));

  // Unequal shares: B stood at a fifth of the way (between two of the 65 resampling positions,
  // so the peak is met within a few units).
  a->SetUniformDynamicInfo(Velocity(100));
  a->MergeDynamicInfo(*b, *c, 0.2);
  EXPECT_NEAR(RunAt(*a, c->GetFirstDynamicInfo(), 0.2).velocity, 200, 5);
}

}  // namespace
