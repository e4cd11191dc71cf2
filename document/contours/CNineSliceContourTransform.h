#pragma once
// The contour kind of 9-slice transform: a path's contours cut along the symbol's guides, so that
// every segment lies in one region, then mapped point by point through the regions.

#include "document/contours/CDbNineSliceTransformBase.h"
#include "document/contours/NineSliceContourScaling.h"

class CContour;
class CContourList;

class CNineSliceContourTransform : public CDbNineSliceTransformBase, public INineSliceNodeMapper {
 public:
  // With a source list, the result list takes its seed. Borders come from the handle's bounds.
  CNineSliceContourTransform(const CContourList* source, CNineSliceGuideHandle* guides);
  ~CNineSliceContourTransform();

  // Fills the result list with the source's contours cut at the guides of the moving edges
  // (once; a second call does nothing).
  void CutContoursAtGuides(const CContourList& source);
  // The contour with points inserted where it crosses the guide segment, or null when it does
  // not cross it.
  P<CContour> CutContourByGuide(const CContour& contour, const FloatPoint& from,
                                const FloatPoint& to) const;
  CContourList* GetResultList() const { return resultList.get(); }

  P<CBazInfoList> MapNodeThroughNineSlice(const CBazInfoList& node) const override;

 private:
  P<CContourList> resultList;
};

// Prepares a transform of this family for one instance matrix; throws ENineSliceFallback when
// 9-slice scaling cannot apply.
void SetUpNineSliceTransform(CDbNineSliceTransformBase& transform, const CKpMatrix& matrix);

// A new contour without the cut points that only split a straight horizontal or vertical run
// (corner points whose neighbours share their x or their y).
P<CContour> RemoveRedundantCutPoints(const CContour& contour, const std::vector<FloatPoint>& cuts);
