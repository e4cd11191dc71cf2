#include "document/elements/CPathAttrs.h"

#include <algorithm>
#include <iterator>

#include "base/EVekErr.h"

namespace {

bool HandlesEqual(const FloatPoint (&a)[3], const FloatPoint (&b)[3]) {
  return std::equal(std::begin(a), std::end(a), std::begin(b));
}

// Replaces the target with the source when `differ` says the two are not the same value.
template <typename T>
bool TakeIf(bool differ, T& target, const T& source) {
  if (!differ) return false;
  target = source;
  return true;
}

}  // namespace

bool LooksEqual(const IDbLook* a, const IDbLook* b) {
  if (!a || !b) return !a && !b;
  return a->IsEqual(b);
}

bool TexturesEqual(const CDbTexture* a, const CDbTexture* b) {
  if (!a || !b) return !a && !b;
  if (a == b) return true;
  P<CKpString> nameA = a->GetName();
  P<CKpString> nameB = b->GetName();
  if (!nameA || !nameB) return !nameA && !nameB;
  return nameA->Equals(nameB.get());
}

CPathAttrs::CPathAttrs(P<IDbPathLook> brush, P<IDbPathLook> fill, P<CDbTexture> brushTexture,
                       P<CDbTexture> fillTexture, uint32_t brushColor, uint32_t fillColor)
    : brushLook(std::move(brush)),
      fillLook(std::move(fill)),
      brushTexture(std::move(brushTexture)),
      fillTexture(std::move(fillTexture)),
      brushColor(brushColor),
      fillColor(fillColor) {}

void CPathAttrs::Reset() {
  const FloatRect keptBounds = bounds;
  *this = CPathAttrs();
  bounds = keptBounds;
}

bool CPathAttrs::operator==(const CPathAttrs& other) const {
  return brushColor == other.brushColor && fillColor == other.fillColor &&
         brushPlacement == other.brushPlacement && fillOnTop == other.fillOnTop &&
         HandlesEqual(fillHandles, other.fillHandles) &&
         LooksEqual(brushLook.get(), other.brushLook.get()) &&
         LooksEqual(fillLook.get(), other.fillLook.get()) &&
         TexturesEqual(brushTexture.get(), other.brushTexture.get()) &&
         TexturesEqual(fillTexture.get(), other.fillTexture.get());
}

bool CPathAttrs::CopyMasked(const CPathAttrs* other, uint32_t mask) {
  if (!other) throw EBadParam();
  const CPathAttrs& o = *other;
  bool changed = false;
  if (mask & kPathAttrBrushLook)
    changed |= TakeIf(!LooksEqual(brushLook.get(), o.brushLook.get()), brushLook, o.brushLook);
  if (mask & kPathAttrFillLook)
    changed |= TakeIf(!LooksEqual(fillLook.get(), o.fillLook.get()), fillLook, o.fillLook);
  if (mask & kPathAttrBrushColor)
    changed |= TakeIf(brushColor != o.brushColor, brushColor, o.brushColor);
  if (mask & kPathAttrFillColor)
    changed |= TakeIf(fillColor != o.fillColor, fillColor, o.fillColor);
  if (mask & kPathAttrBrushTexture)
    changed |= TakeIf(!TexturesEqual(brushTexture.get(), o.brushTexture.get()), brushTexture,
                      o.brushTexture);
  if (mask & kPathAttrFillTexture)
    changed |= TakeIf(!TexturesEqual(fillTexture.get(), o.fillTexture.get()), fillTexture,
                      o.fillTexture);
  if ((mask & kPathAttrFillHandles) && !HandlesEqual(fillHandles, o.fillHandles)) {
    std::copy(std::begin(o.fillHandles), std::end(o.fillHandles), std::begin(fillHandles));
    changed = true;
  }
  if (mask & kPathAttrFillOnTop)
    changed |= TakeIf(fillOnTop != o.fillOnTop, fillOnTop, o.fillOnTop);
  if (mask & kPathAttrBrushPlacement)
    changed |= TakeIf(brushPlacement != o.brushPlacement, brushPlacement, o.brushPlacement);
  return changed;
}
