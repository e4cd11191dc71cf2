#pragma once
// The three fill handles of an element: the points by which gradient and pattern fills are placed
// over it. Without handles of its own an element derives them from its painted bounds: handle 1
// at (left, bottom), handle 2 at (right, bottom), handle 3 at (left, top).

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class IDbPathFillShape : public virtual CKpObject {
 public:
  // The three handles (null outputs are skipped); true when they were set explicitly, false when
  // they are the derived defaults.
  virtual bool GetFillHandles(FloatPoint* h1, FloatPoint* h2, FloatPoint* h3) = 0;
  // Stores the handles as explicit ones; the caller drops renderings as needed. EBadParam for a
  // null handle.
  virtual void SetFillHandles(const FloatPoint* h1, const FloatPoint* h2,
                              const FloatPoint* h3) = 0;

  ~IDbPathFillShape() override = default;
};
