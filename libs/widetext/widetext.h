#pragma once
// printf/scanf-style formatting and number conversion on 16-bit wide text.
// Sizes that the interface calls "long" are 32 bits here, as they are in stored formats.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "libs/widetext/WideChar.h"

#define WIDETEXT_API __attribute__((visibility("default")))

namespace widetext {

// Formatted output. Results: units stored without the terminator, or -1.
WIDETEXT_API int swprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, ...);
WIDETEXT_API int vswprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, va_list args);
WIDETEXT_API int fwprintf(FILE* stream, const WideChar* format, ...);
WIDETEXT_API int vfwprintf(FILE* stream, const WideChar* format, va_list args);
WIDETEXT_API int wprintf(const WideChar* format, ...);
WIDETEXT_API int vwprintf(const WideChar* format, va_list args);

// Formatted input. Results: items assigned, or -1.
WIDETEXT_API int swscanf(const WideChar* text, const WideChar* format, ...);
WIDETEXT_API int vswscanf(const WideChar* text, const WideChar* format, va_list args);
WIDETEXT_API int fwscanf(FILE* stream, const WideChar* format, ...);
WIDETEXT_API int vfwscanf(FILE* stream, const WideChar* format, va_list args);
WIDETEXT_API int wscanf(const WideChar* format, ...);
WIDETEXT_API int vwscanf(const WideChar* format, va_list args);

// Number conversions.
WIDETEXT_API int32_t wcstol(const WideChar* text, WideChar** end, int base);
WIDETEXT_API uint32_t wcstoul(const WideChar* text, WideChar** end, int base);
WIDETEXT_API int64_t wcstoll(const WideChar* text, WideChar** end, int base);
WIDETEXT_API uint64_t wcstoull(const WideChar* text, WideChar** end, int base);
WIDETEXT_API int32_t watoi(const WideChar* text);
WIDETEXT_API int32_t watol(const WideChar* text);
WIDETEXT_API double wcstod(const WideChar* text, WideChar** end);
WIDETEXT_API float wcstof(const WideChar* text, WideChar** end);
WIDETEXT_API long double wcstold(const WideChar* text, WideChar** end);

// Wide and 8-bit text. The 8-bit "system" encoding is one fixed table for the whole system.
WIDETEXT_API int32_t wcstombs(char* out, const WideChar* text, uint32_t size);
WIDETEXT_API int32_t mbstowcs(WideChar* out, const char* text, uint32_t count);
WIDETEXT_API int mbtowc(WideChar* out, const char* text, uint32_t size);

}  // namespace widetext
