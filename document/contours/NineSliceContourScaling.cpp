#include "document/contours/NineSliceContourScaling.h"

#include <atomic>

namespace {

void RefuseNineSlice(CContourList&, const CContourList&, const CKpMatrix&, CNineSliceGuideHandle*) {
  throw ENineSliceFallback("resort to normal scaling");
}

std::atomic<NineSliceContourScaler> gScaler{&RefuseNineSlice};

}  // namespace

void SetNineSliceContourScaler(NineSliceContourScaler scaler) {
  gScaler.store(scaler ? scaler : &RefuseNineSlice, std::memory_order_release);
}

void ScaleContoursThroughNineSlice(CContourList& target, const CContourList& source,
                                   const CKpMatrix& matrix, CNineSliceGuideHandle* guides) {
  gScaler.load(std::memory_order_acquire)(target, source, matrix, guides);
}
