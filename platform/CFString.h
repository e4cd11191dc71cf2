#pragma once
// CoreFoundation strings: immutable or mutable sequences of UTF-16 units. A mutable string made
// over external characters edits the caller's buffer in place and never grows past its capacity.

#include <cstdarg>

#include "platform/CFBase.h"

// Visible by default, so that templates over string references (the holders of the file utility
// library) can be exported from libraries built with hidden visibility.
struct EMBERPLATFORM_API __CFString;
using CFStringRef = const __CFString*;
using CFMutableStringRef = __CFString*;

using CFStringEncoding = UInt32;
enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingUnicode = 0x0100,  // UTF-16 in host byte order
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingInvalidId = 0xFFFFFFFFu,
};

using CFStringCompareFlags = CFOptionFlags;
enum : CFStringCompareFlags {
  kCFCompareCaseInsensitive = 1,
  kCFCompareBackwards = 4,
  kCFCompareAnchored = 8,
};

// The 8-bit encoding of the system: that of the system font's script (platform/ScriptManager.h,
// which also holds the application's encoding). Besides Unicode, UTF-8, ASCII and ISO Latin 1,
// the byte conversions understand the Mac script encodings the Text Encoding Converter carries.
EMBERPLATFORM_API CFStringEncoding CFStringGetSystemEncoding();
// Whether the encoding is one that the byte conversions below understand.
EMBERPLATFORM_API Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding);

EMBERPLATFORM_API CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars);
// Null when the bytes are not valid in the encoding.
EMBERPLATFORM_API CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding);
EMBERPLATFORM_API CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                                      CFStringEncoding encoding, Boolean isExternalRepresentation);
EMBERPLATFORM_API CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);
// maxLength 0 means unlimited; otherwise edits that would pass it are refused.
EMBERPLATFORM_API CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
EMBERPLATFORM_API CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength, CFStringRef theString);
// The string works on chars (numChars meaningful units, room for capacity units); capacity 0 means
// numChars. With kCFAllocatorNull as externalCharactersAllocator the buffer is never freed or moved,
// and edits past the capacity are refused.
EMBERPLATFORM_API CFMutableStringRef CFStringCreateMutableWithExternalCharactersNoCopy(
    CFAllocatorRef alloc, UniChar* chars, CFIndex numChars, CFIndex capacity, CFAllocatorRef externalCharactersAllocator);

EMBERPLATFORM_API CFIndex CFStringGetLength(CFStringRef theString);
EMBERPLATFORM_API UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
EMBERPLATFORM_API void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);
EMBERPLATFORM_API const UniChar* CFStringGetCharactersPtr(CFStringRef theString);
// Writes the string and a terminating 0 into a buffer of bufferSize bytes; false (buffer left with
// an empty string when it has room for one) when it does not fit or cannot be converted.
EMBERPLATFORM_API Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

EMBERPLATFORM_API void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString);
EMBERPLATFORM_API void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars);
EMBERPLATFORM_API void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding);

EMBERPLATFORM_API Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                                  CFStringCompareFlags searchOptions, CFRange* result);
EMBERPLATFORM_API CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions);
// Replaces every occurrence inside the range; returns the number of replacements.
EMBERPLATFORM_API CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind,
                                                 CFStringRef replacementString, CFRange rangeToSearch,
                                                 CFStringCompareFlags compareOptions);
EMBERPLATFORM_API CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                                     CFStringCompareFlags compareOptions);

// printf-style formatting with the system's conventions: "l" is 32 bits ("ll", "q", "z", "j" and "t"
// are 64), "%S" and "%ls" take a NUL-terminated UTF-16 string, "%s" a C string in the system
// encoding, "%C" one UTF-16 unit, "%@" a CFString. "%n" and positional arguments are refused: the
// result is then null.
EMBERPLATFORM_API CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFTypeRef formatOptions, CFStringRef format, ...);
EMBERPLATFORM_API CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef alloc, CFTypeRef formatOptions,
                                                                   CFStringRef format, va_list arguments);
