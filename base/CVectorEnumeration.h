#pragma once
// The enumeration of any IVector, forward or backward. Its bounds are those of the moment it is
// made; the elements are read live, so an element appended later is not reached and a vector
// that shrank makes Next fail with EArrayIndexOutOfBounds.

#include <cstdint>

#include "base/IEnumeration.h"

class IVector;

class CVectorEnumeration : public IEnumeration {
 public:
  CVectorEnumeration(const IVector* vector, bool forward);
  ~CVectorEnumeration() override;

  bool HasMore() override { return current != end; }
  P<CKpObject> Next() override;
  bool Reset() override;

 private:
  int32_t start;
  int32_t current;
  int32_t end;  // exclusive
  int32_t step;
  P<IVector> vector;
};

// A new enumeration over the vector (retained by it); EOutOfMem when it cannot be made.
P<IEnumeration> NewVectorEnumeration(const IVector* vector, bool forward);
