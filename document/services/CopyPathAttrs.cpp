#include "document/services/CopyPathAttrs.h"

#include <algorithm>
#include <iterator>

#include "document/elements/CPathAttrs.h"

namespace {

template <typename T>
bool Take(T& target, const T& source) {
  if (target == source) return false;
  target = source;
  return true;
}

}  // namespace

bool CopyPathAttrsByMask(CPathAttrs& target, const CPathAttrs* source, int32_t mask) {
  if (!source) return false;
  bool changed = false;
  if (mask & kPathAttrBrushLook) changed |= Take(target.brushLook, source->brushLook);
  if (mask & kPathAttrBrushColor) changed |= Take(target.brushColor, source->brushColor);
  if (mask & kPathAttrFillLook) changed |= Take(target.fillLook, source->fillLook);
  if (mask & kPathAttrFillColor) changed |= Take(target.fillColor, source->fillColor);
  if (mask & kPathAttrBrushTexture) changed |= Take(target.brushTexture, source->brushTexture);
  if (mask & kPathAttrFillTexture) changed |= Take(target.fillTexture, source->fillTexture);
  if ((mask & kPathAttrFillHandles) &&
      !std::equal(std::begin(target.fillHandles), std::end(target.fillHandles),
                  std::begin(source->fillHandles))) {
    std::copy(std::begin(source->fillHandles), std::end(source->fillHandles),
              std::begin(target.fillHandles));
    changed = true;
  }
  if (mask & kPathAttrFillOnTop) changed |= Take(target.fillOnTop, source->fillOnTop);
  if (mask & kPathAttrBrushPlacement)
    changed |= Take(target.brushPlacement, source->brushPlacement);
  return changed;
}
