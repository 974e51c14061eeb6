#include "engine/calculation.hpp"
#include "engine_fixture.hpp"

#include <gtest/gtest.h>

using namespace haldren;
using namespace haldren::testing;

namespace {

RunInputs inputsFor(DesignPageTexts d, const EngineFeed &feed, int waterType = 1) {
    for (int p = 0; p < (d.passCount == "2" ? 2 : 1); ++p) {
        const auto loaded = loadStageCatalogueValues(d, p, waterType, kDataFolder);
        EXPECT_TRUE(loaded.ok()) << loaded.error().message;
    }
    auto in = readRunInputs(d, waterType, feed);
    EXPECT_TRUE(in.ok()) << in.error().message;
    return in.value();
}

} // namespace

TEST(Calculation, BrackishArrayIsPlausible) {
    const auto in = inputsFor(brackishDesign(), brackishFeed());
    const RunResult r = runCalculation(in);
    ASSERT_EQ(r.status, RunStatus::Ok) << r.message;
    ASSERT_EQ(r.passes.size(), 1u);
    const PassResult &p = r.passes[0];
    std::printf("P=%.2f psi permTds=%.2f concTds=%.2f iters=%d power=%.3f\n", p.feedPressure,
                p.permTds, p.concTds, p.iterations, p.powerKw);
    for (const auto &s : p.stages)
        for (const auto &e : s.elements)
            std::printf("  q=%.3f P=%.2f dp=%.3f perm=%.4f rec=%.4f ptds=%.2f\n", e.feedFlow,
                        e.feedPressure, e.pressureDrop, e.permFlow, e.recovery, e.permTds);
    EXPECT_GT(p.feedPressure, 100);
    EXPECT_LT(p.feedPressure, 250);
    EXPECT_LT(p.permTds, 0.05 * in.feed.tds);
    // Salt balance: feed = permeate + concentrate, within 1 %.
    const double in_ = p.feedFlow * p.blendedTds;
    const double out = p.permFlowTarget * p.permTds + (p.feedFlow - p.permFlowTarget) * p.concTds;
    EXPECT_NEAR(out / in_, 1.0, 0.01);
}
