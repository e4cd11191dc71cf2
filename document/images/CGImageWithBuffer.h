#pragma once
// A decoded interface image together with the memory its pixels live in: width x height pixels of
// 8-bit alpha, red, green and blue bytes in that order (alpha first), colour premultiplied by
// alpha, rows of rowBytes. The memory belongs to the object and lives as long as it does.

#include <cstdint>
#include <memory>

class CGImageWithBuffer {
 public:
  CGImageWithBuffer(int32_t width, int32_t height, int32_t rowBytes,
                    std::unique_ptr<uint8_t[]> pixels)
      : width(width), height(height), rowBytes(rowBytes), pixels(std::move(pixels)) {}
  virtual ~CGImageWithBuffer() = default;

  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  int32_t GetRowBytes() const { return rowBytes; }
  const uint8_t* GetPixels() const { return pixels.get(); }

 private:
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  std::unique_ptr<uint8_t[]> pixels;
};
