#pragma once
// printf/scanf-style formatting and number conversion on 16-bit wide text.
// Sizes that the interface calls "long" are 32 bits here, as they are in stored formats: the 'l'
// size of the formats reads and stores 32 bits. The library keeps no state; every function may
// run on any thread. Failures are reported like the C library: counts or -1, and errno.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "libs/widetext/WideChar.h"

#define WIDETEXT_API __attribute__((visibility("default")))

namespace widetext {

// Formatted output. The buffer variants never store more than `capacity` units, terminator
// included, and always terminate a buffer with room for one unit. Result: the units stored
// without the terminator, or -1 when the text did not fit (or nothing could be stored).
// The stream variants write 2-byte units, least significant byte first, on a byte stream;
// result: the units written, or -1 when the stream refused them.
WIDETEXT_API int swprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, ...);
WIDETEXT_API int vswprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, va_list args);
WIDETEXT_API int fwprintf(FILE* stream, const WideChar* format, ...);
WIDETEXT_API int vfwprintf(FILE* stream, const WideChar* format, va_list args);
WIDETEXT_API int wprintf(const WideChar* format, ...);
WIDETEXT_API int vwprintf(const WideChar* format, va_list args);

// Formatted input. Result: items assigned, or -1 when the source ended before the first
// conversion (or the text is null or empty). Streams are read as 2-byte units as written above.
WIDETEXT_API int swscanf(const WideChar* text, const WideChar* format, ...);
WIDETEXT_API int vswscanf(const WideChar* text, const WideChar* format, va_list args);
WIDETEXT_API int fwscanf(FILE* stream, const WideChar* format, ...);
WIDETEXT_API int vfwscanf(FILE* stream, const WideChar* format, va_list args);
WIDETEXT_API int wscanf(const WideChar* format, ...);
WIDETEXT_API int vwscanf(const WideChar* format, va_list args);

// Number conversions. `end`, when not null, receives the first unit not converted (the text
// itself when nothing converted). Out-of-range values set errno to ERANGE.
WIDETEXT_API int32_t wcstol(const WideChar* text, WideChar** end, int base);
WIDETEXT_API uint32_t wcstoul(const WideChar* text, WideChar** end, int base);
WIDETEXT_API int64_t wcstoll(const WideChar* text, WideChar** end, int base);
WIDETEXT_API uint64_t wcstoull(const WideChar* text, WideChar** end, int base);
WIDETEXT_API int32_t watoi(const WideChar* text);
WIDETEXT_API int32_t watol(const WideChar* text);
WIDETEXT_API double wcstod(const WideChar* text, WideChar** end);
WIDETEXT_API float wcstof(const WideChar* text, WideChar** end);
WIDETEXT_API long double wcstold(const WideChar* text, WideChar** end);

// Wide and 8-bit text. The 8-bit "system" text is one fixed encoding for the whole system, the
// Mac Roman table: every byte has a character, and characters outside the table have no byte.
//
// wcstombs stores at most size - 1 bytes and a terminator (nothing when size is 0) and returns
// the number of characters converted before the first one it could not convert, the end of the
// text or the end of the room, whichever comes first. So the whole text converted exactly when
// the result equals the text's length and size exceeds it. A null `out` only counts.
WIDETEXT_API int32_t wcstombs(char* out, const WideChar* text, uint32_t size);
// Converts up to `count` bytes; stores a terminator only when it meets the text's 0 byte.
// Result: units stored without the terminator; 0 for a null `out`; -1 for a null text.
WIDETEXT_API int32_t mbstowcs(WideChar* out, const char* text, uint32_t count);
// One byte to one character: 1, or 0 for the 0 byte (and a null text), -1 when size is 0.
WIDETEXT_API int mbtowc(WideChar* out, const char* text, uint32_t size);

}  // namespace widetext
