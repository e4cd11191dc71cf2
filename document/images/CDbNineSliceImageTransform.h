#pragma once
// The bitmap kind of 9-slice transform: an image cut along its symbol's guides into up to nine
// slices, each scaled (or only moved) the way its region of the symbol follows the new matrix,
// and the slices put together again. Corners keep their pixels, edges stretch along one axis and
// the centre along both; what the slices leave over (a flip) is applied afterwards as a plain
// transform. Every refusal is an ENineSliceFallback: the caller then resamples the image whole.

#include <cstdint>

#include "base/CKpMatrix.h"
#include "base/FloatRect.h"
#include "base/IntRect.h"
#include "document/contours/CDbNineSliceTransformBase.h"

class CDbImage;

class CDbNineSliceImageTransform final : public CDbNineSliceTransformBase {
 public:
  explicit CDbNineSliceImageTransform(CNineSliceGuideHandle* guides);

  // Sets the transform up for the matrix and an image over (left, top, right, bottom): the
  // regions and their mappings, and the bounds the sliced image will cover, snapped outward to
  // whole pixels. ENineSliceFallback when the matrix rotates or skews, the guides do not cut the
  // extent, or they would cross.
  void Prepare(const CKpMatrix& matrix, float left, float top, float right, float bottom);

  // The image scaled slice by slice onto the target bounds, with the image's attributes; new
  // pixels NoPixelValue (opaque white with flag 0x4000). Slices are resized with the kernel of
  // the flags.
  P<CDbImage> TransformImage(const CDbImage& image, uint32_t flags) const;

  const FloatRect& GetTargetBounds() const { return targetBounds; }
  // The transform left after the slices (identity, or a flip with its translation).
  CKpMatrix GetRemainingMatrix() const { return GetResidualMatrix(); }

 private:
  // The mapping of one region: a move for regions that only shift, else the region's matrix.
  CKpMatrix RegionMapping(int32_t region) const;
  // The image's rectangle cut at the guides (rounded to whole pixels): slice (row, column) of the
  // 3 x 3 grid, possibly empty.
  IntRect SliceOf(const IntRect& bounds, int32_t row, int32_t column) const;
  // Where a slice lands: its corners mapped by its region, edges rounded to whole pixels.
  IntRect MapSlice(const IntRect& slice, int32_t region) const;

  CKpMatrix matrix;
  // The scaling the slices carry out (what the matrix leaves after a flip is split off).
  CKpMatrix slicesScale;
  FloatRect targetBounds = FloatRect::EmptyBounds();
  IntRect imageBounds;
};
