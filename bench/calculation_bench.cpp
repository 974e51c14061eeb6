// Whole calculations of the example projects, from the opened project to the result tables.
#include "project/project.hpp"

#include <benchmark/benchmark.h>

using namespace haldren;

namespace {

// Paths are taken from the source tree set at build time.
const std::filesystem::path kSource(HALDREN_SOURCE_DIR);

// Opens and calculates an example and keeps only its project; a failure throws with the error's
// message, so a broken example stops the benchmark instead of being timed.
Project opened(const char *name) {
    auto c = openAndCalculate(kSource / "examples" / name, Catalogue(kSource / "data" / "dat"));
    if (!c)
        throw std::runtime_error(c.error().message);
    return std::move(c->project);
}

void runExample(benchmark::State &state, const char *name) {
    const Catalogue data(kSource / "data" / "dat");
    // Opening happens before the loop, so each iteration times only the calculation of an already
    // opened project.
    Project project = opened(name);
    int iterations = 0;
    for (auto _ : state) {
        auto c = calculate(project, data);
        benchmark::DoNotOptimize(c);
        // Records the search iterations of the final pass, or -1 when the calculation fails; the
        // counter shows only the last timed run.
        iterations = c ? c->result.passes.back().iterations : -1;
    }
    state.counters["search_iterations"] = iterations;
}

void BM_brackish2to1(benchmark::State &s) {
    runExample(s, "brackish-2to1.hdp");
}
void BM_twoPassRecycle(benchmark::State &s) {
    runExample(s, "two-pass-recycle.hdp");
}
void BM_seawater(benchmark::State &s) {
    runExample(s, "seawater-tds-only.hdp");
}
BENCHMARK(BM_brackish2to1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_twoPassRecycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_seawater)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
// The engine alone, without reading the data files and building the tables.
void BM_brackishEngineOnly(benchmark::State &state) {
    const Catalogue data(kSource / "data" / "dat");
    Project project = opened("brackish-2to1.hdp");
    // Built once outside the loop so the loop times only runCalculation on ready inputs.
    const auto c = calculate(project, data);
    for (auto _ : state) {
        auto r = runCalculation(c->inputs);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_brackishEngineOnly)->Unit(benchmark::kMicrosecond);
} // namespace
