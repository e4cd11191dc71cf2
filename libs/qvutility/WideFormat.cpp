#include "libs/qvutility/WideFormat_p.h"

#include <algorithm>
#include <string>

#include "platform/CFString.h"

namespace widetext {

int vswprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, va_list args) {
  if (buffer == nullptr || capacity == 0 || format == nullptr) return -1;
  buffer[0] = 0;
  CFStringRef pattern = CFStringCreateWithCharacters(kCFAllocatorDefault, format,
                                                     static_cast<CFIndex>(std::char_traits<char16_t>::length(format)));
  if (pattern == nullptr) return -1;
  // "%ls" names a 16-bit string here; the formatter knows 16-bit strings as "%S".
  CFStringRef wideString = CFStringCreateWithCharacters(kCFAllocatorDefault, u"%ls", 3);
  CFStringRef result = nullptr;
  if (CFStringFind(pattern, wideString, kCFCompareCaseInsensitive).location != kCFNotFound) {
    CFMutableStringRef replaced = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, pattern);
    CFStringRef narrow = CFStringCreateWithCharacters(kCFAllocatorDefault, u"%S", 2);
    if (replaced && narrow) {
      CFStringFindAndReplace(replaced, wideString, narrow, CFRangeMake(0, CFStringGetLength(replaced)),
                             kCFCompareCaseInsensitive);
      va_list copy;
      va_copy(copy, args);
      result = CFStringCreateWithFormatAndArguments(kCFAllocatorDefault, nullptr, replaced, copy);
      va_end(copy);
    }
    CFRelease(narrow);
    CFRelease(replaced);
  } else {
    va_list copy;
    va_copy(copy, args);
    result = CFStringCreateWithFormatAndArguments(kCFAllocatorDefault, nullptr, pattern, copy);
    va_end(copy);
  }
  CFRelease(wideString);
  CFRelease(pattern);
  if (result == nullptr) return -1;
  // Never past the capacity, always terminated.
  CFIndex length = CFStringGetLength(result);
  CFIndex stored = std::min<CFIndex>(length, static_cast<CFIndex>(std::min<uint32_t>(capacity - 1, 0x7FFFFFFF)));
  CFStringGetCharacters(result, CFRangeMake(0, stored), buffer);
  buffer[stored] = 0;
  CFRelease(result);
  return stored == length ? static_cast<int>(length) : -1;
}

int swprintf(WideChar* buffer, uint32_t capacity, const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vswprintf(buffer, capacity, format, args);
  va_end(args);
  return result;
}

}  // namespace widetext
