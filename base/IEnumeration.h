#pragma once
// A forward-only walk over elements: what vectors, dictionaries and folder listings hand out.

#include "base/CKpObject.h"

class IEnumeration : public virtual CKpObject {
 public:
  virtual bool HasMore() = 0;
  // The next element, retained (may be null); ENoSuchElement when the walk is exhausted.
  virtual P<CKpObject> Next() = 0;
  // Back to the first element; true.
  virtual bool Reset() = 0;
  ~IEnumeration() override = default;
};
