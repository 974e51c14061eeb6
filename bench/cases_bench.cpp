// Operating cases: the brackish example at three temperatures and two fouling factors.
#include "project/operating_cases.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace haldren;

namespace {

const std::filesystem::path kSource(HALDREN_SOURCE_DIR);

void runCases(benchmark::State &state, unsigned threads) {
    const Catalogue data(kSource / "data" / "dat");
    // Opened and calculated once outside the loop; only the cases are timed.
    auto opened = openAndCalculate(kSource / "examples" / "brackish-2to1.hdp", data);
    if (!opened)
        throw std::runtime_error(opened.error().message);
    // Three temperatures and two fouling factors, as the 3x2 in the benchmark names.
    const CaseSpec plan{{5, 25, 35}, {1, 0.85f}};
    for (auto _ : state) {
        auto cases = runOperatingCases(opened->project, plan, data, threads);
        benchmark::DoNotOptimize(cases);
    }
}

void BM_brackishCases3x2(benchmark::State &s) {
    runCases(s, 0);
}
void BM_brackishCases3x2OneThread(benchmark::State &s) {
    runCases(s, 1);
}
// Real time is used because the CPU time of the calling thread alone would miss work done on other
// threads; the two variants differ only in threads, 0 against 1.
BENCHMARK(BM_brackishCases3x2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_brackishCases3x2OneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
