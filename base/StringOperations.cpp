#include "base/StringOperations.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CKpStringFactory.h"
#include "base/EVekErr.h"
#include "base/text/CharClasses.h"
#include "platform/TextUtils.h"

namespace {

constexpr WideChar kCarriageReturn = 13;
constexpr WideChar kEllipsis = 0x2026;
constexpr WideChar kSpace = 32;
// The narrow formatting buffer of AppendFormat, terminator included.
constexpr size_t kAppendFormatBytes = 1023;

int32_t CheckedLength(size_t length) {
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) ThrowOutOfMemory();
  return static_cast<int32_t>(length);
}

P<CKpString> MakeCounted(WideStringView text) {
  return CKpStringFactory::Get().MakeCountedString(text.data(), CheckedLength(text.size()), 0);
}

// The first `unit` at or after `from`, four units at a time; npos when there is none.
size_t FindUnit(WideStringView text, WideChar unit, size_t from) {
  constexpr uint64_t kOnes = 0x0001000100010001;
  constexpr uint64_t kHighs = 0x8000800080008000;
  const uint64_t pattern = kOnes * unit;
  size_t i = from;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    w ^= pattern;  // a matching unit is now 0
    if ((w - kOnes) & ~w & kHighs) break;
  }
  for (; i < text.size(); ++i)
    if (text[i] == unit) return i;
  return WideStringView::npos;
}

// The first occurrence of a non-empty `find` at or after `from`; npos when there is none.
size_t FindText(WideStringView text, WideStringView find, size_t from) {
  const size_t last = text.size() >= find.size() ? text.size() - find.size() : 0;
  if (text.size() < find.size()) return WideStringView::npos;
  for (size_t at = from; at <= last; ++at) {
    at = FindUnit(text.substr(0, last + 1), find[0], at);
    if (at == WideStringView::npos) return at;
    if (text.compare(at, find.size(), find) == 0) return at;
  }
  return WideStringView::npos;
}

P<CKpString> Self(const CKpString* string) { return P<CKpString>(const_cast<CKpString*>(string)); }

WideStringView ViewOf(const CKpString* string) {
  return string ? string->View() : WideStringView();
}

template <typename Map>
P<CKpString> MapUnits(const CKpString* string, Map map) {
  if (string->GetLength() == 0) return Self(string);
  WideString text(string->View());
  for (size_t i = 0; i < text.size(); ++i) text[i] = map(text[i], i == 0 || text[i - 1] == kSpace);
  return MakeCounted(text);
}

template <typename Keep>
P<CKpString> Filter(const CKpString* string, Keep keep) {
  WideString text;
  for (WideChar unit : string->View())
    if (keep(unit)) text.push_back(unit);
  return MakeCounted(text);
}

int HexValue(WideChar unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  return -1;
}

void AppendUrlEscaped(WideString& out, WideChar unit) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  if (!NeedsUrlEscape(unit)) {
    out.push_back(unit);
    return;
  }
  out.push_back(u'%');
  out.push_back(kHex[(unit >> 4) & 0xF]);
  out.push_back(kHex[unit & 0xF]);
}

bool EqualsIgnoringCase(WideStringView a, WideStringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UnicharToLower(a[i]) != UnicharToLower(b[i])) return false;
  return true;
}

// The low bytes of the units, lowered by the system script's rules.
std::string LoweredLowBytes(WideStringView units) {
  std::string bytes(units.size(), '\0');
  for (size_t i = 0; i < units.size(); ++i) bytes[i] = static_cast<char>(units[i] & 0xFF);
  constexpr size_t kChunk = std::numeric_limits<SInt16>::max();
  for (size_t done = 0; done < bytes.size(); done += kChunk)
    LowercaseText(bytes.data() + done, static_cast<SInt16>(std::min(kChunk, bytes.size() - done)),
                  smSystemScript);
  return bytes;
}

}  // namespace

// Members of CKpString.

