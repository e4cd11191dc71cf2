#pragma once
// Small builders and probes shared by the contour tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"

namespace contour_test {

inline TPointDynamicInfo Velocity(uint16_t v) { return TPointDynamicInfo{v, 0, 255}; }

// An open or closed polygon of corner points.
inline P<CContour> Polygon(std::initializer_list<FloatPoint> anchors, bool closed) {
  P<CContour> contour = NewContour(0, 0);
  for (const FloatPoint& p : anchors) contour->MoveTo(p);
  contour->SetClosed(closed, false);
  return contour;
}

inline TBezierPoint Record(const CContour& contour, int32_t index) {
  TBezierPoint record;
  contour.GetPoints(index, 1, &record);
  return record;
}

inline std::vector<FloatPoint> Anchors(const CContour& contour) {
  std::vector<FloatPoint> anchors;
  for (const P<CBazInfoList>& node : contour.GetNodes()) anchors.push_back(node->GetPoint().anchor);
  return anchors;
}

// Gives the node two samples, so that tests can see whether an operation dropped them.
inline void GiveSamples(CBazInfoList& node) {
  TPointAttributes samples[2];
  InitPointAttributesXY(samples[0], node.GetPoint().anchor.x, node.GetPoint().anchor.y);
  InitPointAttributesXY(samples[1], node.GetPoint().anchor.x + 1, node.GetPoint().anchor.y);
  node.SetRealPoints(2, samples);
}

inline std::vector<int32_t> SampleCounts(const CContour& contour) {
  std::vector<int32_t> counts;
  for (const P<CBazInfoList>& node : contour.GetNodes()) counts.push_back(node->GetRealPointCount());
  return counts;
}

// Records every report and computes the rectangle as a contour would.
class RecordingCalculator : public IContourDirtyRectCalculator {
 public:
  void AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) override {
    calls.emplace_back(first, count);
    if (contour) contour->CContour::AddDirtyRect(contour, first, count, rect);
  }
  std::vector<std::pair<int32_t, int32_t>> calls;
};

template <typename F>
void ExpectCode(F&& f, int32_t code) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const EVekErr& e) {
    EXPECT_EQ(e.GetCode(), code);
  }
}

}  // namespace contour_test
