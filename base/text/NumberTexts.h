#pragma once
// The classification of value texts by which the property-list writer chooses an element for a
// string: boolean, real, integer or plain text. A null string is none of them.

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpString;

// The shared "true" or "false" string itself (identity: with interning, exactly those texts).
bool IsBooleanString(const CKpObject* string);
// A decimal number that is not a bare integer: an optional sign, then digits with a fraction
// ("." and at least one digit) that end the text, or digits and/or a fraction followed by "e" or
// "E", an optional sign and at least one digit that end the text. "1.5", "-.5", "1e5" and
// "+1.5E-3" are numbers; "12", "12.", "1.5e", ".e5" and "1.5x" are not.
bool IsRealNumberText(const CKpString* string);
bool IsRealNumberText(WideStringView text);
// An optional sign (not alone) followed by decimal digits only: "+5" and "007" are integers, "",
// "-" and "5a" are not.
bool IsIntegerText(const CKpString* string);
bool IsIntegerText(WideStringView text);