P<CKpString> CKpString::Substring(int32_t start, int32_t count) const {
  if (start < 0 || count < 0) throw EBadParam();
  if (start >= length) return GetEmptyString();
  if (start == 0 && count >= length) return Self(this);
  return MakeCounted(View().substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

P<CKpString> CKpString::Prefix(WideChar unit, bool includeUnit) const {
  if (length == 0) return GetEmptyString();
  size_t at = View().find(unit);
  if (at == WideStringView::npos) return Self(this);
  return MakeCounted(View().substr(0, includeUnit ? at + 1 : at));
}

P<CKpString> CKpString::Suffix(WideChar unit) const {
  size_t at = View().rfind(unit);
  if (at == WideStringView::npos) return Self(this);
  return MakeCounted(View().substr(at));
}

P<CKpString> CKpString::Append(const WideChar* units, int32_t count) const {
  if (!units || count <= 0) return Self(this);
  return CKpStringFactory::Get().MakeJoined(text, length, units, count, nullptr, 0);
}

P<CKpString> CKpString::Concat(const CKpString* other) const {
  if (!other || other->length == 0) return Self(this);
  return CKpStringFactory::Get().MakeJoined(text, length, other->text, other->length, nullptr, 0);
}

P<CKpString> CKpString::Splice(int32_t start, int32_t count, const WideChar* replacement,
                               int32_t replacementCount) const {
  // In 64 bits so that start + count cannot overflow; each end is cut to the text.
  const int64_t from = std::clamp<int64_t>(start, 0, length);
  const int64_t to = std::clamp<int64_t>(int64_t{start} + count, from, length);
  if (!replacement || replacementCount < 0) replacementCount = 0;
  return CKpStringFactory::Get().MakeJoined(text, static_cast<int32_t>(from), replacement,
                                            replacementCount, text + to,
                                            length - static_cast<int32_t>(to));
}

P<CKpString> CKpString::Splice(int32_t start, int32_t count, const CKpString* replacement) const {
  return replacement ? Splice(start, count, replacement->text, replacement->length)
                     : Splice(start, count, nullptr, 0);
}

int32_t CKpString::IndexOf(WideChar unit, int32_t start) const {
  if (start < 0 || start > length) start = 0;
  for (int32_t i = start; i < length; ++i)
    if (text[i] == unit) return i;
  return -1;
}

int32_t CKpString::LastIndexOf(WideChar unit, int32_t start) const {
  if (start < 0 || start >= length) start = length - 1;
  for (int32_t i = start; i >= 0; --i)
    if (text[i] == unit) return i;
  return -1;
}

int32_t CKpString::IndexOfString(const CKpString* other) const {
  if (!other) return -1;
  size_t at = View().find(other->View());
  return at == WideStringView::npos ? -1 : static_cast<int32_t>(at);
}

bool CKpString::Contains(const CKpString* other) const { return IndexOfString(other) >= 0; }

P<CKpString> CKpString::ReplaceParam(WideChar unit, const CKpString* replacement) const {
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] != u'^') continue;
    if (i + 1 >= length) break;
    if (text[i + 1] == unit) return Splice(i, 2, replacement);
    ++i;  // a caret and the unit after it are skipped together
  }
  return Self(this);
}

