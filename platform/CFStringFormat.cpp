// printf-style formatting of CoreFoundation strings. Numbers go through the C library's narrow
// snprintf, one conversion at a time; text arguments are copied as UTF-16 units.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/CFObject_p.h"

namespace {

enum class Width { kDefault, kChar, kShort, kLong64, kLongDouble };

// Appends the narrow snprintf result of one conversion as ASCII units.
template <typename T>
bool AppendNumber(WideString& out, const std::string& spec, T value) {
  char small[128];
  int needed = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (needed < 0) return false;
  std::string text;
  if (static_cast<size_t>(needed) < sizeof small) {
    text.assign(small, static_cast<size_t>(needed));
  } else {
    text.resize(static_cast<size_t>(needed) + 1);
    std::snprintf(text.data(), text.size(), spec.c_str(), value);
    text.resize(static_cast<size_t>(needed));
  }
  for (unsigned char c : text) out.push_back(c);
  return true;
}

void AppendPadded(WideString& out, WideStringView text, bool leftAlign, int width, int precision) {
  if (precision >= 0 && text.size() > static_cast<size_t>(precision)) text = text.substr(0, precision);
  size_t padding = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
  if (!leftAlign) out.append(padding, u' ');
  out.append(text);
  if (leftAlign) out.append(padding, u' ');
}

// The length of a string argument: up to its terminator, and never past a given precision, so
// that an array without a terminator within the precision is not read beyond it.
template <typename Unit>
size_t BoundedLength(const Unit* text, int precision) {
  size_t limit = precision >= 0 ? static_cast<size_t>(precision) : SIZE_MAX;
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return length;
}

WideString SystemText(const char* bytes, size_t length) {
  WideString units;
  cfprivate::DecodeBytes(reinterpret_cast<const UInt8*>(bytes), length, CFStringGetSystemEncoding(), units);
  return units;
}

bool Format(WideStringView format, va_list args, WideString& out) {
  for (size_t i = 0; i < format.size(); ++i) {
    UniChar c = format[i];
    if (c != u'%') {
      out.push_back(c);
      continue;
    }
    std::string spec = "%";
    bool leftAlign = false;
    auto next = [&]() -> UniChar { return ++i < format.size() ? format[i] : 0; };
    UniChar u = next();
    while (u == u'-' || u == u'+' || u == u' ' || u == u'#' || u == u'0' || u == u'\'') {
      if (u == u'-') leftAlign = true;
      if (u != u'\'') spec.push_back(static_cast<char>(u));
      u = next();
    }
    int width = -1;
    if (u == u'*') {
      width = va_arg(args, int);
      if (width < 0) {
        leftAlign = true;
        spec.push_back('-');
        width = -width;
      }
      u = next();
    } else {
      while (u >= u'0' && u <= u'9') {
        width = (width < 0 ? 0 : width) * 10 + (u - u'0');
        if (width > 1 << 20) return false;
        u = next();
      }
      if (u == u'$') return false;  // positional arguments are not supported
    }
    if (width >= 0) spec += std::to_string(width);
    int precision = -1;
    if (u == u'.') {
      u = next();
      precision = 0;
      if (u == u'*') {
        precision = va_arg(args, int);
        u = next();
      } else {
        while (u >= u'0' && u <= u'9') {
          precision = precision * 10 + (u - u'0');
          if (precision > 1 << 20) return false;
          u = next();
        }
      }
      if (precision >= 0) spec += "." + std::to_string(precision);
    }
    Width size = Width::kDefault;
    bool longFlag = false;
    if (u == u'h') {
      u = next();
      size = Width::kShort;
      if (u == u'h') {
        u = next();
        size = Width::kChar;
      }
    } else if (u == u'l') {
      u = next();
      longFlag = true;  // "l" is 32 bits in the system's conventions
      if (u == u'l') {
        u = next();
        size = Width::kLong64;
      }
    } else if (u == u'q' || u == u'j' || u == u'z' || u == u't') {
      u = next();
      size = Width::kLong64;
    } else if (u == u'L') {
      u = next();
      size = Width::kLongDouble;
    }
    bool ok = true;
    switch (u) {
      case u'%':
        out.push_back(u'%');
        break;
      case u'd':
      case u'i': {
        spec += size == Width::kLong64 ? "lld" : "d";
        long long value = size == Width::kLong64 ? va_arg(args, long long) : va_arg(args, int);
        if (size == Width::kShort) value = static_cast<short>(value);
        if (size == Width::kChar) value = static_cast<signed char>(value);
        ok = size == Width::kLong64 ? AppendNumber(out, spec, value) : AppendNumber(out, spec, static_cast<int>(value));
        break;
      }
      case u'u':
      case u'o':
      case u'x':
      case u'X': {
        char conversion = static_cast<char>(u);
        if (size == Width::kLong64) {
          spec += "ll";
          spec.push_back(conversion);
          ok = AppendNumber(out, spec, va_arg(args, unsigned long long));
        } else {
          unsigned value = va_arg(args, unsigned);
          if (size == Width::kShort) value = static_cast<unsigned short>(value);
          if (size == Width::kChar) value = static_cast<unsigned char>(value);
          spec.push_back(conversion);
          ok = AppendNumber(out, spec, value);
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (size == Width::kLongDouble) {
          spec += "L";
          spec.push_back(static_cast<char>(u));
          ok = AppendNumber(out, spec, va_arg(args, long double));
        } else {
          spec.push_back(static_cast<char>(u));
          ok = AppendNumber(out, spec, va_arg(args, double));
        }
        break;
      case u'p':
        ok = AppendNumber(out, "%p", va_arg(args, void*));
        break;
      case u'c': {
        int value = va_arg(args, int);
        if (longFlag) {
          UniChar unit = static_cast<UniChar>(value);  // a 16-bit character, as "%C"
          AppendPadded(out, WideStringView(&unit, 1), leftAlign, width, -1);
        } else {
          char byte = static_cast<char>(value);
          AppendPadded(out, SystemText(&byte, 1), leftAlign, width, -1);
        }
        break;
      }
      case u'C': {
        UniChar unit = static_cast<UniChar>(va_arg(args, int));
        AppendPadded(out, WideStringView(&unit, 1), leftAlign, width, -1);
        break;
      }
      case u's':
        if (!longFlag) {
          const char* text = va_arg(args, const char*);
          if (text == nullptr) text = "(null)";
          AppendPadded(out, SystemText(text, BoundedLength(text, precision)), leftAlign, width, precision);
          break;
        }
        [[fallthrough]];  // "%ls" is a UTF-16 string, as "%S"
      case u'S': {
        const UniChar* text = va_arg(args, const UniChar*);
        if (text == nullptr) text = u"(null)";
        AppendPadded(out, WideStringView(text, BoundedLength(text, precision)), leftAlign, width, precision);
        break;
      }
      case u'@': {
        CFStringRef text = va_arg(args, CFStringRef);
        AppendPadded(out, text ? text->View() : WideStringView(u"(null)"), leftAlign, width, precision);
        break;
      }
      default:  // "%n", an unknown conversion or a format cut inside a conversion
        return false;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFTypeRef, CFStringRef format, va_list arguments) {
  if (format == nullptr) return nullptr;
  WideString out;
  va_list args;
  va_copy(args, arguments);
  bool ok = Format(format->View(), args, out);
  va_end(args);
  return ok ? cfprivate::MakeString(out) : nullptr;
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFTypeRef formatOptions, CFStringRef format, ...) {
  va_list args;
  va_start(args, format);
  CFStringRef result = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, args);
  va_end(args);
  return result;
}
