#include "document/contours/NineSliceContourScaling.h"

#include <atomic>

#include "base/CKpMatrix.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/CNineSliceContourTransform.h"

namespace {

std::atomic<INineSliceContourScaler*> gInstalled{nullptr};

}  // namespace

void INineSliceContourScaler::ScaleContours(CContourList& target, const CContourList& source,
                                            const CKpMatrix& matrix, CNineSliceGuideHandle* guides) {
  CNineSliceContourTransform transform(&source, guides);
  SetUpNineSliceTransform(transform, matrix);
  transform.CutContoursAtGuides(source);
  const CKpMatrix residual = transform.GetResidualMatrix();
  const bool withResidual = !residual.IsIdentity();
  for (const P<CContour>& contour : transform.GetResultList()->GetContours()) {
    P<CContour> mapped = contour->CopyRange(nullptr, 0, contour->GetPointCount(), &transform);
    if (withResidual) mapped = mapped->CopyRange(&residual, 0, mapped->GetPointCount(), nullptr);
    // CopyRange closes only copies of closed contours taken whole, which these are.
    target.AddContour(mapped);
  }
}

void SetNineSliceContourScaler(INineSliceContourScaler* scaler) {
  gInstalled.store(scaler, std::memory_order_release);
}

void ScaleContoursThroughNineSlice(CContourList& target, const CContourList& source,
                                   const CKpMatrix& matrix, CNineSliceGuideHandle* guides) {
  static INineSliceContourScaler regionScaler;
  INineSliceContourScaler* installed = gInstalled.load(std::memory_order_acquire);
  (installed ? *installed : regionScaler).ScaleContours(target, source, matrix, guides);
}
