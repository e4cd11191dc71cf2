// Formatted output: the printf-style engine and its buffer and stream entry points.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "libs/widetext/ArgumentList_p.h"
#include "libs/widetext/CharClass_p.h"
#include "libs/widetext/DecimalCore_p.h"
#include "libs/widetext/FormatEngines_p.h"
#include "libs/widetext/SystemText_p.h"
#include "libs/widetext/widetext_engine.h"

namespace widetext {
namespace {

// The room of one converted text, and the limit every width, precision and length check uses.
constexpr int kConversionBufferSize = 509;
// Significant digits a floating value is formatted with; later digits print as zeros.
constexpr int kFloatingDigits = 32;

enum : uint8_t { kLeftJustify = 0, kRightJustify = 1, kZeroFill = 2 };
enum : uint8_t { kSignNegativeOnly = 0, kSignAlways = 1, kSignSpace = 2 };
enum : uint8_t {
  kSizeNone = 0,
  kSizeChar = 1,        // hh
  kSizeShort = 2,       // h
  kSizeLong = 3,        // l: 32 bits
  kSizeLongLong = 4,    // ll
  kSizeLongDouble = 5,  // L
  kSizeWide = 6,        // l on c and s
};

// One conversion directive as parsed.
struct print_format {
  uint8_t justification;
  uint8_t sign_option;
  uint8_t precision_given;
  uint8_t alternate_form;
  uint8_t argument_size;
  WideChar conversion;
  int32_t field_width;
  int32_t precision;
};

// The sink with the running count of characters produced.
class Output {
 public:
  Output(SinkProc sink, void* state) : sink_(sink), state_(state) {}

  bool Write(const WideChar* text, uint32_t count) {
    if (count == 0) return true;
    if (sink_(state_, text, count) == nullptr) return false;
    count_ += count;
    return true;
  }

  bool Pad(WideChar pad, int64_t count) {
    WideChar block[64];
    std::fill(std::begin(block), std::end(block), pad);
    while (count > 0) {
      const auto n = static_cast<uint32_t>(std::min<int64_t>(count, std::size(block)));
      if (!Write(block, n)) return false;
      count -= n;
    }
    return true;
  }

  int64_t count() const { return count_; }

 private:
  SinkProc sink_;
  void* state_;
  int64_t count_ = 0;
};

uint32_t WideLength(const WideChar* text) {
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

bool IsSignCharacter(WideChar c) {
  return c == u'+' || c == u'-' || c == u' ';
}

// Writes a converted text of `length` units padded to the field width. `write_from(start)`
// writes the text from unit `start` to its end; `first` is its first unit.
template <typename WriteFrom>
bool WritePadded(Output& out, const print_format& f, uint32_t length, WideChar first,
                 WriteFrom&& write_from) {
  const int64_t pads = std::max<int64_t>(0, int64_t(f.field_width) - length);
  if (f.justification == kLeftJustify) return write_from(0) && out.Pad(u' ', pads);
  uint32_t start = 0;
  if (f.justification == kZeroFill && pads > 0 && length > 0 && IsSignCharacter(first)) {
    if (!out.Write(&first, 1)) return false;  // the sign stays in front of the zeros
    start = 1;
  }
  return out.Pad(f.justification == kZeroFill ? u'0' : u' ', pads) && write_from(start);
}

bool WriteField(Output& out, const print_format& f, const WideChar* text, uint32_t length) {
  const WideChar first = length > 0 ? text[0] : 0;
  return WritePadded(out, f, length, first, [&](uint32_t start) {
    return out.Write(text + start, length - start);
  });
}

// Parses the directive after its '%'. On return `p` is after the conversion letter; false for
// an invalid directive.
bool ParseDirective(const WideChar*& p, ArgumentList& args, print_format& f) {
  f = print_format{kRightJustify, kSignNegativeOnly, 0, 0, kSizeNone, 0, 0, 0};
  for (;; ++p) {
    if (*p == u' ') {
      if (f.sign_option != kSignAlways) f.sign_option = kSignSpace;
    } else if (*p == u'+') {
      f.sign_option = kSignAlways;
    } else if (*p == u'#') {
      f.alternate_form = 1;
    } else if (*p == u'-') {
      f.justification = kLeftJustify;
    } else if (*p == u'0') {
      if (f.justification != kLeftJustify) f.justification = kZeroFill;
    } else {
      break;
    }
  }

  if (*p == u'*') {
    ++p;
    int64_t width = args.Next<int>();
    if (width < 0) {
      f.justification = kLeftJustify;
      width = -width;
    }
    f.field_width = static_cast<int32_t>(std::min<int64_t>(width, kConversionBufferSize + 1));
  } else {
    // Digits saturate just above the limit, so a long run cannot overflow.
    int32_t width = 0;
    for (; IsDigit(*p); ++p) width = std::min(width * 10 + (*p - u'0'), kConversionBufferSize + 1);
    f.field_width = width;
  }
  if (f.field_width > kConversionBufferSize) return false;

  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      const int precision = args.Next<int>();
      if (precision >= 0) {
        f.precision_given = 1;
        f.precision = precision;
      }
    } else {
      int64_t precision = 0;
      for (; IsDigit(*p); ++p) precision = std::min<int64_t>(precision * 10 + (*p - u'0'), INT32_MAX);
      f.precision_given = 1;
      f.precision = static_cast<int32_t>(precision);
    }
  }

