#pragma once
// The processors behind the pixel buffer's region operations. Each checks, when it is built, the
// memory it is given, and, when it is called, that the part lies inside its rectangle (EBadParam
// otherwise). They live on the stack of the operation that runs them.

#include <cstdint>

#include "document/pixels/CPixelBuffer.h"

// Copies parts of a buffer into caller memory addressed at the rectangle's top-left pixel.
class CCopyPixelsProcessor final : public TPixelReadOnlyProcessor {
 public:
  CCopyPixelsProcessor(const IntRect& r, uint32_t* dst, uint32_t rowBytes);
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool uniform,
               uint32_t value) override;

 private:
  uint32_t* destination;
  IntRect rect;
  int32_t destinationRowBytes;
};

// Copies caller memory into parts of a buffer.
class CSetPixelsProcessor final : public TPixelReadWriteProcessor {
 public:
  CSetPixelsProcessor(const IntRect& r, const uint32_t* src, uint32_t rowBytes);
  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override;

 private:
  const uint32_t* source;
  IntRect rect;
  int32_t sourceRowBytes;
};

// Copies one component byte of each pixel into a byte plane with its own strides.
class CCopyComponentProcessor final : public TPixelReadOnlyProcessor {
 public:
  CCopyComponentProcessor(const IntRect& r, uint8_t* dst, int32_t rowBytes, int32_t pixelStride,
                          int32_t component);
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool uniform,
               uint32_t value) override;

 private:
  uint8_t* plane;
  IntRect rect;
  int32_t planeRowBytes;
  int32_t planePixelStride;
  int32_t componentIndex;
};

// Writes parts of the walked buffer, moved by (dx, dy), into a target buffer: uniform parts as
// fills, others as pixel rows. The target must not share tiles with the walked buffer (its write
// would wait for the walk's own read lock); CPixelBuffer::CopyRegion copies through a snapshot
// and needs no such care.
class CCopyPixelsToAnotherBufferProcessor final : public TPixelReadOnlyProcessor {
 public:
  CCopyPixelsToAnotherBufferProcessor(CPixelBuffer& target, int32_t dx, int32_t dy);
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool uniform,
               uint32_t value) override;

 private:
  CPixelBuffer* target;
  int32_t dx;
  int32_t dy;
};
