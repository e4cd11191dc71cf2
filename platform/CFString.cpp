#include "platform/CFString.h"

#include <algorithm>
#include <new>

#include <unicode/uchar.h>

#include "platform/CFObject_p.h"
#include "platform/ScriptManager.h"
#include "platform/UnicodeText_p.h"

namespace {

using unicodetext::CodePointRead;

bool DecodeUtf8(const UInt8* bytes, size_t count, WideString& out) {
  for (size_t i = 0; i < count;) {
    char32_t c = 0;
    size_t length = 0;
    if (unicodetext::ReadUtf8(bytes + i, count - i, &c, &length) != CodePointRead::kOk) return false;
    unicodetext::AppendUtf16(c, out);
    i += length;
  }
  return true;
}

bool EncodeUtf8(WideStringView units, std::string& out) {
  for (size_t i = 0; i < units.size();) {
    char32_t c = 0;
    size_t length = 0;
    // An unpaired surrogate has no UTF-8 form.
    if (unicodetext::ReadUtf16(units.data() + i, units.size() - i, &c, &length) != CodePointRead::kOk)
      return false;
    UInt8 encoded[4];
    out.append(reinterpret_cast<const char*>(encoded), unicodetext::WriteUtf8(c, encoded));
    i += length;
  }
  return true;
}

// The single-byte Mac script encodings share their numbers with the Text Encoding Converter's
// bases: Mac Roman 0, Greek 6, Cyrillic 7, Central European Roman 29, Turkish 35.
const unicodetext::ByteTable* MacScriptTable(CFStringEncoding encoding) {
  return encoding < 0x100 ? unicodetext::ScriptByteTable(encoding) : nullptr;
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
  // An owned string's capacity 0 means unlimited; a caller's buffer never grows, so there it is
  // the buffer's size even when that is 0.
  if ((capacity > 0 || external != nullptr) && newLength > capacity) return false;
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
      break;
  }
  const unicodetext::ByteTable* table = MacScriptTable(encoding);
  if (table == nullptr) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!table->mapped[bytes[i]]) return false;
    out.push_back(table->toUnicode[bytes[i]]);
  }
  return true;
}

bool EncodeUnits(WideStringView units, CFStringEncoding encoding, std::string& out) {
  out.clear();
  switch (encoding) {
    case kCFStringEncodingUTF8:
      return EncodeUtf8(units, out);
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
      break;
  }
  const unicodetext::ByteTable* table = MacScriptTable(encoding);
  if (table == nullptr) return false;
  for (UniChar u : units) {
    auto found = table->fromUnicode.find(u);
    if (found == table->fromUnicode.end()) return false;
    out.push_back(static_cast<char>(found->second));
  }
  return true;
}

}  // namespace cfprivate

using cfprivate::MakeString;

// The system encoding is the encoding of the system font's script (Script Manager).
CFStringEncoding CFStringGetSystemEncoding() {
  return static_cast<CFStringEncoding>(FontToScript(GetSysFont()));
}

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingUnicode:
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingASCII:
    case kCFStringEncodingUTF8:
      return true;
    default:
      return MacScriptTable(encoding) != nullptr;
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
