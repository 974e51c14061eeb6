// A feed-pressure search whose start is too low for the tail elements (a negative permeate in
// its very first iteration) starts again 10 psi higher instead of ending the run as abnormal;
// a search that still fails ends the run, and a search that never failed is unchanged (the
// pinned results of the examples hold it to the last bit).
#include "../support/examples.hpp"

#include "engine/calculation.hpp"
#include "optimise/array_choice.hpp"
#include "project/operating_cases.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace haldren;
using namespace haldren::testing;

namespace {

struct Design {
    const char *what;
    ArrayChoice array;            ///< on the brackish example; empty: the example's own
    std::optional<float> warmest; ///< [C] computed at this temperature with fouling 0.85
    RunStatus status;
    bool restarted;         ///< the search started again from a raised pressure
    float feedPressure = 0; ///< [psi] where it ended, when it converged
};

Result<Calculation> computed(const Design &d) {
    Project p = openedExample("brackish-2to1.hdp").project;
    if (!d.array.stages.empty())
        if (const auto applied = applyArray(p, d.array, kCatalogue); !applied)
            return applied.error();
    if (d.warmest)
        return calculateOperatingCase(p, {d.warmest, 0.85f}, kCatalogue);
    return calculate(p, kCatalogue);
}

} // namespace

TEST(StartPressure, ATooLowStartIsRaisedAndALaterFailureStillEndsTheRun) {
    const ArrayChoice threeStages{{{11, 7, "EM-101"}, {7, 7, "EM-101"}, {6, 7, "EM-101"}}};
    // Figures from the calculation itself, pinned so that a change of the restart shows; the
    // unchanged example is the pinned reference's own result.
    const Design designs[] = {
        {"the example's own array, never restarted",
         {},
         std::nullopt,
         RunStatus::Ok,
         false,
         152.7f},
        {"three stages of 7 low-pressure elements", threeStages, std::nullopt, RunStatus::Ok, true,
         73.7f},
        {"the same at 35 C still ends abnormal", threeStages, 35.0f, RunStatus::AbnormalPermeate,
         false},
    };
    for (const Design &d : designs) {
        const auto c = computed(d);
        ASSERT_TRUE(c) << d.what << ": " << c.error().message;
        const RunResult &run = c->result;
        EXPECT_EQ(run.status, d.status) << d.what << ": " << run.message;
        if (d.status != RunStatus::Ok) {
            EXPECT_EQ(run.message, kAbnormalPermeateMessage) << d.what;
            continue;
        }
        const PassResult &pass = run.passes.at(0);
        EXPECT_EQ(pass.restarts > 0, d.restarted) << d.what;
        EXPECT_NEAR(pass.feedPressure, d.feedPressure, 0.05) << d.what;
        // Each restart raises the start by 10 psi; the search then found its pressure from it.
        if (d.restarted) {
            EXPECT_GT(pass.startFeedPressure, 10.0f * pass.restarts) << d.what;
        }

        // The optimiser's estimate takes the same restarts and ends near the same pressure.
        Project p = openedExample("brackish-2to1.hdp").project;
        if (!d.array.stages.empty()) {
            ASSERT_TRUE(applyArray(p, d.array, kCatalogue));
        }
        auto inputs = calculationInputs(p, kCatalogue);
        ASSERT_TRUE(inputs) << inputs.error().message;
        const PassEstimate e = estimatePass1Run(*inputs);
        ASSERT_EQ(e.run.status, RunStatus::Ok) << d.what << ": " << e.run.message;
        EXPECT_EQ(e.run.passes.at(0).restarts, pass.restarts) << d.what;
        EXPECT_NEAR(e.run.passes.at(0).feedPressure, pass.feedPressure, 5) << d.what;
    }
}
