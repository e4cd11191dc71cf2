// Dictionaries beside std::unordered_map on the same interned keys: building one entry by entry,
// then looking every key up. The peer holds the key and the value as the dictionary does. The
// dictionary's order (by key address) is read once at the end, as any walk of it would.

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpString.h"

namespace {

std::vector<P<CKpString>> MakeKeys(int64_t count) {
  std::vector<P<CKpString>> keys;
  for (int64_t i = 0; i < count; ++i)
    keys.push_back(MakeFormattedString(u"entry%ld", static_cast<int32_t>(i)));
  return keys;
}

void Counts(benchmark::internal::Benchmark* b) {
  for (int64_t count : {16, 256, 4096, 65536}) b->Arg(count);
}

void BM_DictBuildAndFind_Ours(benchmark::State& state) {
  const std::vector<P<CKpString>> keys = MakeKeys(state.range(0));
  P<CKpString> value = MakeString(u"value");
  for (auto _ : state) {
    P<CKpDict> dict = NewDict();
    for (const P<CKpString>& key : keys) dict->SetValue(key, value);
    for (const P<CKpString>& key : keys) benchmark::DoNotOptimize(dict->GetValue(key));
    benchmark::DoNotOptimize(dict->KeyAt(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictBuildAndFind_Ours)->Apply(Counts);

void BM_DictBuildAndFind_UnorderedMap(benchmark::State& state) {
  const std::vector<P<CKpString>> keys = MakeKeys(state.range(0));
  P<CKpString> value = MakeString(u"value");
  struct Entry {
    P<CKpObject> key;
    P<CKpObject> value;
  };
  for (auto _ : state) {
    std::unordered_map<const CKpObject*, Entry> map;
    for (const P<CKpString>& key : keys) map[key.get()] = Entry{key, value};
    for (const P<CKpString>& key : keys) benchmark::DoNotOptimize(map.find(key.get())->second);
    benchmark::DoNotOptimize(map.begin()->first);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictBuildAndFind_UnorderedMap)->Apply(Counts);

}  // namespace

BENCHMARK_MAIN();
