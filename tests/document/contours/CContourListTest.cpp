#include "document/contours/CContourList.h"

#include <functional>
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/CKpMatrix.h"
#include "document/contours/NineSliceContourScaling.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbMask.h"
#include "platform/AppTick.h"
#include "platform/TimeManager.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

// Two contours: an open line and a closed triangle.
P<CContourList> TwoContours() {
  const int32_t seed = 7;
  P<CContourList> list = NewContourList(&seed);
  list->AddContour(Polygon({{0, 0}, {10, 0}}, false));
  list->AddContour(Polygon({{20, 0}, {30, 0}, {25, 10}}, true));
  return list;
}

TEST(CContourList, NewListsTakeTheirSeedFromTheMillisecondCount) {
  const AppServiceRecord record{0, {}};
  ASSERT_EQ(StartServices(&record), 0);
  HoldMillisecondClock(true);
  const UInt32 now = gMillisecondCount;
  P<CContourList> list = NewContourList(nullptr);
  EXPECT_EQ(list->GetRandSeed(), static_cast<int32_t>(now));
  EXPECT_EQ(NewContourList(nullptr)->GetRandSeed(), static_cast<int32_t>(now));  // same millisecond
  AdvanceMillisecondClock(5);
  EXPECT_EQ(NewContourList(nullptr)->GetRandSeed(), static_cast<int32_t>(now + 5));
  HoldMillisecondClock(false);

  EXPECT_TRUE(list->IsEvenOddFill());
  EXPECT_TRUE(list->GetPlwFlag());
  EXPECT_EQ(list->GetContourCount(), 0);
  EXPECT_EQ(list->GetMaskCache(), nullptr);
  const int32_t seed = -3;
  EXPECT_EQ(NewContourList(&seed)->GetRandSeed(), -3);
}

TEST(CContourList, BuildingThroughThePathInterface) {
  const int32_t seed = 7;
  P<CContourList> list = NewContourList(&seed);
  IBezAdder& adder = *list;
  adder.LineTo({5, 5});  // no contour yet: nothing
  adder.CurveTo({1, 1}, {2, 2}, {3, 3});
  adder.ClosePath();
  EXPECT_EQ(list->GetContourCount(), 0);

  adder.MoveTo({0, 0});
  adder.MoveTo({50, 0});  // every MoveTo starts a contour
  ASSERT_EQ(list->GetContourCount(), 2);
  EXPECT_EQ(list->GetContour(0)->GetPointCount(), 1);

  adder.LineTo({60, 0});
  adder.CurveTo({60, 10}, {50, 10}, {50, 20});
  adder.ClosePath();
  EXPECT_EQ(adder.GetPointCount(), 4);  // the closing line ended on the start and merged
  EXPECT_TRUE(list->GetContour(1)->IsClosed());
  EXPECT_EQ(list->GetTotalSegmentCount(), 3);

  // Points take seeds of the list's series; the list's own seed stays.
  EXPECT_EQ(list->GetContour(0)->GetNode(0)->GetRandomSeed(), 1 * 256 + 7 * 16);
  EXPECT_EQ(list->GetContour(1)->GetNode(1)->GetRandomSeed(), 2 * 256 + 7 * 16 + 1);
  EXPECT_EQ(list->GetRandSeed(), 7);

  // The list answers for its contours' reports with the same hull walk.
  FloatRect rect = FloatRect::EmptyBounds();
  list->AddDirtyRect(list->GetContour(1), 1, 5, &rect);
  EXPECT_EQ(rect, (FloatRect{50, 0, 60, 20}));
  list->AddDirtyRect(list->GetContour(1), 0, 1, nullptr);
}

