#include "document/elements/NineSliceAttrTransform.h"

#include <atomic>

#include "document/contours/NineSliceContourScaling.h"
#include "document/elements/CPathAttrs.h"

namespace {

std::atomic<INineSliceAttrTransformer*> gInstalled{nullptr};

}  // namespace

CPathAttrs INineSliceAttrTransformer::TransformPathAttributes(const CPathAttrs&, const CKpMatrix&,
                                                              int32_t, CNineSliceGuideHandle*) {
  throw ENineSliceFallback("resort to normal scaling");
}

void SetNineSliceAttrTransformer(INineSliceAttrTransformer* transformer) {
  gInstalled.store(transformer, std::memory_order_release);
}

CPathAttrs TransformPathAttributes(const CPathAttrs& attrs, const CKpMatrix& matrix,
                                   int32_t flags, CNineSliceGuideHandle* guides) {
  static INineSliceAttrTransformer refusing;
  INineSliceAttrTransformer* installed = gInstalled.load(std::memory_order_acquire);
  return (installed ? *installed : refusing).TransformPathAttributes(attrs, matrix, flags, guides);
}
