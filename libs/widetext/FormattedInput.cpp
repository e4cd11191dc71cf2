// Formatted input: the scanf-style engine and its string and stream entry points.

#include <algorithm>
#include <cstring>

#include "libs/widetext/ArgumentList_p.h"
#include "libs/widetext/CharClass_p.h"
#include "libs/widetext/FormatEngines_p.h"
#include "libs/widetext/SystemText_p.h"
#include "libs/widetext/widetext_engine.h"

namespace widetext {
namespace {

constexpr int32_t kUnlimitedWidth = INT32_MAX;

enum : uint8_t {
  kSizeNone = 0,
  kSizeChar = 1,        // hh
  kSizeShort = 2,       // h
  kSizeLong = 3,        // l: 32 bits
  kSizeLongLong = 4,    // ll
  kSizeDouble = 5,      // l on a floating conversion
  kSizeLongDouble = 6,  // ll on a floating conversion, or L
  kSizeWide = 7,        // l on c, s and [
};

// A set of 16-bit characters, one bit each.
class ScanSet {
 public:
  void Clear() { std::memset(bits_, 0, sizeof(bits_)); }
  void Add(WideChar c) { bits_[c >> 3] |= uint8_t(1u << (c & 7)); }
  void AddRange(WideChar from, WideChar to) {
    for (uint32_t c = from; c <= to; ++c) Add(static_cast<WideChar>(c));
  }
  void Complement() {
    for (uint8_t& byte : bits_) byte = static_cast<uint8_t>(~byte);
  }
  bool Contains(int c) const { return c >= 0 && c <= 0xFFFF && (bits_[c >> 3] >> (c & 7)) & 1; }

 private:
  uint8_t bits_[65536 / 8];
};

// One '%' directive as parsed.
struct scan_directive {
  bool suppress;
  bool width_given;
  uint8_t size;
  WideChar conversion;
  int32_t width;
};

// The scan set of a '[' directive; `p` is after the '['. False when the format ends before the
// closing ']'.
bool ParseScanSet(const WideChar*& p, ScanSet& set) {
  set.Clear();
  bool complement = false;
  if (*p == u'^') {
    complement = true;
    ++p;
  }
  // A ']' first is a member; a '-' between two characters (the second neither 0 nor ']')
  // stands for the range, and a '-' first or last for itself.
  for (bool first = true; *p != 0 && (first || *p != u']'); first = false) {
    const WideChar c = *p++;
    if (*p == u'-' && p[1] != 0 && p[1] != u']') {
      const WideChar end = p[1];
      if (end < c) {
        set.Add(c);
      } else {
        set.AddRange(c, end);
      }
      p += 2;
    } else {
      set.Add(c);
    }
  }
  if (*p != u']') return false;
  ++p;
  if (complement) set.Complement();
  return true;
}

// Parses the directive after its '%'; false for an invalid one.
bool ParseDirective(const WideChar*& p, scan_directive& d, ScanSet& set) {
  d = scan_directive{false, false, kSizeNone, 0, kUnlimitedWidth};
  if (*p == u'%') {
    d.conversion = u'%';
    ++p;
    return true;
  }
  if (*p == u'*') {
    d.suppress = true;
    ++p;
  }
  if (IsDigit(*p)) {
    int64_t width = 0;
    for (; IsDigit(*p); ++p) width = std::min<int64_t>(width * 10 + (*p - u'0'), kUnlimitedWidth);
    if (width == 0) return false;
    d.width_given = true;
    d.width = static_cast<int32_t>(width);
  }
  if (*p == u'h') {
    d.size = p[1] == u'h' ? kSizeChar : kSizeShort;
    p += d.size == kSizeChar ? 2 : 1;
  } else if (*p == u'l') {
    d.size = p[1] == u'l' ? kSizeLongLong : kSizeLong;
    p += d.size == kSizeLongLong ? 2 : 1;
  } else if (*p == u'L') {
    d.size = kSizeLongDouble;
    ++p;
  }
  d.conversion = *p;
  if (*p == 0) return false;
  ++p;
  switch (d.conversion) {
    case u'e':
    case u'f':
    case u'g':
    case u'E':
    case u'G':
    case u'a':
      if (d.size == kSizeShort || d.size == kSizeChar) return false;
      if (d.size == kSizeLong) d.size = kSizeDouble;
      if (d.size == kSizeLongLong) d.size = kSizeLongDouble;
      return true;
    case u'd':
    case u'i':
    case u'o':
    case u'u':
    case u'x':
    case u'X':
      return d.size != kSizeLongDouble;
    case u'c':
    case u's':
    case u'[':
      if (d.size == kSizeLong) {
        d.size = kSizeWide;
      } else if (d.size != kSizeNone) {
        return false;
      }
      if (d.conversion == u'[') return ParseScanSet(p, set);
      if (d.conversion == u's') {
        // Everything but the characters 9-13 and 32.
        set.Clear();
        set.AddRange(u'\t', u'\r');
        set.Add(u' ');
        set.Complement();
      }
      return true;
    case u'n':
      return true;
    case u'p':
      // A pointer is read whole: 64 bits of hexadecimal.
      d.conversion = u'x';
      d.size = kSizeLongLong;
      return true;
    default:
      return false;
  }
}

// The source with the engine's view of it.
class Input {
 public:
  Input(SourceProc source, void* state) : source_(source), state_(state) {}
  int Read() { return source_(state_, 0, kSourceRead); }
  void StepBack(int c) { source_(state_, c, kSourceStepBack); }
  bool AtEnd() { return source_(state_, 0, kSourceTestEnd) != 0; }
  SourceProc source() const { return source_; }
  void* state() const { return state_; }

