#pragma once
// Blending needs two storages at once, a source to read and a destination to write, while a walk
// hands a processor one storage's spans. The source adapter joins them: walked read-write over the
// destination, it walks the source read-only over each destination span and hands its policy the
// matching source and destination spans together. Storages are pixel buffers, bitmap elements and
// caller memory (TPtrAdapter, TConstPtrAdapter).

#include <cstdint>
#include <vector>

#include "base/IntRect.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/BlendProcessors.h"
#include "document/pixels/CPixelBuffer.h"

// Caller-owned pixel memory presented as a storage: `base` addresses pixel (bounds.left,
// bounds.top), rows rowBytes apart. A walk makes one call with the rectangle cut to the bounds.
template <typename T>
class TConstPtrAdapter {
 public:
  TConstPtrAdapter(const IntRect& bounds, const T* base, int32_t rowBytes)
      : bounds(bounds), base(base), rowBytes(rowBytes) {}
  const IntRect& GetBounds() const { return bounds; }
  void ProcessReadOnly(const IntRect& r, TReadOnlyProcessor<T>& processor) const {
    const IntRect part = IntersectIntRects(r, bounds);
    if (part.IsEmpty()) return;
    const T* first = At(part);
    processor.Process(part, first, rowBytes, false, *first);
  }

 protected:
  const T* At(const IntRect& part) const {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(base) +
                                      ptrdiff_t{part.top - bounds.top} * rowBytes) +
           (part.left - bounds.left);
  }

  IntRect bounds;
  const T* base;
  int32_t rowBytes;
};

template <typename T>
class TPtrAdapter : public TConstPtrAdapter<T> {
 public:
  TPtrAdapter(const IntRect& bounds, T* base, int32_t rowBytes)
      : TConstPtrAdapter<T>(bounds, base, rowBytes) {}
  void ProcessReadWrite(const IntRect& r, TReadWriteProcessor<T>& processor) {
    const IntRect part = IntersectIntRects(r, this->bounds);
    if (part.IsEmpty()) return;
    processor.Process(part, const_cast<T*>(this->At(part)), this->rowBytes);
  }
};

// How each kind of storage is walked.
inline void WalkReadOnly(const CPixelBuffer& s, const IntRect& r, TPixelReadOnlyProcessor& p) {
  s.ProcessReadOnly(r, p);
}
inline void WalkReadOnly(const CDbImage& s, const IntRect& r, TPixelReadOnlyProcessor& p) {
  s.GetPixelBuffer().ProcessReadOnly(r, p);
}
inline void WalkReadOnly(const TConstPtrAdapter<uint32_t>& s, const IntRect& r,
                         TPixelReadOnlyProcessor& p) {
  s.ProcessReadOnly(r, p);
}
inline void WalkReadWrite(CPixelBuffer& d, const IntRect& r, TPixelReadWriteProcessor& p) {
  d.ProcessReadWrite(r, p);
}
inline void WalkReadWrite(CDbImage& d, const IntRect& r, TPixelReadWriteProcessor& p) {
  d.GetPixelBuffer().ProcessReadWrite(r, p);
  d.MarkPixelsChanged();
}
inline void WalkReadWrite(TPtrAdapter<uint32_t>& d, const IntRect& r,
                          TPixelReadWriteProcessor& p) {
  d.ProcessReadWrite(r, p);
}

// Each walk needs its own adapter: it keeps the destination span being processed.
template <typename Src, typename Policy>
class TReadOnlyToReadWriteSourceAdapter final : public TPixelReadOnlyProcessor,
                                                public TPixelReadWriteProcessor {
 public:
  TReadOnlyToReadWriteSourceAdapter(const Src& source, Policy& policy)
      : source(source), policy(policy) {}

  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
    destinationPart = part;
    destination = pixels;
    destinationRowBytes = rowBytes;
    WalkReadOnly(source, part, *this);
    return result;
  }
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool constant,
               uint32_t value) override {
    uint32_t* at = reinterpret_cast<uint32_t*>(
                       reinterpret_cast<unsigned char*>(destination) +
                       ptrdiff_t{part.top - destinationPart.top} * destinationRowBytes) +
                   (part.left - destinationPart.left);
    result = policy.Process(part, pixels, rowBytes, constant, value, at, destinationRowBytes);
    return result;
  }

 private:
  const Src& source;
  Policy& policy;
  IntRect destinationPart = IntRect::EmptyBounds();
  uint32_t* destination = nullptr;
  int32_t destinationRowBytes = 0;
  bool result = true;
};

