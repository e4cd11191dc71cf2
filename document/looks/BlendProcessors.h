#pragma once
// The processors that blend pixels into pixel spans: a constant colour (with or without a mask)
// walked read-write over a destination, and source pixels (without a mask, through a mask, or
// through mask bytes in caller memory) handed span by span with their destination by a source
// adapter (document/images/ImageAdapters.h). Each looks up its row blender once, when built.

#include <cstdint>

#include "base/IntRect.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/PixelProcessors.h"

class CDbMask;

// A processor that sees a source span and the destination span of the same rectangle. `source`
// is null and `constant` true when the source span is one uniform value.
template <typename S, typename D>
class TReadOnlySourceReadWriteDestinationProcessor {
 public:
  virtual bool Process(const IntRect& part, const S* source, int32_t sourceRowBytes,
                       bool constant, S value, D* destination, int32_t destinationRowBytes) = 0;

 protected:
  ~TReadOnlySourceReadWriteDestinationProcessor() = default;
};

using TPixelSourceDestinationProcessor =
    TReadOnlySourceReadWriteDestinationProcessor<uint32_t, uint32_t>;

// A colour blended into every pixel of the span.
class StBlendPixelsConstSrcNoMask final : public TReadWriteProcessor<uint32_t> {
 public:
  StBlendPixelsConstSrcNoMask(ArgbPixel colour, uint8_t opacity, uint8_t blendMode);
  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override;

 private:
  ArgbPixel colour;
  uint8_t opacity;
  uint8_t blendMode;
  ConstSourceRowProc blend;
};

// A colour blended through the mask's values (0 outside the mask).
class StBlendPixelsConstSrcWithMask final : public TReadWriteProcessor<uint32_t> {
 public:
  StBlendPixelsConstSrcWithMask(const CDbMask& mask, ArgbPixel colour, uint8_t opacity,
                                uint8_t blendMode);
  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override;

 private:
  const CDbMask& mask;
  ArgbPixel colour;
  uint8_t opacity;
  uint8_t blendMode;
  ConstSourceRowProc blend;
};

// Source pixels blended into the destination.
class StBlendPixelsSrcNoMask final : public TPixelSourceDestinationProcessor {
 public:
  StBlendPixelsSrcNoMask(uint8_t opacity, uint8_t blendMode);
  bool Process(const IntRect& part, const uint32_t* source, int32_t sourceRowBytes, bool constant,
               uint32_t value, uint32_t* destination, int32_t destinationRowBytes) override;

 private:
  uint8_t opacity;
  uint8_t blendMode;
  SourceRowProc blend;
  ConstSourceRowProc blendConst;
};

// Source pixels blended through the mask's values (0 outside the mask).
class StBlendPixelsSrcWithMask final : public TPixelSourceDestinationProcessor {
 public:
  StBlendPixelsSrcWithMask(const CDbMask& mask, uint8_t opacity, uint8_t blendMode);
  bool Process(const IntRect& part, const uint32_t* source, int32_t sourceRowBytes, bool constant,
               uint32_t value, uint32_t* destination, int32_t destinationRowBytes) override;

 private:
  const CDbMask& mask;
  uint8_t opacity;
  uint8_t blendMode;
  SourceRowProc blend;
  ConstSourceRowProc blendConst;
};

// Source pixels blended through mask bytes in caller memory that cover `maskRect` (maskRowBytes
// per row); the caller guarantees that they cover every span the processor is run over.
class StBlendPixelsSrcWithMaskPtr final : public TPixelSourceDestinationProcessor {
 public:
  StBlendPixelsSrcWithMaskPtr(const IntRect& maskRect, const uint8_t* maskValues,
                              int32_t maskRowBytes, uint8_t opacity, uint8_t blendMode);
  bool Process(const IntRect& part, const uint32_t* source, int32_t sourceRowBytes, bool constant,
               uint32_t value, uint32_t* destination, int32_t destinationRowBytes) override;

 private:
  IntRect maskRect;
  const uint8_t* maskValues;
  int32_t maskRowBytes;
  uint8_t opacity;
  uint8_t blendMode;
  SourceRowProc blend;
  ConstSourceRowProc blendConst;
};
