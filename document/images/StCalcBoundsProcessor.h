#pragma once
// Bounds of the values that count in a pixel buffer or a byte plane, by running extremes: alpha
// above a threshold, a pixel other than a colour, coverage above a threshold. A uniform part is
// judged by its one value.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/IntRect.h"
#include "document/pixels/PixelProcessors.h"

template <typename Value, typename Counts>
class StCalcBoundsProcessor final : public TReadOnlyProcessor<Value> {
 public:
  explicit StCalcBoundsProcessor(Counts counts) : counts(counts) {}

  bool Process(const IntRect& part, const Value* values, int32_t rowBytes, bool uniform,
               Value value) override {
    if (uniform) {
      if (counts(value)) Add(part.left, part.top, part.right - 1, part.bottom - 1);
      return true;
    }
    for (int32_t y = part.top; y < part.bottom; ++y) {
      const auto* row = reinterpret_cast<const Value*>(
          reinterpret_cast<const unsigned char*>(values) + ptrdiff_t{y - part.top} * rowBytes);
      for (int32_t x = part.left; x < part.right; ++x)
        if (counts(row[x - part.left])) Add(x, y, x, y);
    }
    return true;
  }

  // (min x, min y, max x + 1, max y + 1); with nothing counted the empty rectangle
  // (2147483647, 2147483647, -2147483647, -2147483647).
  IntRect GetBounds() const {
    if (minX == INT32_MAX) return {INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
    return {minX, minY, maxX + 1, maxY + 1};
  }

 private:
  void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    minX = std::min(minX, left);
    minY = std::min(minY, top);
    maxX = std::max(maxX, right);
    maxY = std::max(maxY, bottom);
  }

  Counts counts;
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
};
