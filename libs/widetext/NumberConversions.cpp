// The number engines, shared by the scanner and the string-to-number functions, and the string
// functions over them.

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/widetext/CharClass_p.h"
#include "libs/widetext/SystemText_p.h"
#include "libs/widetext/widetext_engine.h"

namespace widetext {
namespace {

constexpr int kUnlimitedWidth = INT32_MAX;
// Significant digits that take part in a floating conversion; later ones are cut off.
constexpr int kSignificantDigits = 20;
// Final exponents beyond these are range errors.
constexpr int32_t kLargestExponent = 32767;
constexpr int32_t kSmallestExponent = -32768;

// The engines read through a reader: Next() gives the next character (-1 at the end) and
// StepBack(c) gives back the last one read. ProcReader goes through a source procedure;
// StringReader reads a wide string directly, as __wStringRead would, without a call per
// character.
struct ProcReader {
  SourceProc source;
  void* state;
  int Next() { return source(state, 0, kSourceRead); }
  void StepBack(int c) { source(state, c, kSourceStepBack); }
};

struct StringReader {
  const WideChar* next;
  bool atEnd = false;
  int Next() {
    if (*next == 0) {
      atEnd = true;  // the terminator is not consumed
      return -1;
    }
    return *next++;
  }
  void StepBack(int) {
    if (atEnd)
      atEnd = false;
    else
      --next;
  }
};

enum class IntegerState { kStart, kAfterSign, kLeadingZero, kNeedDigit, kInDigits, kFinished, kFailed };

template <typename Unsigned, typename Reader>
Unsigned ReadInteger(int base, int max_width, Reader& reader, int* consumed, int* negative,
                     int* overflow) {
  *consumed = 0;
  *negative = 0;
  *overflow = 0;
  if (base < 0 || base == 1 || base > 36 || max_width < 1) return 0;

  constexpr Unsigned kMaximum = std::numeric_limits<Unsigned>::max();
  IntegerState phase = IntegerState::kStart;
  Unsigned value = 0;
  int count = 1;
  int c = reader.Next();
  auto read_next = [&] {
    c = reader.Next();
    ++count;
  };
  while (count <= max_width && (c & 0xFFFF) != 0 && phase != IntegerState::kFinished &&
         phase != IntegerState::kFailed) {
    switch (phase) {
      case IntegerState::kStart:
        if (IsSpace(c)) {
          read_next();
        } else if (c == '+' || c == '-') {
          if (c == '-') *negative = 1;
          phase = IntegerState::kAfterSign;
          read_next();
        } else {
          phase = IntegerState::kAfterSign;
        }
        break;
      case IntegerState::kAfterSign:
        if ((base == 0 || base == 16) && c == '0') {
          phase = IntegerState::kLeadingZero;
          read_next();
        } else {
          phase = IntegerState::kNeedDigit;
        }
        break;
      case IntegerState::kLeadingZero:
        if (c == 'x' || c == 'X') {
          base = 16;
          phase = IntegerState::kNeedDigit;
          read_next();
        } else {
          if (base == 0) base = 8;
          phase = IntegerState::kInDigits;
        }
        break;
      case IntegerState::kNeedDigit:
      case IntegerState::kInDigits: {
        if (base == 0) base = 10;
        const int digit = DigitValue(c);
        if (digit < 0 || digit >= base) {
          phase = phase == IntegerState::kNeedDigit ? IntegerState::kFailed : IntegerState::kFinished;
          break;
        }
        const auto b = static_cast<Unsigned>(base);
        if (value > kMaximum / b || value * b > kMaximum - static_cast<Unsigned>(digit)) *overflow = 1;
        value = value * b + static_cast<Unsigned>(digit);  // wraps on overflow
        phase = IntegerState::kInDigits;
        read_next();
        break;
      }
      case IntegerState::kFinished:
      case IntegerState::kFailed:
        break;
    }
  }
  reader.StepBack(c);
  if (phase == IntegerState::kLeadingZero || phase == IntegerState::kInDigits ||
      phase == IntegerState::kFinished) {
    *consumed = count - 1;
    return value;
  }
  *negative = 0;
  *overflow = 0;
  return 0;
}

enum class FloatState { kStart, kMantissa, kExponentMark, kExponentSign, kExponentDigits };

template <typename Unsigned>
Unsigned StringToInteger(const WideChar* text, WideChar** end, int base, int* negative,
                         int* overflow) {
  *negative = 0;
  *overflow = 0;
  if (text == nullptr) {
    if (end != nullptr) *end = nullptr;
    return 0;
  }
  StringReader reader{text};
  int consumed = 0;
  const Unsigned value =
      ReadInteger<Unsigned>(base, kUnlimitedWidth, reader, &consumed, negative, overflow);
  if (end != nullptr) *end = const_cast<WideChar*>(text + consumed);
  return value;
}

template <typename Signed, typename Unsigned>
Signed ToSigned(Unsigned value, bool negative, bool overflow) {
  constexpr Unsigned kLargest = static_cast<Unsigned>(std::numeric_limits<Signed>::max());
  if (!overflow) {
    if (negative && value <= kLargest + 1) return static_cast<Signed>(Unsigned(0) - value);
    if (!negative && value <= kLargest) return static_cast<Signed>(value);
  }
  errno = ERANGE;
  return negative ? std::numeric_limits<Signed>::min() : std::numeric_limits<Signed>::max();
}

template <typename Unsigned>
Unsigned ToUnsigned(Unsigned value, bool negative, bool overflow) {
  if (overflow) {
    errno = ERANGE;
    return std::numeric_limits<Unsigned>::max();
  }
  return negative ? Unsigned(0) - value : value;
}

template <typename Reader>
long double ReadFloating(int max_width, Reader& reader, int* consumed, int* range_error);

long double StringToFloating(const WideChar* text, WideChar** end, bool* range_error) {
  *range_error = false;
  if (text == nullptr) {
    if (end != nullptr) *end = nullptr;
    return 0;
  }
  StringReader reader{text};
  int consumed = 0;
  int range = 0;
  const long double value = ReadFloating(kUnlimitedWidth, reader, &consumed, &range);
  if (end != nullptr) *end = const_cast<WideChar*>(text + consumed);
  *range_error = range != 0;
  return value;
}

// The test of all three floating functions: outside the normal double range, or flagged.
bool OutsideDoubleRange(long double value, bool range_error) {
  const long double magnitude = std::fabs(value);
  return range_error || (value != 0 && (magnitude < DBL_MIN || magnitude > DBL_MAX));
}

template <typename Reader>
long double ReadFloating(int max_width, Reader& reader, int* consumed, int* range_error) {
  *consumed = 0;
  *range_error = 0;
  if (max_width < 1) return 0;
  // The locale's point, looked up only when a character that is no digit is met.
  int point = -1;
  auto is_point = [&point](int c) {
    if (point < 0) point = SystemByteToUnit(static_cast<unsigned char>(LocaleDecimalPoint()));
    return c == point;
  };

  // White space before the number counts in *consumed but not against the width.
  int skipped = 0;
  int c = reader.Next();
  while (IsSpace(c)) {
    ++skipped;
    c = reader.Next();
  }
  int count = 1;
  auto read_next = [&] {
    c = reader.Next();
    ++count;
  };

  FloatState phase = FloatState::kStart;
  bool negative = false;
  bool seen_point = false;
  bool seen_digit = false;
  decimal record{};
  int digits = 0;
  int64_t adjustment = 0;  // bounded by the characters read, below 2^31
  // The written exponent saturates far above any adjustment, so the final exponent is exact
  // whenever it matters and has the right sign when it is out of range.
  constexpr int64_t kExponentCeiling = int64_t(1) << 40;
  int64_t written_exponent = 0;
  bool exponent_negative = false;
  bool exponent_digits = false;

  bool more = true;
  while (more && count <= max_width && c != -1 && (c & 0xFFFF) != 0) {
    switch (phase) {
      case FloatState::kStart:
        phase = FloatState::kMantissa;
        if (c == '+' || c == '-') {
          negative = c == '-';
          read_next();
        }
        break;
      case FloatState::kMantissa:
        if (digits >= kSignificantDigits && IsDigit(c)) {
          // Digits past those that count: only how many stand before the point matters.
          while (IsDigit(c) && count <= max_width) {
            if (!seen_point) ++adjustment;
            read_next();
          }
        } else if (IsDigit(c)) {
          seen_digit = true;
          const bool zero_before_digits = digits == 0 && c == '0';
          if (!seen_point) {
            if (zero_before_digits) {
              // leading zeros of the integer part carry nothing
            } else if (digits < kSignificantDigits) {
              record.text[digits++] = static_cast<uint8_t>(c);
            } else {
              ++adjustment;
            }
          } else if (zero_before_digits) {
            --adjustment;
          } else if (digits < kSignificantDigits) {
            record.text[digits++] = static_cast<uint8_t>(c);
            --adjustment;
          }
          read_next();
        } else if (!seen_point && is_point(c)) {
          seen_point = true;
          read_next();
        } else if ((c == 'e' || c == 'E') && seen_digit) {
          phase = FloatState::kExponentMark;
          read_next();
        } else {
          more = false;
        }
        break;
      case FloatState::kExponentMark:
        if (c == '+' || c == '-') {
          exponent_negative = c == '-';
          phase = FloatState::kExponentSign;
          read_next();
        } else if (IsDigit(c)) {
          phase = FloatState::kExponentDigits;
        } else {
          more = false;
        }
        break;
      case FloatState::kExponentSign:
        if (IsDigit(c)) {
          phase = FloatState::kExponentDigits;
        } else {
          more = false;
        }
        break;
      case FloatState::kExponentDigits:
        if (IsDigit(c)) {
          exponent_digits = true;
          written_exponent = std::min(written_exponent * 10 + (c - '0'), kExponentCeiling);
          read_next();
        } else {
          more = false;
        }
        break;
    }
  }
  reader.StepBack(c);

  const bool success = (phase == FloatState::kMantissa && seen_digit) ||
                       (phase == FloatState::kExponentDigits && exponent_digits);
  if (!success) return 0;
  *consumed = skipped + count - 1;

  while (digits > 0 && record.text[digits - 1] == '0') {
    --digits;
    ++adjustment;
  }
  // A zero stays zero whatever its exponent says.
  if (digits == 0) return negative ? -0.0L : 0.0L;

  const int64_t final_exponent = adjustment + (exponent_negative ? -written_exponent : written_exponent);
  if (final_exponent > kLargestExponent || final_exponent < kSmallestExponent) {
    *range_error = 1;
    if (final_exponent < 0) return negative ? -0.0L : 0.0L;
    return negative ? -HUGE_VALL : HUGE_VALL;
  }
  record.sgn = 0;
  record.exp = static_cast<int16_t>(final_exponent);
  record.length = static_cast<uint8_t>(digits);
  const double magnitude = __dec2num(&record);
  if (std::isinf(magnitude)) *range_error = 1;
  return negative ? -static_cast<long double>(magnitude) : static_cast<long double>(magnitude);
}

}  // namespace

uint32_t __wcstoul(int base, int max_width, SourceProc source, void* state, int* consumed,
                   int* negative, int* overflow) {
  ProcReader reader{source, state};
  return ReadInteger<uint32_t>(base, max_width, reader, consumed, negative, overflow);
}

uint64_t __wcstoull(int base, int max_width, SourceProc source, void* state, int* consumed,
                    int* negative, int* overflow) {
  ProcReader reader{source, state};
  return ReadInteger<uint64_t>(base, max_width, reader, consumed, negative, overflow);
}

long double __wcstold(int max_width, SourceProc source, void* state, int* consumed,
                      int* range_error) {
  ProcReader reader{source, state};
  return ReadFloating(max_width, reader, consumed, range_error);
}

int32_t wcstol(const WideChar* text, WideChar** end, int base) {
  int negative = 0;
  int overflow = 0;
  const uint32_t value = StringToInteger<uint32_t>(text, end, base, &negative, &overflow);
  return ToSigned<int32_t>(value, negative != 0, overflow != 0);
}

uint32_t wcstoul(const WideChar* text, WideChar** end, int base) {
  int negative = 0;
  int overflow = 0;
  const uint32_t value = StringToInteger<uint32_t>(text, end, base, &negative, &overflow);
  return ToUnsigned(value, negative != 0, overflow != 0);
}

int64_t wcstoll(const WideChar* text, WideChar** end, int base) {
  int negative = 0;
  int overflow = 0;
  const uint64_t value = StringToInteger<uint64_t>(text, end, base, &negative, &overflow);
  return ToSigned<int64_t>(value, negative != 0, overflow != 0);
}

uint64_t wcstoull(const WideChar* text, WideChar** end, int base) {
  int negative = 0;
  int overflow = 0;
  const uint64_t value = StringToInteger<uint64_t>(text, end, base, &negative, &overflow);
  return ToUnsigned(value, negative != 0, overflow != 0);
}

int32_t watoi(const WideChar* text) {
  return wcstol(text, nullptr, 10);
}

int32_t watol(const WideChar* text) {
  return wcstol(text, nullptr, 10);
}

double wcstod(const WideChar* text, WideChar** end) {
  bool range_error = false;
  const long double value = StringToFloating(text, end, &range_error);
  if (OutsideDoubleRange(value, range_error)) errno = ERANGE;
  return static_cast<double>(value);
}

float wcstof(const WideChar* text, WideChar** end) {
  bool range_error = false;
  const long double value = StringToFloating(text, end, &range_error);
  const auto narrowed = static_cast<float>(value);
  // A value that fits a double but not a float is a range error too.
  const bool outside_float =
      value != 0 && (std::isinf(narrowed) || std::fabs(narrowed) < FLT_MIN);
  if (OutsideDoubleRange(value, range_error) || outside_float) errno = ERANGE;
  return narrowed;
}

long double wcstold(const WideChar* text, WideChar** end) {
  bool range_error = false;
  const long double value = StringToFloating(text, end, &range_error);
  if (OutsideDoubleRange(value, range_error)) errno = ERANGE;
  return value;
}

}  // namespace widetext
