// The optimiser's estimate of pass 1 against the full calculation of the same inputs: where the
// first iteration of each search (after every raised start) puts the pressure near its start,
// the estimate runs as the search itself and says so, and its run is then the full
// calculation's pass 1 to the last bit, normal or abnormal; elsewhere it says nothing of the
// kind. Where the answer lies below the start, the estimate follows the search's first steps
// down, and so ends as it does where the tail loses its driving pressure on the way.
#include "../support/examples.hpp"

#include "engine/calculation.hpp"
#include "optimise/array_choice.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"
#include "project/operating_cases.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace haldren;
using namespace haldren::testing;

namespace {

struct Case {
    const char *example;
    ArrayChoice array;
    std::optional<float> temperature; ///< [C] with fouling 0.85; none: the design point
};

RunInputs inputsOf(const Case &c) {
    const Project p = openedExample(c.example).project;
    optimiser::ArrayRunner runner(p, kCatalogue);
    const OperatingCase corner{c.temperature, 0.85f};
    auto inputs = runner.inputsOf(c.array, c.temperature ? &corner : nullptr);
    EXPECT_TRUE(inputs) << inputs.error().message;
    return *inputs;
}

} // namespace

TEST(EstimateSearch, AnEstimateThatRanAsTheSearchIsItsPassOne) {
    const Case cases[] = {
        {"brackish-2to1.hdp", {{{11, 7, "EM-101"}, {7, 7, "EM-101"}, {6, 7, "EM-101"}}}, {}},
        {"brackish-2to1.hdp", {{{11, 7, "EM-101"}, {7, 7, "EM-101"}, {6, 7, "EM-101"}}}, 35.0f},
        {"brackish-2to1.hdp", {{{4, 6, "EM-101"}, {2, 6, "EM-101"}}}, {}},
        {"seawater-tds-only.hdp", {{{6, 7, "EM-133"}, {3, 7, "EM-133"}}}, {}},
        {"seawater-tds-only.hdp", {{{8, 6, "EM-135"}, {3, 6, "EM-135"}, {2, 6, "EM-135"}}}, {}},
        {"seawater-tds-only.hdp", {{{5, 7, "EM-133"}}}, {}},
        {"seawater-tds-only.hdp", {{{5, 7, "EM-133"}}}, 35.0f},
    };
    int followed = 0, notFollowed = 0;
    for (const Case &c : cases) {
        const RunInputs in = inputsOf(c);
        const PassEstimate e = estimatePass1Run(in);
        const RunResult full = runCalculation(in);
        (e.followed ? followed : notFollowed)++;
        if (!e.followed)
            continue;
        EXPECT_EQ(e.run.status, full.status);
        EXPECT_EQ(e.run.message, full.message);
        EXPECT_EQ(e.exact, full.status != RunStatus::Ok);
        if (full.passes.empty()) {
            EXPECT_TRUE(e.run.passes.empty());
            continue;
        }
        const PassResult &a = e.run.passes.at(0), &b = full.passes.at(0);
        EXPECT_EQ(a.feedPressure, b.feedPressure);
        EXPECT_EQ(a.iterations, b.iterations);
        EXPECT_EQ(a.restarts, b.restarts);
        EXPECT_EQ(a.permTds, b.permTds);
        ASSERT_EQ(a.stages.size(), b.stages.size());
        for (std::size_t s = 0; s < a.stages.size(); ++s)
            for (std::size_t k = 0; k < a.stages[s].elements.size(); ++k) {
                EXPECT_EQ(a.stages[s].elements[k].permFlow, b.stages[s].elements[k].permFlow);
                EXPECT_EQ(a.stages[s].elements[k].recovery, b.stages[s].elements[k].recovery);
            }
    }
    EXPECT_GT(followed, 0);
    EXPECT_GT(notFollowed, 0);
}

TEST(EstimateSearch, AnEstimateFollowsTheSearchDownToItsAbnormalEnd) {
    // At 35 C the search starts above its answer and ends abnormal within its first steps down.
    const RunInputs in =
        inputsOf({"seawater-tds-only.hdp", {{{12, 8, "EM-134"}, {6, 8, "EM-134"}}}, 35.0f});
    const PassEstimate e = estimatePass1Run(in);
    const RunResult full = runCalculation(in);
    ASSERT_EQ(full.status, RunStatus::AbnormalPermeate);
    EXPECT_TRUE(e.followed);
    EXPECT_TRUE(e.exact);
    EXPECT_EQ(e.run.status, full.status);
    EXPECT_EQ(e.run.message, full.message);
}

// A sharp estimate runs as the search over the last steps before its answer: where the full
// search walks far, it lands where the full calculation does, at a fraction of its iterations.
TEST(EstimateSearch, ASharpEstimateLandsWhereTheFullSearchEnds) {
    const Case cases[] = {
        {"seawater-tds-only.hdp", {{{6, 7, "EM-133"}, {3, 7, "EM-133"}}}, {}},
        {"seawater-tds-only.hdp", {{{5, 7, "EM-133"}}}, 35.0f},
    };
    for (const Case &c : cases) {
        const RunInputs in = inputsOf(c);
        const PassEstimate sharp = estimatePass1Run(in, optimiser::kSharpBackOffSteps);
        const RunResult full = runCalculation(in);
        ASSERT_EQ(full.status, RunStatus::Ok) << arrayText(c.array);
        ASSERT_EQ(sharp.run.status, RunStatus::Ok) << arrayText(c.array);
        const PassResult &a = sharp.run.passes.at(0), &b = full.passes.at(0);
        EXPECT_NEAR(a.feedPressure, b.feedPressure, optimiser::kSharpPressureMarginPsi);
        EXPECT_LT(a.iterations, b.iterations / 4) << arrayText(c.array);
    }
}

// A sharp estimate whose start was raised: the full search of this 2000 gpm seawater array is
// raised further on its own path and ends 3 psi below it, its permeate TDS 1.4 % below, past
// the sharp estimate's margins of both. It keeps the plain ones, so its bounds hold, ranked by
// cost or by permeate TDS.
TEST(EstimateSearch, ASharpEstimateWhoseStartWasRaisedKeepsThePlainMargins) {
    Project p = openedExample("seawater-tds-only.hdp").project;
    p.design.passes[0].feedFlow = "2000";
    p.design.passes[0].permeateFlow = "900";
    const ArrayChoice array{{{106, 5, "EM-135"}, {40, 5, "EM-135"}, {21, 5, "EM-135"}}};
    optimiser::ArrayRunner runner(p, kCatalogue);
    auto inputs = runner.inputsOf(array, nullptr);
    ASSERT_TRUE(inputs) << inputs.error().message;
    const PassEstimate sharp = estimatePass1Run(*inputs, optimiser::kSharpBackOffSteps);
    ASSERT_EQ(sharp.run.status, RunStatus::Ok);
    EXPECT_GT(sharp.run.passes.at(0).restarts, 0);
    const CostInputs costs;
    const Candidate full =
        optimiser::candidateOf(0, array, runner.compute(array, nullptr, &costs), std::nullopt);
    ASSERT_EQ(full.status, CaseStatus::Ok);
    EXPECT_GT(sharp.run.passes.at(0).feedPressure, full.feedPressurePsi + 2);
    for (const RankKey key : {RankKey::Cost, RankKey::Tds}) {
        const optimiser::Estimate e =
            optimiser::estimateInputs(0, p, array, *inputs, std::nullopt, key, costs, true);
        EXPECT_TRUE(optimiser::estimateHeld(e, full, key)) << static_cast<int>(key);
    }
}
