#include "document/elements/NineSliceAttrTransform.h"

#include <atomic>

#include "document/contours/NineSliceContourScaling.h"
#include "document/elements/CPathAttrs.h"

namespace {

std::atomic<NineSliceAttrTransformer> gTransformer{nullptr};

}  // namespace

void SetNineSliceAttrTransformer(NineSliceAttrTransformer transformer) {
  gTransformer.store(transformer, std::memory_order_release);
}

CPathAttrs TransformPathAttributes(const CPathAttrs& attrs, const CKpMatrix& matrix,
                                   int32_t flags, CNineSliceGuideHandle* guides) {
  const NineSliceAttrTransformer transformer = gTransformer.load(std::memory_order_acquire);
  if (!transformer) throw ENineSliceFallback("resort to normal scaling");
  return transformer(attrs, matrix, flags, guides);
}
