#pragma once
// The tile walk shared by the pixel buffer's own files.

#include "document/pixels/CPixelBuffer.h"

// Visits the tiles of `clipped` (already inside the bounds) in row-major order of the grid,
// starting at the `first`-th tile and taking every `step`-th one; `visit` (part, tile rectangle,
// tile) answers false to stop. Answers false when a visit stopped the walk.
template <typename Visit>
bool CPixelBuffer::WalkTiles(const IntRect& clipped, uint32_t first, uint32_t step,
                             Visit&& visit) const {
  const int64_t tw = imp->tileWidth;
  const int64_t th = imp->tileHeight;
  const int64_t firstColumn = (int64_t{clipped.left} - bounds.left) / tw;
  const int64_t lastColumn = (int64_t{clipped.right} - bounds.left - 1) / tw;
  const int64_t firstRow = (int64_t{clipped.top} - bounds.top) / th;
  const int64_t lastRow = (int64_t{clipped.bottom} - bounds.top - 1) / th;
  const int64_t columns = lastColumn - firstColumn + 1;
  const int64_t count = columns * (lastRow - firstRow + 1);
  for (int64_t i = first; i < count; i += step) {
    const int64_t column = firstColumn + i % columns;
    const int64_t row = firstRow + i / columns;
    const IntRect tileRect =
        TileRectAt(static_cast<int32_t>(bounds.left + column * tw),
                   static_cast<int32_t>(bounds.top + row * th));
    const IntRect part = IntersectIntRects(tileRect, clipped);
    if (part.IsEmpty()) continue;
    TPixelTile& tile = imp->tiles[static_cast<size_t>(row * imp->columns + column)];
    if (!visit(part, tileRect, tile)) return false;
  }
  return true;
}

