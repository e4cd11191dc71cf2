// The token scanners over arbitrary texts in both forms, with arbitrary buffer sizes: each is
// chained over the whole text as a parser would, output buffers are heap blocks of exactly the
// size passed (the sanitizer sees a write past them), every output is terminated within its
// buffer, and every cursor stays inside the text and moves forward until the end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "document/services/TokenScanning.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <typename Char>
using Scanner = const Char* (*)(const Char*, Char*, int32_t);

template <typename Char>
const Char* Delimited(const Char* text, Char* out, int32_t n) {
  if constexpr (sizeof(Char) == 1) return CopyDelimitedText(text, out, n, '{', '}');
  else return CopyDelimitedTextW(text, out, n, u'{', u'}');
}

// Runs the scanner from the start of the text to its end; each call must move the cursor on
// or land on the NUL.
template <typename Char>
void Chain(const std::vector<Char>& text, Scanner<Char> scan, int32_t n) {
  std::vector<Char> out(static_cast<size_t>(n));
  const Char* begin = text.data();
  const Char* end = begin + text.size() - 1;  // the NUL
  const Char* at = begin;
  while (true) {
    std::fill(out.begin(), out.end(), Char('x'));
    const Char* next = scan(at, out.data(), n);
    FUZZ_CHECK(next >= begin && next <= end);
    FUZZ_CHECK(std::find(out.begin(), out.end(), Char(0)) != out.end());
    if (next == end || next == at) break;
    FUZZ_CHECK(next > at);
    at = next;
  }
}

template <typename Char>
void CutAll(std::vector<Char> text, int32_t n) {
  Char* begin = text.data();
  Char* end = begin + text.size() - 1;
  Char* at = begin;
  while (at < end) {
    Char* next;
    if constexpr (sizeof(Char) == 1) next = CutToken(at, n);
    else next = CutTokenW(at, n);
    FUZZ_CHECK(next >= at && next <= end);
    if (next == at) break;
    at = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const int32_t n = 1 + in.Byte() % 48;
  const std::string rest = in.Rest();
  // The byte text and the same bytes in pairs as units, each up to its first NUL, terminated.
  std::vector<char> narrow(rest.begin(), std::find(rest.begin(), rest.end(), '\0'));
  narrow.push_back('\0');
  std::vector<WideChar> wide;
  for (size_t i = 0; i + 1 < rest.size(); i += 2) {
    const WideChar unit = static_cast<WideChar>(static_cast<uint8_t>(rest[i]) | (static_cast<uint8_t>(rest[i + 1]) << 8));
    if (unit == 0) break;
    wide.push_back(unit);
  }
  wide.push_back(0);

  for (Scanner<char> scan : {&ReadToken, &ReadQuotedToken, &ReadIdentifier, &CopyParenthesizedText,
                             &Delimited<char>})
    Chain(narrow, scan, n);
  for (Scanner<WideChar> scan : {&ReadTokenW, &ReadQuotedTokenW, &ReadIdentifierW,
                                 &CopyParenthesizedTextW, &Delimited<WideChar>})
    Chain(wide, scan, n);
  CutAll(narrow, n);
  CutAll(wide, n);

  double value = 0;
  FUZZ_CHECK(ReadDoubleToken(narrow.data(), &value) <= narrow.data() + narrow.size() - 1);
  FUZZ_CHECK(ReadDoubleTokenW(wide.data(), &value) <= wide.data() + wide.size() - 1);
  FUZZ_CHECK(SkipWhiteSpace(narrow.data()) <= narrow.data() + narrow.size() - 1);

  // Prefix and suffix matches between the text's halves.
  std::vector<char> half(narrow.begin(), narrow.begin() + (narrow.size() - 1) / 2);
  half.push_back('\0');
  const char* after = nullptr;
  if (MatchPrefix(narrow.data(), half.data(), &after)) FUZZ_CHECK(after == narrow.data() + half.size() - 1);
  const char* suffix = MatchSuffix(narrow.data(), half.data(), in.Byte() & 1);
  if (suffix) FUZZ_CHECK(suffix >= narrow.data() && suffix + half.size() - 1 == narrow.data() + narrow.size() - 1);
  CompareTextNoCase(narrow.data(), half.data());
  CompareTextNoCaseW(wide.data(), wide.data());

  std::vector<WideChar> trimmed = wide;
  TrimTrailingZeros(trimmed.data());
  TrimTrailingBlanksW(trimmed.data());
  std::vector<char> blanks = narrow;
  TrimTrailingBlanks(blanks.data());
  std::vector<WideChar> cut = wide;
  std::vector<WideChar> tail(wide.end() - std::min<size_t>(wide.size(), 4), wide.end());
  if (WideChar* at = TruncateAtSuffix(cut.data(), tail.data(), false)) FUZZ_CHECK(*at == 0);

  char fixed[kFixedDecimalTextSize];
  const int32_t fixedValue = static_cast<int32_t>(rest.size() >= 4 ? (static_cast<uint8_t>(rest[0]) | (static_cast<uint8_t>(rest[1]) << 8) |
                                                                       (static_cast<uint8_t>(rest[2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(rest[3])) << 24))
                                                                    : 0);
  char* nul = FixedToDecimalText(fixed, fixedValue);
  FUZZ_CHECK(nul >= fixed && nul < fixed + kFixedDecimalTextSize && *nul == 0);
  return 0;
}
