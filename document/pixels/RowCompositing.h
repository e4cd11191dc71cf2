#pragma once
// The row procedures of the blend modes beyond normal, preserve-alpha, invert and the table-driven
// modes: the channel-formula family, the generic procedures built on the per-pixel blend, replace,
// dissolve, erase, the bevel-profile mode, the scalar normal mode and the procedures whose
// destination is a single colour. Callers find them through the mode tables (Compositing.h).

#include <cstdint>

#include "document/pixels/Compositing.h"

EMBERLANE_SOURCE_ROW_PROC(BlendRowsGeneric);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstGeneric);
EMBERLANE_SOURCE_ROW_PROC(BlendRowsReplace);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstReplace);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstReplaceOutsideMask);
// Mode 16 exists only for constant colours: throws EInternalError before touching any pixel.
EMBERLANE_SOURCE_ROW_PROC(BlendRowsUnsupported);
EMBERLANE_SOURCE_ROW_PROC(BlendRowsDissolve);
EMBERLANE_SOURCE_ROW_PROC(BlendRowsBevelProfile);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstBevelProfile);
EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormalScalar);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstNormalScalar);

// Erasing toward the target colour eraseTarget: only the source alpha (or the colour's alpha)
// matters.
void BlendRowsErase(ArgbPixel eraseTarget, const ArgbPixel* source, int32_t sourceStride,
                    const ArgbPixel* destination, int32_t destinationStride, const uint8_t* mask,
                    int32_t maskStride, ArgbPixel* output, int32_t outputStride, int32_t rows,
                    int32_t columns, uint8_t opacity, uint8_t mode);
void BlendRowsConstErase(ArgbPixel eraseTarget, ArgbPixel colour, const ArgbPixel* destination,
                         int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                         ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                         uint8_t opacity, uint8_t mode);

// Destinations that are one colour b.
void BlendRowsConstOverColor(ArgbPixel colour, ArgbPixel b, const uint8_t* mask,
                             int32_t maskStride, ArgbPixel* output, int32_t outputStride,
                             int32_t rows, int32_t columns, uint8_t opacity, uint8_t mode);
void BlendRowsConstReplaceOverColor(ArgbPixel colour, ArgbPixel b, const uint8_t* mask,
                                    int32_t maskStride, ArgbPixel* output, int32_t outputStride,
                                    int32_t rows, int32_t columns, uint8_t opacity, uint8_t mode);
void BlendRowsOverColor(const ArgbPixel* source, int32_t sourceStride, ArgbPixel b,
                        const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                        int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                        uint8_t mode);
void BlendRowsReplaceOverColor(const ArgbPixel* source, int32_t sourceStride, ArgbPixel b,
                               const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                               int32_t outputStride, int32_t rows, int32_t columns,
                               uint8_t opacity, uint8_t mode);
