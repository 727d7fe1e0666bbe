// Name lookups: plain UTF-16 comparison, building names in a reused string,
// and binary search over a sorted array of strings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/CGSortedArray.h"
#include "foundation/CGString.h"
#include "foundation/CGStringArray.h"
#include "foundation/StrFunctions.h"

namespace {

std::u16string Name(int i) {
    // The digits are plain ASCII, so widening them one by one gives valid UTF-16.
    std::u16string name = u"Object_Property_";
    for (const char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
    return name;
}

void StrCompareEqualNames(benchmark::State& state) {
    // Equal text in two separate buffers, so the comparison has to go through all 22 characters to
    // find no difference.
    const std::u16string a = Name(123456);
    const std::u16string b = Name(123456);
    for (auto _ : state) benchmark::DoNotOptimize(KV3::Str_Compare(a.c_str(), b.c_str()));
}
BENCHMARK(StrCompareEqualNames);

void AppendIntoReusedString(benchmark::State& state) {
    KV3::CGString name;
    for (auto _ : state) {
        // Assign starts the text afresh, so each pass ends with m_arrObjects_42 instead of
        // growing.
        name.Assign(u"m_arrObjects");
        name.AppendChar(u'_');
        name.AppendInt(42);
        benchmark::DoNotOptimize(name.GetBuffer());
    }
}
BENCHMARK(AppendIntoReusedString);

void SortedStringLookup(benchmark::State& state) {
    KV3::CGSortedArray<KV3::CGStringArray> names(&KV3::CGString::ComparePtrs, 64);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) names.Insert(new KV3::CGString(Name(i).c_str()));
    std::vector<KV3::CGString> keys;
    // Every seventh name is looked up, so each key has a match: 10 keys for 64 names, 586 for
    // 4,096.
    for (int i = 0; i < count; i += 7) keys.emplace_back(Name(i).c_str());
    size_t next = 0;
    for (auto _ : state) {
        const KV3::CGString* key = &keys[next];
        // The search gets the address of a pointer to the key, the same form as a pointer to an
        // array element.
        benchmark::DoNotOptimize(names.FindIndex(&key));
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(SortedStringLookup)->Arg(64)->Arg(4096);

}  // namespace
