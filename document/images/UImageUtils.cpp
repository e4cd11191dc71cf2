#include "document/images/UImageUtils.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/OutOfMem.h"
#include "base/IVector.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/CGImageWithBuffer.h"
#include "document/images/StPixelSourceImage.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"

namespace {

// Pixels made from a mask: the colour's colour bytes, the mask value (0 outside it) as alpha.
class SetPixelsFromPlane final : public TPixelReadWriteProcessor {
 public:
  SetPixelsFromPlane(const CDbMask& mask, ArgbPixel colour) : mask(mask), colour(colour) {}
  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
    const int32_t width = part.right - part.left;
    std::vector<uint8_t> values = WithOutOfMem([&] {
      return std::vector<uint8_t>(static_cast<size_t>(width) *
                                  static_cast<size_t>(part.bottom - part.top));
    });
    mask.ReadValuesFill(part, values.data(), width, 0);
    for (int32_t y = 0; y < part.bottom - part.top; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                              ptrdiff_t{y} * rowBytes);
      for (int32_t x = 0; x < width; ++x)
        row[x] = (colour & 0xFFFFFF00u) | values[static_cast<size_t>(y) * width + x];
    }
    return true;
  }

 private:
  const CDbMask& mask;
  ArgbPixel colour;
};

// --- PNG decoding ------------------------------------------------------------------------------
//
// libpng reports errors by longjmp back to a setjmp. No C++ object with a destructor may live in
// a frame that such a jump crosses, so everything that libpng can jump out of runs in the two
// plain functions below, which keep their state in a PngDecodeState and answer a status; the C++
// caller owns the memory and throws or gives up.

// The read state handed to libpng as its I/O pointer.
struct PngMemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

struct PngDecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngMemoryReader reader{};
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  size_t rowBytes = 0;
  int passes = 0;
  uint8_t* pixels = nullptr;  // the caller's, width x height x 4 bytes
};

// The reader reports nothing: a damaged file is answered with null, not with lines on standard
// error. The error handler must not return (libpng would abort), so it jumps like the default.
[[noreturn]] void PngQuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuietWarning(png_structp, png_const_charp) {}

void PngReadFromMemory(png_structp png, png_bytep dst, png_size_t length) {
  auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
  if (!reader || length > reader->size - reader->position) png_error(png, "Read Error");
  if (dst) std::memcpy(dst, reader->data + reader->position, length);
  reader->position += length;
}

// Makes the read structures, reads the header and sets up the transformations to 8-bit alpha
// first RGB. Answers false on any libpng error.
bool ReadPngHeader(PngDecodeState* state) {
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngQuietError,
                                      &PngQuietWarning);
  if (!state->png) return false;
  state->info = png_create_info_struct(state->png);
  if (!state->info) return false;
  if (setjmp(png_jmpbuf(state->png))) return false;
  // Chunks and image sizes from the file are bounded before libpng allocates for them.
  png_set_user_limits(state->png, 65535, 65535);
  png_set_chunk_malloc_max(state->png, UImageUtils::kMaxPngFileBytes);
  png_set_read_fn(state->png, &state->reader, PngReadFromMemory);
  png_set_sig_bytes(state->png, 0);
  png_read_info(state->png, state->info);
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(state->png, state->info, &state->width, &state->height, &depth, &colourType,
               &interlace, nullptr, nullptr);
  const bool hasTransparency = png_get_valid(state->png, state->info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_strip_16(state->png);
  if (depth < 8) png_set_packing(state->png);
  if (colourType == PNG_COLOR_TYPE_PALETTE || hasTransparency) png_set_expand(state->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(state->png);
  png_set_swap_alpha(state->png);
  if (!(colourType & PNG_COLOR_MASK_ALPHA) && !hasTransparency)
    png_set_filler(state->png, 255, PNG_FILLER_BEFORE);
  state->passes = png_set_interlace_handling(state->png);
  png_read_update_info(state->png, state->info);
  state->rowBytes = png_get_rowbytes(state->png, state->info);
  return true;
}

// Reads every pass of every row into the caller's pixel memory (the passes of an interlaced file
// combine in place). Answers false on any libpng error, a short file included.
bool ReadPngRows(PngDecodeState* state) {
  if (setjmp(png_jmpbuf(state->png))) return false;
  for (int pass = 0; pass < state->passes; ++pass)
    for (png_uint_32 y = 0; y < state->height; ++y) {
      png_bytep row = state->pixels + static_cast<size_t>(y) * state->rowBytes;
      png_read_rows(state->png, &row, nullptr, 1);
    }
  png_read_end(state->png, nullptr);
  return true;
}

// Releases libpng's structures whatever way the decoding ends.
struct StPngDecode {
  PngDecodeState state;
  ~StPngDecode() {
    if (state.png) png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
  }
};

}  // namespace

