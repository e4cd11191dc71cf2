#include "document/services/TokenScanning.h"

#include <charconv>
#include <cstring>

#include "base/EVekErr.h"
#include "base/text/CharClasses.h"
#include "platform/TextUtils.h"

namespace {

template <typename Ch>
bool IsBlank(Ch c) {
  return IsBlankChar(c);
}

template <typename Ch>
Ch LowerAscii(Ch c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Ch>(c + 32) : c;
}

template <typename Ch>
size_t Length(const Ch* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

// Every copying scanner writes at least the terminating NUL.
void CheckBufferSize(int32_t n) {
  if (n < 1) throw EBadParam();
}

template <typename Ch>
const Ch* Skip(const Ch* text) {
  while (IsBlank(*text)) ++text;
  return text;
}

template <typename Ch>
const Ch* ReadTokenT(const Ch* text, Ch* out, int32_t n) {
  CheckBufferSize(n);
  text = Skip(text);
  int32_t copied = 0;
  while (*text && !IsBlank(*text) && copied < n - 1) out[copied++] = *text++;
  out[copied] = 0;
  return text;
}

template <typename Ch>
const Ch* ReadQuotedTokenT(const Ch* text, Ch* out, int32_t n) {
  CheckBufferSize(n);
  text = Skip(text);
  const Ch quote = *text;
  if (quote != '"' && quote != '\'') return ReadTokenT(text, out, n);
  ++text;
  int32_t copied = 0;
  while (*text && *text != quote && copied < n - 1) out[copied++] = *text++;
  out[copied] = 0;
  if (*text == quote) ++text;
  return text;
}

template <typename Ch>
const Ch* ReadIdentifierT(const Ch* text, Ch* out, int32_t n) {
  CheckBufferSize(n);
  text = Skip(text);
  int32_t taken = 0;
  while (taken < n - 1 && IsIdentChar(*text, taken == 0))
    out[taken++] = *text++;
  out[taken] = 0;
  return text;
}

template <typename Ch>
const Ch* CopyDelimitedT(const Ch* text, Ch* out, int32_t n, Ch open, Ch close) {
  CheckBufferSize(n);
  int32_t depth = 0;
  int32_t copied = 0;
  for (; *text; ++text) {
    const Ch c = *text;
    if (depth == 0) {
      if (c == close) {
        ++text;
        break;
      }
      if (c == open) depth = 1;
      continue;
    }
    if (c == close && depth == 1) {
      ++text;
      break;
    }
    if (c == open) ++depth;
    if (c == close) --depth;
    // The scan goes on when the buffer is full, so that the cursor still ends after the group.
    if (copied < n - 1) out[copied++] = c;
  }
  out[copied] = 0;
  return text;
}

template <typename Ch>
Ch* CutTokenT(Ch* text, int32_t n) {
  CheckBufferSize(n);
  while (IsBlank(*text)) ++text;
  int32_t passed = 0;
  while (*text && !IsBlank(*text) && passed < n - 1) {
    ++text;
    ++passed;
  }
  if (*text == 0) return text;  // the text's own end: stepping over it would leave the text
  *text = 0;
  return text + 1;
}

// A leading '+' is accepted as the C scan accepts it; from_chars itself takes only '-'.
bool ParseDouble(const char* token, double* value) {
  const char* first = token;
  if (first[0] == '+' && first[1] != '-' && first[1] != '+') ++first;
  double parsed = 0;
  const auto result = std::from_chars(first, first + std::strlen(first), parsed);
  if (result.ec != std::errc()) return false;
  *value = parsed;
  return true;
}

template <typename Ch>
bool MatchPrefixT(const Ch* text, const Ch* prefix, const Ch** after) {
  const Ch* t = text;
  for (const Ch* p = prefix; *p; ++p, ++t) {
    if (*t != *p) {
      if (after) *after = text;
      return false;
    }
  }
  if (after) *after = t;
  return true;
}

template <typename Ch>
const Ch* MatchSuffixT(const Ch* text, const Ch* suffix, bool exact) {
  if (!text || !suffix || !*suffix) return nullptr;
  const size_t textLength = Length(text);
  const size_t suffixLength = Length(suffix);
  if (textLength < suffixLength) return nullptr;
  const Ch* start = text + (textLength - suffixLength);
  for (size_t i = 0; i < suffixLength; ++i) {
    const Ch a = exact ? start[i] : LowerAscii(start[i]);
    const Ch b = exact ? suffix[i] : LowerAscii(suffix[i]);
    if (a != b) return nullptr;
  }
  return start;
}

// The system script's lower-case form of one byte.
signed char LowerByte(unsigned char byte) {
  char buffer[1] = {static_cast<char>(byte)};
  LowercaseText(buffer, 1, smSystemScript);
  return static_cast<signed char>(buffer[0]);
}

template <typename Ch>
int32_t CompareNoCaseT(const Ch* a, const Ch* b) {
  for (;; ++a, ++b) {
    const signed char x = LowerByte(static_cast<unsigned char>(*a & 0xFF));
    const signed char y = LowerByte(static_cast<unsigned char>(*b & 0xFF));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
}

template <typename Ch>
void TrimBlanksT(Ch* text) {
  for (size_t length = Length(text); length > 0 && IsBlank(text[length - 1]); --length) text[length - 1] = 0;
}

}  // namespace

const char* SkipWhiteSpace(const char* text) { return Skip(text); }
const WideChar* SkipWhiteSpace(const WideChar* text) { return Skip(text); }

const char* ReadToken(const char* text, char* out, int32_t n) { return ReadTokenT(text, out, n); }
const WideChar* ReadTokenW(const WideChar* text, WideChar* out, int32_t n) { return ReadTokenT(text, out, n); }

const char* ReadQuotedToken(const char* text, char* out, int32_t n) { return ReadQuotedTokenT(text, out, n); }
const WideChar* ReadQuotedTokenW(const WideChar* text, WideChar* out, int32_t n) {
  return ReadQuotedTokenT(text, out, n);
}

const char* ReadIdentifier(const char* text, char* out, int32_t n) { return ReadIdentifierT(text, out, n); }
const WideChar* ReadIdentifierW(const WideChar* text, WideChar* out, int32_t n) {
  return ReadIdentifierT(text, out, n);
}

const char* CopyDelimitedText(const char* text, char* out, int32_t n, char open, char close) {
  return CopyDelimitedT(text, out, n, open, close);
}
const WideChar* CopyDelimitedTextW(const WideChar* text, WideChar* out, int32_t n, WideChar open,
                                   WideChar close) {
  return CopyDelimitedT(text, out, n, open, close);
}
const char* CopyParenthesizedText(const char* text, char* out, int32_t n) {
  return CopyDelimitedT(text, out, n, '(', ')');
}
const WideChar* CopyParenthesizedTextW(const WideChar* text, WideChar* out, int32_t n) {
  return CopyDelimitedT<WideChar>(text, out, n, u'(', u')');
}

char* CutToken(char* text, int32_t n) { return CutTokenT(text, n); }
WideChar* CutTokenW(WideChar* text, int32_t n) { return CutTokenT(text, n); }

const char* ReadDoubleToken(const char* text, double* value) {
  char token[256];
  const char* after = ReadTokenT(text, token, 256);
  ParseDouble(token, value);
  return after;
}

const WideChar* ReadDoubleTokenW(const WideChar* text, double* value) {
  WideChar token[256];
  const WideChar* after = ReadTokenT(text, token, 256);
  // A number is ASCII: the bytes up to the first unit outside it are all the parser can use.
  char bytes[256];
  int32_t i = 0;
  for (; token[i] && token[i] < 128; ++i) bytes[i] = static_cast<char>(token[i]);
  bytes[i] = 0;
  ParseDouble(bytes, value);
  return after;
}

bool MatchPrefix(const char* text, const char* prefix, const char** after) {
  return MatchPrefixT(text, prefix, after);
}
bool MatchPrefixW(const WideChar* text, const WideChar* prefix, const WideChar** after) {
  return MatchPrefixT(text, prefix, after);
}
const char* SkipPrefix(const char* text, const char* prefix) {
  const char* after = nullptr;
  return MatchPrefixT(text, prefix, &after) ? after : nullptr;
}
const WideChar* SkipPrefixW(const WideChar* text, const WideChar* prefix) {
  const WideChar* after = nullptr;
  return MatchPrefixT(text, prefix, &after) ? after : nullptr;
}

const char* MatchSuffix(const char* text, const char* suffix, bool exact) {
  return MatchSuffixT(text, suffix, exact);
}
const WideChar* MatchSuffixW(const WideChar* text, const WideChar* suffix, bool exact) {
  return MatchSuffixT(text, suffix, exact);
}

WideChar* TruncateAtSuffix(WideChar* text, const WideChar* suffix, bool exact) {
  WideChar* start = const_cast<WideChar*>(MatchSuffixT<WideChar>(text, suffix, exact));
  if (start) *start = 0;
  return start;
}

int32_t CompareTextNoCase(const char* a, const char* b) { return CompareNoCaseT(a, b); }
int32_t CompareTextNoCaseW(const WideChar* a, const WideChar* b) { return CompareNoCaseT(a, b); }

void TrimTrailingZeros(WideChar* text) {
  size_t length = Length(text);
  bool hasPoint = false;
  for (size_t i = 0; i < length && !hasPoint; ++i) hasPoint = text[i] == '.';
  if (!hasPoint) return;
  while (length > 0 && text[length - 1] == '0') text[--length] = 0;
  if (length > 0 && text[length - 1] == '.') text[--length] = 0;
}

char* FixedToDecimalText(char* out, int32_t fixed) {
  // Unsigned arithmetic: the rounding bias may carry the largest value into bit 31.
  uint32_t value = static_cast<uint32_t>(fixed);
  if (fixed < 0) {
    *out++ = '-';
    value = 0u - value;
  }
  value += 3;
  out = std::to_chars(out, out + 5, value >> 16).ptr;
  uint32_t fraction = value & 0xFFFF;
  if (fraction > 6) {
    char* point = out;
    *out++ = '.';
    static constexpr uint32_t kBias[4] = {2, 7, 6, 8};
    for (uint32_t bias : kBias) {
      const uint32_t t = 10 * fraction + bias;
      *out++ = static_cast<char>('0' + (t >> 16));
      fraction = t & 0xFFFF;
    }
    while (out[-1] == '0') --out;
    if (out - 1 == point) --out;
  }
  *out = 0;
  return out;
}

void TrimTrailingBlanks(char* text) { TrimBlanksT(text); }
void TrimTrailingBlanksW(WideChar* text) { TrimBlanksT(text); }
