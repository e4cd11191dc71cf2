#pragma once
// The numeric preferences the contour code reads ("BezInterpMaxErr" and the like). The application
// installs a reader over its preference store at start-up; until then, and in tools without one,
// every key reads as missing.

#include "libs/widetext/WideChar.h"

// Answers true with the value when the key is set.
using ContourPreferenceReader = bool (*)(const WideChar* key, double* value);

void SetContourPreferenceReader(ContourPreferenceReader reader);

// The key's value; `missing` when no reader is installed or the key is not set.
double ReadContourPreference(const WideChar* key, double missing);
