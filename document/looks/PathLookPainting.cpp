#include "document/looks/PathLookPainting.h"

#include <vector>

#include "base/geometry/RoundingHelpers.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/Compositing.h"

IntRect LookPaintArea(const CDbImage& image, const FloatRect* clip) {
  const IntRect pixels = image.GetPixelBounds();
  if (!clip) return pixels;
  if (clip->left > clip->right || clip->top > clip->bottom) return IntRect::EmptyBounds();
  FloatRect rounded = *clip;
  RoundRectOutward(rounded);
  return IntersectIntRects(pixels, FloatRectToIntRect(rounded));
}

void PaintCoverage(CDbImage& image, const CDbMask& coverage, uint32_t color, const IntRect& area) {
  const IntRect work = IntersectIntRects(IntersectIntRects(area, image.GetPixelBounds()),
                                         coverage.IsEmpty() ? IntRect{} : coverage.GetBounds());
  if (work.IsEmpty()) return;
  const int32_t width = work.right - work.left;
  std::vector<uint8_t> row(static_cast<size_t>(width));
  CPixelBuffer& pixels = image.GetPixelBuffer();
  for (int32_t y = work.top; y < work.bottom; ++y) {
    coverage.ReadValuesFill({work.left, y, work.right, y + 1}, row.data(), width, 0);
    ArgbPixel* out = pixels.PixelAddress(work.left, y);
    for (int32_t i = 0; i < width; ++i) {
      if (row[static_cast<size_t>(i)] == 0) continue;
      const ArgbPixel source = (color & 0xFFFFFF00u) | row[static_cast<size_t>(i)];
      out[i] = CompositePixel(source, out[i]);
    }
  }
  image.MarkPixelsChanged();
}

void CompositeLookImage(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                        const IntRect& area, uint8_t opacity) {
  if (mask)
    CDbImage::BlendIntoWithMask(image, destination, *mask, area, opacity, kBlendNormal);
  else
    CDbImage::BlendInto(image, destination, area, opacity, kBlendNormal);
}

void GrowRect(FloatRect& rect, double d) {
  if (rect.left > rect.right || rect.top > rect.bottom) return;
  rect.left = static_cast<float>(rect.left - d);
  rect.top = static_cast<float>(rect.top - d);
  rect.right = static_cast<float>(rect.right + d);
  rect.bottom = static_cast<float>(rect.bottom + d);
}
