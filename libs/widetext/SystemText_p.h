#pragma once
// The system's 8-bit text: the Mac Roman encoding, one fixed table for the whole system, so that
// 8-bit text reads the same whatever the C locale says.

#include "libs/widetext/WideChar.h"

namespace widetext {

// The character of an 8-bit byte; every byte has one.
WideChar SystemByteToUnit(unsigned char byte);
// The byte of a character, or -1 when the encoding has none for it.
int SystemUnitToByte(WideChar unit);
// The decimal point of the C library's current locale (its first byte; '.' when it has none).
char LocaleDecimalPoint();

}  // namespace widetext
