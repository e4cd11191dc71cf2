#include "base/CKpMatrixHolder.h"

#include <new>

#include "base/EVekErr.h"

P<CKpMatrixHolder> CKpMatrixHolder::Create(const CKpMatrix& matrix) {
  CKpMatrixHolder* holder = new (std::nothrow) CKpMatrixHolder(matrix);
  if (holder == nullptr) ThrowOutOfMemory();
  return P<CKpMatrixHolder>::Adopt(holder);
}
