#include "platform/CFString.h"

#include <algorithm>
#include <new>

#include <unicode/uchar.h>

#include "platform/CFObject_p.h"

namespace {

// Mac OS Roman, bytes 0x80-0xFF; the lower half is ASCII.
constexpr UniChar kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

bool DecodeUtf8(const UInt8* bytes, size_t count, WideString& out) {
  for (size_t i = 0; i < count;) {
    uint32_t c = bytes[i];
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    if (extra == 4 || i + extra >= count) return false;
    if (extra > 0) {
      c &= 0x3F >> extra;
      for (size_t k = 1; k <= extra; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) return false;
        c = (c << 6) | (bytes[i + k] & 0x3F);
      }
      static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
      if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    }
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<UniChar>(0xD800 + (c >> 10)));
      out.push_back(static_cast<UniChar>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<UniChar>(c));
    }
  }
  return true;
}

bool EncodeUtf8(WideStringView units, std::string& out) {
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;  // an unpaired surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

UniChar FoldCase(UniChar c) { return static_cast<UniChar>(u_foldCase(c, U_FOLD_CASE_DEFAULT)); }

bool UnitsEqual(WideStringView a, WideStringView b, bool caseInsensitive) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && (!caseInsensitive || FoldCase(a[i]) != FoldCase(b[i]))) return false;
  }
  return true;
}

bool ValidRange(CFStringRef s, CFRange range) {
  return range.location >= 0 && range.length >= 0 && range.location <= s->Length() &&
         range.length <= s->Length() - range.location;
}

}  // namespace

bool __CFString::Replace(CFIndex start, CFIndex count, WideStringView with) {
  CFIndex newLength = Length() - count + static_cast<CFIndex>(with.size());
  if (capacity > 0 && newLength > capacity) return false;
  if (external == nullptr) {
    owned.replace(static_cast<size_t>(start), static_cast<size_t>(count), with);
    return true;
  }
  // In the caller's buffer: move the tail, then write the new units.
  WideString rest(external + start + count, external + externalLength);
  std::copy(with.begin(), with.end(), external + start);
  std::copy(rest.begin(), rest.end(), external + start + with.size());
  externalLength = newLength;
  return true;
}

namespace cfprivate {

CFStringRef MakeString(WideStringView units) {
  auto* s = new (std::nothrow) __CFString;
  if (s == nullptr) return nullptr;
  s->owned.assign(units);
  return s;
}

CFMutableStringRef MakeMutableString(WideStringView units, CFIndex capacity) {
  auto* s = new (std::nothrow) __CFString;
  if (s == nullptr) return nullptr;
  s->owned.assign(units);
  s->capacity = capacity;
  s->isMutable = true;
  return s;
}

bool DecodeBytes(const UInt8* bytes, size_t count, CFStringEncoding encoding, WideString& out) {
  out.clear();
  switch (encoding) {
    case kCFStringEncodingUTF8:
      return DecodeUtf8(bytes, count, out);
    case kCFStringEncodingMacRoman:
      for (size_t i = 0; i < count; ++i) out.push_back(bytes[i] < 0x80 ? bytes[i] : kMacRomanHigh[bytes[i] - 0x80]);
      return true;
    case kCFStringEncodingISOLatin1:
      for (size_t i = 0; i < count; ++i) out.push_back(bytes[i]);
      return true;
    case kCFStringEncodingASCII:
      for (size_t i = 0; i < count; ++i) {
        if (bytes[i] >= 0x80) return false;
        out.push_back(bytes[i]);
      }
      return true;
    case kCFStringEncodingUnicode:
      if (count % 2 != 0) return false;
      for (size_t i = 0; i < count; i += 2) {
        UniChar unit;
        std::copy(bytes + i, bytes + i + 2, reinterpret_cast<UInt8*>(&unit));
        out.push_back(unit);
      }
      return true;
    default:
      return false;
  }
}

bool EncodeUnits(WideStringView units, CFStringEncoding encoding, std::string& out) {
  out.clear();
  switch (encoding) {
    case kCFStringEncodingUTF8:
      return EncodeUtf8(units, out);
    case kCFStringEncodingMacRoman:
      for (UniChar u : units) {
        if (u < 0x80) {
          out.push_back(static_cast<char>(u));
          continue;
        }
        const UniChar* found = std::find(std::begin(kMacRomanHigh), std::end(kMacRomanHigh), u);
        if (found == std::end(kMacRomanHigh)) return false;
        out.push_back(static_cast<char>(0x80 + (found - kMacRomanHigh)));
      }
      return true;
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingASCII:
      for (UniChar u : units) {
        if (u >= (encoding == kCFStringEncodingASCII ? 0x80 : 0x100)) return false;
        out.push_back(static_cast<char>(u));
      }
      return true;
    case kCFStringEncodingUnicode:
      out.assign(reinterpret_cast<const char*>(units.data()), units.size() * 2);
      return true;
    default:
      return false;
  }
}

}  // namespace cfprivate

