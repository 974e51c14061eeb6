// The array optimiser: candidates computed in full per second on one and on every core, arrays
// settled per second with the estimate, the prefilter's rate, and the default search of the
// brackish and the seawater example.
#include "../tests/support/examples.hpp"
#include "common/data_file_cache.hpp"
#include "common/parallel_for.hpp"
#include "optimise/dominance.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/optimise.hpp"
#include "optimise/prefilter.hpp"

#include <benchmark/benchmark.h>

#include "common/number_text.hpp"
#include "common/text_file.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include <sys/resource.h>

using namespace haldren;

namespace {

using haldren::testing::kCatalogue;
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
        auto r = optimise(p, o, kCatalogue);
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
        auto e = enumerateArrays(p, {}, kCatalogue);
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
        auto r = optimise(p, {}, kCatalogue);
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
// `lines` of a project file, opened and calculated as a file named `name` is.
OpenedCalculation openedLines(const std::vector<std::string> &lines, const std::string &name) {
    const auto copy = std::filesystem::temp_directory_path() / name;
    if (!writeTextLinesAtomically(copy, lines))
        throw std::runtime_error("cannot write " + copy.string());
    auto opened = openAndCalculate(copy, kCatalogue);
    std::filesystem::remove(copy);
    if (!opened)
        throw std::runtime_error(opened.error().message);
    return std::move(*opened);
}

Project plant(const char *example, double feedGpm) {
    const auto file = haldren::testing::exampleFile(example);
    auto lines = readTextLines(file).value().lines;
    const double exampleFeed = std::stod(lines.at(97));
    const double recovery = std::stod(lines.at(98)) / 100;
    lines.at(97) = std::to_string(feedGpm);
    lines.at(99) = std::to_string(feedGpm * recovery);
    const OpenedCalculation opened =
        openedLines(lines, "haldren-bench-" + std::string(example) + std::to_string(int(feedGpm)));
    const PassInputs &pass = opened.calculation.inputs.passes[0];
    ArrayChoice scaled;
    for (int s = 0; s < pass.stageCount; ++s)
        scaled.stages.push_back({std::max(1, static_cast<int>(std::lround(pass.stages[s].vessels *
                                                                          feedGpm / exampleFeed))),
                                 pass.stages[s].elementsPerVessel, pass.stages[s].model});
    Project p = opened.project;
    if (const auto applied = applyArray(p, scaled, kCatalogue); !applied)
        throw std::runtime_error(applied.error().message);
    return p;
}

// [s] the CPU time of the whole process so far, every thread's.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The default search against one design's calculation. Counters: "designs", the search's wall
// time in single-design times; "cpuDesigns", its CPU time (every thread) in single-design CPU
// times, in the same process (stricter than against a run of the command line, whose start-up
// counts too); "cpuS", that CPU time; the arrays listed and computed; tier (a)'s count; "peakMB",
// the process's peak resident memory after it (the searches before it included).
void againstOneDesign(benchmark::State &state, const Project &p) {
    // One design's time: the best of some calculations.
    double single = 1e9, singleCpu = 1e9;
    for (int k = 0; k < 20; ++k) {
        Project q = p;
        const auto started = std::chrono::steady_clock::now();
        const double cpu = processCpuSeconds();
        benchmark::DoNotOptimize(calculate(q, kCatalogue));
        singleCpu = std::min(singleCpu, std::max(1e-6, processCpuSeconds() - cpu));
        single = std::min(
            single,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const double cpu = processCpuSeconds();
        auto r = optimise(p, {}, kCatalogue);
        const double cpuSeconds = processCpuSeconds() - cpu;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.counters["designs"] = seconds / single;
        state.counters["cpuDesigns"] = cpuSeconds / singleCpu;
        state.counters["cpuS"] = cpuSeconds;
        state.counters["singleMs"] = single * 1000;
        state.counters["arrays"] = static_cast<double>(r->enumerated);
        state.counters["computed"] = static_cast<double>(r->computed);
        state.counters["estimated"] = static_cast<double>(r->estimated);
        state.counters["tierA"] = static_cast<double>(r->inTier(Tier::A));
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        state.counters["peakMB"] = double(u.ru_maxrss) / 1024;
    }
}

// A plant unlike the examples: the seawater example's TDS-only analysis (sodium chloride) set to
// `tdsMgL` of `waterType`, at `temperatureC`, `feedGpm` and `recoveryPercent`.
Project hardPlant(int waterType, double tdsMgL, double temperatureC, double feedGpm,
                  double recoveryPercent) {
    const auto file = haldren::testing::exampleFile("seawater-tds-only.hdp");
    auto lines = readTextLines(file).value().lines;
    const auto number = [](double v) { return shortestText(v); };
    const double sodium = std::stod(lines.at(26)), chloride = std::stod(lines.at(27));
    lines.at(6) = std::to_string(waterType);
    lines.at(8) = number(tdsMgL);
    lines.at(26) = number(tdsMgL * sodium / (sodium + chloride));
    lines.at(27) = number(tdsMgL * chloride / (sodium + chloride));
    lines.at(9) = lines.at(101) = number(temperatureC);
    lines.at(29) = lines.at(98) = number(recoveryPercent);
    lines.at(97) = number(feedGpm);
    lines.at(99) = number(feedGpm * recoveryPercent / 100);
    return openedLines(lines, "haldren-bench-hard-" + std::to_string(waterType) + "-" +
                                  number(tdsMgL) + "-" + number(feedGpm) + ".hdp")
        .project;
}

void BM_optimiseHardPlant(benchmark::State &s, int waterType, double tdsMgL, double temperatureC,
                          double feedGpm, double recoveryPercent) {
    againstOneDesign(s, hardPlant(waterType, tdsMgL, temperatureC, feedGpm, recoveryPercent));
}

// A search far past the most arrays it takes (2000 gpm of seawater, 1 to 4 stages of 1 to 8
// elements, a flux window of 0.1 to 3): refused from its count, which stops at twice the limit,
// without listing an array.
void BM_optimiseRefused(benchmark::State &state) {
    const Project p = hardPlant(8, 35000, 22, 2000, 45);
    OptimiseOptions o;
    o.stages = {1, 4};
    o.elementsPerVessel = {1, 8};
    o.fluxWindow = {0.1, 3};
    for (auto _ : state) {
        const auto refused = optimise(p, o, kCatalogue);
        if (refused)
            state.SkipWithError("the search was not refused");
    }
}
void BM_optimiseExample(benchmark::State &s, const char *example) {
    againstOneDesign(s, openedExample(example));
}
void BM_optimisePlant(benchmark::State &s, const char *example, double feedGpm) {
    againstOneDesign(s, plant(example, feedGpm));
}

// How far the estimate's value lies past the computed one on the side that makes a breach look
// surer than it is: above it for a most-limit, below it for a least-limit (concentrate flow).
double surer(const LimitBreach &estimated, const LimitBreach &computed) {
    return isLeastLimit(computed.kind) ? computed.value - estimated.value
                                       : estimated.value - computed.value;
}

// A design's default search as the benchmarks below walk it: its basis, its space, and the
// arrays past the prefilter that `take` takes, in the order of the walk.
struct Walked {
    optimiser::Basis basis;
    optimiser::ArraySpace space;
    std::vector<optimiser::PackedArray> arrays;
};
Walked walked(const Project &p, const std::function<bool(const optimiser::PackedArray &)> &take) {
    auto basis = optimiser::basisOf(p, kCatalogue);
    auto space = optimiser::countedSpace(*basis, {}, kCatalogue);
    Walked w{std::move(*basis), std::move(*space), {}};
    w.space.forEach([&](const optimiser::PackedArray &a) {
        if (w.space.prefilterOf(a, w.basis).empty() && take(a))
            w.arrays.push_back(a);
        return true;
    });
    return w;
}

// How far an estimate lies from the full calculation of the same array, over the arrays of a
// default search past the prefilter (every `every`-th): what the estimate's margins rest on.
// Counters: the largest feed-pressure difference [psi], the largest relative permeate-TDS
// difference [%], and for each design limit the largest difference of a stage's worst element
// value on the side of `surer`, as a share of the limit [%], over the stages whose computed
// value lies within a quarter of the limit.
// `backOff`: of the sharp estimate that runs as the search over that many steps before its
// answer (`optimiser::kSharpBackOffSteps`); "unraisedPressurePsi" and "unraisedTdsPct" are the
// pressure and TDS differences of those whose starts were not raised (their sharp margins).
void BM_estimateErrors(benchmark::State &state, const char *example, double feedGpm, int every,
                       int backOff = 0) {
    const Project p = feedGpm > 0 ? plant(example, feedGpm) : openedExample(example);
    for (auto _ : state) {
        const DataFilesHeld asTheyAre;
        std::size_t k = 0;
        const Walked w =
            walked(p, [&](const optimiser::PackedArray &) { return k++ % every == 0; });
        std::vector<ArrayChoice> sampled;
        for (const optimiser::PackedArray &a : w.arrays)
            sampled.push_back(w.space.expand(a));
        optimiser::ArrayRunner runner(w.basis.project, kCatalogue);
        std::mutex lock;
        double pressure = 0, tds = 0, unraisedPressure = 0, unraisedTds = 0;
        std::array<double, kWarningKinds> limits{};
        parallelFor(sampled.size(), 0, [&](std::size_t j) {
            auto inputs = runner.inputsOf(sampled[j], nullptr);
            if (!inputs)
                return;
            const PassEstimate estimate = estimatePass1Run(*inputs, backOff);
            const RunResult full = runCalculation(*inputs);
            if (estimate.run.status != RunStatus::Ok || full.status != RunStatus::Ok)
                return;
            const PassResult &e = estimate.run.passes[0], &f = full.passes[0];
            const PassInputs &in = inputs->passes[0];
            const std::lock_guard held(lock);
            const double pressureOff = std::fabs(double(e.feedPressure) - f.feedPressure);
            const double tdsOff = 100 * std::fabs(double(e.permTds) / f.permTds - 1);
            pressure = std::max(pressure, pressureOff);
            tds = std::max(tds, tdsOff);
            if (e.restarts == 0) {
                unraisedPressure = std::max(unraisedPressure, pressureOff);
                unraisedTds = std::max(unraisedTds, tdsOff);
            }
            for (int s = 0; s < in.stageCount; ++s)
                for (int kind = 0; kind < kWarningKinds; ++kind) {
                    const auto warning = static_cast<DesignWarning>(kind);
                    const ElementLimits &l = in.stages[s].catalogue.limits;
                    const LimitBreach computed = breachOf(f.stages[s], l, warning, s);
                    const LimitBreach estimated = breachOf(e.stages[s], l, warning, s);
                    if (computed.limitValue > 0 &&
                        std::fabs(computed.value / computed.limitValue - 1) < 0.25)
                        limits[kind] = std::max(limits[kind], 100 * surer(estimated, computed) /
                                                                  computed.limitValue);
                }
        });
        state.counters["arrays"] = static_cast<double>(sampled.size());
        state.counters["pressurePsi"] = pressure;
        state.counters["tdsPct"] = tds;
        const char *names[kWarningKinds] = {"feedFlowPct", "concentrateFlowPct", "permeateFlowPct",
                                            "recoveryPct", "feedPressurePct"};
        for (int kind = 0; kind < kWarningKinds; ++kind)
            state.counters[names[kind]] = limits[kind];
        if (backOff > 0) {
            state.counters["unraisedPressurePsi"] = unraisedPressure;
            state.counters["unraisedTdsPct"] = unraisedTds;
        }
    }
}
// How far the estimates of arrays that dominate one another lie against the order dominance
// gives them, over the arrays of a default search past the prefilter (the families of model,
// elements per vessel and stage count, every `every`-th): what a dominated array's floor rests
// on. Counters: the pairs one vessel apart, the most a dominated array's estimated feed pressure
// lay below its dominator's [psi], and, where the dominator breaks the stage-1 element permeate
// flow, the most the dominated array's lay below it, as a share of the limit [%]. Where the
// vessel is taken from a stage after one whose element permeate flow, element recovery or
// concentrate flow the dominator's estimate breaks by more than the margin and the spread
// ("laterStagePairs"): the most the dominated array's estimated value lay on the sound side of
// the dominator's, as a share of the limit [%] ("laterStagePct"), and the pairs in which the
// dominated array's full calculation does not break that limit ("laterStageUnbroken").
void dominanceSpread(benchmark::State &state, const Project &p, int every) {
    constexpr DesignWarning kPassedDown[] = {DesignWarning::ConcentrateFlow,
                                             DesignWarning::PermeateFlow, DesignWarning::Recovery};
    constexpr std::size_t kPermeate = 1;
    // An array's estimated feed pressure and, by stage and limit, its worst value over the limit.
    struct Figures {
        double pressure = NAN;
        std::array<std::array<double, std::size(kPassedDown)>, kMaxStages> share{};
    };
    for (auto _ : state) {
        const DataFilesHeld asTheyAre;
        const auto family = [](const optimiser::PackedArray &a) {
            return std::make_tuple(a.stages, a.elementsPerVessel, a.model);
        };
        std::map<std::tuple<int, int, int>, std::size_t> families;
        const Walked w = walked(p, [&](const optimiser::PackedArray &a) {
            return families.emplace(family(a), families.size()).first->second % every == 0;
        });
        const std::vector<optimiser::PackedArray> &sampled = w.arrays;
        optimiser::ArrayRunner runner(w.basis.project, kCatalogue);
        // The share of the limit of stage `s`'s value of limit `k` of `a`: estimated, or of its
        // full calculation (not a number when it ends abnormally).
        const auto shares = [&](const optimiser::PackedArray &a, bool full) {
            Figures f;
            const auto inputs = runner.inputsOf(w.space.expand(a), nullptr);
            if (!inputs)
                return f;
            const RunResult run = full ? runCalculation(*inputs) : estimatePass1Run(*inputs).run;
            if (run.status != RunStatus::Ok)
                return f;
            const PassResult &pass = run.passes[0];
            f.pressure = pass.feedPressure;
            for (int s = 0; s < inputs->passes[0].stageCount; ++s)
                for (std::size_t k = 0; k < std::size(kPassedDown); ++k) {
                    const LimitBreach b =
                        breachOf(pass.stages[s], inputs->passes[0].stages[s].catalogue.limits,
                                 kPassedDown[k], s);
                    f.share[s][k] = b.value / b.limitValue;
                }
            return f;
        };
        std::vector<Figures> figures(sampled.size());
        parallelFor(sampled.size(), 0,
                    [&](std::size_t j) { figures[j] = shares(sampled[j], false); });
        std::map<std::tuple<int, int, int, std::array<std::uint16_t, kMaxStages>>, std::size_t> at;
        for (std::size_t j = 0; j < sampled.size(); ++j)
            at[std::tuple_cat(family(sampled[j]), std::make_tuple(sampled[j].vessels))] = j;
        double pressure = 0, lead = 0, later = 0;
        std::size_t pairs = 0, laterPairs = 0, unbroken = 0;
        for (std::size_t y = 0; y < sampled.size(); ++y)
            for (int stage = 0; stage < sampled[y].stages; ++stage) {
                optimiser::PackedArray larger = sampled[y];
                ++larger.vessels[stage];
                const auto x =
                    at.find(std::tuple_cat(family(larger), std::make_tuple(larger.vessels)));
                if (x == at.end() || std::isnan(figures[x->second].pressure) ||
                    std::isnan(figures[y].pressure))
                    continue;
                ++pairs;
                const Figures &fx = figures[x->second], &fy = figures[y];
                pressure = std::max(pressure, fx.pressure - fy.pressure);
                if (fx.share[0][kPermeate] > 1)
                    lead = std::max(lead, 100 * (fx.share[0][kPermeate] - fy.share[0][kPermeate]));
                for (int s = 0; s < stage; ++s)
                    for (std::size_t k = 0; k < std::size(kPassedDown); ++k) {
                        const LimitKind kind = limitOf(kPassedDown[k]);
                        // Past the limit by `margin`, on the side the limit bounds.
                        const auto past = [&](double share, double margin) {
                            return isLeastLimit(kind) ? share < 1 - margin : share > 1 + margin;
                        };
                        const double margin = optimiser::estimateMargin(kind);
                        if (!past(fx.share[s][k], margin + optimiser::kDominanceSpread))
                            continue;
                        ++laterPairs;
                        const double sound = fx.share[s][k] - fy.share[s][k];
                        later = std::max(later, 100 * (isLeastLimit(kind) ? -sound : sound));
                        if (!past(fy.share[s][k], margin) &&
                            !past(shares(sampled[y], true).share[s][k], 0))
                            ++unbroken;
                    }
            }
        state.counters["pairs"] = static_cast<double>(pairs);
        state.counters["pressurePsi"] = pressure;
        state.counters["leadPermeatePct"] = lead;
        state.counters["laterStagePairs"] = static_cast<double>(laterPairs);
        state.counters["laterStagePct"] = later;
        state.counters["laterStageUnbroken"] = static_cast<double>(unbroken);
    }
}
void BM_dominanceSpread(benchmark::State &state, const char *example, double feedGpm, int every) {
    dominanceSpread(state, feedGpm > 0 ? plant(example, feedGpm) : openedExample(example), every);
}
void BM_dominanceSpreadHardPlant(benchmark::State &state, int waterType, double tdsMgL,
                                 double temperatureC, double feedGpm, double recoveryPercent) {
    dominanceSpread(state, hardPlant(waterType, tdsMgL, temperatureC, feedGpm, recoveryPercent), 1);
}

BENCHMARK_CAPTURE(BM_estimateErrors, brackish, "brackish-2to1.hdp", 0, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, seawater, "seawater-tds-only.hdp", 0, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, brackish200, "brackish-2to1.hdp", 200, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, brackish2000, "brackish-2to1.hdp", 2000, 40)->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, seawater20, "seawater-tds-only.hdp", 20, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, seawater2000, "seawater-tds-only.hdp", 2000, 20)
    ->Iterations(1);
// The sharp estimate's differences, on plants whose searches walk far.
BENCHMARK_CAPTURE(BM_estimateErrors, sharpSeawater, "seawater-tds-only.hdp", 0, 1,
                  optimiser::kSharpBackOffSteps)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, sharpSeawater800, "seawater-tds-only.hdp", 800, 10,
                  optimiser::kSharpBackOffSteps)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_estimateErrors, sharpSeawater2000, "seawater-tds-only.hdp", 2000, 40,
                  optimiser::kSharpBackOffSteps)
    ->Iterations(1);

