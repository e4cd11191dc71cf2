#pragma once
// Helpers over whole bitmaps: an image made from a mask plane, and the PNG reader that turns a PNG
// file into a premultiplied interface image.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/CKpObject.h"
#include "base/IntRect.h"
#include "document/pixels/Compositing.h"

class CDbDatabase;
struct GrafPort;
class CDbElement;
class CDbImage;
class CDbMask;
class CGImageWithBuffer;
class CKpFile;
class CPickInfo;
struct FloatRect;
class IUndoable;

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

// --- Undoables around bitmap edits ---
// Grows the bitmap to cover rect (new pixels transparent, or opaque white when the pick reaches
// it as the auto-expanding mask of the next level); null when it covers rect already. EBadParam
// when the pick names another element.
P<IUndoable> NewGrowImageUndoable(CDbImage& image, const IntRect& rect, CPickInfo* pick);
// Trims the bitmap to its content after an edit (the pixels that differ from the background a
// mask shows through, or that are not transparent); null when it is trimmed already. A bitmap
// of nothing but background, without a mask of its own and not edited as a mask, is deleted
// instead (the bitmap being edited, else the pick); null when there is nothing to name it.
P<IUndoable> NewTrimImageUndoable(CDbImage& image, CDbDatabase& database, CPickInfo* pick);

// --- Colour selection ---
// 0 when both pixels are fully transparent; otherwise, over the four bytes' signed differences
// a - b, the largest above 0 minus the smallest below 0 (0 .. 510).
int32_t ColorDistance(uint32_t a, uint32_t b);
// The value a pixel next to a selection gets: 254 within tolerance, 255 minus the excess up to
// 254 over it, 0 beyond.
uint8_t EdgeValue(uint8_t tolerance, int32_t distance);
// The magic wand: a mask over the image's bounds holding 255 on the 4-connected region of pixels
// within tolerance of the seed pixel; null when the seed lies outside the image. The region is
// found whole however many spans it takes (EOutOfMem when they cannot be held). With antiAlias
// the pixels just outside the region on all four sides get edge values.
P<CDbMask> SelectContiguousColor(const CDbImage& image, const IntPoint& seed, uint8_t tolerance,
                                 bool antiAlias);
// 255 on every pixel within tolerance of the colour. EBadParam for an empty image.
P<CDbMask> SelectColor(const CDbImage& image, uint32_t colour, uint8_t tolerance, bool antiAlias);
// Inclusive ranges: along each row y0 .. y1, a 0 beside a 255 centre (centres x0 + 1 .. x1 - 1)
// becomes the edge value of its pixel's distance from the colour; then the same down each column
// over the values the rows left. Each line is read before it changes.
void SoftenSelectionEdges(const CDbImage& image, CDbMask& mask, int32_t x0, int32_t x1,
                          int32_t y0, int32_t y1, uint8_t tolerance, uint32_t colour);

// --- Filters ---
// The pixels of rect (src's bounds when empty) blurred along a direction (type 0, amount the
// length in pixels), around the centre (1) or towards it (2), with `samples` samples (at most
// 1024), written into dst. Samples stop at the rectangle's edge.
void ApplyDirectionalBlur(const CDbImage& src, CDbImage& dst, const IntRect& rect, int32_t type,
                          int32_t angleDegrees, double amount, int32_t samples);
// The pixels of rect (src's bounds when empty) convolved with the kernel (row by row, neither
// mirrored nor normalised; outside src the nearest edge pixel), written into dst. Without
// affectsAlpha, alpha is kept and transparent pixels are copied whole. EBadParam for a kernel
// size below 1 or above 1024 or a vector shorter than the size; EOutOfBounds for an empty src.
void ApplyConvolution(const CDbImage& src, CDbImage& dst, const IntRect& rect,
                      int32_t kernelWidth, int32_t kernelHeight,
                      const std::vector<double>& kernelValues, bool affectsAlpha);

}  // namespace UImageUtils

// Draws a thumbnail of the element into the port: the element's pixels (a bitmap's own, any
// other element's final rendering) of rect scaled by scale, nearest sampled, with the scaled
// rect's top-left at dest's top-left (whole pixels). The drawing runs in 16-bit port coordinates:
// EBadParam for a scale that is not positive and finite, or a scaled rect or offset beyond them.
// An element with nothing rendered, an empty rect or no port draws nothing.
void DrawElementPreview(P<CDbElement>& element, GrafPort* port, const FloatRect& rect, double scale,
                        const FloatRect& dest, int32_t flags);
