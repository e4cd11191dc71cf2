#pragma once
// The interface of the elements that hold the states of a button (symbol instances). The element
// base asks it for the number of button states: a container whose tree holds a button with more
// than one state renders anew for every state. The instances' other button operations join it
// with the symbol instance.

#include <cstdint>

#include "base/CKpObject.h"

class IDbButtonContainer : public virtual CKpObject {
 public:
  virtual int32_t GetStateCount() const = 0;

  ~IDbButtonContainer() override = default;
};
