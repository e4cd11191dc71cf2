#pragma once
// The library's own copies of the wide-character library's swprintf and vswprintf, which build
// temporary file names. They are hidden: a program that links both libraries always binds the
// wide-character library's definitions, and this library binds only its own.

#include <cstdarg>
#include <cstdint>

#include "libs/widetext/WideChar.h"

#define QVUTILITY_HIDDEN __attribute__((visibility("hidden")))

namespace widetext {

// Formats into buffer (capacity units, terminator included) with the system's conventions ("%ld"
// is 32 bits, "%ls" and "%S" take UTF-16 strings). Returns the units written without the
// terminator; -1 when the result was cut to fit (the buffer then holds what fits, terminated) or
// could not be formatted.
QVUTILITY_HIDDEN int vswprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, va_list args);
QVUTILITY_HIDDEN int swprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, ...);

}  // namespace widetext
