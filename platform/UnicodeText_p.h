#pragma once
// The platform library's one layer over ICU and over the Unicode encoding forms, for what several
// stand-ins need alike: normalisation forms, width folding, UTF-8 and UTF-16 code points, and the
// single-byte tables of the Mac script encodings. Private to the platform library.

#include <array>
#include <cstddef>
#include <unordered_map>

#include "platform/MacTypes.h"

namespace unicodetext {

enum class NormalForm {
  kComposed,       // canonical composition (NFC)
  kDecomposed,     // canonical decomposition (NFD)
  kHFSDecomposed,  // NFD as of Unicode 3.2, leaving U+2000-U+2FFF, U+F900-U+FAFF, U+2F800-U+2FAFF
};

// False when the normaliser is not available or refuses the text; `out` is then unchanged.
bool Normalize(NormalForm form, WideStringView in, WideString& out);

// Appends the code point with full-width and half-width forms replaced by their ordinary
// characters (their compatibility decomposition); any other code point as it is.
void AppendWidthFolded(char32_t c, WideString& out);
WideString FoldWidth(WideStringView in);

// How one code point of an encoded text reads.
enum class CodePointRead {
  kOk,
  kTruncated,  // a sequence that the end of the text cuts off, valid as far as it goes
  kMalformed,  // anything else that is not a code point
};

// Reads the UTF-8 sequence at bytes[0], of `count` available bytes. kOk gives the code point and
// the bytes it took; overlong forms, surrogates and values above U+10FFFF are malformed.
CodePointRead ReadUtf8(const UInt8* bytes, size_t count, char32_t* c, size_t* length);
// Writes a scalar value (not a surrogate) as 1 to 4 bytes; returns how many.
size_t WriteUtf8(char32_t c, UInt8 out[4]);

// Reads the UTF-16 code point at units[0], of `count` available units: a lone trailing surrogate
// is malformed, a leading one followed by anything but a trailing one malformed, one that ends
// the text truncated.
CodePointRead ReadUtf16(const UniChar* units, size_t count, char32_t* c, size_t* length);
void AppendUtf16(char32_t c, WideString& out);

// One single-byte Mac script encoding, read once from the converter library's tables and
// immutable afterwards, so that conversions need no lock.
struct ByteTable {
  std::array<UniChar, 256> toUnicode{};
  std::array<bool, 256> mapped{};
  // The first byte that yields a unit is the one written back for it.
  std::unordered_map<UniChar, UInt8> fromUnicode;
};

// The table of Mac Roman (0), Greek (6), Cyrillic (7), Central European Roman (29) or Turkish
// (35); null for any other encoding base.
const ByteTable* ScriptByteTable(TextEncodingBase base);

}  // namespace unicodetext