BENCHMARK_CAPTURE(BM_dominanceSpread, brackish200, "brackish-2to1.hdp", 200, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_dominanceSpread, brackish2000, "brackish-2to1.hdp", 2000, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_dominanceSpread, seawater200, "seawater-tds-only.hdp", 200, 1)->Iterations(1);
BENCHMARK_CAPTURE(BM_dominanceSpread, seawater2000, "seawater-tds-only.hdp", 2000, 1)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_dominanceSpreadHardPlant, well5000at150, 1, 5000, 25, 150, 75)->Iterations(1);
BENCHMARK_CAPTURE(BM_dominanceSpreadHardPlant, well15000at1000, 1, 15000, 25, 1000, 60)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_dominanceSpreadHardPlant, surface85at2000, 3, 500, 25, 2000, 85)
    ->Iterations(1);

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

// The hard plants: well water of 5,000 mg/L at 150 gpm and of 15,000 mg/L at 1000 gpm;
// seawater of 45,000 mg/L at 40 %, where the lead element of a single stage makes too much
// permeate; surface water at 85 %; 2000 gpm of 35,000 mg/L seawater at 22 C and 45 % (minutes).
BENCHMARK_CAPTURE(BM_optimiseHardPlant, well5000at150, 1, 5000, 25, 150, 75)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseHardPlant, well15000at1000, 1, 15000, 25, 1000, 60)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseHardPlant, seawater45000at500, 8, 45000, 25, 500, 40)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseHardPlant, surface85at2000, 3, 500, 25, 2000, 85)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_optimiseHardPlant, seawater45at2000, 8, 35000, 22, 2000, 45)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_optimiseRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(BM_optimiseCandidatesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseCandidatesAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseEstimatedOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseEstimatedAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimisePrefilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_optimiseDefaultBrackish)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_optimiseDefaultSeawater)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