// Searching from the beginning of the result after every replacement, as the operation is
// defined, never ends when the find text is empty or the replacement contains it, and costs a
// pass over the whole text per replacement. An empty find text replaces nothing. Otherwise the
// result is built in one pass: `head` is the finished part of the result, in which no occurrence
// ends, and `rest` the units still to be read (reversed, so the next one is at the back). A
// replaced occurrence is taken off the head and its replacement put back in front of the rest,
// so that an occurrence it forms with what precedes or follows it is found in the same order as
// by the restarted search, and with the same result. A replacement that contains the find text
// is moved onto the head whole instead, and no occurrence may begin inside it: the search goes
// on after the inserted text.
P<CKpString> CKpString::ReplaceAll(const CKpString* find, const CKpString* replacement) const {
  if (!find || find->length == 0) return Self(this);
  const WideStringView findText = find->View();
  const WideStringView with = ViewOf(replacement);
  const WideStringView source = View();
  size_t found = FindText(source, findText, 0);
  if (found == WideStringView::npos) return Self(this);
  const size_t findLength = findText.size();

  // When the replacement is not empty and none of its units is in the find text, no occurrence
  // can hold part of a replacement or join the text on both sides of one: the restarted search
  // then finds just the occurrences one pass from the left finds.
  constexpr size_t kDisjointCheckLimit = 4096;
  const bool onePass =
      !with.empty() && with.size() * findLength <= kDisjointCheckLimit &&
      std::none_of(with.begin(), with.end(),
                   [&](WideChar unit) { return findText.find(unit) != WideStringView::npos; });
  // A short result is built on the stack: at most one replacement per find length of source.
  constexpr size_t kShortUnits = 256;
  if (onePass && source.size() <= kShortUnits &&
      source.size() + source.size() / findLength * with.size() <= kShortUnits) {
    WideChar out[kShortUnits];
    size_t used = 0;
    size_t at = 0;
    for (; found != WideStringView::npos; found = FindText(source, findText, at)) {
      std::copy(source.begin() + static_cast<std::ptrdiff_t>(at),
                source.begin() + static_cast<std::ptrdiff_t>(found), out + used);
      used += found - at;
      std::copy(with.begin(), with.end(), out + used);
      used += with.size();
      at = found + findLength;
    }
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(at), source.end(), out + used);
    used += source.size() - at;
    return MakeCounted(WideStringView(out, used));
  }

  // A result of moderate length is built in a buffer on the stack, a longer one on the heap.
  alignas(std::max_align_t) unsigned char scratch[512];
  std::pmr::monotonic_buffer_resource arena(scratch, sizeof scratch);
  if (onePass) {
    std::pmr::u16string out(&arena);
    try {
      WithOutOfMem([&] {
        out.reserve(source.size());
        size_t at = 0;
        for (; found != WideStringView::npos; found = FindText(source, findText, at)) {
          out.append(source.substr(at, found - at));
          out.append(with);
          at = found + findLength;
          CheckedLength(out.size() + (source.size() - at));
        }
        out.append(source.substr(at));
      });
    } catch (const std::length_error&) {
      ThrowOutOfMemory();
    }
    return MakeCounted(out);
  }

  const bool selfRenewing = with.find(findText) != WideStringView::npos;
  std::pmr::u16string head(&arena);
  // The replacements still to be read, innermost last: each is the position reached in `with`.
  // The source units still to be read, source[next...], come after them.
  std::pmr::vector<size_t> rest(&arena);
  size_t next = 0;
  size_t firstStart = 0;  // an occurrence must begin here or later
  // Units to take one at a time after each break in what the head ends with: an occurrence that
  // begins before the break ends within findLength - 1 units of it. Past them, no occurrence
  // ends inside a replacement (it holds none), and one inside the source is found by a search
  // from where the careful units began.
  size_t careful = 0;
  size_t carefulFrom = 0;
  // Whether the head ends with the beginning of the find text: only then can an occurrence
  // begin in it and end later.
  auto headMayContinue = [&] {
    const size_t room = head.size() - std::min(head.size(), firstStart);
    const size_t k0 = std::min(findLength - 1, room);
    for (size_t k = k0; k > 0; --k)
      if (head[head.size() - k] == findText[0] &&
          WideStringView(head).substr(head.size() - k) == findText.substr(0, k))
        return true;
    return false;
  };
  auto breakHere = [&] {
    careful = headMayContinue() ? findLength - 1 : 0;
    carefulFrom = next;
  };
  // Puts the unit on the head and replaces an occurrence that ends there.
  auto take = [&](WideChar unit) {
    head.push_back(unit);
    if (head.size() < firstStart + findLength || head.back() != findText.back() ||
        WideStringView(head).substr(head.size() - findLength) != findText)
      return;
    head.resize(head.size() - findLength);
    if (selfRenewing) {
      head.append(with);
      firstStart = head.size();
    } else {
      rest.push_back(0);
    }
    CheckedLength(head.size() + rest.size() * with.size() + (source.size() - next));
    breakHere();
  };
  try {
    WithOutOfMem([&] {
    head.reserve(source.size());
    while (!rest.empty() || next < source.size()) {
      if (!rest.empty()) {
        size_t& at = rest.back();
        if (at >= with.size()) {
          rest.pop_back();
          breakHere();
        } else if (careful > 0) {
          --careful;
          take(with[at++]);
        } else {
          head.append(with.substr(at));
          at = with.size();
        }
        continue;
      }
      if (careful > 0) {
        --careful;
        take(source[next++]);
        continue;
      }
      // The first search was made before the loop.
      if (found != WideStringView::npos && found < carefulFrom)
        found = FindText(source, findText, carefulFrom);
      if (found == WideStringView::npos) {
        head.append(source.substr(next));
        next = source.size();
        break;
      }
      if (!selfRenewing && found >= next) {
        // The usual case taken whole: the units before the occurrence, then the replacement
        // when neither its beginning nor its end can continue into an occurrence; else the
        // replacement is read unit by unit like any other.
        head.append(source.substr(next, found - next));
        next = found + findLength;
        if (headMayContinue()) {
          rest.push_back(0);
          careful = findLength - 1;
        } else {
          head.append(with);
          careful = headMayContinue() ? findLength - 1 : 0;
        }
        carefulFrom = next;
        CheckedLength(head.size() + rest.size() * with.size() + (source.size() - next));
        continue;
      }
      // Everything before the occurrence's last unit goes over whole; the last unit is taken
      // as usual, which replaces the occurrence. (An occurrence that ended earlier would have
      // been replaced by the careful units already.)
      const size_t last = std::max(found + findLength - 1, next);
      head.append(source.substr(next, last - next));
      next = last;
      take(source[next++]);
    }
    });
  } catch (const std::length_error&) {
    // Longer than a string can hold: as much out of memory as a failed allocation.
    ThrowOutOfMemory();
  }
  return MakeCounted(head);
}

