#pragma once
// JPEG coding of pixel rows through libjpeg: what the export preview shows of a JPEG export and
// what it measures. Pixels are the usual words (alpha low byte, then red, green, blue); JPEG has
// no alpha, so alpha is dropped on the way in and 255 on the way out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/IntRect.h"

class CDbImage;

// Baseline JPEG of the image's pixels over `rect` (outside the buffer: transparent white taken as
// white) at quality 1..100 (clamped) with libjpeg's smoothing factor 0..100 (clamped), appended
// to `out`. EBadParam for an empty rectangle or one beyond 65500 pixels a side.
void EncodeJpeg(const CDbImage& image, const IntRect& rect, int32_t quality, int32_t smoothing,
                std::vector<uint8_t>& out);

// Decodes JPEG bytes into the image with the top-left corner at (left, top), rows clipped to the
// buffer. Grayscale and colour files are accepted; EBadParam for data libjpeg rejects or a
// picture wider or taller than the image's buffer. Rows below the buffer are not decoded.
void DecodeJpeg(const uint8_t* data, size_t size, CDbImage& image, int32_t left, int32_t top);
