#include "document/contours/NineSliceContourScaling.h"

#include <atomic>

namespace {

std::atomic<INineSliceContourScaler*> gInstalled{nullptr};

}  // namespace

void INineSliceContourScaler::ScaleContours(CContourList&, const CContourList&, const CKpMatrix&,
                                            CNineSliceGuideHandle*) {
  throw ENineSliceFallback("resort to normal scaling");
}

void SetNineSliceContourScaler(INineSliceContourScaler* scaler) {
  gInstalled.store(scaler, std::memory_order_release);
}

void ScaleContoursThroughNineSlice(CContourList& target, const CContourList& source,
                                   const CKpMatrix& matrix, CNineSliceGuideHandle* guides) {
  static INineSliceContourScaler refusing;
  INineSliceContourScaler* installed = gInstalled.load(std::memory_order_acquire);
  (installed ? *installed : refusing).ScaleContours(target, source, matrix, guides);
}