  if (*p == u'h') {
    f.argument_size = p[1] == u'h' ? kSizeChar : kSizeShort;
    p += f.argument_size == kSizeChar ? 2 : 1;
  } else if (*p == u'l') {
    f.argument_size = p[1] == u'l' ? kSizeLongLong : kSizeLong;
    p += f.argument_size == kSizeLongLong ? 2 : 1;
  } else if (*p == u'L') {
    f.argument_size = kSizeLongDouble;
    ++p;
  }

  f.conversion = *p;
  if (*p == 0) return false;
  ++p;
  const uint8_t size = f.argument_size;
  switch (f.conversion) {
    case u'f':
    case u'F':
      if (size == kSizeShort || size == kSizeLongLong) return false;
      if (!f.precision_given) f.precision = 6;
      return true;
    case u'e':
    case u'E':
    case u'g':
    case u'G':
      if (size != kSizeNone && size != kSizeLong && size != kSizeLongDouble) return false;
      if (!f.precision_given) f.precision = 6;
      if ((f.conversion == u'g' || f.conversion == u'G') && f.precision == 0) f.precision = 1;
      return true;
    case u'd':
    case u'i':
    case u'o':
    case u'u':
    case u'x':
    case u'X':
      if (size == kSizeLongDouble) f.argument_size = kSizeLongLong;
      if (!f.precision_given) {
        f.precision = 1;
      } else if (f.justification == kZeroFill) {
        f.justification = kRightJustify;
      }
      return true;
    case u'c':
      if (size == kSizeNone) return !f.precision_given;
      if (size != kSizeLong) return false;
      f.argument_size = kSizeWide;
      return true;
    case u's':
      if (size == kSizeLong) f.argument_size = kSizeWide;
      return size == kSizeNone || size == kSizeLong;
    case u'n':
      if (size == kSizeLongDouble) f.argument_size = kSizeLongLong;
      return true;
    case u'p':
      // A pointer prints whole: 64 bits, at least 8 hexadecimal digits, behind "0x".
      f.conversion = u'x';
      f.argument_size = kSizeLongLong;
      f.precision = 8;
      f.precision_given = 1;
      f.alternate_form = 1;
      if (f.justification == kZeroFill) f.justification = kRightJustify;
      return true;
    case u'%':
      return true;
    default:
      return false;
  }
}

// The text of an integer conversion, built backwards from `end`; null when it would not fit the
// conversion buffer. `value` holds the argument's bits; 'd' and 'i' read them as signed.
template <typename Unsigned>
WideChar* IntegerToText(Unsigned value, WideChar* end, const print_format& f) {
  using Signed = std::make_signed_t<Unsigned>;
  const WideChar conversion = f.conversion;
  const bool is_signed = conversion == u'd' || conversion == u'i';
  const bool negative = is_signed && static_cast<Signed>(value) < 0;
  if (negative) value = Unsigned(0) - value;  // as unsigned, so the most negative value converts
  const unsigned base = conversion == u'o' ? 8 : (conversion == u'x' || conversion == u'X') ? 16 : 10;
  const char* digit_chars = conversion == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  const bool hex_prefix = f.alternate_form && base == 16;

  WideChar* p = end;
  int digits = 0;
  if (value == 0 && f.precision == 0) {
    if (f.alternate_form && conversion == u'o') {
      *--p = u'0';
      ++digits;
    }
  } else {
    do {
      *--p = static_cast<WideChar>(digit_chars[value % base]);
      value /= base;
      ++digits;
    } while (value != 0);
  }
  if (f.alternate_form && conversion == u'o' && (digits == 0 || *p != u'0')) {
    *--p = u'0';
    ++digits;
  }

  const bool shows_sign = is_signed && (negative || f.sign_option != kSignNegativeOnly);
  int64_t precision = f.precision;
  if (f.justification == kZeroFill) {
    precision = f.field_width;
    if (shows_sign) --precision;
    if (hex_prefix) precision -= 2;
  }
  if (precision + digits > kConversionBufferSize) return nullptr;
  // The prefix and sign must fit as well.
  const int64_t total = std::max<int64_t>(precision, digits) + (hex_prefix ? 2 : 0) + (shows_sign ? 1 : 0);
  if (total > kConversionBufferSize) return nullptr;

  for (; digits < precision; ++digits) *--p = u'0';
  if (hex_prefix) {
    *--p = conversion;
    *--p = u'0';
  }
  if (negative) {
    *--p = u'-';
  } else if (is_signed && f.sign_option == kSignAlways) {
    *--p = u'+';
  } else if (is_signed && f.sign_option == kSignSpace) {
    *--p = u' ';
  }
  return p;
}

WideChar* long2str(int32_t value, WideChar* end, const print_format& f) {
  return IntegerToText<uint32_t>(static_cast<uint32_t>(value), end, f);
}

WideChar* longlong2str(int64_t value, WideChar* end, const print_format& f) {
  return IntegerToText<uint64_t>(static_cast<uint64_t>(value), end, f);
}

// A narrow text under construction in a buffer of kConversionBufferSize bytes; callers check
// the total length before they put anything.
class NarrowText {
 public:
  explicit NarrowText(char* data) : data_(data) {}
  void Put(char c) { data_[length_++] = c; }
  void Put(const char* text, int count) {
    std::memcpy(data_ + length_, text, count);
    length_ += count;
  }
  void Repeat(char c, int count) {
    for (; count > 0; --count) data_[length_++] = c;
  }
  int length() const { return length_; }

