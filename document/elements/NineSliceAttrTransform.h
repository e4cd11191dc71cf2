#pragma once
// 9-slice scaling of path attributes: when a path or primitive inside a 9-slice symbol is scaled,
// its fill handles and looks are mapped region by region instead of by the instance matrix. The
// elements hand their attribute record, the matrix, the clone flags and the symbol's guide
// handle, and take the mapped record back; any exception means that 9-slice scaling does not
// apply, and the element maps its attributes by the matrix itself.
//
// The region engine installs the transform with the 9-slice scaling (app/Wiring.h); until then
// every call answers "resort to normal scaling" (ENineSliceFallback).

#include <cstdint>

class CKpMatrix;
class CNineSliceGuideHandle;
class CPathAttrs;

class INineSliceAttrTransformer {
 public:
  virtual ~INineSliceAttrTransformer() = default;
  // The mapped record; the default refuses (ENineSliceFallback "resort to normal scaling").
  virtual CPathAttrs TransformPathAttributes(const CPathAttrs& attrs, const CKpMatrix& matrix,
                                             int32_t flags, CNineSliceGuideHandle* guides);
};

// Not owned: the transform outlives its installation. Null restores the one that always refuses.
void SetNineSliceAttrTransformer(INineSliceAttrTransformer* transformer);

// Runs the installed transform.
CPathAttrs TransformPathAttributes(const CPathAttrs& attrs, const CKpMatrix& matrix,
                                   int32_t flags, CNineSliceGuideHandle* guides);