namespace UImageUtils {

P<CDbImage> NewImageFromPlane(const CDbMask& mask, ArgbPixel colour, ArgbPixel fill) {
  P<CDbImage> image = NewImageBuffer(mask.GetBounds(), fill);
  SetPixelsFromPlane set(mask, colour);
  image->ProcessPixelsReadWrite(mask.GetBounds(), set);
  return image;
}

bool IsCopyResultEmpty(CDbDatabase& database, CDbElement& producer) {
  const P<CPickInfo> pick = GetElementServices().GetBitmapEditPick(&database);
  const P<CDbElement> copy = producer.CopySelectedPart(pick.get(), database.GetRootElem().get());
  auto* image = dynamic_cast<CDbImage*>(copy.get());
  return !image || image->GetAlphaBounds(0).IsEmpty();
}

std::unique_ptr<CGImageWithBuffer> NewCGImageFromPngData(const uint8_t* data, size_t size) {
  if (!data || size == 0 || size > kMaxPngFileBytes) return nullptr;
  StPngDecode decode;
  PngDecodeState& state = decode.state;
  state.reader = {data, size, 0};
  if (!ReadPngHeader(&state)) return nullptr;
  // The decoded size is checked in 64 bits before anything is allocated for it.
  const uint64_t bytes = uint64_t{state.rowBytes} * state.height;
  if (state.width == 0 || state.height == 0 || state.rowBytes != uint64_t{state.width} * 4 ||
      bytes > kMaxPngPixelBytes)
    return nullptr;
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
  if (!pixels) return nullptr;
  state.pixels = pixels.get();
  if (!ReadPngRows(&state)) return nullptr;

  // Premultiply: bytes alpha, red, green, blue; each colour byte floor(c x alpha / 255).
  for (uint64_t i = 0; i < bytes; i += 4) {
    const uint32_t alpha = pixels[i];
    for (int c = 1; c < 4; ++c) pixels[i + c] = static_cast<uint8_t>(pixels[i + c] * alpha / 255);
  }
  try {
    return std::make_unique<CGImageWithBuffer>(static_cast<int32_t>(state.width),
                                               static_cast<int32_t>(state.height),
                                               static_cast<int32_t>(state.rowBytes),
                                               std::move(pixels));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<CGImageWithBuffer> NewCGImageFromPngFile(const CKpFile& file) {
  try {
    const uint32_t size = file.GetDataSize();
    if (size == 0 || size > kMaxPngFileBytes) return nullptr;
    std::vector<uint8_t> buffer(size);
    P<CKpFileRef> ref = file.Open(false, 0);
    const int32_t read = ref->Read(buffer.data(), static_cast<int32_t>(size));
    ref->Close();
    if (read <= 0) return nullptr;
    return NewCGImageFromPngData(buffer.data(), static_cast<size_t>(read));
  } catch (...) {
    // The reader reports nothing: any failure is a missing image.
    return nullptr;
  }
}

}  // namespace UImageUtils

void DrawElementPreview(P<CDbElement>& element, GrafPort* port, const FloatRect& rect, double scale,
                        const FloatRect& dest, int32_t flags) {
  if (!(scale > 0.0) || !std::isfinite(scale)) throw EBadParam();
  if (!element || !port) return;
  const FloatRect scaled{static_cast<float>(rect.left * scale), static_cast<float>(rect.top * scale),
                         static_cast<float>(rect.right * scale),
                         static_cast<float>(rect.bottom * scale)};
  const IntRect r = FloatRectToIntRect(scaled);
  if (r.IsEmpty()) return;
  const double dv = std::trunc(double{dest.top}) - r.top, dh = std::trunc(double{dest.left}) - r.left;
  auto fits = [](double v) { return v >= INT16_MIN && v <= INT16_MAX; };
  if (!fits(r.left) || !fits(r.top) || !fits(r.right) || !fits(r.bottom) || !fits(dv) || !fits(dh))
    throw EBadParam();
  P<CDbImage> image = DynamicPointerCast<CDbImage>(element);
  if (!image) image = element->GetFinalRendering(nullptr, 0, false);
  if (!image) return;
  StPixelSourceImage source(image.get());
  const Rect bounds{static_cast<SInt16>(r.top), static_cast<SInt16>(r.left),
                    static_cast<SInt16>(r.bottom), static_cast<SInt16>(r.right)};
  const Point offset{static_cast<SInt16>(dv), static_cast<SInt16>(dh)};
  DrawPixelSource(port, source, bounds, offset, scale, flags);
}

