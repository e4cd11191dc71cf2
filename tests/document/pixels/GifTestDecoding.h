#pragma once
// Decodes GIF image data with giflib, the independent decoder the coder is checked against: the
// data is wrapped in the smallest GIF file (header, screen, gray colour table, one image).

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace gif_test {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

inline int ReadFromMemory(GifFileType* file, GifByteType* out, int count) {
  auto* reader = static_cast<MemoryReader*>(file->UserData);
  const size_t left = reader->bytes->size() - reader->position;
  const size_t n = std::min(left, static_cast<size_t>(count));
  std::memcpy(out, reader->bytes->data() + reader->position, n);
  reader->position += n;
  return static_cast<int>(n);
}

// The indices giflib reads back from `data` (EncodeGifLzw's output) for a width x height image;
// empty when giflib rejects the file.
inline std::vector<uint8_t> DecodeImageData(const std::vector<uint8_t>& data, int width,
                                            int height) {
  const int bits = data.empty() ? 2 : data[0];
  std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
  const auto put16 = [&file](int v) {
    file.push_back(static_cast<uint8_t>(v & 0xFF));
    file.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(width);
  put16(height);
  file.push_back(static_cast<uint8_t>(0xF0 | (bits - 1)));
  file.push_back(0);
  file.push_back(0);
  for (int i = 0; i < (1 << bits); ++i)
    for (int c = 0; c < 3; ++c) file.push_back(static_cast<uint8_t>(i));
  file.push_back(0x2C);
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  file.push_back(0);
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x3B);

  MemoryReader reader{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!gif) return {};
  std::vector<uint8_t> indices;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    indices.assign(raster, raster + static_cast<size_t>(width) * static_cast<size_t>(height));
  }
  DGifCloseFile(gif, &error);
  return indices;
}

}  // namespace gif_test
