// The base library's string table and string operations beside the best peers on the same
// input: a hash set of standard strings for interning, one-pass builds of standard strings for
// the rewriting operations, and ICU for case mapping and UTF-8 conversion.
//
// Sizes are bytes of UTF-16 text (two per unit), from a short key to 1 MB. Inputs are made before
// the timed loop; each iteration makes one whole result.

#include <benchmark/benchmark.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "base/CKpString.h"
#include "base/text/MacTextEncoding.h"

namespace {

constexpr int64_t kSmall = 64;
constexpr int64_t kLarge = 1 << 20;

// Words of plain ASCII, with a line break every few words.
std::u16string AsciiText(size_t units) {
  static const char16_t* const kWords[] = {u"alpha", u"Beta", u"gamma", u"DELTA", u"layer",
                                           u"state", u"Frame", u"slice", u"foo",   u"export"};
  std::u16string text;
  for (size_t i = 0; text.size() < units; ++i) {
    text += kWords[(i * 7) % 10];
    text += (i % 6 == 5) ? u'\n' : u' ';
  }
  text.resize(units);
  return text;
}

// Mostly ASCII with accented Latin, Greek and CJK words among it, precomposed as typed.
std::u16string MixedText(size_t units) {
  static const char16_t* const kWords[] = {u"caf\u00E9", u"Stra\u00DFe", u"\u00C9t\u00E9",
                                           u"\u03B1\u03B2\u03B3",  u"\u6F22\u5B57", u"layer",
                                           u"Frame",  u"na\u00EFve", u"slice", u"export"};
  std::u16string text;
  for (size_t i = 0; text.size() < units; ++i) {
    text += kWords[(i * 7) % 10];
    text += (i % 6 == 5) ? u'\n' : u' ';
  }
  text.resize(units);
  return text;
}

// Greek and CJK only: no unit is ASCII, none decomposes.
std::u16string WideText(size_t units) {
  std::u16string text;
  for (size_t i = 0; text.size() < units; ++i)
    text += (i % 3 == 0) ? u"\u6F22\u5B57 " : u"\u03B1\u03B2\u03B3\u03B4 ";
  text.resize(units);
  return text;
}

std::u16string TextOf(int kind, size_t units) {
  switch (kind) {
    case 0:
      return AsciiText(units);
    case 1:
      return MixedText(units);
    default:
      return WideText(units);
  }
}

const char* KindName(int kind) {
  static const char* const kNames[] = {"ascii", "mixed", "nonascii"};
  return kNames[kind];
}

void SizesAndKinds(benchmark::internal::Benchmark* b) {
  for (int kind = 0; kind < 3; ++kind)
    for (int64_t bytes : {kSmall, int64_t{4096}, int64_t{65536}, kLarge}) b->Args({bytes, kind});
}

void Label(benchmark::State& state, size_t bytes) {
  state.SetLabel(KindName(static_cast<int>(state.range(1))));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// --- Interning a text that is already in the table ---

void BM_Intern_Ours(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  P<CKpString> held = MakeStringFromStdString(WideStringView(text));
  for (auto _ : state) benchmark::DoNotOptimize(MakeStringFromStdString(WideStringView(text)));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_Intern_Ours)->Apply(SizesAndKinds);

void BM_Intern_HashSet(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  std::unordered_set<std::u16string> set;
  set.insert(text);
  for (auto _ : state) benchmark::DoNotOptimize(set.find(text));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_Intern_HashSet)->Apply(SizesAndKinds);

// The same look-up of a text that another thread entered: the table's strings count the
// references of the thread that entered them apart, so every other thread takes the atomic path.
void BM_InternFromOtherThread_Ours(benchmark::State& state) {
  // A text of its own: the other benchmarks' texts stay in the table, entered by this thread.
  std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  text[0] = u'#';
  P<CKpString> held;
  std::thread([&] { held = MakeStringFromStdString(WideStringView(text)); }).join();
  for (auto _ : state) benchmark::DoNotOptimize(MakeStringFromStdString(WideStringView(text)));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_InternFromOtherThread_Ours)->Args({kSmall, 0});

// Short keys looked up while a long non-ASCII text sits in the table.
constexpr int kKeyCount = 1000;

std::vector<std::u16string> Keys() {
  std::vector<std::u16string> keys;
  for (int i = 0; i < kKeyCount; ++i) keys.push_back(u"key" + std::u16string(1, u'a' + i % 26) +
                                                     std::u16string(1, u'0' + i / 26 % 10) +
                                                     std::u16string(1, u'A' + i / 260));
  return keys;
}

void BM_InternKeysBesideLongText_Ours(benchmark::State& state) {
  P<CKpString> longText = MakeStringFromStdString(WideStringView(MixedText(kLarge / 2)));
  const std::vector<std::u16string> keys = Keys();
  std::vector<P<CKpString>> held;
  for (const auto& key : keys) held.push_back(MakeStringFromStdString(WideStringView(key)));
  for (auto _ : state)
    for (const auto& key : keys)
      benchmark::DoNotOptimize(MakeStringFromStdString(WideStringView(key)));
  state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_InternKeysBesideLongText_Ours);

void BM_InternKeysBesideLongText_HashSet(benchmark::State& state) {
  std::unordered_set<std::u16string> set;
  set.insert(MixedText(kLarge / 2));
  const std::vector<std::u16string> keys = Keys();
  for (const auto& key : keys) set.insert(key);
  for (auto _ : state)
    for (const auto& key : keys) benchmark::DoNotOptimize(set.find(key));
  state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_InternKeysBesideLongText_HashSet);

// --- Rewriting: "\n" to "\r\n", and "foo" to "barbaz" ---

void BM_ExpandChar_Ours(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  P<CKpString> string = MakeStringFromStdString(WideStringView(text));
  P<CKpString> crlf = GetCrLfString();
  for (auto _ : state) benchmark::DoNotOptimize(string->ExpandChar(u'\n', crlf));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_ExpandChar_Ours)->Apply(SizesAndKinds);

void BM_ExpandChar_OnePass(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  for (auto _ : state) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n' && !(i > 0 && text[i - 1] == u'\r')) out += u'\r';
      out += text[i];
    }
    benchmark::DoNotOptimize(out);
  }
  Label(state, text.size() * 2);
}
BENCHMARK(BM_ExpandChar_OnePass)->Apply(SizesAndKinds);

