// Flattened outlines of contours and the coverage mask of a contour list's interior.
//
// Three routes turn a list into a mask, chosen as the list's settings choose the rasteriser: an
// even-odd list with the PLW flag is filled in one anti-aliased pass whose values are cut at 192
// when no anti-aliasing is asked for; another even-odd list fills each contour into a mask of its
// own and combines the masks by exclusive or; a non-zero list fills all contours in one pass.

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/NodeEnumerations.h"
#include "document/images/CDbMask.h"
#include "document/pixels/PixelProcessors.h"
#include "document/pixels/UPolyDrawer.h"

namespace {

// Largest clip, in pixels on either side, that a coverage mask is made over; a larger clip is
// ignored in favour of the path's own bounds. Also the largest rectangle the one-pass even-odd
// route fills.
constexpr float kMaxCoverageSide = 60000.0f;

// Most pixels a coverage mask may hold (256 MB of coverage). Bounds come from paths read from
// files and scripts: a mask beyond this is refused before anything is allocated, the fully
// covered answer of a failed fill included.
constexpr int64_t kMaxCoveragePixels = int64_t{1} << 28;

// Coverage at or above this counts as inside when the anti-aliased even-odd pass serves a request
// without anti-aliasing.
constexpr uint8_t kHardEdgeThreshold = 192;

std::vector<FloatPoint> PolygonOf(const CContour& contour) {
  std::vector<FloatPoint> polygon;
  for (const TPointAttributes& p : contour.GetFlattenedPoints()) polygon.push_back({p.x, p.y});
  return polygon;
}

void CheckCoverageSize(const IntRect& r) {
  if (r.IsEmpty()) return;
  const int64_t w = static_cast<int64_t>(r.right) - r.left;
  const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
  if (w > kMaxCoveragePixels / h) ThrowOutOfMemory();
}

// The pixels the polygon can touch, within `area`.
IntRect PolygonPixels(const std::vector<FloatPoint>& polygon, const IntRect& area) {
  if (polygon.empty()) return IntRect{};
  FloatRect r{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
  for (const FloatPoint& p : polygon) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  const auto clamp = [](float v) {
    return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
  };
  const IntRect pixels{clamp(std::floor(r.left)), clamp(std::floor(r.top)),
                       clamp(std::ceil(r.right)) + 1, clamp(std::ceil(r.bottom)) + 1};
  return IntersectIntRects(pixels, area);
}

// Combines one contour's coverage into the mask by exclusive or, over the contour's own pixels.
class StXorProcessor final : public TReadWriteProcessor<uint8_t> {
 public:
  explicit StXorProcessor(const CDbMask& single) : single(single) {}
  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override {
    const int32_t width = part.right - part.left;
    row.resize(static_cast<size_t>(width));
    for (int32_t y = part.top; y < part.bottom; ++y) {
      single.ReadValuesFill(IntRect{part.left, y, part.right, y + 1}, row.data(), width, 0);
      uint8_t* out = values + static_cast<ptrdiff_t>(y - part.top) * rowBytes;
      for (int32_t x = 0; x < width; ++x) out[x] ^= row[static_cast<size_t>(x)];
    }
    return true;
  }

 private:
  const CDbMask& single;
  std::vector<uint8_t> row;
};

// Every contour drawn even-odd on its own, the contours combined by exclusive or.
P<CDbMask> EvenOddCoverage(const CContourList::ContourVector& contours, const IntRect& pixels, bool antiAlias) {
  if (contours.empty()) return nullptr;
  P<CDbMask> combined = NewDbMask(pixels, 0);
  for (const P<CContour>& contour : contours) {
    const std::vector<FloatPoint> polygon = PolygonOf(*contour);
    const IntRect own = PolygonPixels(polygon, pixels);
    if (own.IsEmpty()) continue;
    P<CDbMask> single = NewDbMask(own, 0);
    UPolyDrawer::DrawPointListInMask(polygon, single.get(), antiAlias ? 1 : 0);
    StXorProcessor xorInto(*single);
    combined->ProcessReadWrite(own, xorInto);
  }
  return combined;
}

// Cuts anti-aliased coverage to inside (255) and outside (0).
class StThresholdProcessor final : public TReadWriteProcessor<uint8_t> {
 public:
  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override {
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* row = values + static_cast<ptrdiff_t>(y - part.top) * rowBytes;
      for (int32_t x = 0; x < part.right - part.left; ++x)
        row[x] = row[x] >= kHardEdgeThreshold ? 255 : 0;
    }
    return true;
  }
};

}  // namespace

std::vector<TPointAttributes> CContour::GetFlattenedPoints() const {
  std::vector<TPointAttributes> points;
  P<IDbPointEnumeration> walk = NewDbPointEnumeration();
  while (walk->HasMore()) {
    TPointAttributes point;
    walk->Next(nullptr, &point);
    points.push_back(point);
  }
  return points;
}

P<CDbMask> CContourList::GetCoverageMask(bool antiAlias, const FloatRect* clip) {
  FloatRect area;
  if (clip && !clip->IsEmpty() && clip->right - clip->left <= kMaxCoverageSide &&
      clip->bottom - clip->top <= kMaxCoverageSide)
    area = *clip;
  else
    GetBounds(nullptr, area);
  // Thinner than a pixel before snapping: no pixel is covered enough to count.
  const bool thin = !(area.right - area.left >= 1.0f && area.bottom - area.top >= 1.0f);
  RoundRectOutward(area);
  const IntRect pixels = FloatRectToIntRect(area);
  // A kept mask made for another area or edge would answer wrongly: it is made again.
  if (maskCache &&
      (!maskCacheKey.known || (maskCacheKey.area == pixels && maskCacheKey.antiAlias == antiAlias)))
    return maskCache;
  // Checked before anything is made: the empty answer below and the fully covered answer of a
  // failed fill would allocate the same mask.
  CheckCoverageSize(pixels);
  if (thin) return NewDbMask(pixels, 0);
  auto keep = [&](P<CDbMask> mask) {
    maskCache = mask;
    maskCacheKey = MaskCacheKey{pixels, antiAlias, true};
    return mask;
  };

  try {
    if (evenOddFill && plwFlag) {
      if (area.IsEmpty() || area.right - area.left > kMaxCoverageSide ||
          area.bottom - area.top > kMaxCoverageSide)
        return NewDbMask(IntRect{0, 0, 0, 0}, 0);
      P<CDbMask> mask = EvenOddCoverage(contours, pixels, true);
      if (!mask) mask = NewDbMask(pixels, 0);
      if (!antiAlias) {
        StThresholdProcessor cut;
        mask->ProcessReadWrite(pixels, cut);
      }
      return keep(mask);
    }

    if (evenOddFill) {
      P<CDbMask> combined = EvenOddCoverage(contours, pixels, antiAlias);
      return combined ? keep(combined) : nullptr;
    }

    P<CDbMask> mask = NewDbMask(pixels, 0);
    UPolyDrawer2 drawer(mask.get(), antiAlias ? 1 : 0);
    for (const P<CContour>& contour : contours) {
      const std::vector<FloatPoint> polygon = PolygonOf(*contour);
      if (!polygon.empty()) drawer.AddContour(polygon);
    }
    if (!drawer.DrawToMask()) mask = NewDbMask(pixels.IsEmpty() ? IntRect{0, 0, 1, 1} : pixels, 0);
    return keep(mask);
  } catch (...) {
    // A path that cannot be rasterised counts as covering its whole area.
    return NewDbMask(pixels, 255);
  }
}
