#pragma once
// The two processor interfaces through which every bulk access to tiled storage goes: the storage
// calls Process once per part of a tile (a rectangle in document coordinates inside one tile and
// inside the walked rectangle, never empty). Returning false stops the walk. The element type is
// the stored word: uint32_t for pixels, uint8_t for byte planes.

#include <cstdint>

#include "base/IntRect.h"

template <typename T>
class TReadOnlyProcessor {
 public:
  // `values` addresses the part's top-left word, rows `rowBytes` apart. A uniform part has no
  // memory: values null, rowBytes 0, uniform true and `value` the word of every pixel; otherwise
  // `value` is the storage's "no value" word.
  virtual bool Process(const IntRect& part, const T* values, int32_t rowBytes, bool uniform,
                       T value) = 0;

 protected:
  ~TReadOnlyProcessor() = default;
};

template <typename T>
class TReadWriteProcessor {
 public:
  virtual bool Process(const IntRect& part, T* values, int32_t rowBytes) = 0;

 protected:
  ~TReadWriteProcessor() = default;
};
