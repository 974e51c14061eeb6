// The array optimiser: candidates computed in full per second on one and on every core, arrays
// settled per second with the estimate, the prefilter's rate, and the default search of the
// brackish and the seawater example.
#include "../tests/support/examples.hpp"
#include "optimise/optimise.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace haldren;

namespace {

using haldren::testing::kDataFolder;

Project openedExample(const char *name) {
    return haldren::testing::openedExample(name).project;
}

// Arrays past the prefilter settled per second, without the corners: with `exactTop` 0 every
// one computed in full; otherwise estimated first and computed in full where it can reach the
// exact top.
void settled(benchmark::State &state, unsigned threads, std::size_t exactTop, const char *counter) {
    const Project p = openedExample("brackish-2to1.hdp");
    OptimiseOptions o;
    o.robustCount = 0;
    o.exactTop = exactTop;
    o.threads = threads;
    std::size_t settled = 0;
    for (auto _ : state) {
        auto r = optimise(p, o, kDataFolder);
        settled += r->computed + r->passedOver;
        state.counters["computed"] = static_cast<double>(r->candidates.size());
        benchmark::DoNotOptimize(r);
    }
    state.counters[counter] =
        benchmark::Counter(static_cast<double>(settled), benchmark::Counter::kIsRate);
}
void BM_optimiseCandidatesOneThread(benchmark::State &s) {
    settled(s, 1, 0, "candidates/s");
}
void BM_optimiseCandidatesAllCores(benchmark::State &s) {
    settled(s, 0, 0, "candidates/s");
}
void BM_optimiseEstimatedOneThread(benchmark::State &s) {
    settled(s, 1, OptimiseOptions{}.exactTop, "arrays/s");
}
void BM_optimiseEstimatedAllCores(benchmark::State &s) {
    settled(s, 0, OptimiseOptions{}.exactTop, "arrays/s");
}

// Arrays enumerated and judged by the prefilter per second.
void BM_optimisePrefilter(benchmark::State &state) {
    const Project p = openedExample("brackish-2to1.hdp");
    std::size_t judged = 0;
    for (auto _ : state) {
        auto e = enumerateArrays(p, {}, kDataFolder);
        judged += e->arrays.size();
        benchmark::DoNotOptimize(e);
    }
    state.counters["arrays/s"] =
        benchmark::Counter(static_cast<double>(judged), benchmark::Counter::kIsRate);
}

// The default search as the command line runs it: every model, 1-3 stages, 4-8 elements per
// vessel, the top 10 checked at the two corners.
void defaultSearch(benchmark::State &state, const char *example) {
    const Project p = openedExample(example);
    for (auto _ : state) {
        auto r = optimise(p, {}, kDataFolder);
        state.counters["computed"] = static_cast<double>(r->candidates.size());
        state.counters["passedOver"] = static_cast<double>(r->passedOver);
        state.counters["prefiltered"] = static_cast<double>(r->prefiltered);
        benchmark::DoNotOptimize(r);
    }
}
void BM_optimiseDefaultBrackish(benchmark::State &s) {
    defaultSearch(s, "brackish-2to1.hdp");
}
void BM_optimiseDefaultSeawater(benchmark::State &s) {
    defaultSearch(s, "seawater-tds-only.hdp");
}

BENCHMARK(BM_optimiseCandidatesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseCandidatesAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseEstimatedOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseEstimatedAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimisePrefilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseDefaultBrackish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_optimiseDefaultSeawater)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
