#pragma once
// The preferences the element classes read while they draw feedback ("ShowSolidPoints",
// "MaskBarberColor"). The application installs a reader over its preference store at start-up;
// until then, and in tools without one, every key reads as missing.

#include <cstdint>

#include "libs/widetext/WideChar.h"

// Answers true with the value when the key is set. Booleans read as 0 or 1; colours as colour
// words (alpha in the low byte, then red, green, blue).
using ElementPreferenceReader = bool (*)(const WideChar* key, uint32_t* value);

void SetElementPreferenceReader(ElementPreferenceReader reader);

bool ReadElementBoolPreference(const WideChar* key, bool missing);
uint32_t ReadElementColorPreference(const WideChar* key, uint32_t missing);
