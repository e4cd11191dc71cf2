#include "document/services/ColorRamps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/FloatRect.h"
#include "base/IntRect.h"
#include "base/Rounding.h"
#include "document/images/CDbImage.h"
#include "document/services/ColorModels.h"

namespace {

constexpr uint32_t kOpaque = 0xFF;
constexpr double kWebSafeStep = 51.0;

// The packed HSV word: saturation in bits 24-31, value 16-23, hue 8-15, opaque; each component
// truncated to a whole number.
uint32_t PackedHsv(double hue, double saturation, double value) {
  return static_cast<uint32_t>(saturation) << 24 | static_cast<uint32_t>(value) << 16 |
         static_cast<uint32_t>(hue) << 8 | kOpaque;
}

uint32_t SnapToWebSafe(uint32_t color) {
  uint32_t snapped = color & 0xFF;
  for (int shift : {8, 16, 24}) {
    const double level = static_cast<double>((color >> shift) & 0xFF);
    const auto web = static_cast<uint32_t>(RoundHalfAwayFromZero(level / kWebSafeStep) * kWebSafeStep);
    snapped |= web << shift;
  }
  return snapped;
}

}  // namespace

void PaintColorRamp(CDbImage* image, CKpObject* /*unused*/, int32_t kind) {
  if (!image || kind < kColorFieldRamp || kind > kGreyRamp) return;
  FloatRect bounds;
  image->GetGeometricBounds(bounds);
  if (bounds.IsEmpty()) return;
  const auto width = static_cast<int32_t>(bounds.right - bounds.left);
  const auto height = static_cast<int32_t>(bounds.bottom - bounds.top);
  if (width <= 0 || height <= 0) return;
  const auto left = static_cast<int32_t>(bounds.left);
  const auto top = static_cast<int32_t>(bounds.top);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  const auto rowBytes = static_cast<int32_t>(sizeof(uint32_t)) * width;
  const double hueStep = 255.0 / width;

  if (kind == kGreyRamp) {
    double grey = 255.0;
    for (uint32_t& pixel : row) {
      const auto level = static_cast<uint32_t>(grey);
      pixel = level << 24 | level << 16 | level << 8 | kOpaque;
      grey = std::max(grey - hueStep, 0.0);
    }
    for (int32_t y = 0; y < height; ++y) image->SetPixels(IntRect{left, top + y, left + width, top + y + 1}, row.data(), rowBytes);
    return;
  }

  const int32_t half = height / 2;
  // With a single row there is no half to spread over: saturation goes straight to full.
  const double verticalStep = half > 0 ? 255.0 / half : 255.0;
  double saturation = 0.0;
  double value = 255.0;
  for (int32_t y = 0; y < height; ++y) {
    double hue = 0.0;
    for (uint32_t& pixel : row) {
      pixel = PackedHsvToRgb(PackedHsv(hue, saturation, value));
      if (kind == kWebSafeColorFieldRamp) pixel = SnapToWebSafe(pixel);
      hue = std::min(hue + hueStep, 255.0);
    }
    image->SetPixels(IntRect{left, top + y, left + width, top + y + 1}, row.data(), rowBytes);
    if (y < half) saturation = std::min(saturation + verticalStep, 255.0);
    else value = std::max(value - verticalStep, 0.0);
  }
}
