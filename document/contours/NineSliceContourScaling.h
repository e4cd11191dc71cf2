#pragma once
// Where contours meet 9-slice scaling. A symbol's 9-slice guides (its CNineSliceGuideHandle) cut
// its content into nine regions that scale differently; the contour transform that maps points
// region by region is built with the 9-slice scaling. The contour code needs two things of it:
//
// - a node mapper, through which a contour copy moves each node by its region's displacement;
// - the 9-slice attempt of a transformed contour-list copy: it fills the target with the source's
//   contours cut along the guides and mapped for the matrix, or throws when 9-slice scaling
//   cannot apply ("contains a skew element", "guides crossing each other resort to normal
//   scaling", "resort to normal scaling"). The copy catches every exception and scales plainly.
//
// The attempt of this floor maps the contours region by region (CNineSliceContourTransform);
// another can be installed in its place (tests do).

#include <stdexcept>

#include "base/CKpObject.h"

class CBazInfoList;
class CContourList;
class CKpMatrix;
class CNineSliceGuideHandle;

class INineSliceNodeMapper {
 public:
  // A copy of the node moved (anchor, handles and samples) by the displacement of the region its
  // anchor lies in. May hand back the node itself when it does not move.
  virtual P<CBazInfoList> MapNodeThroughNineSlice(const CBazInfoList& node) const = 0;

 protected:
  ~INineSliceNodeMapper() = default;
};

// The way 9-slice set-up says it cannot apply: a plain text exception.
class ENineSliceFallback : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class INineSliceContourScaler {
 public:
  virtual ~INineSliceContourScaler() = default;
  // The attempt: the source's contours cut at the guides and mapped region by region for the
  // matrix, appended to the target; ENineSliceFallback when 9-slice scaling cannot apply.
  virtual void ScaleContours(CContourList& target, const CContourList& source,
                             const CKpMatrix& matrix, CNineSliceGuideHandle* guides);
};

// Not owned: the attempt outlives its installation. Null restores the region mapping.
void SetNineSliceContourScaler(INineSliceContourScaler* scaler);

// Runs the installed attempt.
void ScaleContoursThroughNineSlice(CContourList& target, const CContourList& source,
                                   const CKpMatrix& matrix, CNineSliceGuideHandle* guides);
