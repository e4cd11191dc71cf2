#pragma once
// The view of an element with a selectable transform mode (symbol instances, text elements):
// mode 0 or 1, any other value is refused by the implementations.

#include <cstdint>

#include "base/CKpObject.h"

class IDbVarXform : public virtual CKpObject {
 public:
  virtual void SetTransformMode(int32_t mode) = 0;
  virtual int32_t GetTransformMode() const = 0;

  ~IDbVarXform() override = default;
};
