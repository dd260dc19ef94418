// Insert, look up and remove 1e6 keys in HashTable and in std::unordered_map,
// then print how many times longer HashTable took.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/containers/hash_table.h"

namespace {

constexpr int kKeyCount = 1000000;

// Built on the first call and shared by both benchmarks, so the two containers see the same keys
// in the same order. Both call it before their timed loop, which keeps the setup out of the
// results.
const std::vector<std::uintptr_t>& Keys() {
    static const std::vector<std::uintptr_t> keys = [] {
        std::vector<std::uintptr_t> made(kKeyCount);
        // The fixed seed repeats the same order from run to run with the same library.
        std::mt19937_64 random(5);
        // Distinct, pointer-like (8-aligned) keys in random order.
        for (int i = 0; i < kKeyCount; ++i) made[i] = (static_cast<std::uintptr_t>(i) + 1) * 8;
        std::shuffle(made.begin(), made.end(), random);
        return made;
    }();
    return keys;
}

void HashTableRound(benchmark::State& state) {
    const auto& keys = Keys();
    for (auto _ : state) {
        // Created inside the timed loop, so each round starts empty and also pays for growing and
        // destroying the table.
        velka::HashTable table;
        for (std::uintptr_t key : keys)
            if (table.Add(reinterpret_cast<const void*>(key), reinterpret_cast<void*>(key)) != 0) state.SkipWithError("add");
        void* datum;
        for (std::uintptr_t key : keys) {
            if (table.GetData(reinterpret_cast<const void*>(key), datum) != 0) state.SkipWithError("get");
            // Without this the compiler could drop a look-up whose result nobody uses.
            benchmark::DoNotOptimize(datum);
        }
        for (std::uintptr_t key : keys)
            if (table.Remove(reinterpret_cast<const void*>(key)) != 0) state.SkipWithError("remove");
    }
    // Each key counts once for adding, once for finding and once for removing: 3,000,000 items per
    // iteration.
    state.SetItemsProcessed(state.iterations() * kKeyCount * 3);
}

void UnorderedMapRound(benchmark::State& state) {
    const auto& keys = Keys();
    for (auto _ : state) {
        std::unordered_map<std::uintptr_t, void*> map;
        for (std::uintptr_t key : keys) map.emplace(key, reinterpret_cast<void*>(key));
        // The iterator is used without a check because the loop above has inserted each key.
        for (std::uintptr_t key : keys) benchmark::DoNotOptimize(map.find(key)->second);
        for (std::uintptr_t key : keys) map.erase(key);
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount * 3);
}

BENCHMARK(HashTableRound)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapRound)->Unit(benchmark::kMillisecond);

// Shows the runs as usual and keeps each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A failed run leaves no entry, so no ratio is worked out from it.
        for (const Run& run : runs)
            if (!run.error_occurred) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that failed or was filtered out on the command line is missing from the map, so
    // the ratio needs both entries. Both use milliseconds, so the units cancel: 2.00 means
    // HashTable took twice as long.
    auto table = reporter.seconds.find("HashTableRound");
    auto map = reporter.seconds.find("UnorderedMapRound");
    if (table != reporter.seconds.end() && map != reporter.seconds.end())
        std::printf("HashTable / std::unordered_map time ratio: %.2f\n", table->second / map->second);
    benchmark::Shutdown();
    return 0;
}