// Walks the policy over r: every pixel inside r, the destination and the source, once; a bitmap
// destination is marked changed.
template <typename Src, typename Dst, typename Policy>
void RunAdapter(const IntRect& r, const Src& source, Dst& destination, Policy& policy) {
  TReadOnlyToReadWriteSourceAdapter<Src, Policy> adapter(source, policy);
  WalkReadWrite(destination, r, static_cast<TPixelReadWriteProcessor&>(adapter));
}

// Nearest sampling: output word (i, j) of `target` is the source pixel at (columns[i], rows[j]);
// both lists ascend. Words whose source lies outside the span walked are left for another span.
class StSamplePixelsProcessor final : public TPixelReadOnlyProcessor {
 public:
  StSamplePixelsProcessor(const IntRect& target, uint32_t* output, int32_t rowBytes,
                          const int32_t* columns, const int32_t* rows)
      : target(target), output(output), rowBytes(rowBytes), columns(columns), rows(rows) {}
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t pixelRowBytes, bool constant,
               uint32_t value) override;

 private:
  IntRect target;
  uint32_t* output;
  int32_t rowBytes;
  const int32_t* columns;
  const int32_t* rows;
};

// Whether every pixel's alpha equals the mask value there (0 outside the mask). Its user sets
// `equal` before the walk; the first difference clears it and stops the walk.
class StCompareMaskProcessor final : public TPixelReadOnlyProcessor {
 public:
  explicit StCompareMaskProcessor(const CDbMask& mask) : mask(mask) {}
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool constant,
               uint32_t value) override;

  const CDbMask& mask;
  bool equal = true;
};

// Mask values from a bitmap's pixels with its floating pixels over them (`outside` beyond the
// image): mode -1 the grey value times alpha / 255, any other mode the alpha.
class StSetCompsFromMergedProcessor final : public TReadWriteProcessor<uint8_t> {
 public:
  StSetCompsFromMergedProcessor(const CDbImage& image, ArgbPixel outside, int32_t mode)
      : image(image), outside(outside), mode(mode) {}
  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override;

 private:
  const CDbImage& image;
  ArgbPixel outside;
  int32_t mode;
};

// One byte of each pixel into a mask: shift 0 alpha, 8 red, 16 green, 24 blue; -1 the grey value
// times alpha / 255 (0 for alpha 0). The mask is kept alive by the processor.
class StCopyComponentProcessor final : public TPixelReadOnlyProcessor {
 public:
  StCopyComponentProcessor(int32_t shift, P<CDbMask> mask);
  ~StCopyComponentProcessor();
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool constant,
               uint32_t value) override;

 private:
  int32_t shift;
  P<CDbMask> mask;
};

// A copy of a bitmap's pixels for repeated random reads. When the copy cannot be had the reads go
// to the live image instead.
class ImagePixelSnapshot {
 public:
  ImagePixelSnapshot(const CDbImage& image, ArgbPixel outside);
  const IntRect& GetBounds() const { return bounds; }
  ArgbPixel GetOutsideValue() const { return outside; }
  // The pixel at (x, y), the outside value beyond the bounds.
  ArgbPixel PixelAt(int32_t x, int32_t y) const;
  // Every pixel of r into buf (rowBytes apart), the outside value beyond the bounds.
  void ReadPixels(const IntRect& r, uint32_t* buf, int32_t rowBytes) const;
  // The copied pixels, row after row over the bounds; null when the reads go to the live image.
  const uint32_t* Data() const { return pixels.empty() ? nullptr : pixels.data(); }

 private:
  const CDbImage& image;
  std::vector<uint32_t> pixels;
  IntRect bounds;
  int32_t width = 0;
  ArgbPixel outside;
};