P<CKpString> CKpString::ExpandChar(WideChar unit, const CKpString* replacement) const {
  const WideStringView with = ViewOf(replacement);
  const WideStringView source = View();
  // One pass: the text after a replacement is always the source's own, so the result is built
  // by appending instead of inserting into a copy.
  WideString result;
  try {
    WithOutOfMem([&] {
    result.reserve(source.size());
    size_t i = 0;
    while (i < source.size()) {
      const size_t next = FindUnit(source, unit, i);
      if (next == WideStringView::npos) {
        result.append(source.substr(i));
        break;
      }
      result.append(source.substr(i, next - i));
      const WideStringView here = source.substr(next, with.size());
      if (EqualsIgnoringCase(here, with)) {
        // Already there (an empty replacement always is): kept, and the walk goes on after it.
        const size_t kept = std::max<size_t>(with.size(), 1);
        result.append(source.substr(next, kept));
        i = next + kept;
      } else {
        result.append(with);
        i = next + 1;
      }
    }
    });
  } catch (const std::length_error&) {
    ThrowOutOfMemory();
  }
  return MakeCounted(result);
}

P<CKpString> CKpString::ReplaceChar(WideChar from, WideChar to) const {
  return MapUnits(this, [&](WideChar unit, bool) { return unit == from ? to : unit; });
}

P<CKpString> CKpString::RemoveChar(WideChar unit) const {
  return Filter(this, [&](WideChar each) { return each != unit; });
}

