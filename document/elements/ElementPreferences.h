#pragma once
// The preferences the element classes read while they draw feedback ("ShowSolidPoints",
// "MaskBarberColor"): the document preferences (DocumentPreferences.h), which the application
// connects to its own; a key the preferences do not hold reads as missing.

#include <cstdint>

#include "libs/widetext/WideChar.h"

bool ReadElementBoolPreference(const WideChar* key, bool missing);
// Colours are colour words (alpha in the low byte, then red, green, blue).
uint32_t ReadElementColorPreference(const WideChar* key, uint32_t missing);
