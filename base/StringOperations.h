#pragma once
// Operations on strings that are not members of CKpString: joining, formatting onto a string,
// shortening for display, prefix and suffix tests, and the escapes of URLs and file names. Like
// the members, they leave their inputs unchanged and return interned strings, retained.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpString;

// a, a carriage return (13) and b when both have text; b when a is null or empty; a (possibly
// null) when b is null or empty.
P<CKpString> JoinWithReturn(const CKpString* a, const CKpString* b);

// The string followed by the C printf-formatted text (at most 1022 bytes of it), read in the
// system encoding. A null string counts as empty.
P<CKpString> AppendFormat(const CKpString* string, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Shortens a string longer than `limit` in place: the units from limit / 2 on, length - limit - 1
// of them, become one horizontal ellipsis (U+2026). Nothing for a null or short enough string.
void TruncateMiddle(P<CKpString>& string, int32_t limit);

// False when the text is shorter than the prefix; else whether its first units equal the
// prefix's, through the base library's case mapping when not case-sensitive. Null counts as
// empty.
bool StartsWith(const CKpString* text, const CKpString* prefix, bool caseSensitive);

// Where in the NUL-terminated text the suffix begins when the text ends with it, else null; an
// empty or null suffix gives null. Without `exact`, the low byte of each unit is lowered by the
// system script's rules and the bytes are compared (file-name extensions).
const WideChar* MatchTextSuffix(const WideChar* text, const WideChar* suffix, bool exact);

// The longest length of at most `length` units at which the text can be cut without leaving the
// high half of a surrogate pair as its last unit: `length`, or one less.
size_t CodePointCutLength(WideStringView text, size_t length);

// When the NUL-terminated text in the buffer of `capacity` units does not end with the suffix
// (compared as MatchTextSuffix does), the text is shortened, never between the halves of a
// surrogate pair, so that text and suffix fit in capacity - 1 units, and the suffix is appended.
// A suffix that cannot fit even alone leaves the buffer as it was.
void AppendSuffixIfMissing(WideChar* buffer, int32_t capacity, const WideChar* suffix, bool exact);

// Units 0-32, 128-255, "%" and "?" need escaping in URLs.
bool NeedsUrlEscape(WideChar unit);
// The unit as "%" and two upper-case hexadecimal digits when it needs escaping, else itself.
P<CKpString> UrlEscapeChar(WideChar unit);
P<CKpString> UrlEscape(const CKpString* string);
// Each "%" and two hexadecimal digits after it become that unit, except where the "%" belongs
// to the "<%" and "%>" brackets of page templates. A "%" without two hexadecimal digits after
// it, and "%00" (a 0 unit would end the text there), stay as they are. Null gives null.
P<CKpString> UrlDecode(const CKpString* string);

// Strict: false for backslash, slash, "*", ":", "?", double quote, "<", ">" and "|"; not
// strict: false only for ":".
bool IsValidFileNameChar(WideChar unit, bool strict);
// The name without the units IsValidFileNameChar refuses under `strict`, into `out`; true when
// a unit was removed. A null name gives the empty string.
bool SanitizeFileName(const CKpString* name, P<CKpString>& out, bool strict);

// The length (1 to 4) of the well-formed UTF-8 sequence at the start of the n bytes, with its code
// point in `code`; 0 for a byte that begins none (overlong forms, surrogates and code points beyond
// U+10FFFF included). n is at least 1.
size_t Utf8SequenceAt(const unsigned char* s, size_t n, uint32_t* code);
// The same for a character XML allows: 0 also for the control characters other than tab, line
// feed and carriage return, and for U+FFFE and U+FFFF.
size_t XmlCharLength(const unsigned char* s, size_t n);
// Bytes that are UTF-8 where they can be, as text for a person: each byte that begins no
// well-formed sequence, and a NUL, is written "\xNN" (upper-case hexadecimal). For names from the
// file system, which need not be UTF-8, where an unconvertible text would otherwise say nothing.
P<CKpString> MakeStringFromBytesShowingInvalid(std::string_view bytes);
