#pragma once
// Small predicates and mappings over single UTF-16 code units, safe on any thread. Each code
// unit stands alone: surrogate pairs and combining marks are not looked at.

#include <cstdint>

#include "libs/widetext/WideChar.h"

// ASCII letters by 32; other units through the Latin case table; others unchanged.
WideChar UnicharToLower(WideChar unit);
WideChar UnicharToUpper(WideChar unit);
// The same mappings under the names the document services use.
inline WideChar ToLowerChar(WideChar unit) { return UnicharToLower(unit); }
inline WideChar ToUpperChar(WideChar unit) { return UnicharToUpper(unit); }

// '0'-'9'.
bool IsDigit(WideChar unit);
// Tab, vertical tab, carriage return, space, en space, em space and thin space; not line feed.
bool IsSpaceChar(WideChar unit);
// Tab, vertical tab, carriage return, 31, space and '.'.
bool IsSeparatorChar(WideChar unit);
// ASCII punctuation but '_', '`' and '~', and U+00A1-U+00BF.
bool IsPunctuationChar(WideChar unit);
// ASCII letters and '_'.
bool IsIdentStartChar(WideChar unit);
// ASCII letters and '_', and digits unless the unit is an identifier's first.
bool IsIdentChar(char c, bool first);
bool IsIdentChar(WideChar unit, bool first);
// Space, tab, carriage return and line feed: the blanks that separate tokens.
bool IsBlankChar(char c);
bool IsBlankChar(WideChar unit);
// Whether the unit belongs to a word for whole-word matching: letters, and every unit that is
// no digit, space, separator or punctuation (so '_' and everything above U+00BF count).
bool IsWordChar(WideChar unit);

// True above 127 and for the ASCII units that are not plain (controls 0-31, '$', '@',
// backslash, backquote, DEL): the units a script literal writes as a \u escape.
bool NeedsUnicodeEscape(WideChar unit);

// Copies plain ASCII units, one byte each, until one is not plain or the buffer is full (no
// buffer: only counts). Both out-counts (optional) receive the units accepted; no terminator
// is written. True when every unit was accepted.
bool ConvertToPlainAscii(const WideChar* text, uint32_t count, char* buffer, uint32_t size,
                         uint32_t* accepted, uint32_t* acceptedAgain);
