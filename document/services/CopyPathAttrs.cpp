#include "document/services/CopyPathAttrs.h"

#include "document/elements/CPathAttrs.h"

bool CopyPathAttrsByMask(CPathAttrs& target, const CPathAttrs* source, int32_t mask) {
  return source && target.CopyMasked(source, static_cast<uint32_t>(mask));
}
