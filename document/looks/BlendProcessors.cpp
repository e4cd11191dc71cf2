#include "document/looks/BlendProcessors.h"

#include <vector>

#include "base/OutOfMem.h"
#include "document/images/CDbMask.h"

namespace {

int32_t SpanWidth(const IntRect& r) { return r.right - r.left; }
int32_t SpanHeight(const IntRect& r) { return r.bottom - r.top; }

// The mask's values of the span (0 outside the mask), one row of span width per span row.
std::vector<uint8_t> ReadSpanMask(const CDbMask& mask, const IntRect& part) {
  std::vector<uint8_t> values = WithOutOfMem([&] {
    return std::vector<uint8_t>(static_cast<size_t>(SpanWidth(part)) *
                                static_cast<size_t>(SpanHeight(part)));
  });
  mask.ReadValuesFill(part, values.data(), SpanWidth(part), 0);
  return values;
}

}  // namespace

StBlendPixelsConstSrcNoMask::StBlendPixelsConstSrcNoMask(ArgbPixel colour, uint8_t opacity,
                                                         uint8_t blendMode)
    : colour(colour),
      opacity(opacity),
      blendMode(blendMode),
      blend(GetConstSourceRowProc(blendMode)) {}

bool StBlendPixelsConstSrcNoMask::Process(const IntRect& part, uint32_t* pixels,
                                          int32_t rowBytes) {
  blend(colour, pixels, rowBytes / 4, nullptr, 0, pixels, rowBytes / 4, SpanHeight(part),
        SpanWidth(part), opacity, blendMode);
  return true;
}

StBlendPixelsConstSrcWithMask::StBlendPixelsConstSrcWithMask(const CDbMask& mask,
                                                             ArgbPixel colour, uint8_t opacity,
                                                             uint8_t blendMode)
    : mask(mask),
      colour(colour),
      opacity(opacity),
      blendMode(blendMode),
      blend(GetConstSourceRowProc(blendMode)) {}

bool StBlendPixelsConstSrcWithMask::Process(const IntRect& part, uint32_t* pixels,
                                            int32_t rowBytes) {
  const std::vector<uint8_t> values = ReadSpanMask(mask, part);
  blend(colour, pixels, rowBytes / 4, values.data(), SpanWidth(part), pixels, rowBytes / 4,
        SpanHeight(part), SpanWidth(part), opacity, blendMode);
  return true;
}

StBlendPixelsSrcNoMask::StBlendPixelsSrcNoMask(uint8_t opacity, uint8_t blendMode)
    : opacity(opacity),
      blendMode(blendMode),
      blend(GetSourceRowProc(blendMode)),
      blendConst(GetConstSourceRowProc(blendMode)) {}

bool StBlendPixelsSrcNoMask::Process(const IntRect& part, const uint32_t* source,
                                     int32_t sourceRowBytes, bool constant, uint32_t value,
                                     uint32_t* destination, int32_t destinationRowBytes) {
  const int32_t stride = destinationRowBytes / 4;
  if (constant)
    blendConst(value, destination, stride, nullptr, 0, destination, stride, SpanHeight(part),
               SpanWidth(part), opacity, blendMode);
  else
    blend(source, sourceRowBytes / 4, destination, stride, nullptr, 0, destination, stride,
          SpanHeight(part), SpanWidth(part), opacity, blendMode);
  return true;
}

StBlendPixelsSrcWithMask::StBlendPixelsSrcWithMask(const CDbMask& mask, uint8_t opacity,
                                                   uint8_t blendMode)
    : mask(mask),
      opacity(opacity),
      blendMode(blendMode),
      blend(GetSourceRowProc(blendMode)),
      blendConst(GetConstSourceRowProc(blendMode)) {}

bool StBlendPixelsSrcWithMask::Process(const IntRect& part, const uint32_t* source,
                                       int32_t sourceRowBytes, bool constant, uint32_t value,
                                       uint32_t* destination, int32_t destinationRowBytes) {
  const std::vector<uint8_t> values = ReadSpanMask(mask, part);
  const int32_t stride = destinationRowBytes / 4;
  if (constant)
    blendConst(value, destination, stride, values.data(), SpanWidth(part), destination, stride,
               SpanHeight(part), SpanWidth(part), opacity, blendMode);
  else
    blend(source, sourceRowBytes / 4, destination, stride, values.data(), SpanWidth(part),
          destination, stride, SpanHeight(part), SpanWidth(part), opacity, blendMode);
  return true;
}

StBlendPixelsSrcWithMaskPtr::StBlendPixelsSrcWithMaskPtr(const IntRect& maskRect,
                                                         const uint8_t* maskValues,
                                                         int32_t maskRowBytes, uint8_t opacity,
                                                         uint8_t blendMode)
    : maskRect(maskRect),
      maskValues(maskValues),
      maskRowBytes(maskRowBytes),
      opacity(opacity),
      blendMode(blendMode),
      blend(GetSourceRowProc(blendMode)),
      blendConst(GetConstSourceRowProc(blendMode)) {}

bool StBlendPixelsSrcWithMaskPtr::Process(const IntRect& part, const uint32_t* source,
                                          int32_t sourceRowBytes, bool constant, uint32_t value,
                                          uint32_t* destination, int32_t destinationRowBytes) {
  const uint8_t* values = maskValues + ptrdiff_t{part.top - maskRect.top} * maskRowBytes +
                          (part.left - maskRect.left);
  const int32_t stride = destinationRowBytes / 4;
  if (constant)
    blendConst(value, destination, stride, values, maskRowBytes, destination, stride,
               SpanHeight(part), SpanWidth(part), opacity, blendMode);
  else
    blend(source, sourceRowBytes / 4, destination, stride, values, maskRowBytes, destination,
          stride, SpanHeight(part), SpanWidth(part), opacity, blendMode);
  return true;
}