using cfprivate::MakeString;

CFStringEncoding CFStringGetSystemEncoding() { return kCFStringEncodingMacRoman; }
TextEncoding GetApplicationTextEncoding() { return kCFStringEncodingMacRoman; }

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingUnicode:
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingASCII:
    case kCFStringEncodingUTF8:
      return true;
    default:
      return false;
  }
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (chars == nullptr && numChars > 0)) return nullptr;
  return MakeString(WideStringView(chars ? chars : u"", static_cast<size_t>(numChars)));
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding) {
  if (cStr == nullptr) return nullptr;
  size_t length = std::char_traits<char>::length(cStr);
  if (length > 0x7FFFFFFF) return nullptr;
  return CFStringCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(cStr), static_cast<CFIndex>(length), encoding,
                                 false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation) {
  if (numBytes < 0 || (bytes == nullptr && numBytes > 0)) return nullptr;
  WideString units;
  if (!cfprivate::DecodeBytes(bytes, static_cast<size_t>(numBytes), encoding, units)) return nullptr;
  // An external representation of UTF-16 may start with a byte-order mark, which is not text.
  if (isExternalRepresentation && encoding == kCFStringEncodingUnicode && !units.empty() && units[0] == 0xFEFF) {
    units.erase(0, 1);
  }
  return MakeString(units);
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
  if (theString == nullptr) return nullptr;
  return MakeString(theString->View());
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength) {
  if (maxLength < 0) return nullptr;
  return cfprivate::MakeMutableString(WideStringView(), maxLength);
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex maxLength, CFStringRef theString) {
  if (theString == nullptr || maxLength < 0) return nullptr;
  if (maxLength > 0 && theString->Length() > maxLength) return nullptr;
  return cfprivate::MakeMutableString(theString->View(), maxLength);
}

CFMutableStringRef CFStringCreateMutableWithExternalCharactersNoCopy(CFAllocatorRef, UniChar* chars, CFIndex numChars,
                                                                     CFIndex capacity, CFAllocatorRef) {
  if (numChars < 0 || capacity < 0 || (chars == nullptr && (numChars > 0 || capacity > 0))) return nullptr;
  if (capacity == 0) capacity = numChars;
  if (numChars > capacity) return nullptr;
  auto* s = new (std::nothrow) __CFString;
  if (s == nullptr) return nullptr;
  s->isMutable = true;
  if (chars == nullptr) return s;  // nothing to work on: an empty owned string
  s->external = chars;
  s->externalLength = numChars;
  // The external buffer cannot grow: the capacity is its fixed size.
  s->capacity = capacity;
  return s;
}

CFIndex CFStringGetLength(CFStringRef theString) { return theString ? theString->Length() : 0; }

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
  if (theString == nullptr || idx < 0 || idx >= theString->Length()) return 0;
  return theString->Units()[idx];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
  if (theString == nullptr || buffer == nullptr || !ValidRange(theString, range)) return;
  std::copy_n(theString->Units() + range.location, range.length, buffer);
}