P<CKpString> CKpString::KeepNumberChars() const {
  return Filter(this, [](WideChar unit) { return unit == u'.' || (unit >= u'0' && unit <= u'9'); });
}

P<CKpString> CKpString::ToLowerCase() const {
  return MapUnits(this, [](WideChar unit, bool) { return UnicharToLower(unit); });
}

P<CKpString> CKpString::ToUpperCase() const {
  return MapUnits(this, [](WideChar unit, bool) { return UnicharToUpper(unit); });
}

P<CKpString> CKpString::ToTitleCase() const {
  return MapUnits(this, [](WideChar unit, bool wordStart) {
    return wordStart ? UnicharToUpper(unit) : UnicharToLower(unit);
  });
}

P<CKpString> CKpString::ToInverseTitleCase() const {
  return MapUnits(this, [](WideChar unit, bool wordStart) {
    return wordStart ? UnicharToLower(unit) : UnicharToUpper(unit);
  });
}

P<CKpString> CKpString::TrimSpaces() const {
  if (length == 0) return Self(this);
  WideStringView view = View();
  const size_t first = view.find_first_not_of(kSpace);
  if (first == WideStringView::npos) return GetEmptyString();
  const size_t last = view.find_last_not_of(kSpace);
  if (first == 0 && last + 1 == view.size()) return Self(this);
  return MakeCounted(view.substr(first, last + 1 - first));
}

bool CKpString::IsValidFileName() const {
  for (WideChar unit : View())
    if (!IsValidFileNameChar(unit, true)) return false;
  return true;
}

// Free functions.

P<CKpString> JoinWithReturn(const CKpString* a, const CKpString* b) {
  if (!b || b->GetLength() == 0) return Self(a);
  if (!a || a->GetLength() == 0) return Self(b);
  const WideChar separator = kCarriageReturn;
  return CKpStringFactory::Get().MakeJoined(a->GetText(), a->GetLength(), &separator, 1,
                                            b->GetText(), b->GetLength());
}

P<CKpString> AppendFormat(const CKpString* string, const char* format, ...) {
  char bytes[kAppendFormatBytes];
  bytes[0] = 0;
  if (format) {
    va_list arguments;
    va_start(arguments, format);
    // Longer output is cut: what fitted is kept.
    std::vsnprintf(bytes, sizeof bytes, format, arguments);
    va_end(arguments);
  }
  P<CKpString> formatted = MakeStringFromCString(bytes);
  if (!string) return formatted;
  return string->Concat(formatted);
}

void TruncateMiddle(P<CKpString>& string, int32_t limit) {
  if (limit < 0) limit = 0;  // no room at all: the ellipsis and the last unit
  if (!string || string->GetLength() <= limit) return;
  const WideChar ellipsis = kEllipsis;
  string = string->Splice(limit / 2, string->GetLength() - limit - 1, &ellipsis, 1);
}

bool StartsWith(const CKpString* text, const CKpString* prefix, bool caseSensitive) {
  const WideStringView whole = ViewOf(text);
  const WideStringView start = ViewOf(prefix);
  if (whole.size() < start.size()) return false;
  if (caseSensitive) return whole.substr(0, start.size()) == start;
  return EqualsIgnoringCase(whole.substr(0, start.size()), start);
}

const WideChar* MatchTextSuffix(const WideChar* text, const WideChar* suffix, bool exact) {
  if (!text || !suffix || !*suffix) return nullptr;
  const WideStringView whole(text);
  const WideStringView end(suffix);
  if (whole.size() < end.size()) return nullptr;
  const WideChar* start = text + (whole.size() - end.size());
  const WideStringView tail(start, end.size());
  if (exact) return tail == end ? start : nullptr;
  return LoweredLowBytes(tail) == LoweredLowBytes(end) ? start : nullptr;
}

size_t CodePointCutLength(WideStringView text, size_t length) {
  length = std::min(length, text.size());
  if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  return length;
}

