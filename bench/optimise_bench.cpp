// The array optimiser: candidates computed in full per second on one and on every core, arrays
// settled per second with the estimate, the prefilter's rate, and the default search of the
// brackish and the seawater example.
#include "../tests/support/examples.hpp"
#include "optimise/optimise.hpp"

#include <benchmark/benchmark.h>

#include "common/text_file.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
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

// The default search of a design against its single calculation: the "designs" counter is the
// search's time in single-design times. The plants are the brackish and seawater examples with
// their feed and permeate flows set (the recovery kept) from 20 to 2000 gpm, and their arrays
// scaled with the flow (each stage's vessels in proportion, at least 1), as a hand design of
// that plant would keep its flux.
Project plant(const char *example, double feedGpm) {
    const auto file = haldren::testing::exampleFile(example);
    auto lines = readTextLines(file).value().lines;
    const double exampleFeed = std::stod(lines.at(97));
    const double recovery = std::stod(lines.at(98)) / 100;
    lines.at(97) = std::to_string(feedGpm);
    lines.at(99) = std::to_string(feedGpm * recovery);
    const auto copy = std::filesystem::temp_directory_path() /
                      ("haldren-bench-" + std::string(example) + std::to_string(int(feedGpm)));
    if (!writeTextLinesAtomically(copy, lines))
        throw std::runtime_error("cannot write " + copy.string());
    auto opened = openAndCalculate(copy, kDataFolder);
    std::filesystem::remove(copy);
    if (!opened)
        throw std::runtime_error(opened.error().message);
    const PassInputs &pass = opened->calculation.inputs.passes[0];
    ArrayChoice scaled;
    for (int s = 0; s < pass.stageCount; ++s)
        scaled.stages.push_back({std::max(1, static_cast<int>(std::lround(pass.stages[s].vessels *
                                                                          feedGpm / exampleFeed))),
                                 pass.stages[s].elementsPerVessel, pass.stages[s].model});
    Project p = opened->project;
    if (const auto applied = applyArray(p, scaled, kDataFolder); !applied)
        throw std::runtime_error(applied.error().message);
    return p;
}

void againstOneDesign(benchmark::State &state, const Project &p) {
    // One design's time: the best of some calculations.
    double single = 1e9;
    for (int k = 0; k < 20; ++k) {
        Project q = p;
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(calculate(q, kDataFolder));
        single = std::min(
            single,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        auto r = optimise(p, {}, kDataFolder);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.counters["designs"] = seconds / single;
        state.counters["singleMs"] = single * 1000;
        state.counters["arrays"] = static_cast<double>(r->enumerated);
        state.counters["computed"] = static_cast<double>(r->computed);
        state.counters["tierA"] = static_cast<double>(r->inTier(Tier::A));
    }
}
void BM_optimiseExample(benchmark::State &s, const char *example) {
    againstOneDesign(s, openedExample(example));
}
void BM_optimisePlant(benchmark::State &s, const char *example, double feedGpm) {
    againstOneDesign(s, plant(example, feedGpm));
}
BENCHMARK_CAPTURE(BM_optimiseExample, brackish, "brackish-2to1.hdp")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseExample, acid, "acid-dosing.hdp")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseExample, metric, "metric-m3h.hdp")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseExample, seawater, "seawater-tds-only.hdp")
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, brackish20, "brackish-2to1.hdp", 20)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, brackish200, "brackish-2to1.hdp", 200)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, brackish800, "brackish-2to1.hdp", 800)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, brackish2000, "brackish-2to1.hdp", 2000)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, seawater20, "seawater-tds-only.hdp", 20)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, seawater200, "seawater-tds-only.hdp", 200)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, seawater800, "seawater-tds-only.hdp", 800)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimisePlant, seawater2000, "seawater-tds-only.hdp", 2000)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_optimiseCandidatesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseCandidatesAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseEstimatedOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseEstimatedAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimisePrefilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseDefaultBrackish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_optimiseDefaultSeawater)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