TEST(CContourList, ContainerOperations) {
  P<CContourList> list = TwoContours();
  P<CContour> first = list->GetContour(0);
  EXPECT_TRUE(list->ContainsContour(first));
  EXPECT_FALSE(list->ContainsContour(first->Clone()));
  EXPECT_THROW(list->GetContour(2), std::out_of_range);
  EXPECT_THROW(list->GetContour(-1), std::out_of_range);

  P<CContour> unique = list->MakeContourUnique(0);
  EXPECT_NE(unique, first);
  EXPECT_EQ(list->GetContour(0), unique);
  EXPECT_EQ(Anchors(*unique), Anchors(*first));
  unique->OffsetPoints(0, 2, 7, false, 1, 1);
  EXPECT_EQ(Record(*first, 0).anchor, (FloatPoint{0, 0}));  // the old holder is untouched

  list->AddContour(nullptr);
  EXPECT_EQ(list->GetContour(2)->GetPointCount(), 0);
  list->InsertContourAt(0, first);
  EXPECT_EQ(list->GetContour(0), first);
  ExpectCode([&] { list->InsertContourAt(9, first); }, kEBadParam);
  list->RemoveContourAt(3);
  ExpectCode([&] { list->RemoveContourAt(3); }, kEBadParam);
  EXPECT_EQ(list->GetContourCount(), 3);

  list->SetAllPointsSelected(true);
  EXPECT_TRUE(Record(*list->GetContour(2), 2).flags & kPointSelected);
  list->SetAllPointsSelected(false);
  EXPECT_FALSE(Record(*list->GetContour(2), 2).flags & kPointSelected);

  P<CDbMask> mask = NewDbMask({0, 0, 4, 4}, 255);
  list->SetMaskCache(mask);
  EXPECT_EQ(list->GetMaskCache(), mask);
  list->ResetCache();
  EXPECT_EQ(list->GetMaskCache(), nullptr);
}

TEST(CContourList, CopiesTakeTheSettingsButNotTheMask) {
  P<CContourList> list = TwoContours();
  list->SetEvenOddFill(false);
  list->SetPlwFlag(false);
  list->SetMaskCache(NewDbMask({0, 0, 2, 2}, 1));

  P<CContourList> empty = list->Clone(true);
  EXPECT_EQ(empty->GetContourCount(), 0);
  EXPECT_EQ(empty->GetRandSeed(), 7);
  EXPECT_FALSE(empty->IsEvenOddFill());
  EXPECT_FALSE(empty->GetPlwFlag());

  P<CContourList> copy = list->Duplicate();
  ASSERT_EQ(copy->GetContourCount(), 2);
  EXPECT_NE(copy->GetContour(1), list->GetContour(1));
  EXPECT_EQ(Anchors(*copy->GetContour(1)), Anchors(*list->GetContour(1)));
  EXPECT_TRUE(copy->GetContour(1)->IsClosed());
  EXPECT_EQ(copy->GetMaskCache(), nullptr);

  // A list copying itself keeps its contours; a null source only empties.
  list->CopyFrom(list, false);
  EXPECT_EQ(list->GetContourCount(), 2);
  list->SetRandSeed(1);
  list->CopyFrom(nullptr, false);
  EXPECT_EQ(list->GetContourCount(), 0);
  EXPECT_EQ(list->GetRandSeed(), 1);

  P<CContourList> reversed = TwoContours()->NewReversed();
  ASSERT_EQ(reversed->GetContourCount(), 2);
  EXPECT_EQ(Anchors(*reversed->GetContour(0)), (std::vector<FloatPoint>{{10, 0}, {0, 0}}));
  EXPECT_EQ(Anchors(*reversed->GetContour(1)),
            (std::vector<FloatPoint>{{25, 10}, {30, 0}, {20, 0}}));
  EXPECT_EQ(reversed->GetRandSeed(), 7);
}

class CContourListTransform : public ::testing::Test {
 protected:
  void TearDown() override { SetNineSliceContourScaler(nullptr); }

  // Installs the attempt for the rest of the test.
  using Attempt = std::function<void(CContourList&, const CContourList&, const CKpMatrix&,
                                     CNineSliceGuideHandle*)>;
  void Install(Attempt attempt) {
    scaler.attempt = std::move(attempt);
    SetNineSliceContourScaler(&scaler);
  }
  struct Scaler : INineSliceContourScaler {
    void ScaleContours(CContourList& target, const CContourList& source, const CKpMatrix& matrix,
                       CNineSliceGuideHandle* guides) override {
      attempt(target, source, matrix, guides);
    }
    Attempt attempt;
  } scaler;

  static int calls;
  // Stands for a symbol's guides: never looked into by the contour code, only handed on.
  int guideStorage = 0;
  CNineSliceGuideHandle* guides = reinterpret_cast<CNineSliceGuideHandle*>(&guideStorage);
};
int CContourListTransform::calls = 0;

