#pragma once
// The engine layer of widetext, exported for callers that drive the engines over sinks and
// sources of their own: the output sinks and input sources, the number engines that the scanner
// shares with the string conversions, and the decimal record of the conversion core.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "libs/widetext/widetext.h"

namespace widetext {

// ---- Output sinks ----------------------------------------------------------------------------

// A sink takes `count` units of `text`; it returns non-null on success and null on failure.
using SinkProc = void* (*)(void* state, const WideChar* text, uint32_t count);

// State of the buffer sink. `written` never exceeds `capacity`; no terminator is written.
struct string_sink {
  WideChar* buffer;
  uint32_t capacity;
  uint32_t written;
};

// Stores what still fits into the string_sink and always succeeds.
WIDETEXT_API void* __wStringWrite(void* sink, const WideChar* text, uint32_t count);
// `stream` is a FILE*. Each unit goes out as two bytes, least significant first (the byte order
// of the machines the files are exchanged with); succeeds only when every byte was written.
WIDETEXT_API void* __wFileWrite(void* stream, const WideChar* text, uint32_t count);

// ---- Input sources ---------------------------------------------------------------------------

// Actions of a source callback.
enum : int {
  kSourceRead = 0,      // the next character, or -1 at the end of the source
  kSourceStepBack = 1,  // give back the last character read (its value is passed)
  kSourceTestEnd = 2,   // non-zero when the source has reached its end
};
using SourceProc = int (*)(void* state, int character, int action);

// State of the wide-string source. A read that meets the terminating 0 does not consume it: it
// sets `at_end`, and stepping back then only clears `at_end`.
struct string_source {
  const WideChar* next;
  int at_end;
};

// State of the stream source: 2-byte units, least significant byte first, read from a byte
// stream, with one unit of push-back kept here. `pushed_back` is -1 when nothing is held.
// Call __wFileReadEnd when done, so that a unit held here goes back to the stream.
struct file_source {
  FILE* stream;
  int pushed_back;
};

WIDETEXT_API int __wStringRead(void* source, int character, int action);
WIDETEXT_API int __wFileRead(void* source, int character, int action);
WIDETEXT_API void __wFileReadEnd(file_source* source);

// ---- Number engines --------------------------------------------------------------------------
// Each reads at most `max_width` characters through `source` (leading white space counts against
// the width for integers, not for floating numbers), steps back the character that ended it and
// reports the characters it converted in *consumed (0 when nothing converted).

// Bases 2-36, or 0 to take the base from a "0x" or "0" prefix. *overflow is set when the value
// did not fit; the value then has wrapped. A '-' only sets *negative; the caller negates.
WIDETEXT_API uint32_t __wcstoul(int base, int max_width, SourceProc source, void* state,
                                int* consumed, int* negative, int* overflow);
WIDETEXT_API uint64_t __wcstoull(int base, int max_width, SourceProc source, void* state,
                                 int* consumed, int* negative, int* overflow);
// Decimal numbers with an optional exponent; only the first 20 significant digits count. The
// result has double precision; *range_error is set when it overflowed or underflowed.
WIDETEXT_API long double __wcstold(int max_width, SourceProc source, void* state, int* consumed,
                                   int* range_error);

// ---- Decimal conversion core -----------------------------------------------------------------

constexpr int kDecimalDigits = 36;

// A signed decimal number: the integer spelt by the characters '0'-'9' of `text` times
// 10^exp (exp is the power of ten of the last digit). Zero is the single digit '0'; a first
// character 'I' means infinity and 'N' NaN (length 1, exp 0). Byte 1 is padding.
struct decimal {
  int8_t sgn;  // 0 positive, 1 negative
  int16_t exp;
  uint8_t length;  // 0 to 36
  uint8_t text[kDecimalDigits];
};
static_assert(sizeof(decimal) == 42 && alignof(decimal) == 2);
static_assert(offsetof(decimal, sgn) == 0 && offsetof(decimal, exp) == 2);
static_assert(offsetof(decimal, length) == 4 && offsetof(decimal, text) == 5);

// The output request: `digits` significant digits (at most 36 are made). `style` 0 asks for
// floating form, the only form there is.
struct decform {
  int8_t style;
  int16_t digits;
};
static_assert(sizeof(decform) == 4 && offsetof(decform, digits) == 2);

// x correctly rounded (half to even) to form->digits significant digits, padded with zeros to
// that many; with digits below 1, to at most 36 digits without trailing zeros.
WIDETEXT_API void __num2dec(const decform* form, double x, decimal* out);
// The double nearest to the record (ties to even). A record whose length exceeds 36 is read as
// its first 36 digits; one whose text holds a character other than a digit gives a NaN.
WIDETEXT_API double __dec2num(const decimal* d);
// The number of low zero bits of x; 32 for 0.
WIDETEXT_API int __count_trailing_zerol(uint32_t x);

}  // namespace widetext