void AppendSuffixIfMissing(WideChar* buffer, int32_t capacity, const WideChar* suffix, bool exact) {
  if (!buffer || !suffix || capacity < 1) return;
  if (MatchTextSuffix(buffer, suffix, exact)) return;
  const WideStringView end(suffix);
  if (end.empty() || end.size() > static_cast<size_t>(capacity - 1)) return;
  const WideStringView name(buffer);
  const size_t keep = CodePointCutLength(name, static_cast<size_t>(capacity - 1) - end.size());
  std::copy(end.begin(), end.end(), buffer + keep);
  buffer[keep + end.size()] = 0;
}

bool NeedsUrlEscape(WideChar unit) {
  return unit <= 32 || (unit >= 128 && unit <= 255) || unit == u'%' || unit == u'?';
}

P<CKpString> UrlEscapeChar(WideChar unit) {
  WideString text;
  AppendUrlEscaped(text, unit);
  return MakeCounted(text);
}

P<CKpString> UrlEscape(const CKpString* string) {
  if (!string) return nullptr;
  WideString text;
  for (WideChar unit : string->View()) AppendUrlEscaped(text, unit);
  return MakeCounted(text);
}

P<CKpString> UrlDecode(const CKpString* string) {
  if (!string) return nullptr;
  const WideStringView in = string->View();
  WideString out;
  size_t i = 0;
  while (i < in.size()) {
    const WideChar unit = in[i];
    const bool templateBracket =
        (i > 0 && in[i - 1] == u'<') || (i + 1 < in.size() && in[i + 1] == u'>');
    if (unit == u'%' && !templateBracket && i + 2 < in.size()) {
      const int high = HexValue(in[i + 1]);
      const int low = HexValue(in[i + 2]);
      const int value = high < 0 || low < 0 ? -1 : high * 16 + low;
      if (value > 0) {
        out.push_back(static_cast<WideChar>(value));
        i += 3;
        continue;
      }
    }
    out.push_back(unit);
    ++i;
  }
  return MakeCounted(out);
}

bool IsValidFileNameChar(WideChar unit, bool strict) {
  if (!strict) return unit != u':';
  switch (unit) {
    case u'\\':
    case u'/':
    case u'*':
    case u':':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
      return false;
    default:
      return true;
  }
}

bool SanitizeFileName(const CKpString* name, P<CKpString>& out, bool strict) {
  const WideStringView in = ViewOf(name);
  WideString kept;
  for (WideChar unit : in)
    if (IsValidFileNameChar(unit, strict)) kept.push_back(unit);
  out = MakeCounted(kept);
  return kept.size() != in.size();
}

size_t Utf8SequenceAt(const unsigned char* s, size_t n, uint32_t* code) {
  const unsigned char c = s[0];
  size_t length;
  uint32_t value;
  if (c < 0x80) {
    length = 1;
    value = c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    value = c & 0x07;
  } else {
    return 0;
  }
  if (n < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (s[i] & 0x3F);
  }
  if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
      (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
    return 0;
  if (code) *code = value;
  return length;
}

size_t XmlCharLength(const unsigned char* s, size_t n) {
  uint32_t code = 0;
  const size_t length = Utf8SequenceAt(s, n, &code);
  if (length == 0) return 0;
  if (code < 0x20) return (code == '\t' || code == '\n' || code == '\r') ? 1 : 0;
  return code == 0xFFFE || code == 0xFFFF ? 0 : length;
}

P<CKpString> MakeStringFromBytesShowingInvalid(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8SequenceAt(s + at, bytes.size() - at, nullptr);
    if (length == 0 || s[at] == 0) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      utf8 += "\\x";
      utf8 += kHex[s[at] >> 4];
      utf8 += kHex[s[at] & 0xF];
      ++at;
    } else {
      utf8.append(bytes.data() + at, length);
      at += length;
    }
  }
  return MakeStringFromUtf8(utf8.c_str());
}
