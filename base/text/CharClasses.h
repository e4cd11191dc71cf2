#pragma once
// Small predicates and mappings over single UTF-16 code units, safe on any thread. Each code
// unit stands alone: surrogate pairs and combining marks are not looked at.

#include <cstdint>

#include "libs/widetext/WideChar.h"

// ASCII letters by 32; other units through the Latin case table; others unchanged.
WideChar UnicharToLower(WideChar unit);
WideChar UnicharToUpper(WideChar unit);

// True above 127 and for the ASCII units that are not plain (controls 0-31, '$', '@',
// backslash, backquote, DEL): the units a script literal writes as a \u escape.
bool NeedsUnicodeEscape(WideChar unit);

// Copies plain ASCII units, one byte each, until one is not plain or the buffer is full (no
// buffer: only counts). Both out-counts (optional) receive the units accepted; no terminator
// is written. True when every unit was accepted.
bool ConvertToPlainAscii(const WideChar* text, uint32_t count, char* buffer, uint32_t size,
                         uint32_t* accepted, uint32_t* acceptedAgain);
