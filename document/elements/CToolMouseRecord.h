#pragma once
// The tools' mouse record as the elements' edit operations receive it: the document point first,
// then the modifier word.

#include <cstdint>

#include "base/FloatRect.h"

// Modifier bits the element edits read.
inline constexpr uint32_t kModifierKeepProportions = 0x4;
inline constexpr uint32_t kModifierAboutCentre = 0x8;

struct CToolMouseRecord {
  FloatPoint point;
  uint32_t modifiers = 0;
};