void BM_ReplaceAll_Ours(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  P<CKpString> string = MakeStringFromStdString(WideStringView(text));
  P<CKpString> find = MakeString(u"foo");
  P<CKpString> with = MakeString(u"barbaz");
  for (auto _ : state) benchmark::DoNotOptimize(string->ReplaceAll(find, with));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_ReplaceAll_Ours)->Apply(SizesAndKinds);

void BM_ReplaceAll_OnePass(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  const std::u16string_view find = u"foo";
  const std::u16string_view with = u"barbaz";
  for (auto _ : state) {
    std::u16string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t found; (found = text.find(find, at)) != std::u16string::npos; at = found + 3) {
      out.append(text, at, found - at);
      out += with;
    }
    out.append(text, at);
    benchmark::DoNotOptimize(out);
  }
  Label(state, text.size() * 2);
}
BENCHMARK(BM_ReplaceAll_OnePass)->Apply(SizesAndKinds);

// --- Case mapping ---

void BM_ToLowerCase_Ours(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  P<CKpString> string = MakeStringFromStdString(WideStringView(text));
  for (auto _ : state) benchmark::DoNotOptimize(string->ToLowerCase());
  Label(state, text.size() * 2);
}
BENCHMARK(BM_ToLowerCase_Ours)->Apply(SizesAndKinds);

void BM_ToLowerCase_Icu(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  const icu::Locale& root = icu::Locale::getRoot();
  for (auto _ : state) {
    icu::UnicodeString copy(text.data(), static_cast<int32_t>(text.size()));
    copy.toLower(root);
    benchmark::DoNotOptimize(copy.getBuffer());
  }
  Label(state, text.size() * 2);
}
BENCHMARK(BM_ToLowerCase_Icu)->Apply(SizesAndKinds);

// --- UTF-8 ---

std::string Utf8Of(const std::u16string& text) {
  std::string bytes(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
              static_cast<int32_t>(text.size()), &status);
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

void BM_Utf8ToUtf16_Ours(benchmark::State& state) {
  const std::string bytes = Utf8Of(TextOf(static_cast<int>(state.range(1)), state.range(0) / 2));
  std::vector<UniChar> out(bytes.size() + 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertUtf8ToUtf16(out.data(), out.size(),
                                                reinterpret_cast<const UInt8*>(bytes.data()),
                                                bytes.size()));
  Label(state, state.range(0));
}
BENCHMARK(BM_Utf8ToUtf16_Ours)->Apply(SizesAndKinds);

void BM_Utf8ToUtf16_Icu(benchmark::State& state) {
  const std::string bytes = Utf8Of(TextOf(static_cast<int>(state.range(1)), state.range(0) / 2));
  std::vector<UChar> out(bytes.size() + 1);
  for (auto _ : state) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, bytes.data(),
                  static_cast<int32_t>(bytes.size()), &status);
    benchmark::DoNotOptimize(length);
  }
  Label(state, state.range(0));
}
BENCHMARK(BM_Utf8ToUtf16_Icu)->Apply(SizesAndKinds);

void BM_Utf16ToUtf8_Ours(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  std::vector<UInt8> out(text.size() * 3);
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertUtf16ToUtf8(out.data(), out.size(),
                                                reinterpret_cast<const UniChar*>(text.data()),
                                                text.size()));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_Utf16ToUtf8_Ours)->Apply(SizesAndKinds);

void BM_Utf16ToUtf8_Icu(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  std::vector<char> out(text.size() * 3);
  for (auto _ : state) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
    benchmark::DoNotOptimize(length);
  }
  Label(state, text.size() * 2);
}
BENCHMARK(BM_Utf16ToUtf8_Icu)->Apply(SizesAndKinds);

void BM_Utf8Length_Ours(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Utf8LengthOfUtf16(reinterpret_cast<const UniChar*>(text.data()), text.size()));
  Label(state, text.size() * 2);
}
BENCHMARK(BM_Utf8Length_Ours)->Apply(SizesAndKinds);

void BM_Utf8Length_Icu(benchmark::State& state) {
  const std::u16string text = TextOf(static_cast<int>(state.range(1)), state.range(0) / 2);
  for (auto _ : state) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    benchmark::DoNotOptimize(length);
  }
  Label(state, text.size() * 2);
}
BENCHMARK(BM_Utf8Length_Icu)->Apply(SizesAndKinds);

}  // namespace

BENCHMARK_MAIN();
