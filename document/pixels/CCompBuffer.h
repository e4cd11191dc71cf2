#pragma once
// The byte plane: one 8-bit value per pixel over an integer rectangle (right and bottom
// exclusive), rows stored one after another, each exactly as wide as the bounds. The storage of
// every mask. Copies share the bytes until one of them writes; bounds belong to each copy.
//
// Bulk access goes through byte processors (PixelProcessors.h): the plane calls one once with the
// clipped part. Reads of single values and the strict operations refuse a point outside with
// EOutOfBounds; the bulk operations clip.

#include <atomic>
#include <cstdint>

#include "base/IntRect.h"
#include "document/pixels/PixelProcessors.h"

using TByteReadOnlyProcessor = TReadOnlyProcessor<uint8_t>;
using TByteReadWriteProcessor = TReadWriteProcessor<uint8_t>;

class CCompBuffer final {
 public:
  // Empty sentinel bounds and no bytes.
  CCompBuffer();
  // Every value `fill`. EOutOfMem when the bytes cannot be had (or the size does not fit memory);
  // EBadParam when a side does not fit 32 bits.
  CCompBuffer(const IntRect& rect, uint8_t fill);
  CCompBuffer(const CCompBuffer& other) noexcept;
  CCompBuffer& operator=(const CCompBuffer& other) noexcept;
  ~CCompBuffer();
  void swap(CCompBuffer& other) noexcept;

  bool operator==(const CCompBuffer& other) const;
  bool operator!=(const CCompBuffer& other) const { return !(*this == other); }

  const IntRect& GetBounds() const { return bounds; }
  bool IsEmpty() const { return bounds.IsEmpty(); }
  void MoveTo(int32_t x, int32_t y);
  void Offset(int32_t dx, int32_t dy);

  uint8_t GetComp(int32_t x, int32_t y) const;
  void SetComp(int32_t x, int32_t y, uint8_t value);

  void ProcessReadOnly(const IntRect& rect, TByteReadOnlyProcessor& processor) const;
  void ProcessReadWrite(const IntRect& rect, TByteReadWriteProcessor& processor);

  // `buffer` covers rect with its own row bytes.
  void GetComps(const IntRect& rect, uint8_t* buffer, int32_t rowBytes) const;
  void GetCompsFilled(const IntRect& rect, uint8_t* buffer, int32_t rowBytes, uint8_t fill) const;
  // EOutOfBounds for an empty plane.
  void GetCompsExtended(const IntRect& rect, uint8_t* buffer, int32_t rowBytes) const;
  void SetComps(const IntRect& rect, const uint8_t* buffer, int32_t rowBytes);
  void SetConstComps(const IntRect& rect, uint8_t value);
  // A rectangle of the view scaled by `scale`: destination (x, y) samples (floor(x / scale),
  // floor(y / scale)).
  void GetScaledComps(const IntRect& rect, double scale, uint8_t* buffer, int32_t rowBytes) const;
  void GetScaledCompsFilled(const IntRect& rect, double scale, uint8_t* buffer, int32_t rowBytes,
                            uint8_t fill) const;
  // sourceRect of source into destRect of this plane (equal sizes, each inside its plane).
  void CopyComps(const CCompBuffer& source, const IntRect& sourceRect, const IntRect& destRect);

 private:
  struct Storage {
    std::atomic<int32_t> count{1};
    uint8_t* bytes = nullptr;
    size_t size = 0;
  };
  void Unshare();
  void Release() noexcept;
  uint8_t* ValueAddress(int32_t x, int32_t y) const;

  IntRect bounds;
  Storage* storage;
};

// The four processors of the byte plane.
class StGetCompsProcessor final : public TByteReadOnlyProcessor {
 public:
  StGetCompsProcessor(const IntRect& target, uint8_t* destination, int32_t rowBytes)
      : target(target), destination(destination), rowBytes(rowBytes) {}
  bool Process(const IntRect& part, const uint8_t* values, int32_t valueRowBytes, bool constant,
               uint8_t value) override;

 private:
  IntRect target;
  uint8_t* destination;
  int32_t rowBytes;
};

class StSetCompsProcessor final : public TByteReadWriteProcessor {
 public:
  StSetCompsProcessor(const IntRect& source, const uint8_t* bytes, int32_t rowBytes)
      : source(source), bytes(bytes), rowBytes(rowBytes) {}
  bool Process(const IntRect& part, uint8_t* values, int32_t valueRowBytes) override;

 private:
  IntRect source;
  const uint8_t* bytes;
  int32_t rowBytes;
};

class StSetConstCompsProcessor final : public TByteReadWriteProcessor {
 public:
  explicit StSetConstCompsProcessor(uint8_t value) : value(value) {}
  bool Process(const IntRect& part, uint8_t* values, int32_t valueRowBytes) override;

 private:
  uint8_t value;
};

class StSampleCompsProcessor final : public TByteReadOnlyProcessor {
 public:
  // The maps hold, for each destination column / row of target, the source column / row.
  StSampleCompsProcessor(const IntRect& target, uint8_t* destination, int32_t rowBytes,
                         const int32_t* columnMap, const int32_t* rowMap)
      : target(target),
        destination(destination),
        rowBytes(rowBytes),
        columnMap(columnMap),
        rowMap(rowMap) {}
  bool Process(const IntRect& part, const uint8_t* values, int32_t valueRowBytes, bool constant,
               uint8_t value) override;

 private:
  IntRect target;
  uint8_t* destination;
  int32_t rowBytes;
  const int32_t* columnMap;
  const int32_t* rowMap;
};
