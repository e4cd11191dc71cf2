// Flattened outlines of contours and the coverage mask of a contour list's interior.
//
// Three routes turn a list into a mask, chosen as the list's settings choose the rasteriser: an
// even-odd list with the PLW flag is filled in one anti-aliased pass whose values are cut at 192
// when no anti-aliasing is asked for; another even-odd list fills each contour into a mask of its
// own and combines the masks by exclusive or; a non-zero list fills all contours in one pass.

#include <vector>

#include "base/EVekErr.h"
#include "base/geometry/RoundingHelpers.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/NodeEnumerations.h"
#include "document/images/CDbMask.h"
#include "document/pixels/PolygonScanConverter.h"

namespace {

// Largest clip, in pixels on either side, that a coverage mask is made over; a larger clip is
// ignored in favour of the path's own bounds. Also the largest rectangle the one-pass even-odd
// route fills.
constexpr float kMaxCoverageSide = 60000.0f;

// Coverage at or above this counts as inside when the anti-aliased even-odd pass serves a request
// without anti-aliasing.
constexpr uint8_t kHardEdgeThreshold = 192;

std::vector<FloatPoint> PolygonOf(const CContour& contour) {
  std::vector<FloatPoint> polygon;
  for (const TPointAttributes& p : contour.GetFlattenedPoints()) polygon.push_back({p.x, p.y});
  return polygon;
}

bool IsEmptyFloat(const FloatRect& r) { return r.left > r.right || r.top > r.bottom; }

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
  if (clip && !IsEmptyFloat(*clip) && clip->right - clip->left <= kMaxCoverageSide &&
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
  if (thin) return NewDbMask(pixels, 0);
  auto keep = [&](P<CDbMask> mask) {
    maskCache = mask;
    maskCacheKey = MaskCacheKey{pixels, antiAlias, true};
    return mask;
  };

  try {
    if (evenOddFill && plwFlag) {
      if (IsEmptyFloat(area) || area.right - area.left > kMaxCoverageSide ||
          area.bottom - area.top > kMaxCoverageSide)
        return NewDbMask(IntRect{0, 0, 0, 0}, 0);
      CPolygonScanConverter converter(kDefaultAntiAliasShift);
      for (const P<CContour>& contour : contours) converter.AddPolygon(PolygonOf(*contour));
      P<CDbMask> mask = NewDbMask(pixels, 0);
      converter.FillMask(*mask, EFillRule::kEvenOdd);
      if (!antiAlias) {
        std::vector<uint8_t> row(static_cast<size_t>(pixels.right - pixels.left));
        for (int32_t y = pixels.top; y < pixels.bottom; ++y) {
          const IntRect line{pixels.left, y, pixels.right, y + 1};
          mask->ReadValuesFill(line, row.data(), static_cast<int32_t>(row.size()), 0);
          for (uint8_t& v : row) v = v >= kHardEdgeThreshold ? 255 : 0;
          mask->SetValues(line, row.data(), static_cast<int32_t>(row.size()));
        }
      }
      return keep(mask);
    }

    const int32_t shift = antiAlias ? kDefaultAntiAliasShift : 0;
    if (evenOddFill) {
      P<CDbMask> combined;
      for (const P<CContour>& contour : contours) {
        CPolygonScanConverter converter(shift);
        converter.AddPolygon(PolygonOf(*contour));
        P<CDbMask> single = NewDbMask(pixels, 0);
        converter.FillMask(*single, EFillRule::kEvenOdd);
        combined = combined ? combined->Xor(*single) : single;
      }
      return combined ? keep(combined) : nullptr;
    }

    CPolygonScanConverter converter(shift);
    for (const P<CContour>& contour : contours) converter.AddPolygon(PolygonOf(*contour));
    P<CDbMask> mask = NewDbMask(pixels, 0);
    converter.FillMask(*mask, EFillRule::kNonZero);
    return keep(mask);
  } catch (...) {
    // A path that cannot be rasterised counts as covering its whole area.
    return NewDbMask(pixels, 255);
  }
}
