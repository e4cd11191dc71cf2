#include "document/pixels/JpegCoding.h"

// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"

namespace {

constexpr int32_t kMaxSide = 65500;  // JPEG's own limit on a side

// libjpeg reports errors by calling error_exit, which must not return; it jumps back to the
// setjmp of the call in progress, and the caller turns that into our error once outside libjpeg.
struct JumpingErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JumpOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JumpingErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

// The coding steps run in functions of their own that hold nothing with a destructor, so the
// jump out of libjpeg skips no clean-up.
bool CompressRows(jpeg_compress_struct& info, JumpingErrorManager& errors, unsigned char** buffer,
                  unsigned long* size, const std::vector<uint8_t>& rgb, int32_t width,
                  int32_t height, int32_t quality, int32_t smoothing) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.smoothing_factor = smoothing;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(info.next_scanline) *
                                                         static_cast<size_t>(width) * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

bool ReadHeader(jpeg_decompress_struct& info, JumpingErrorManager& errors, const uint8_t* data,
                size_t size) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  return true;
}

bool StartDecoding(jpeg_decompress_struct& info, JumpingErrorManager& errors) {
  if (setjmp(errors.jump)) return false;
  jpeg_start_decompress(&info);
  return true;
}

bool ReadRow(jpeg_decompress_struct& info, JumpingErrorManager& errors, uint8_t* row) {
  if (setjmp(errors.jump)) return false;
  JSAMPROW rows[1] = {row};
  return jpeg_read_scanlines(&info, rows, 1) == 1;
}

}  // namespace

void EncodeJpeg(const CDbImage& image, const IntRect& rect, int32_t quality, int32_t smoothing,
                std::vector<uint8_t>& out) {
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) throw EBadParam();
  const int32_t w = static_cast<int32_t>(width);
  const int32_t h = static_cast<int32_t>(height);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    const IntRect line{rect.left, rect.top + y, rect.right, rect.top + y + 1};
    image.GetPixelBuffer().GetPixelsFilled(line, row.data(), w * 4, 0xFFFFFF00);
    uint8_t* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = row[static_cast<size_t>(x)];
      to[3 * x] = static_cast<uint8_t>(p >> 8);
      to[3 * x + 1] = static_cast<uint8_t>(p >> 16);
      to[3 * x + 2] = static_cast<uint8_t>(p >> 24);
    }
  }
  jpeg_compress_struct info{};
  JumpingErrorManager errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.emit_message = IgnoreMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool done = CompressRows(info, errors, &buffer, &size, rgb, w, h,
                                 std::clamp(quality, 1, 100), std::clamp(smoothing, 0, 100));
  jpeg_destroy_compress(&info);
  if (done && buffer) out.insert(out.end(), buffer, buffer + size);
  std::free(buffer);
  if (!done) throw EInternalError();
}

void DecodeJpeg(const uint8_t* data, size_t size, CDbImage& image, int32_t left, int32_t top) {
  if (!data || size == 0) throw EBadParam();
  jpeg_decompress_struct info{};
  JumpingErrorManager errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnError;
  errors.manager.emit_message = IgnoreMessage;
  // Destroys the decoder on every path out, the error ones included.
  struct Destroyer {
    jpeg_decompress_struct& info;
    ~Destroyer() { jpeg_destroy_decompress(&info); }
  } destroyer{info};
  if (!ReadHeader(info, errors, data, size)) throw EBadParam();
  // A picture larger than the image it is read into is refused before libjpeg allocates for it
  // (progressive files keep coefficients for the whole picture).
  const IntRect bounds = *image.GetPixelBuffer().GetBounds();
  if (info.image_width == 0 || info.image_height == 0 ||
      int64_t{info.image_width} > bounds.Width() || int64_t{info.image_height} > bounds.Height())
    throw EBadParam();
  if (!StartDecoding(info, errors)) throw EBadParam();
  const int32_t width = static_cast<int32_t>(info.output_width);
  const int32_t height = static_cast<int32_t>(info.output_height);
  if (info.output_components != 3) throw EBadParam();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  // Rows below the buffer are never decoded: a file claiming a huge picture costs no more than
  // the rows that land.
  const int64_t lastRow = std::min<int64_t>(height, int64_t{bounds.bottom} - top);
  for (int32_t y = 0; y < lastRow; ++y) {
    if (!ReadRow(info, errors, rgb.data())) throw EBadParam();
    const int32_t at = top + y;
    if (at < bounds.top) continue;
    for (int32_t x = 0; x < width; ++x)
      row[static_cast<size_t>(x)] = 0xFFu | uint32_t{rgb[3 * static_cast<size_t>(x)]} << 8 |
                                    uint32_t{rgb[3 * static_cast<size_t>(x) + 1]} << 16 |
                                    uint32_t{rgb[3 * static_cast<size_t>(x) + 2]} << 24;
    const int32_t from = std::max(left, bounds.left);
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(left) + width, bounds.right));
    if (from >= to) continue;
    image.GetPixelBuffer().SetPixels({from, at, to, at + 1}, row.data() + (from - left),
                                     (to - from) * 4);
  }
  image.MarkPixelsChanged();
}
