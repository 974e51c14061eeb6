#include "engine/solute_passage.hpp"

#include <benchmark/benchmark.h>

namespace {

// One call of the solute passage fits, as the element step makes it twice per element and
// feed-pressure iteration.
void BM_evaluateRejections(benchmark::State &state) {
    for (auto _ : state) {
        auto r = haldren::evaluateRejections("EM-115", 0.5, 25, 7.5);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_evaluateRejections);

// A model near the end of the index, with its own multiplier for Na and Cl.
void BM_evaluateRejectionsEM129(benchmark::State &state) {
    for (auto _ : state) {
        auto r = haldren::evaluateRejections("EM-129", 0.5, 25, 7.5);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_evaluateRejectionsEM129);

} // namespace
