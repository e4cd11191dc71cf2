#pragma once
// The four 9-slice guides of a symbol definition (two horizontal, two vertical) that cut it into
// nine regions for 9-slice scaling of its instances, with the guide being edited, the lock flag
// and the state the scaling keeps with them. CTransformGuideHandle is the record the 9-slice
// transform tool shows on an instance; it is never stored in a document.
//
// Element copies hand a handle down to the copies of their parts; what the copies need of it here
// is its class and its matrix. The guide lines, hit testing and guide moves come with the guide
// tool.

#include <cstdint>

#include "base/CKpMatrix.h"
#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CNineSliceGuideHandle : public virtual CKpObject {
 public:
  ~CNineSliceGuideHandle() override;

  // A handle in its initial state: guides at -25 and 25, none active, unlocked, identity matrix.
  static P<CNineSliceGuideHandle> Create();

  double top = -25.0;
  double bottom = 25.0;
  double left = -25.0;
  double right = 25.0;
  int32_t active = -1;  // 0 top, 1 bottom, 2 left, 3 right, -1 none
  bool locked = false;
  bool referenceFlag = false;
  CKpMatrix matrix;
  FloatRect bounds = FloatRect::EmptyBounds();
  bool shown = true;

 protected:
  CNineSliceGuideHandle() = default;
};

class CTransformGuideHandle : public CNineSliceGuideHandle {
 public:
  ~CTransformGuideHandle() override;
  static P<CTransformGuideHandle> Create();

 protected:
  CTransformGuideHandle() = default;
};
