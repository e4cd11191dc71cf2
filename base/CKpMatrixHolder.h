#pragma once
// A matrix as a reference-counted script-visible object, so that matrices cross the script and
// remote-scripting boundaries. The holder's matrix, flag included, never changes after creation:
// every script or remote view of it is made anew from that value.

#include "base/CKpMatrix.h"
#include "base/CKpObject.h"
#include "script/CKpJsObject.h"

class CKpMatrixHolder : public CKpJsObject {
 public:
  // A new holder with a copy of the matrix; EOutOfMem when it cannot be allocated.
  static P<CKpMatrixHolder> Create(const CKpMatrix& matrix);

  const CKpMatrix& GetMatrix() const { return matrix; }

 private:
  explicit CKpMatrixHolder(const CKpMatrix& m) : matrix(m) {}

  const CKpMatrix matrix;
};
