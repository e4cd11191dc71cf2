#pragma once
// The four-corner view of an element placed by a matrix (symbol instances, primitives): the
// transform tools read and set the placement as a quadrilateral. Quads run top-left, top-right,
// bottom-right, bottom-left of the rectangle they come from.

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CKpMatrix;

class IDbQuadHolder : public virtual CKpObject {
 public:
  // The four document corners; true when the placement is not the identity.
  virtual bool GetQuad(FloatPoint quad[4]) = 0;
  virtual void SetQuad(const FloatPoint quad[4]) = 0;
  // EOutOfMem for a null pointer.
  virtual void GetTransform(CKpMatrix* out) = 0;
  virtual void SetTransform(const CKpMatrix* matrix) = 0;
  // The matrix that places the element's own rectangle onto the corners; false, with the matrix
  // untouched, when it cannot be had.
  virtual bool QuadToTransform(const FloatPoint quad[4], CKpMatrix* out) = 0;

  ~IDbQuadHolder() override = default;
};