 private:
  char* data_;
  int length_ = 0;
};

// d.d...e+XX with `precision` digits after the point. The digits must already be rounded to
// at most precision + 1 digits.
int ExponentForm(const DecimalDigits& d, int precision, char letter, bool alternate, char sign,
                 char point, char* out) {
  const int magnitude = std::abs(d.exponent);
  const int exponent_digits = magnitude >= 100 ? 3 : 2;
  const bool shows_point = precision > 0 || alternate;
  const int64_t total =
      (sign != 0 ? 1 : 0) + 1 + (shows_point ? 1 : 0) + int64_t(precision) + 2 + exponent_digits;
  if (total > kConversionBufferSize) return -1;
  NarrowText text(out);
  if (sign != 0) text.Put(sign);
  text.Put(d.text[0]);
  if (shows_point) text.Put(point);
  text.Put(d.text + 1, d.length - 1);
  text.Repeat('0', precision - (d.length - 1));
  text.Put(letter);
  text.Put(d.exponent < 0 ? '-' : '+');
  if (exponent_digits == 3) text.Put(static_cast<char>('0' + magnitude / 100));
  text.Put(static_cast<char>('0' + magnitude / 10 % 10));
  text.Put(static_cast<char>('0' + magnitude % 10));
  return text.length();
}

// ddd.ddd with `precision` digits after the point. The digits must already be rounded to at
// most `precision` fraction digits.
int FixedForm(const DecimalDigits& d, int precision, bool alternate, char sign, char point,
              char* out) {
  const int x = d.exponent;
  const int integer_digits = x >= 0 ? x + 1 : 1;
  const bool shows_point = precision > 0 || alternate;
  const int64_t total =
      (sign != 0 ? 1 : 0) + int64_t(integer_digits) + (shows_point ? 1 : 0) + precision;
  if (total > kConversionBufferSize) return -1;
  NarrowText text(out);
  if (sign != 0) text.Put(sign);
  int fraction_digits = 0;
  if (x >= 0) {
    for (int i = 0; i <= x; ++i) text.Put(i < d.length ? d.text[i] : '0');
    if (shows_point) text.Put(point);
    if (d.length > x + 1) {
      text.Put(d.text + x + 1, d.length - x - 1);
      fraction_digits = d.length - x - 1;
    }
  } else {
    text.Put('0');
    if (shows_point) text.Put(point);
    text.Repeat('0', -x - 1);
    text.Put(d.text, d.length);
    fraction_digits = -x - 1 + d.length;
  }
  text.Repeat('0', precision - fraction_digits);
  return text.length();
}

// The narrow text of a finite floating conversion, or -1 when it would not fit.
int FloatingToText(double value, const print_format& f, char* out) {
  if (f.precision > kConversionBufferSize) return -1;
  const char point = LocaleDecimalPoint();
  char sign = 0;
  if (std::signbit(value)) {
    sign = '-';
  } else if (f.sign_option == kSignAlways) {
    sign = '+';
  } else if (f.sign_option == kSignSpace) {
    sign = ' ';
  }
  const bool alternate = f.alternate_form != 0;
  const int precision = f.precision;

  // Every rounding starts from the exact digits, so no value is rounded twice.
  DecimalDigits d = ExactDecimalDigits(value);
  switch (f.conversion) {
    case u'e':
    case u'E':
      round_decimal(&d, std::min(precision + 1, kFloatingDigits));
      return ExponentForm(d, precision, static_cast<char>(f.conversion), alternate, sign, point, out);
    case u'f':
    case u'F':
      round_decimal(&d, std::min(d.exponent + 1 + precision, kFloatingDigits));
      return FixedForm(d, precision, alternate, sign, point, out);
    default: {  // 'g', 'G'
      round_decimal(&d, std::min(precision, kFloatingDigits));
      const int x = d.exponent;
      if (x >= -4 && x < precision) {
        const int fixed_precision = alternate ? precision - x - 1 : std::max(d.length - x - 1, 0);
        return FixedForm(d, fixed_precision, alternate, sign, point, out);
      }
      const int exponent_precision = alternate ? precision - 1 : d.length - 1;
      const char letter = f.conversion == u'g' ? 'e' : 'E';
      return ExponentForm(d, exponent_precision, letter, alternate, sign, point, out);
    }
  }
}

// The number of bytes of a narrow string argument that a "%s" directive converts.
uint32_t NarrowArgumentLength(const char*& text, const print_format& f) {
  uint32_t limit = UINT32_MAX;
  if (f.alternate_form) {
    limit = static_cast<unsigned char>(text[0]);  // a length-prefixed string
    ++text;
  }
  if (f.precision_given) limit = std::min<uint32_t>(limit, static_cast<uint32_t>(f.precision));
  // Never look past the limit: the text need not be terminated within it.
  uint32_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return length;
}

uint32_t WideArgumentLength(const WideChar*& text, const print_format& f) {
  uint32_t limit = UINT32_MAX;
  if (f.alternate_form) {
    limit = text[0] & 0xFF;
    ++text;
  }
  if (f.precision_given) limit = std::min<uint32_t>(limit, static_cast<uint32_t>(f.precision));
  uint32_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return length;
}

// Writes a narrow string converted in chunks of the conversion buffer, so that no length of
// string is too long.
bool WriteNarrowString(Output& out, const print_format& f, const char* text, uint32_t length) {
  WideChar chunk[kConversionBufferSize];
  const WideChar first = length > 0 ? SystemByteToUnit(static_cast<unsigned char>(text[0])) : 0;
  return WritePadded(out, f, length, first, [&](uint32_t start) {
    while (start < length) {
      const uint32_t count = std::min<uint32_t>(length - start, kConversionBufferSize);
      if (mbstowcs(chunk, text + start, count) != static_cast<int32_t>(count)) return false;
      if (!out.Write(chunk, count)) return false;
      start += count;
    }
    return true;
  });
}

void StoreCount(ArgumentList& args, uint8_t size, int64_t count) {
  void* target = args.Next<void*>();
  if (target == nullptr) return;
  switch (size) {
    case kSizeChar:
      *static_cast<int8_t*>(target) = static_cast<int8_t>(count);
      break;
    case kSizeShort:
      *static_cast<int16_t*>(target) = static_cast<int16_t>(count);
      break;
    case kSizeLongLong:
      *static_cast<int64_t*>(target) = count;
      break;
    default:
      *static_cast<int32_t*>(target) = static_cast<int32_t>(count);
      break;
  }
}

enum class Step { kDone, kInvalid, kFailed };

// Converts one parsed directive and writes it.
Step Convert(Output& out, const print_format& f, ArgumentList& args) {
  WideChar buffer[kConversionBufferSize];
  WideChar* const buffer_end = buffer + kConversionBufferSize;
  switch (f.conversion) {
    case u'd':
    case u'i':
    case u'o':
    case u'u':
    case u'x':
    case u'X': {
      const bool is_signed = f.conversion == u'd' || f.conversion == u'i';
      WideChar* text;
      if (f.argument_size == kSizeLongLong) {
        text = longlong2str(args.Next<long long>(), buffer_end, f);
      } else {
        int32_t value = args.Next<int>();
        if (f.argument_size == kSizeShort) {
          value = is_signed ? int32_t(int16_t(value)) : int32_t(uint16_t(value));
        } else if (f.argument_size == kSizeChar) {
          value = is_signed ? int32_t(int8_t(value)) : int32_t(uint8_t(value));
        }
        text = long2str(value, buffer_end, f);
      }
      if (text == nullptr) return Step::kInvalid;
      return WriteField(out, f, text, static_cast<uint32_t>(buffer_end - text)) ? Step::kDone
                                                                               : Step::kFailed;
    }
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G': {
      const double value = f.argument_size == kSizeLongDouble
                               ? static_cast<double>(args.Next<long double>())
                               : args.Next<double>();
      const bool upper = f.conversion == u'E' || f.conversion == u'F' || f.conversion == u'G';
      const WideChar* text;
      uint32_t length;
      if (f.precision > kConversionBufferSize) return Step::kInvalid;
      if (std::isnan(value)) {
        text = u"NaN";
        length = 3;
      } else if (std::isinf(value)) {
        const bool negative = value < 0;
        text = upper ? (negative ? u"-INF" : u"INF") : (negative ? u"-inf" : u"inf");
        length = negative ? 4 : 3;
      } else {
        char narrow[kConversionBufferSize];
        const int narrow_length = FloatingToText(value, f, narrow);
        if (narrow_length < 0) return Step::kInvalid;
        length = static_cast<uint32_t>(mbstowcs(buffer, narrow, static_cast<uint32_t>(narrow_length)));
        text = buffer;
      }
      return WriteField(out, f, text, length) ? Step::kDone : Step::kFailed;
    }
    case u'c': {
      const int value = args.Next<int>();
      if (f.argument_size == kSizeWide) {
        buffer[0] = static_cast<WideChar>(value);
        return WriteField(out, f, buffer, 1) ? Step::kDone : Step::kFailed;
      }
      const char byte = static_cast<char>(value);
      const int used = mbtowc(buffer, &byte, 1);
      if (used < 0) return Step::kInvalid;
      return WriteField(out, f, buffer, static_cast<uint32_t>(used)) ? Step::kDone : Step::kFailed;
    }
    case u's': {
      if (f.argument_size == kSizeWide) {
        const WideChar* text = args.Next<const WideChar*>();
        if (text == nullptr) text = u"";
        const uint32_t length = WideArgumentLength(text, f);
        return WriteField(out, f, text, length) ? Step::kDone : Step::kFailed;
      }
      const char* text = args.Next<const char*>();
      if (text == nullptr) text = "";
      const uint32_t length = NarrowArgumentLength(text, f);
      return WriteNarrowString(out, f, text, length) ? Step::kDone : Step::kFailed;
    }
    case u'n':
      StoreCount(args, f.argument_size, out.count());
      return Step::kDone;
    default:  // '%'
      buffer[0] = u'%';
      return WriteField(out, f, buffer, 1) ? Step::kDone : Step::kFailed;
  }
}

