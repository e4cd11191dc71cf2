#pragma once
// The fixed text forms in which colours, class identifiers, points, four-character codes and
// fixed-point numbers are kept in dictionaries, preference files and scripts, and their readers.
//
// A packed colour is one 32-bit word: blue in bits 24-31, green in 16-23, red in 8-15 and alpha
// in 0-7 (255 opaque). A four-character code word holds its first character in the least
// significant byte.

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;
struct FloatPoint;
struct VekClassID;

// "#rrggbb" for an opaque colour, else "#rrggbbaa" (lower-case hexadecimal).
P<CKpString> ColorToHexString(uint32_t color);
// "r g b a" in decimal.
P<CKpString> ColorToDecimalString(uint32_t color);
// Reads the hash form (alpha 255 when it has six digits), "r g b a" in decimal for texts of more
// than six units (alpha 0 when not written) or six hexadecimal digits; 0xFFFFFFFF for a null or
// empty string.
uint32_t StringToColor(const CKpString* string);

// "{xxxxxxxx-xxxx-xxxx-xxxxxxxxxxxxxxxx}" (lower-case hexadecimal).
P<CKpString> ClassIDToString(const VekClassID& id);
// The three numbers and the eight bytes in decimal, separated by spaces.
P<CKpString> ClassIDToDecimalString(const VekClassID& id);
// The braced form, or eleven numbers separated by spaces (hexadecimal after a leading "0x" or
// "0X", else decimal); what cannot be read stays 0, and a null string gives 16 zero bytes.
VekClassID StringToClassID(const CKpString* string);

// "%.18g %.18g" of the two coordinates; CKpString::ToFloatPoint reads it back.
P<CKpString> FloatPointToString(const FloatPoint& point);

// The four bytes from the least significant as characters of the system encoding.
P<CKpString> FourCharCodeToString(uint32_t code);

// The value with `decimals` digits after the point, trailing zeros of the fraction removed and
// the point too when nothing follows it ("1.5" for 1.500, "2" for 2.000).
P<CKpString> FormatFixed(double value, int32_t decimals);
