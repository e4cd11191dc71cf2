// The editing picture of a contour: which curves, handles and markers each flag adds, and drags
// shown without changing the contour.

#include <gtest/gtest.h>

#include <map>

#include "document/contours/CBazInfoList.h"
#include "document/services/CFeedbackContext.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

constexpr uint32_t kColor = 0x11223300;

std::map<uint8_t, int32_t> KindCounts(const CFeedbackContext& context) {
  std::map<uint8_t, int32_t> counts;
  for (size_t i = 0; i < context.GetRecordCount(); ++i) ++counts[context.GetRecord(i).Kind()];
  return counts;
}

P<CContour> OpenThree() {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {10, 10}}, false);
  // Handles out, so that they show when drawn.
  for (const P<CBazInfoList>& node : contour->GetNodes()) {
    TBezierPoint& p = node->GetPoint();
    p.pred = {p.anchor.x - 1, p.anchor.y};
    p.succ = {p.anchor.x + 1, p.anchor.y};
  }
  return contour;
}

TEST(ContourFeedback, FlagsChooseCurvesHandlesAndMarkers) {
  struct Case {
    uint32_t flags;
    int32_t curves, handles, openMarkers;
  };
  const Case cases[] = {
      {0, 2, 0, 4},                    // the middle point twice
      {kEditFeedbackAllHandles, 2, 6, 4},  // both ends' outer handles too
      {kEditFeedbackNoSegments, 0, 0, 4},
      {kEditFeedbackNoMarks, 2, 0, 0},
      {kEditFeedbackAllHandles | kEditFeedbackPlainPoints, 2, 0, 0},
  };
  for (const Case& c : cases) {
    CFeedbackContext context;
    OpenThree()->AddEditFeedback(context, 0, 10, c.flags, kColor, nullptr, kMoveAllPoints,
                                 kPointPartWhole, false, false);
    std::map<uint8_t, int32_t> counts = KindCounts(context);
    EXPECT_EQ(counts[kFeedbackCurve], c.curves) << c.flags;
    EXPECT_EQ(counts[kFeedbackControlHandle], c.handles) << c.flags;
    EXPECT_EQ(counts[kFeedbackCornerPointMarker], c.openMarkers) << c.flags;
  }
  // Plain points: solid markers instead of open ones.
  CFeedbackContext plain;
  OpenThree()->AddEditFeedback(plain, 0, 10, kEditFeedbackPlainPoints, kColor, nullptr, kMoveAllPoints,
                               kPointPartWhole, false, false);
  EXPECT_EQ(KindCounts(plain)[kFeedbackPoint], 4);
}

TEST(ContourFeedback, SelectedOnlyAndDragsLeaveTheContourAlone) {
  P<CContour> contour = OpenThree();
  contour->SetPointsSelected(2, 1, true);
  CFeedbackContext context;
  const FloatPoint drag{5, 7};
  contour->AddEditFeedback(context, 0, 10, kEditFeedbackSelectedOnly, kColor, &drag,
                           kMoveSelectedPoints, kPointPartWhole, false, false);
  std::map<uint8_t, int32_t> counts = KindCounts(context);
  EXPECT_EQ(counts[kFeedbackCurve], 1);  // only the segment touching the selected point
  EXPECT_EQ(counts[kFeedbackPoint], 1);  // the selected point, solid
  EXPECT_EQ(counts[kFeedbackControlHandle], 3);
  bool sawMovedPoint = false;
  for (size_t i = 0; i < context.GetRecordCount(); ++i)
    if (context.GetRecord(i).Kind() == kFeedbackPoint)
      sawMovedPoint = context.GetRecord(i).p1 == FloatPoint{15, 17};
  EXPECT_TRUE(sawMovedPoint);
  EXPECT_EQ(Record(*contour, 2).anchor, (FloatPoint{10, 10}));
}

TEST(ContourFeedback, OnePointContour) {
  P<CContour> dot = Polygon({{3, 4}}, false);
  CFeedbackContext hidden;
  dot->AddEditFeedback(hidden, 0, 1, kEditFeedbackNoMarks, kColor, nullptr, kMoveAllPoints,
                       kPointPartWhole, false, false);
  ASSERT_EQ(hidden.GetRecordCount(), 1u);
  EXPECT_EQ(hidden.GetRecord(0).Kind(), kFeedbackLine);
  EXPECT_EQ(hidden.GetRecord(0).p1, hidden.GetRecord(0).p2);

  CFeedbackContext shown;
  dot->AddEditFeedback(shown, 0, 1, 0, kColor, nullptr, kMoveAllPoints, kPointPartWhole, false,
                       false);
  std::map<uint8_t, int32_t> counts = KindCounts(shown);
  EXPECT_EQ(counts[kFeedbackControlHandle], 2);
  EXPECT_EQ(counts[kFeedbackCornerPointMarker], 1);
}

}  // namespace
