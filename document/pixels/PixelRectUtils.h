#pragma once
// Rectangle fills and copies over caller memory with its own row strides, snapping float
// rectangles to whole pixels, and the two overlays the canvas view draws into its offscreen rows
// (guide lines and the slice veil). The fills and copies check nothing: callers pass rectangles
// inside their memory, and source and destination never overlap.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/IntRect.h"

// One item of a view's overlay list: the kind in the low byte of the first word with a colour in
// the pixel layout above it, a word not read here, and two corner points.
struct TOverlayItem {
  uint32_t kindAndColor;
  uint32_t reserved;
  float x1;
  float y1;
  float x2;
  float y2;
};

inline constexpr uint8_t kOverlayHorizontalLine = 21;
inline constexpr uint8_t kOverlayVerticalLine = 22;
// As the first item of a slice list: the veil covers the outside of the slices.
inline constexpr uint8_t kOverlayVeilOutside = 36;

void FillPixelRect(const IntRect& r, uint32_t* pixels, int32_t rowBytes, uint32_t value);
void FillPixelRows(uint32_t value, uint32_t* pixels, int32_t stridePixels, int32_t width,
                   int32_t rows);
void CopyPixelRect(const IntRect& size, const uint32_t* src, int32_t srcRowBytes, uint32_t* dst,
                   int32_t dstRowBytes);
void CopyPixelSubRect(const IntRect& srcBounds, const uint32_t* src, int32_t srcRowBytes,
                      const IntRect& dstBounds, uint32_t* dst, int32_t dstRowBytes,
                      const IntRect& srcRect, const IntRect& dstRect);
void CopyByteSubRect(const IntPoint& srcOrigin, const uint8_t* src, int32_t srcRowBytes,
                     const IntPoint& dstOrigin, uint8_t* dst, int32_t dstRowBytes,
                     const IntPoint& srcPoint, const IntRect& dstRect);
void CopyStridedBytes(const IntRect& size, const uint8_t* src, int32_t srcRowBytes, int32_t srcStep,
                      uint8_t* dst, int32_t dstRowBytes, int32_t dstStep);
void CopyStridedSubRect(const IntRect& srcBounds, const uint8_t* src, int32_t srcRowBytes,
                        int32_t srcStep, const IntPoint& dstOrigin, uint8_t* dst,
                        int32_t dstRowBytes, int32_t dstStep, const IntRect& srcRect,
                        const IntRect& dstRect);

// Origin floored, size rounded separately, so a rectangle keeps its rounded size wherever it lies.
void RoundRectToPixels(FloatRect& r);

// Draws each horizontal (kind 21) and vertical (kind 22) line item opaquely into the rows of
// `rows` (pixels addresses its top-left pixel); coordinates are multiplied by `scale`.
void DrawGuideLinesInRows(const IntRect& rows, double scale, uint32_t* pixels, int32_t rowBytes,
                          const TOverlayItem* items, int32_t count);
// Veils the rows inside the slices (or outside them when the first item is kind 36) with white at
// alpha 96. EBadParam for an empty list.
void DrawSliceVeilInRows(const IntRect& rows, double scale, uint32_t* pixels, int32_t rowBytes,
                         const TOverlayItem* items, int32_t count);
