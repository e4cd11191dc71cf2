#pragma once
// Helpers over whole bitmaps: an image made from a mask plane, and the PNG reader that turns a PNG
// file into a premultiplied interface image.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/CKpObject.h"
#include "document/pixels/Compositing.h"

class CDbDatabase;
class CDbElement;
class CDbImage;
class CDbMask;
class CGImageWithBuffer;
class CKpFile;

namespace UImageUtils {

// An image over the mask's bounds (every pixel first `fill`) whose pixels are the colour's colour
// bytes with the mask value as alpha. EOutOfMem for an empty mask.
P<CDbImage> NewImageFromPlane(const CDbMask& mask, ArgbPixel colour, ArgbPixel fill);

// Whether copying in bitmap mode would copy nothing visible: the producer makes the copy from
// the database's bitmap edit pick and root element; true unless that copy is a bitmap holding a
// pixel with alpha above 0.
bool IsCopyResultEmpty(CDbDatabase& database, CDbElement& producer);

// The most bytes a PNG file and its decoded pixels may take: larger ones are refused before
// anything is allocated for them.
inline constexpr uint32_t kMaxPngFileBytes = 64u << 20;
inline constexpr uint64_t kMaxPngPixelBytes = uint64_t{256} << 20;

// The whole file decoded; null on any failure (unreadable, not a PNG, damaged, truncated, or
// larger than the limits above). Nothing is reported.
std::unique_ptr<CGImageWithBuffer> NewCGImageFromPngFile(const CKpFile& file);
// The same over PNG data in memory.
std::unique_ptr<CGImageWithBuffer> NewCGImageFromPngData(const uint8_t* data, size_t size);

}  // namespace UImageUtils