TEST_F(CContourListTransform, PlainScaling) {
  P<CContourList> source = TwoContours();
  P<CDbMask> mask = NewDbMask({0, 0, 2, 2}, 1);
  source->SetMaskCache(mask);
  source->SetPlwFlag(false);
  const int32_t seed = 99;
  P<CContourList> target = NewContourList(&seed);
  target->SetEvenOddFill(false);

  CKpMatrix scale;
  scale.SetToScale(2, 3);
  target->TransformFrom(source, &scale, 0, nullptr);
  ASSERT_EQ(target->GetContourCount(), 2);
  EXPECT_EQ(Anchors(*target->GetContour(1))[2], (FloatPoint{50, 30}));
  EXPECT_TRUE(target->GetContour(1)->IsClosed());
  EXPECT_FALSE(target->GetPlwFlag());
  EXPECT_EQ(target->GetRandSeed(), 99);       // not the source's
  EXPECT_FALSE(target->IsEvenOddFill());      // nor its fill rule
  EXPECT_EQ(target->GetMaskCache(), nullptr);  // the source's mask is not this geometry's

  target->TransformFrom(source, nullptr, 0, nullptr);
  EXPECT_EQ(target->GetMaskCache(), mask);  // unchanged geometry keeps it
  EXPECT_EQ(Anchors(*target->GetContour(1))[2], (FloatPoint{25, 10}));

  P<CContourList> moved = source->NewTransformed(&scale, 0);
  EXPECT_EQ(Anchors(*moved->GetContour(0))[1], (FloatPoint{20, 0}));

  // From itself.
  source->TransformFrom(source, &scale, 0, nullptr);
  EXPECT_EQ(Anchors(*source->GetContour(0))[1], (FloatPoint{20, 0}));
}

TEST_F(CContourListTransform, NineSliceOnlyForPlainScales) {
  calls = 0;
  Install([](CContourList& target, const CContourList&, const CKpMatrix&,
             CNineSliceGuideHandle*) {
    ++calls;
    target.AddContour(Polygon({{-1, -1}}, false));
  });
  P<CContourList> source = TwoContours();
  P<CContourList> target = NewContourList(nullptr);
  target->SetPlwFlag(false);

  CKpMatrix skew;  // what the matrix reports as rotation or skew
  skew.SetToSkew(0.5, 0);
  ASSERT_TRUE(skew.HasRotation());
  target->TransformFrom(source, &skew, 0, guides);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(target->GetContourCount(), 2);

  CKpMatrix scale;
  scale.SetToScale(2, 2);
  target->TransformFrom(source, &scale, 0, nullptr);  // no guides
  EXPECT_EQ(calls, 0);

  target->SetPlwFlag(false);
  target->TransformFrom(source, &scale, 0, guides);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(target->GetContourCount(), 1);  // what the 9-slice scaling made
  EXPECT_FALSE(target->GetPlwFlag());       // not taken on this road

  // A zero linear part refuses 9-slice scaling before it is tried: every point collapses onto the
  // translation.
  CKpMatrix zero;
  zero.m00 = zero.m11 = 0;
  zero.m20 = 4;
  zero.m21 = 6;
  target->TransformFrom(source, &zero, 0, guides);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(target->GetContourCount(), 2);
  for (const FloatPoint& p : Anchors(*target->GetContour(1))) EXPECT_EQ(p, (FloatPoint{4, 6}));
}

TEST_F(CContourListTransform, FailedNineSliceFallsBackToPlainScaling) {
  Install([](CContourList& target, const CContourList&, const CKpMatrix&,
             CNineSliceGuideHandle*) {
    target.AddContour(Polygon({{-1, -1}}, false));  // a half-done attempt
    throw ENineSliceFallback("guides crossing each other resort to normal scaling");
  });
  P<CContourList> source = TwoContours();
  source->SetPlwFlag(false);
  P<CContourList> target = NewContourList(nullptr);
  target->SetMaskCache(NewDbMask({0, 0, 1, 1}, 0));
  CKpMatrix scale;
  scale.SetToScale(2, 2);
  target->TransformFrom(source, &scale, 0, guides);
  ASSERT_EQ(target->GetContourCount(), 2);
  EXPECT_EQ(Anchors(*target->GetContour(0)), (std::vector<FloatPoint>{{0, 0}, {20, 0}}));
  EXPECT_TRUE(target->GetPlwFlag());  // the fallback leaves the flag
  EXPECT_EQ(target->GetMaskCache(), nullptr);

  // The region mapping of this floor refuses guides that cross under the scale.
  SetNineSliceContourScaler(nullptr);
  P<CNineSliceGuideHandle> crossing = CNineSliceGuideHandle::Create();
  crossing->bounds = FloatRect{0, 0, 100, 100};
  CKpMatrix shrink;
  shrink.SetToScale(0.25, 0.25);
  target->TransformFrom(source, &shrink, 0, crossing.get());
  EXPECT_EQ(Anchors(*target->GetContour(1))[1], (FloatPoint{7.5f, 0}));
}

