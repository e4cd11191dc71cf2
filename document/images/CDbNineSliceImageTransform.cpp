#include "document/images/CDbNineSliceImageTransform.h"

#include <algorithm>
#include <cmath>

#include "base/EVekErr.h"
#include "base/Rounding.h"
#include "document/contours/NineSliceContourScaling.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"

namespace {

// Regions by row and column of the 3 x 3 grid.
constexpr int32_t kGridRegion[3][3] = {{0, 1, 2}, {5, 4, 3}, {6, 7, 8}};
constexpr int32_t kCentreRegion = 4;

constexpr uint32_t kOpaqueWhiteFlag = 0x4000;
constexpr ArgbPixel kOpaqueWhite = 0xFFFFFFFFu;

int32_t ToPixel(double v) {
  const double r = RoundHalfAwayFromZero(v);
  if (!(r >= -CDbImage::kMaxTransformSide * 4.0 && r <= CDbImage::kMaxTransformSide * 4.0))
    throw ENineSliceFallback("resort to normal scaling");
  return static_cast<int32_t>(r);
}

}  // namespace

CDbNineSliceImageTransform::CDbNineSliceImageTransform(CNineSliceGuideHandle* handle)
    : CDbNineSliceTransformBase(handle) {
  ComputeBorders(guides->bounds);
}

void CDbNineSliceImageTransform::Prepare(const CKpMatrix& m, float left, float top, float right,
                                         float bottom) {
  slicesScale = Decompose(m);
  DetermineMovingEdges(slicesScale);
  BuildRegionMatrices(ComputeCentreMatrix(slicesScale));
  BuildRegionRects();
  CheckGuidesCrossing(slicesScale);
  // Guides that do not cut the extent leave no regions to scale by.
  const FloatRect& centre = GetRegionRect(kCentreRegion);
  if (centre.left > centre.right || centre.top > centre.bottom)
    throw ENineSliceFallback("resort to normal scaling");
  FloatRect whole{left, top, right, bottom};
  RoundRectOutward(whole);
  imageBounds = FloatRectToIntRect(whole);
  if (imageBounds.IsEmpty()) throw ENineSliceFallback("resort to normal scaling");
  IntRect target = IntRect::EmptyBounds();
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) {
      const IntRect slice = SliceOf(imageBounds, row, column);
      if (slice.IsEmpty()) continue;
      const IntRect mapped = MapSlice(slice, kGridRegion[row][column]);
      if (mapped.IsEmpty()) continue;
      target = target.IsEmpty() ? mapped : UnionIntRects(target, mapped);
    }
  if (target.IsEmpty()) throw ENineSliceFallback("resort to normal scaling");
  if (int64_t{target.right} - target.left > CDbImage::kMaxTransformSide ||
      int64_t{target.bottom} - target.top > CDbImage::kMaxTransformSide)
    throw ENineSliceFallback("resort to normal scaling");
  targetBounds = {static_cast<float>(target.left), static_cast<float>(target.top),
                  static_cast<float>(target.right), static_cast<float>(target.bottom)};
  matrix = GetRegionMatrixAt(kCentreRegion);
}

CKpMatrix CDbNineSliceImageTransform::RegionMapping(int32_t region) const {
  // No edge moves (a plain move, or a flip that is left for afterwards): every slice goes where
  // the scaling part takes it.
  if (GetMovingEdges() == 0) return slicesScale;
  const FloatRect& r = GetRegionRect(region);
  const double cx = (double{r.left} + r.right) / 2, cy = (double{r.top} + r.bottom) / 2;
  float dx = 0, dy = 0;
  if (GetCornerShift(cx, cy, dx, dy) != 0) {
    CKpMatrix move;
    move.SetToTranslation(dx + previous.m20, dy + previous.m21);
    return move;
  }
  return GetRegionMatrixAt(region);
}

IntRect CDbNineSliceImageTransform::SliceOf(const IntRect& b, int32_t row, int32_t column) const {
  auto clampX = [&](double g) { return std::clamp(ToPixel(g), b.left, b.right); };
  auto clampY = [&](double g) { return std::clamp(ToPixel(g), b.top, b.bottom); };
  const int32_t xs[4] = {b.left, clampX(guides->left), std::max(clampX(guides->left), clampX(guides->right)),
                         b.right};
  const int32_t ys[4] = {b.top, clampY(guides->top), std::max(clampY(guides->top), clampY(guides->bottom)),
                         b.bottom};
  return {xs[column], ys[row], xs[column + 1], ys[row + 1]};
}

IntRect CDbNineSliceImageTransform::MapSlice(const IntRect& slice, int32_t region) const {
  const CKpMatrix m = RegionMapping(region);
  FloatPoint a{static_cast<float>(slice.left), static_cast<float>(slice.top)};
  FloatPoint b{static_cast<float>(slice.right), static_cast<float>(slice.bottom)};
  m.TransformPoint(a, a);
  m.TransformPoint(b, b);
  return {ToPixel(std::min(a.x, b.x)), ToPixel(std::min(a.y, b.y)), ToPixel(std::max(a.x, b.x)),
          ToPixel(std::max(a.y, b.y))};
}

P<CDbImage> CDbNineSliceImageTransform::TransformImage(const CDbImage& image, uint32_t flags) const {
  const ArgbPixel background = (flags & kOpaqueWhiteFlag) ? kOpaqueWhite : NoPixelValue;
  const IntRect target = FloatRectToIntRect(targetBounds);
  if (target.IsEmpty()) throw ENineSliceFallback("resort to normal scaling");
  const IntRect bounds = image.GetPixelBounds();
  P<CDbImage> result = NewImageBuffer(target, background);
  P<CNineSliceGuideHandle> none;
  result->CopyBaseStateFrom(image, &matrix, static_cast<int32_t>(flags), none);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) {
      const IntRect slice = IntersectIntRects(SliceOf(imageBounds, row, column), bounds);
      if (slice.IsEmpty()) continue;
      const IntRect to = MapSlice(slice, kGridRegion[row][column]);
      if (to.IsEmpty()) continue;
      CPixelBuffer& out = result->GetPixelBuffer();
      if (to.right - to.left == slice.right - slice.left &&
          to.bottom - to.top == slice.bottom - slice.top) {
        // A slice that only moves keeps its pixels exactly.
        out.CopyRegion(image.GetPixelBuffer(), slice, to);
        continue;
      }
      P<CDbImage> part = NewImageBuffer(slice, background);
      part->CopyPixelsFrom(slice, image.GetPixelBuffer());
      P<CDbImage> scaled = (part.get()->*CDbImage::ResizeSlot)(to, flags);
      const IntRect inside = IntersectIntRects(to, scaled->GetPixelBounds());
      if (!inside.IsEmpty()) out.CopyRegion(scaled->GetPixelBuffer(), inside, inside);
    }
  result->MarkPixelsChanged();
  return result;
}
