#pragma once
// The application's current selection-highlight colour, a colour word (alpha in the low byte,
// then red, green, blue). It starts as opaque (0, 168, 255); the preferences change it.

#include <cstdint>

inline constexpr uint32_t kDefaultSelectionHighlight = 0xFFA800FF;

uint32_t GetSelectionHighlightColor();
void SetSelectionHighlightColor(uint32_t color);
