#include "document/elements/ShapeBuilding.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "document/contours/BezierPoint.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"

namespace {

std::atomic<IRectanglePathMaker*> gRectangleMaker{nullptr};

void SetPoint(TBezierPoint& point, double predX, double predY, double x, double y, double succX,
              double succY) {
  InitBezierPointXY(point, x, y);
  point.pred = {static_cast<float>(predX), static_cast<float>(predY)};
  point.succ = {static_cast<float>(succX), static_cast<float>(succY)};
  point.flags = kPointSmooth;
}

// The path element's own rectangle: one closed contour of four corners or eight rounded points.
P<CDbElement> MakeRectanglePath(const FloatRect& rect, double roundness,
                                const CPathAttrs* attributes, CKpObject*, int32_t roundnessMode) {
  P<CDbPath> path = NewDbPathWithContour(attributes, nullptr, nullptr, nullptr, 0);
  P<CContour> contour = path->GetContour(0);
  TBezierPoint points[8];
  int32_t count = 4;
  // A NaN roundness counts as rounded, as any other value but 0.
  if (roundness != 0.0) {
    BuildRoundRectContour(rect, roundness, points, roundnessMode == 1);
    count = 8;
  } else {
    InitBezierPointXY(points[0], rect.left, rect.top);
    InitBezierPointXY(points[1], rect.right, rect.top);
    InitBezierPointXY(points[2], rect.right, rect.bottom);
    InitBezierPointXY(points[3], rect.left, rect.bottom);
  }
  const int32_t seed = path->GetRandSeed();
  contour->InsertPoints(kContourEnd, count, points, nullptr, path.get(), nullptr, 0, &seed);
  contour->SetClosed(true, true);
  path->InvalidateCache(kAllRenderings);
  return path;
}

}  // namespace

double CornerRadiusFromRoundness(const FloatRect& rect, double roundness) {
  const double width = std::fabs(static_cast<double>(rect.right) - rect.left);
  const double height = std::fabs(static_cast<double>(rect.bottom) - rect.top);
  return std::min(width, height) * roundness * 0.5;
}

void BuildRoundRectContour(const FloatRect& rect, double roundness, TBezierPoint points[8],
                           bool absoluteRadius) {
  const double r = absoluteRadius ? roundness : CornerRadiusFromRoundness(rect, roundness);
  const double k = r * kBezierCircleKappa;
  const double l = rect.left, t = rect.top, rt = rect.right, b = rect.bottom;
  SetPoint(points[0], l + r - k, t, l + r, t, l + r, t);
  SetPoint(points[1], rt - r, t, rt - r, t, rt - r + k, t);
  SetPoint(points[2], rt, t + r - k, rt, t + r, rt, t + r);
  SetPoint(points[3], rt, b - r, rt, b - r, rt, b - r + k);
  SetPoint(points[4], rt - r + k, b, rt - r, b, rt - r, b);
  SetPoint(points[5], l + r, b, l + r, b, l + r - k, b);
  SetPoint(points[6], l, b - r + k, l, b - r, l, b - r);
  SetPoint(points[7], l, t + r, l, t + r, l, t + r - k);
}

P<CDbElement> IRectanglePathMaker::NewRectanglePath(const FloatRect& rect, double roundness,
                                                    const CPathAttrs* attributes,
                                                    CKpObject* reserved, int32_t roundnessMode) {
  return MakeRectanglePath(rect, roundness, attributes, reserved, roundnessMode);
}

void SetRectanglePathMaker(IRectanglePathMaker* maker) { gRectangleMaker.store(maker); }

P<CDbElement> NewRectanglePathElement(const FloatRect& rect, double roundness,
                                      const CPathAttrs* attributes, CKpObject* reserved,
                                      int32_t roundnessMode) {
  static IRectanglePathMaker own;
  IRectanglePathMaker* installed = gRectangleMaker.load();
  return (installed ? *installed : own)
      .NewRectanglePath(rect, roundness, attributes, reserved, roundnessMode);
}