TEST(CContourList, Offset) {
  P<CContourList> list = TwoContours();
  EXPECT_FALSE(list->Offset(0, 0, false));
  EXPECT_TRUE(list->Offset(1, -1, false));
  EXPECT_EQ(Anchors(*list->GetContour(1))[2], (FloatPoint{26, 9}));
  EXPECT_FALSE(list->Offset(1, 1, true));  // nothing selected
  list->GetContour(0)->GetNode(1)->Select();
  EXPECT_TRUE(list->Offset(1, 1, true));
  EXPECT_EQ(Anchors(*list->GetContour(0)), (std::vector<FloatPoint>{{1, -1}, {12, 0}}));
}

TEST(CContourList, JoinAtSelectedEnd) {
  // Into an empty list: the copy ends at the selected point.
  P<CContour> drawn = Polygon({{0, 0}, {10, 0}, {20, 0}}, false);
  drawn->GetNode(0)->Select();
  P<CContourList> list = NewContourList(nullptr);
  list->JoinAtSelectedEnd(drawn);
  ASSERT_EQ(list->GetContourCount(), 1);
  EXPECT_EQ(Anchors(*list->GetContour(0)), (std::vector<FloatPoint>{{20, 0}, {10, 0}, {0, 0}}));
  EXPECT_NE(list->GetContour(0), drawn);

  // Continuing: the picked end comes first and merges with the path's end.
  P<CContour> more = Polygon({{40, 5}, {30, 5}, {21, 1}}, false);
  more->GetNode(2)->Select();
  P<CContourList> path = NewContourList(nullptr);
  path->AddContour(Polygon({{0, 0}, {10, 0}, {20, 0}}, false));
  path->JoinAtSelectedEnd(more);
  EXPECT_EQ(Anchors(*path->GetContour(0)),
            (std::vector<FloatPoint>{{0, 0}, {10, 0}, {20, 0}, {30, 5}, {40, 5}}));
  EXPECT_EQ(more->GetPointCount(), 3);  // the caller's contour is not changed

  P<CContour> none = Polygon({{0, 0}, {1, 0}}, false);
  ExpectCode([&] { path->JoinAtSelectedEnd(none); }, kEBadParam);
  P<CContour> closed = Polygon({{0, 0}, {1, 0}, {1, 1}}, true);
  closed->GetNode(0)->Select();
  ExpectCode([&] { path->JoinAtSelectedEnd(closed); }, kEBadParam);
  ExpectCode([&] { path->JoinAtSelectedEnd(nullptr); }, kEBadParam);
}

TEST(CContourList, CommonDynamicInfo) {
  TPointDynamicInfo out = Velocity(1);
  EXPECT_TRUE(NewContourList(nullptr)->GetCommonDynamicInfo(out));
  EXPECT_EQ(out, Velocity(1));  // untouched

  P<CContourList> list = TwoContours();
  list->AddContour(nullptr);  // an empty contour carries nothing to compare
  list->SetAllDynamicInfo(Velocity(60));
  ASSERT_TRUE(list->GetCommonDynamicInfo(out));
  EXPECT_EQ(out, Velocity(60));
  list->GetContour(1)->GetNode(2)->SetUniformDynamicInfo(Velocity(61));
  EXPECT_FALSE(list->GetCommonDynamicInfo(out));
  list->GetContour(1)->SetAllDynamicInfo(Velocity(61));
  EXPECT_FALSE(list->GetCommonDynamicInfo(out));  // each common, but not equal
}

TEST(CContourList, Bounds) {
  P<CContourList> list = TwoContours();
  FloatRect rect;
  list->GetBounds(nullptr, rect);
  EXPECT_EQ(rect, (FloatRect{0, 0, 30, 10}));
  CKpMatrix m;
  m.SetToTranslation(-5, 2);
  list->GetBounds(&m, rect);
  EXPECT_EQ(rect, (FloatRect{-5, 2, 25, 12}));
  NewContourList(nullptr)->GetBounds(nullptr, rect);
  EXPECT_EQ(rect, FloatRect::EmptyBounds());
}

}  // namespace