const UniChar* CFStringGetCharactersPtr(CFStringRef theString) { return theString ? theString->Units() : nullptr; }

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  if (theString == nullptr || buffer == nullptr || bufferSize <= 0) return false;
  std::string bytes;
  if (!cfprivate::EncodeUnits(theString->View(), encoding, bytes) || bytes.find('\0') != std::string::npos ||
      bytes.size() >= static_cast<size_t>(bufferSize)) {
    buffer[0] = '\0';
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), buffer);
  buffer[bytes.size()] = '\0';
  return true;
}

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) {
  if (theString == nullptr || appendedString == nullptr || !theString->isMutable) return;
  WideString copy(appendedString->View());  // the string may be appended to itself
  theString->Replace(theString->Length(), 0, copy);
}

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars) {
  if (theString == nullptr || chars == nullptr || numChars <= 0 || !theString->isMutable) return;
  WideString copy(chars, static_cast<size_t>(numChars));
  theString->Replace(theString->Length(), 0, copy);
}

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding) {
  if (theString == nullptr || cStr == nullptr || !theString->isMutable) return;
  WideString units;
  if (cfprivate::DecodeBytes(reinterpret_cast<const UInt8*>(cStr), std::char_traits<char>::length(cStr), encoding,
                             units)) {
    theString->Replace(theString->Length(), 0, units);
  }
}

Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                CFStringCompareFlags searchOptions, CFRange* result) {
  if (theString == nullptr || stringToFind == nullptr || !ValidRange(theString, rangeToSearch)) return false;
  WideStringView hay = theString->View().substr(rangeToSearch.location, rangeToSearch.length);
  WideStringView needle = stringToFind->View();
  if (needle.empty() || needle.size() > hay.size()) return false;
  bool caseless = (searchOptions & kCFCompareCaseInsensitive) != 0;
  bool backwards = (searchOptions & kCFCompareBackwards) != 0;
  bool anchored = (searchOptions & kCFCompareAnchored) != 0;
  size_t last = hay.size() - needle.size();
  for (size_t step = 0; step <= last; ++step) {
    size_t at = backwards ? last - step : step;
    if (UnitsEqual(hay.substr(at, needle.size()), needle, caseless)) {
      if (result) *result = CFRangeMake(rangeToSearch.location + static_cast<CFIndex>(at), stringToFind->Length());
      return true;
    }
    if (anchored) break;
  }
  return false;
}

CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions) {
  CFRange found = CFRangeMake(kCFNotFound, 0);
  CFStringFindWithOptions(theString, stringToFind, CFRangeMake(0, CFStringGetLength(theString)), compareOptions,
                          &found);
  return found;
}

CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind, CFStringRef replacementString,
                               CFRange rangeToSearch, CFStringCompareFlags compareOptions) {
  if (theString == nullptr || stringToFind == nullptr || replacementString == nullptr || !theString->isMutable ||
      !ValidRange(theString, rangeToSearch)) {
    return 0;
  }
  WideString replacement(replacementString->View());
  CFIndex count = 0;
  CFIndex position = rangeToSearch.location;
  CFIndex end = rangeToSearch.location + rangeToSearch.length;
  CFRange found;
  while (position < end &&
         CFStringFindWithOptions(theString, stringToFind, CFRangeMake(position, end - position),
                                 compareOptions & ~kCFCompareBackwards, &found)) {
    if (!theString->Replace(found.location, found.length, replacement)) break;
    ++count;
    CFIndex growth = static_cast<CFIndex>(replacement.size()) - found.length;
    end += growth;
    position = found.location + static_cast<CFIndex>(replacement.size());
  }
  return count;
}

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2, CFStringCompareFlags compareOptions) {
  WideStringView a = theString1 ? theString1->View() : WideStringView();
  WideStringView b = theString2 ? theString2->View() : WideStringView();
  bool caseless = (compareOptions & kCFCompareCaseInsensitive) != 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    UniChar x = caseless ? FoldCase(a[i]) : a[i];
    UniChar y = caseless ? FoldCase(b[i]) : b[i];
    if (x != y) return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  if (a.size() == b.size()) return kCFCompareEqualTo;
  return a.size() < b.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}
