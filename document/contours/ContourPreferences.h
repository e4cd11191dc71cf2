#pragma once
// The numeric preferences the contour code reads ("BezInterpMaxErr" and the like): the document
// preferences (DocumentPreferences.h), which the application connects to its own.

#include "libs/widetext/WideChar.h"

// The key's value; `missing` when the preferences do not hold the key.
double ReadContourPreference(const WideChar* key, double missing);
