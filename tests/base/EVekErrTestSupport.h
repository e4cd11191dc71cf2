#pragma once
// The code of the error exception an action throws, for tests that compare codes of plain
// EVekErrs (which have no class of their own to expect); 0 when it throws none.

#include <cstdint>

#include "base/EVekErr.h"

template <typename Action>
int32_t CodeOf(Action action) {
  try {
    action();
  } catch (const EVekErr& error) {
    return error.GetCode();
  }
  return 0;
}
