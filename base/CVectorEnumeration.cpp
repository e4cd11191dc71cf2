#include "base/CVectorEnumeration.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"

CVectorEnumeration::CVectorEnumeration(const IVector* vector, bool forward)
    : vector(const_cast<IVector*>(vector)) {
  const int32_t count = vector->Count();
  start = forward ? 0 : count - 1;
  end = forward ? count : -1;
  step = forward ? 1 : -1;
  current = start;
}

CVectorEnumeration::~CVectorEnumeration() = default;

P<CKpObject> CVectorEnumeration::Next() {
  if (current == end) throw ENoSuchElement();
  // Read before advancing: when the vector has shrunk, the failed read leaves the position.
  P<CKpObject> item = vector->At(current);
  current += step;
  return item;
}

bool CVectorEnumeration::Reset() {
  current = start;
  return true;
}

P<IEnumeration> NewVectorEnumeration(const IVector* vector, bool forward) {
  if (!vector) throw EBadParam();
  CVectorEnumeration* enumeration =
      WithOutOfMem([&] { return new CVectorEnumeration(vector, forward); });
  return P<IEnumeration>::Adopt(enumeration);
}