int FinalCount(const Output& out) {
  return out.count() > INT32_MAX ? -1 : static_cast<int>(out.count());
}

}  // namespace

int __wpformatter(SinkProc sink, void* state, const WideChar* format, va_list args) {
  if (format == nullptr) return -1;
  Output out(sink, state);
  ArgumentList arguments(args);
  const WideChar* p = format;
  for (;;) {
    const WideChar* run = p;
    while (*p != 0 && *p != u'%') ++p;
    if (!out.Write(run, static_cast<uint32_t>(p - run))) return -1;
    if (*p == 0) return FinalCount(out);
    if (p[1] == u'%') {
      if (!out.Write(p, 1)) return -1;
      p += 2;
      continue;
    }
    const WideChar* directive = p;
    ++p;
    print_format f;
    Step step = ParseDirective(p, arguments, f) ? Convert(out, f, arguments) : Step::kInvalid;
    if (step == Step::kFailed) return -1;
    if (step == Step::kInvalid) {
      // Nothing after an invalid directive is interpreted: the rest goes out as it stands.
      if (!out.Write(directive, WideLength(directive))) return -1;
      return FinalCount(out);
    }
  }
}

int vswprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, va_list args) {
  if (buffer == nullptr) capacity = 0;
  string_sink sink{buffer, capacity, 0};
  const int result = __wpformatter(__wStringWrite, &sink, format, args);
  if (result < 0 || static_cast<uint32_t>(result) >= capacity) {
    // What fits stays, always terminated; the caller learns of the truncation by -1.
    if (capacity > 0) buffer[std::min(sink.written, capacity - 1)] = 0;
    return -1;
  }
  buffer[result] = 0;
  return result;
}

int swprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vswprintf(buffer, capacity, format, args);
  va_end(args);
  return result;
}

int vfwprintf(FILE* stream, const WideChar* format, va_list args) {
  // The units go out as bytes, so a stream that glibc's own wide functions have claimed cannot
  // take them.
  if (stream == nullptr || std::fwide(stream, 0) > 0) return -1;
  return __wpformatter(__wFileWrite, stream, format, args);
}

int fwprintf(FILE* stream, const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vfwprintf(stream, format, args);
  va_end(args);
  return result;
}

int vwprintf(const WideChar* format, va_list args) {
  return vfwprintf(stdout, format, args);
}

int wprintf(const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vfwprintf(stdout, format, args);
  va_end(args);
  return result;
}

}  // namespace widetext