 private:
  SourceProc source_;
  void* state_;
};

// Reads white space; returns how many characters it took.
int64_t SkipWhiteSpace(Input& in) {
  int64_t skipped = 0;
  int c;
  while (IsSpace(c = in.Read())) ++skipped;
  in.StepBack(c);
  return skipped;
}

void StoreInteger(void* target, uint8_t size, uint64_t value) {
  switch (size) {
    case kSizeChar:
      *static_cast<uint8_t*>(target) = static_cast<uint8_t>(value);
      break;
    case kSizeShort:
      *static_cast<uint16_t*>(target) = static_cast<uint16_t>(value);
      break;
    case kSizeLongLong:
    case kSizeLongDouble:
      *static_cast<uint64_t*>(target) = value;
      break;
    default:
      *static_cast<uint32_t*>(target) = static_cast<uint32_t>(value);
      break;
  }
}

// Stores one character read by 'c', 's' or '[' at index i; false when it has no 8-bit byte.
bool StoreCharacter(void* target, uint8_t size, int64_t i, int c) {
  if (target == nullptr) return true;
  if (size == kSizeWide) {
    static_cast<WideChar*>(target)[i] = static_cast<WideChar>(c);
    return true;
  }
  const int byte = SystemUnitToByte(static_cast<WideChar>(c));
  if (byte < 0) return false;
  static_cast<char*>(target)[i] = static_cast<char>(byte);
  return true;
}

// The outcome of one conversion: the characters it consumed (0 ends the scan), and whether it
// stored a value.
struct Converted {
  int64_t consumed;
  bool stored;
};

Converted ConvertInteger(Input& in, const scan_directive& d, void* target) {
  int base = 10;
  switch (d.conversion) {
    case u'i': base = 0; break;
    case u'o': base = 8; break;
    case u'x':
    case u'X': base = 16; break;
    default: break;
  }
  int consumed = 0;
  int negative = 0;
  int overflow = 0;  // not reported by the scan: the value wraps
  uint64_t value;
  if (d.size == kSizeLongLong) {
    value = __wcstoull(base, d.width, in.source(), in.state(), &consumed, &negative, &overflow);
  } else {
    value = __wcstoul(base, d.width, in.source(), in.state(), &consumed, &negative, &overflow);
  }
  if (consumed == 0) return {0, false};
  if (negative) value = uint64_t(0) - value;
  if (target != nullptr) StoreInteger(target, d.size, value);
  return {consumed, target != nullptr};
}

Converted ConvertFloating(Input& in, const scan_directive& d, void* target) {
  int consumed = 0;
  int range_error = 0;
  const long double value = __wcstold(d.width, in.source(), in.state(), &consumed, &range_error);
  if (consumed == 0) return {0, false};
  if (target != nullptr) {
    if (d.size == kSizeDouble) {
      *static_cast<double*>(target) = static_cast<double>(value);
    } else if (d.size == kSizeLongDouble) {
      *static_cast<long double*>(target) = value;
    } else {
      *static_cast<float*>(target) = static_cast<float>(value);
    }
  }
  return {consumed, target != nullptr};
}

// 'c': exactly the width in characters, fewer at the end of the source; no terminator.
Converted ConvertCharacters(Input& in, const scan_directive& d, void* target) {
  const int64_t count = d.width_given ? d.width : 1;
  int64_t read = 0;
  while (read < count) {
    const int c = in.Read();
    if (c == -1 || c == 0) {
      in.StepBack(c);
      break;
    }
    if (!StoreCharacter(target, d.size, read, c)) {
      in.StepBack(c);
      return {0, false};
    }
    ++read;
  }
  return {read, read > 0 && target != nullptr};
}

// '[' (and 's' after its white space): the longest run of members within the width, then a
// terminator.
Converted ConvertRun(Input& in, const scan_directive& d, const ScanSet& set, void* target) {
  int64_t read = 0;
  int c = -1;
  bool width_ran_out = false;
  for (;;) {
    if (read >= d.width) {
      width_ran_out = true;
      break;
    }
    c = in.Read();
    if (c == -1 || c == 0 || !set.Contains(c)) break;
    if (!StoreCharacter(target, d.size, read, c)) {
      in.StepBack(c);
      return {0, false};
    }
    ++read;
  }
  if (!width_ran_out) in.StepBack(c);
  if (read == 0) return {0, false};
  if (target != nullptr) {
    if (d.size == kSizeWide) {
      static_cast<WideChar*>(target)[read] = 0;
    } else {
      static_cast<char*>(target)[read] = 0;
    }
  }
  return {read, target != nullptr};
}

}  // namespace

int __wsformatter(SourceProc source, void* state, const WideChar* format, va_list args) {
  if (format == nullptr) return -1;
  ArgumentList arguments(args);
  Input in(source, state);
  ScanSet set;
  int64_t consumed = 0;
  int assigned = 0;
  int conversions = 0;

  const WideChar* p = format;
  while (*p != 0) {
    if (IsSpace(*p)) {
      while (IsSpace(*p)) ++p;
      consumed += SkipWhiteSpace(in);
      continue;
    }
    if (*p != u'%') {
      const int c = in.Read();
      if (c != *p) {
        in.StepBack(c);
        break;
      }
      ++consumed;
      ++p;
      continue;
    }

    ++p;
    scan_directive d;
    if (!ParseDirective(p, d, set)) break;
    if (d.conversion != u'n' && in.AtEnd()) break;
    // A null pointer argument is taken like a suppressed directive: nothing is stored.
    void* target = nullptr;
    if (!d.suppress && d.conversion != u'%') target = arguments.Next<void*>();

    Converted result{0, false};
    switch (d.conversion) {
      case u'%': {
        const int64_t skipped = SkipWhiteSpace(in);
        const int c = in.Read();
        if (c != u'%') {
          in.StepBack(c);
          result = {0, false};
        } else {
          consumed += skipped + 1;
          continue;  // a literal, not a conversion
        }
        break;
      }
      case u'n':
        if (target != nullptr) StoreInteger(target, d.size, static_cast<uint64_t>(consumed));
        continue;
      case u'd':
      case u'i':
      case u'o':
      case u'u':
      case u'x':
      case u'X':
        result = ConvertInteger(in, d, target);
        break;
      case u'c':
        result = ConvertCharacters(in, d, target);
        break;
      case u's':
        consumed += SkipWhiteSpace(in);
        result = ConvertRun(in, d, set, target);
        break;
      case u'[':
        result = ConvertRun(in, d, set, target);
        break;
      default:  // floating conversions
        result = ConvertFloating(in, d, target);
        break;
    }
    if (result.consumed == 0) break;
    consumed += result.consumed;
    if (result.stored) ++assigned;
    ++conversions;
  }
  if (in.AtEnd() && conversions == 0) return -1;
  return assigned;
}

int vswscanf(const WideChar* text, const WideChar* format, va_list args) {
  if (text == nullptr || text[0] == 0) return -1;
  string_source source{text, 0};
  return __wsformatter(__wStringRead, &source, format, args);
}

int swscanf(const WideChar* text, const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vswscanf(text, format, args);
  va_end(args);
  return result;
}

int vfwscanf(FILE* stream, const WideChar* format, va_list args) {
  // Units are read as bytes; a stream that glibc's wide functions have claimed has none to give.
  if (stream == nullptr || std::fwide(stream, 0) > 0) return -1;
  file_source source{stream, -1};
  const int result = __wsformatter(__wFileRead, &source, format, args);
  __wFileReadEnd(&source);
  return result;
}

int fwscanf(FILE* stream, const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vfwscanf(stream, format, args);
  va_end(args);
  return result;
}

int vwscanf(const WideChar* format, va_list args) {
  return vfwscanf(stdin, format, args);
}

int wscanf(const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vfwscanf(stdin, format, args);
  va_end(args);
  return result;
}

}  // namespace widetext
