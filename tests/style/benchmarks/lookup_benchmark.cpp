// Looks up every CSS property name and every keyword name, as the parser
// does for each declaration.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "style/vocabulary/css_vocabulary.h"

namespace {

// Makes the names in lower case, the way style sheets usually write them. Adding 32 turns "A" (65)
// into "a" (97), and other characters stay as they are.
std::vector<std::u16string> PropertyNames() {
    std::vector<std::u16string> names;
    for (int property = 0; property < velka::kCssPropertyCount; ++property) {
        std::string name = velka::CssPropertyName(property);
        std::u16string wide(name.begin(), name.end());
        for (auto& unit : wide)
            if (unit >= u'A' && unit <= u'Z') unit += 32;
        names.push_back(wide);
    }
    return names;
}

std::vector<std::u16string> KeywordNames() {
    std::vector<std::u16string> names;
    // Codes without a keyword give null and are skipped. A keyword with a code of 5000 or more
    // would not be measured.
    for (int code = 0; code < 5000; ++code)
        if (const char16_t* name = velka::CssKeywordName(code)) names.emplace_back(name);
    return names;
}

void PropertyLookup(benchmark::State& state) {
    // The names are made before the timed loop, so only the lookups are measured.
    const auto names = PropertyNames();
    for (auto _ : state)
        for (const auto& name : names)
            benchmark::DoNotOptimize(velka::LookupCssProperty(name.data(), static_cast<int>(name.size())));
    // One item is one lookup, so the rate does not depend on how many names there are.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(PropertyLookup);

// Works as PropertyLookup does, over the keyword table.
void KeywordLookup(benchmark::State& state) {
    const auto names = KeywordNames();
    for (auto _ : state)
        for (const auto& name : names)
            benchmark::DoNotOptimize(velka::LookupCssKeyword(name.data(), static_cast<int>(name.size())));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(KeywordLookup);

}  // namespace

BENCHMARK_MAIN();
