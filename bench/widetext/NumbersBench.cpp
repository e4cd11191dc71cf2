// The wide-text number conversions beside glibc's on the same numbers (glibc's wide functions
// take 32-bit wchar_t, so each side gets its own copy of the same texts). Each iteration converts
// the whole batch; sizes are numbers per batch, and one long digit string shows the growth with
// the text.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "libs/widetext/widetext.h"

namespace {

// Numbers as programs write them: short decimals, integers, exponents, and some of the 17-digit
// forms that round-trip a double.
std::vector<std::string> Numbers(int count) {
  std::mt19937_64 random(7);
  std::vector<std::string> numbers;
  char buffer[64];
  for (int i = 0; i < count; ++i) {
    switch (i % 5) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%d.%02d", static_cast<int>(random() % 2000) - 1000,
                      static_cast<int>(random() % 100));
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(random() % 100000));
        break;
      case 2:
        std::snprintf(buffer, sizeof buffer, "%.6g",
                      static_cast<double>(random() % 1000000) * 1e-3);
        break;
      case 3:
        std::snprintf(buffer, sizeof buffer, "%ge%d", static_cast<double>(random() % 1000) / 10,
                      static_cast<int>(random() % 40) - 20);
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "%.17g",
                      static_cast<double>(random() % 1000000007) / 977.0);
        break;
    }
    numbers.push_back(buffer);
  }
  return numbers;
}

template <typename Char>
std::vector<std::basic_string<Char>> Widen(const std::vector<std::string>& numbers) {
  std::vector<std::basic_string<Char>> out;
  for (const std::string& n : numbers) out.emplace_back(n.begin(), n.end());
  return out;
}

void Batches(benchmark::internal::Benchmark* b) {
  for (int64_t count : {1, 64, 4096}) b->Arg(count);
}

void BM_Wcstod_Ours(benchmark::State& state) {
  const auto texts = Widen<char16_t>(Numbers(static_cast<int>(state.range(0))));
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(widetext::wcstod(t.c_str(), nullptr));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Wcstod_Ours)->Apply(Batches);

void BM_Wcstod_Glibc(benchmark::State& state) {
  const auto texts = Widen<wchar_t>(Numbers(static_cast<int>(state.range(0))));
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(std::wcstod(t.c_str(), nullptr));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Wcstod_Glibc)->Apply(Batches);

std::vector<std::string> Integers(int count) {
  std::mt19937_64 random(11);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(std::to_string(static_cast<int32_t>(random() % 2000000000) - 1000000000));
  return out;
}

void BM_Wcstol_Ours(benchmark::State& state) {
  const auto texts = Widen<char16_t>(Integers(static_cast<int>(state.range(0))));
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(widetext::wcstol(t.c_str(), nullptr, 10));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Wcstol_Ours)->Apply(Batches);

void BM_Wcstol_Glibc(benchmark::State& state) {
  const auto texts = Widen<wchar_t>(Integers(static_cast<int>(state.range(0))));
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(std::wcstol(t.c_str(), nullptr, 10));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Wcstol_Glibc)->Apply(Batches);

// Point texts as FloatPointToString writes them, read back as two floats.
std::vector<std::string> Points(int count) {
  std::mt19937_64 random(13);
  std::vector<std::string> out;
  char buffer[96];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buffer, sizeof buffer, "%g %g", static_cast<double>(random() % 100000) / 8,
                  -static_cast<double>(random() % 100000) / 16);
    out.push_back(buffer);
  }
  return out;
}

void BM_SwscanfPoint_Ours(benchmark::State& state) {
  const auto texts = Widen<char16_t>(Points(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    for (const auto& t : texts) {
      float x = 0, y = 0;
      benchmark::DoNotOptimize(widetext::swscanf(t.c_str(), u"%g %g", &x, &y));
      benchmark::DoNotOptimize(x + y);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SwscanfPoint_Ours)->Apply(Batches);

void BM_SwscanfPoint_Glibc(benchmark::State& state) {
  const auto texts = Widen<wchar_t>(Points(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    for (const auto& t : texts) {
      float x = 0, y = 0;
      benchmark::DoNotOptimize(std::swscanf(t.c_str(), L"%g %g", &x, &y));
      benchmark::DoNotOptimize(x + y);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SwscanfPoint_Glibc)->Apply(Batches);

std::vector<double> Doubles(int count) {
  std::mt19937_64 random(17);
  std::vector<double> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<double>(random() % 1000000007) / 977.0);
  return out;
}

void BM_Swprintf_Ours(benchmark::State& state) {
  const std::vector<double> values = Doubles(static_cast<int>(state.range(0)));
  char16_t buffer[64];
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(widetext::swprintf(buffer, 64, u"%.18g", v));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Swprintf_Ours)->Apply(Batches);

void BM_Swprintf_Glibc(benchmark::State& state) {
  const std::vector<double> values = Doubles(static_cast<int>(state.range(0)));
  wchar_t buffer[64];
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(std::swprintf(buffer, 64, L"%.18g", v));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Swprintf_Glibc)->Apply(Batches);

// One number of many digits (bytes of UTF-16 text): only the first digits count, every one is read.
std::string LongNumber(int64_t bytes) {
  std::string text = "3.";
  while (static_cast<int64_t>(text.size()) * 2 < bytes)
    text += static_cast<char>('0' + text.size() % 10);
  return text;
}

void BM_WcstodLong_Ours(benchmark::State& state) {
  const std::string n = LongNumber(state.range(0));
  const std::u16string text(n.begin(), n.end());
  for (auto _ : state) benchmark::DoNotOptimize(widetext::wcstod(text.c_str(), nullptr));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WcstodLong_Ours)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);

void BM_WcstodLong_Glibc(benchmark::State& state) {
  const std::string n = LongNumber(state.range(0));
  const std::wstring text(n.begin(), n.end());
  for (auto _ : state) benchmark::DoNotOptimize(std::wcstod(text.c_str(), nullptr));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WcstodLong_Glibc)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
