#include "document/pixels/LineAccess.h"

#include <algorithm>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/CTile.h"

namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

IntRect ElementLineBounds(CDbElement& element) {
  FloatRect bounds = FloatRect::EmptyBounds();
  element.GetGeometricBounds(bounds);
  return FloatRectToIntRect(bounds);
}

CDbImage& RequireImage(const P<CDbElement>& element) {
  auto* image = dynamic_cast<CDbImage*>(element.get());
  if (!image) throw EBadParam();
  return *image;
}

}  // namespace

IntRect LineRect(const IntRect& r, bool columnMode, int32_t index, int32_t start, int32_t count) {
  if (columnMode)
    return {Saturate(int64_t{r.left} + index), Saturate(int64_t{r.top} + start),
            Saturate(int64_t{r.left} + index + 1),
            Saturate(std::min(int64_t{r.top} + start + count, int64_t{r.bottom}))};
  return {Saturate(int64_t{r.left} + start), Saturate(int64_t{r.top} + index),
          Saturate(std::min(int64_t{r.left} + start + count, int64_t{r.right})),
          Saturate(int64_t{r.top} + index + 1)};
}

CImageLineReader::CImageLineReader(CDbElement* image) : element(image) {}

void CImageLineReader::GetLine(int32_t index, uint32_t* dst, int32_t start, int32_t count) const {
  if (!element) throw EBadParam();
  const IntRect line = LineRect(ElementLineBounds(*element), columnMode, index, start, count);
  if (line.IsEmpty()) return;
  RequireImage(element).GetPixels(line, dst, (line.right - line.left) * 4);
}

CImageLineWriter::CImageLineWriter(CDbElement* image) : element(image) {}

void CImageLineWriter::SetLine(int32_t index, const uint32_t* src, int32_t start, int32_t count) {
  if (!element) throw EBadParam();
  const IntRect line = LineRect(ElementLineBounds(*element), columnMode, index, start, count);
  if (!line.IsEmpty()) RequireImage(element).SetPixels(line, src, (line.right - line.left) * 4);
  element->InvalidateCache(kAllRenderings);
}

CMaskLineReader::CMaskLineReader(CDbMask* mask) : mask(mask) {}

int32_t CMaskLineReader::GetLine(int32_t index, int32_t offset, uint8_t* buffer, int32_t,
                                 int32_t start, int32_t count) const {
  if (!mask) throw EBadParam();
  const IntRect line = LineRect(mask->GetBounds(), columnMode, index, start, count);
  if (line.IsEmpty()) return 0;
  mask->ReadValues(line, buffer + offset, line.right - line.left);
  return (line.right - line.left) * (line.bottom - line.top);
}

uint8_t CMaskLineReader::GetValue(int32_t x, int32_t y) const {
  if (!mask) throw EBadParam();
  const IntRect& b = mask->GetBounds();
  if (x < 0 || y < 0 || int64_t{b.left} + x >= b.right || int64_t{b.top} + y >= b.bottom) return 0;
  return mask->ValueAt(b.left + x, b.top + y);
}

CMaskLineWriter::CMaskLineWriter(CDbMask* mask) : mask(mask) {}

void CMaskLineWriter::SetLine(int32_t index, const uint8_t* buffer, int32_t, int32_t start,
                              int32_t count) {
  if (!mask) throw EBadParam();
  const IntRect line = LineRect(mask->GetBounds(), columnMode, index, start, count);
  if (line.IsEmpty()) return;
  mask->SetValues(line, buffer, line.right - line.left);
}

void CMaskLineWriter::SetValue(int32_t x, int32_t y, uint8_t value) {
  if (!mask) throw EBadParam();
  const IntRect& b = mask->GetBounds();
  if (x < 0 || y < 0 || int64_t{b.left} + x >= b.right || int64_t{b.top} + y >= b.bottom) return;
  const int32_t px = b.left + x;
  const int32_t py = b.top + y;
  mask->SetValues({px, py, px + 1, py + 1}, &value, 1);
}

StPinTiles::StPinTiles(CTile* tile, int32_t skip, int32_t fill)
    : skipUninitialised(skip == 1), noFill(fill == 1) {
  if (tile) tiles[count++] = tile;
  Pin();
}

StPinTiles::StPinTiles(CTile** list, int32_t n, int32_t skip, int32_t fill)
    : skipUninitialised(skip == 1), noFill(fill == 1) {
  if (n > kMaxTiles) throw EBadParam();
  for (int32_t i = 0; i < n; ++i) {
    CTile* tile = list[i];
    if (!tile || std::find(tiles, tiles + count, tile) != tiles + count) continue;
    tiles[count++] = tile;
  }
  Pin();
}

void StPinTiles::Pin() {
  PinTiles(tiles, count, skipUninitialised != 0, noFill != 0, pinned);
  pinnedNow = 1;
}

void StPinTiles::Unpin() {
  if (!pinnedNow) return;
  pinnedNow = 0;
  UnpinTiles(tiles, count, pinned);
}
