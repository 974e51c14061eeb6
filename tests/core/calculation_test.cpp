#include "common/number_text.hpp"
#include "design/design_rules.hpp"
#include "engine/calculation.hpp"
#include "engine_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace haldren;
using namespace haldren::testing;

namespace {

RunInputs inputsFor(DesignPageTexts d, const EngineFeed &feed, int waterType = 1) {
    for (int p = 0; p < passCountOf(d); ++p) {
        const auto loaded = loadStageCatalogueValues(d, p, waterType, kCatalogue);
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
    EXPECT_GT(p.feedPressure, 100);
    EXPECT_LT(p.feedPressure, 250);
    EXPECT_LT(p.permTds, 0.05 * in.feed.tds);
    // Salt balance: feed = permeate + concentrate, within 1 %.
    const double in_ = p.feedFlow * p.blendedTds;
    const double out = p.permFlowTarget * p.permTds + (p.feedFlow - p.permFlowTarget) * p.concTds;
    EXPECT_NEAR(out / in_, 1.0, 0.01);
}

TEST(Calculation, TemperatureFactorAndStartValues) {
    EXPECT_DOUBLE_EQ(temperatureFactor(25), 1.0);
    EXPECT_NEAR(temperatureFactor(15), 0.7034, 0.00005);
    EXPECT_NEAR(temperatureFactor(35), 1.3333, 0.00005);
    const double l = startRecovery(0.75, 6);
    EXPECT_NEAR(l, 0.2063, 0.00005);
    EXPECT_NEAR(std::exp(0.7 * l), 1.1554, 0.00005);
    EXPECT_EQ(polarisationFactor(l), std::exp(0.7 * l));
    EXPECT_DOUBLE_EQ(startRecovery(0.4, 1), 0.4);
}

TEST(Calculation, StageTransitionAndHandOvers) {
    const auto in = inputsFor(brackishDesign(), brackishFeed());
    const RunResult r = runCalculation(in);
    ASSERT_EQ(r.status, RunStatus::Ok) << r.message;
    const auto &s1 = r.passes[0].stages[0].elements;
    const auto &s2 = r.passes[0].stages[1].elements;
    // Two vessels hand their whole concentrate to one vessel, 4.5 psi lower, no booster.
    EXPECT_FLOAT_EQ(s2[0].feedFlow, 2 * s1.back().concFlow);
    EXPECT_FLOAT_EQ(s2[0].feedPressure, s1.back().feedPressure - s1.back().pressureDrop - 4.5f);
    EXPECT_EQ(s2[0].feedConc, s1.back().concConc);
    for (std::size_t e = 1; e < s1.size(); ++e) {
        EXPECT_FLOAT_EQ(s1[e].feedFlow, s1[e - 1].concFlow);
        EXPECT_EQ(s1[e].feedConc, s1[e - 1].concConc);
    }
    // Along a vessel the concentration rises and the element permeate falls.
    for (std::size_t e = 1; e < s1.size(); ++e) {
        EXPECT_GT(s1[e].feedTds, s1[e - 1].feedTds);
        EXPECT_LT(s1[e].permFlow, s1[e - 1].permFlow);
    }
}

TEST(Calculation, SearchEndsWithinHalfAPsiOfTheTarget) {
    const auto in = inputsFor(brackishDesign(), brackishFeed());
    const RunResult r = runCalculation(in);
    ASSERT_EQ(r.status, RunStatus::Ok);
    const PassResult &p = r.passes[0];
    double perm = 0;
    for (const auto &s : p.stages)
        perm += s.permFlow;
    const double error = std::fabs(perm - p.permFlowTarget) / p.permFlowTarget;
    // Either within tolerance, or stopped at the first change of direction; P has moved
    // once more past the last computed iteration, which stage 1 position 1 holds.
    const float computedP =
        p.stages[0].elements[1].feedPressure + p.stages[0].elements[0].pressureDrop;
    EXPECT_NEAR(std::fabs(p.feedPressure - computedP), 0.5, 1e-3);
    EXPECT_EQ(p.stages[0].elements[0].feedPressure, p.feedPressure);
    EXPECT_LT(error, 0.02);
    EXPECT_GE(p.iterations, 1);
}

TEST(Calculation, CarbonatePassesUnchanged) {
    EngineFeed feed = brackishFeed();
    feed.conc[index(Solute::CO3)] = 3;
    feed.tds = tdsOf(feed.conc);
    const RunResult r = runCalculation(inputsFor(brackishDesign(), feed));
    ASSERT_EQ(r.status, RunStatus::Ok);
    for (const auto &s : r.passes[0].stages)
        for (const auto &e : s.elements) {
            EXPECT_FLOAT_EQ(e.permConc[index(Solute::CO3)], e.feedConc[index(Solute::CO3)]);
            EXPECT_FLOAT_EQ(e.concConc[index(Solute::CO3)], e.feedConc[index(Solute::CO3)]);
        }
}

TEST(Calculation, AChlorideFreeMagnesiumWaterGivesANeutralPermeate) {
    // Magnesium is the largest cation and there is no chloride: magnesium closes the permeate's
    // charge balance in every element, and the mixed permeate is neutral with it.
    EngineFeed feed;
    auto &c = feed.conc;
    c[index(Solute::Na)] = 20;
    c[index(Solute::Ca)] = 40;
    c[index(Solute::Mg)] = 60;
    c[index(Solute::K)] = 4;
    c[index(Solute::HCO3)] = 300;
    c[index(Solute::SO4)] = 250;
    c[index(Solute::SiO2)] = 12;
    feed.tds = tdsOf(c);
    feed.rawPh = 7.6f;
    const RunResult r = runCalculation(inputsFor(brackishDesign(), feed));
    ASSERT_EQ(r.status, RunStatus::Ok) << r.message;
    const auto meq = [](const Concentrations &conc, std::initializer_list<Solute> ions) {
        double sum = 0;
        for (const Solute s : ions)
            sum += std::abs(info(s).charge) * double(conc[index(s)]) / info(s).ionicMolarMass;
        return sum;
    };
    const auto neutral = [&](const Concentrations &perm) {
        const double cations = meq(perm, {Solute::Na, Solute::Ca, Solute::Mg, Solute::K, Solute::Ba,
                                          Solute::Sr, Solute::NH4});
        const double anions =
            meq(perm, {Solute::Cl, Solute::CO3, Solute::HCO3, Solute::F, Solute::NO3, Solute::SO4});
        return cations / anions;
    };
    for (const auto &s : r.passes[0].stages)
        for (const auto &e : s.elements)
            EXPECT_NEAR(neutral(e.permConc), 1, 0.001);
    EXPECT_NEAR(neutral(r.passes[0].permConc), 1, 0.001);
}

TEST(Calculation, FewerStagesLeaveNoOldValues) {
    DesignPageTexts d = brackishDesign();
    const RunResult two = runCalculation(inputsFor(d, brackishFeed()));
    ASSERT_EQ(two.passes[0].stages.size(), 2u);
    d.passes[0].stageCount = "1";
    d.passes[0].elementTotal = "12";
    d.passes[0].permeateFlow = "30";
    d.passes[0].recovery = "50";
    const RunResult one = runCalculation(inputsFor(d, brackishFeed()));
    ASSERT_EQ(one.status, RunStatus::Ok) << one.message;
    EXPECT_EQ(one.passes[0].stages.size(), 1u);
    EXPECT_FALSE(one.passes[0].warnings[1][0] || one.passes[0].warnings[1][4]);
}

TEST(Calculation, WarmerWaterNeedsLessPressureAndPassesMoreSalt) {
    DesignPageTexts cold = brackishDesign(), warm = brackishDesign();
    cold.passes[0].temperature = "15";
    warm.passes[0].temperature = "30";
    const RunResult c = runCalculation(inputsFor(cold, brackishFeed()));
    const RunResult w = runCalculation(inputsFor(warm, brackishFeed()));
    ASSERT_EQ(c.status, RunStatus::Ok);
    ASSERT_EQ(w.status, RunStatus::Ok);
    EXPECT_GT(c.passes[0].feedPressure, w.passes[0].feedPressure);
    EXPECT_LT(c.passes[0].permTds, w.passes[0].permTds);
}

TEST(Calculation, UnreachableTargetEndsWithTheAbnormalPermeateMessage) {
    // Twelve elements in series asked for 90 % recovery: the pressure the first elements need
    // leaves the tail with negative driving pressure.
    DesignPageTexts d = brackishDesign();
    oneStage(d, 1, 12, "40", "95", "38");
    const RunResult r = runCalculation(inputsFor(d, brackishFeed()));
    EXPECT_EQ(r.status, RunStatus::AbnormalPermeate);
    EXPECT_EQ(r.message, kAbnormalPermeateMessage);
    EXPECT_TRUE(r.passes.empty());
}

TEST(Calculation, LimitFlagsAreStrict) {
    PassInputs pass;
    pass.stageCount = 1;
    pass.stages[0].catalogue.limits = {70, 12, 6, 20, 600};
    PassResult result;
    result.stages.resize(1);
    ElementState atLimit;
    atLimit.feedFlow = 70;
    atLimit.concFlow = 12;
    atLimit.permFlow = 6;
    atLimit.recovery = 0.2f;
    atLimit.feedPressure = 600;
    result.stages[0].elements = {atLimit};
    checkLimits(pass, result);
    EXPECT_EQ(result.warnings[0], (StageWarnings{false, false, false, false, false}));

    ElementState over = atLimit;
    over.feedFlow = 70.01f;
    over.concFlow = 11.99f;
    over.permFlow = 6.01f;
    over.recovery = 0.2001f;
    over.feedPressure = 600.1f;
    result.stages[0].elements = {atLimit, over};
    checkLimits(pass, result);
    EXPECT_EQ(result.warnings[0], (StageWarnings{true, true, true, true, true}));

    ElementState undefined = atLimit;
    undefined.concFlow = NAN;
    undefined.recovery = NAN;
    PassResult r2;
    r2.stages.resize(1);
    r2.stages[0].elements = {undefined};
    checkLimits(pass, r2);
    EXPECT_EQ(r2.warnings[0], (StageWarnings{false, true, false, true, false}));
}

TEST(Calculation, PumpPower) {
    PassInputs pass;
    pass.stageCount = 2;
    pass.stages[1].vessels = 3;
    PassResult r;
    r.feedFlow = 100;
    r.feedPressure = 200;
    r.stages.resize(2);
    r.stages[1].elements.resize(1);
    r.stages[1].elements[0].feedFlow = 10;
    // No booster: the same as one stage.
    EXPECT_NEAR(pumpPowerKw(pass, r, 80), 10.8766, 0.00005);
    pass.stages[1].boosterPressure = 50;
    EXPECT_NEAR(pumpPowerKw(pass, r, 80), (20000.0 + 3 * 10 * 50) / 1714 * 0.7457 / 0.8, 1e-4);
}

TEST(Calculation, FifteenElementsPerVesselComputeAndCountsBeyondTheFieldsAreRefused) {
    DesignPageTexts d = brackishDesign();
    oneStage(d, 4, 15, "200", "65", "130");
    const RunResult r = runCalculation(inputsFor(d, brackishFeed()));
    ASSERT_EQ(r.status, RunStatus::Ok) << r.message;
    EXPECT_EQ(r.passes[0].stages[0].elements.size(), 15u);

    // Read from the page: a count the field refuses never reaches the engine, even one that
    // an int would wrap (4294967298 is not 2).
    for (const char *vessels : {"4294967298", "10000", "-2"}) {
        d.passes[0].stages[0].vessels = vessels;
        ASSERT_TRUE(loadStageCatalogueValues(d, 0, 1, kCatalogue).ok());
        const auto refused = readRunInputs(d, 1, brackishFeed());
        ASSERT_FALSE(refused.ok()) << vessels;
        EXPECT_NE(
            refused.error().message.find("Number of Pressure Vessels in stage: (pass 1, stage 1)"),
            std::string::npos)
            << refused.error().message;
    }
}

TEST(Calculation, InputsBuiltDirectlyAreCheckedBeforeAnythingIsComputed) {
    struct Case {
        const char *what;
        std::function<void(RunInputs &)> change;
        const char *label;
    };
    const Case cases[] = {
        {"negative feed flow", [](RunInputs &in) { in.passes[0].feedFlow = -80; },
         "Feed Flow: (pass 1)"},
        {"negative recovery", [](RunInputs &in) { in.passes[0].recovery = -0.75f; },
         "Recovery: (pass 1)"},
        {"recovery of 1", [](RunInputs &in) { in.passes[0].recovery = 1; }, "Recovery: (pass 1)"},
        {"no fouling factor", [](RunInputs &in) { in.passes[0].foulingFactor = 0; },
         "Fouling Factor (pass 1)"},
        {"16 elements per vessel",
         [](RunInputs &in) { in.passes[0].stages[0].elementsPerVessel = 16; },
         "Number of Elements in Each Vessel: (pass 1, stage 1)"},
        {"no vessel", [](RunInputs &in) { in.passes[0].stages[1].vessels = 0; },
         "Number of Pressure Vessels in stage: (pass 1, stage 2)"},
        {"five stages", [](RunInputs &in) { in.passes[0].stageCount = 5; }, "Stages of Pass 1:"},
        {"three passes", [](RunInputs &in) { in.passCount = 3; }, "Number of Passes:"},
        {"temperature not a number", [](RunInputs &in) { in.passes[0].temperature = NAN; },
         "Feed Temp: (pass 1)"},
        {"pump efficiency 0", [](RunInputs &in) { in.pumpEfficiency = 0; }, "Pump Efficiency"},
        {"no element area", [](RunInputs &in) { in.passes[0].stages[0].catalogue.area = 0; },
         "Element area (ft2) (pass 1, stage 1)"},
        {"feed not a number", [](RunInputs &in) { in.feed.conc[0] = INFINITY; }, "Na (mg/L)"},
        // Values the fields take that no search can compute: named instead of ending the run
        // as "abnormal".
        {"no feed flow", [](RunInputs &in) { in.passes[0].feedFlow = 0; },
         "Feed Flow: (pass 1) must be a number above 0"},
        {"sodium of 1e30 mg/L", [](RunInputs &in) { in.feed.conc[0] = 1e30f; },
         "Na (mg/L) must be a number from 0 to 1000000"},
        {"back pressure of 1e6 psi",
         [](RunInputs &in) { in.passes[0].stages[0].backPressure = 1e6; },
         "Permeate Back Pressure: (pass 1, stage 1) must be a number from 0 to 1500, not "
         "\"1000000\" (in psi)"},
        {"recycle of 1e30",
         [](RunInputs &in) {
             in.pass1ToPass1 = {true, 1e30f};
         },
         "Recycle Flow: (Pass 1 Concentrate to Pass 1 Feed) must be a number from 0 to 1000000"},
        {"permeate above the feed", [](RunInputs &in) { in.passes[0].permeateFlow = 100; },
         "PermeateFlow: (pass 1) must be below the Feed Flow: of its pass (60 gpm), not 100 gpm"},
    };
    const RunInputs good = inputsFor(brackishDesign(), brackishFeed());
    ASSERT_FALSE(checkRunInputs(good));
    for (const Case &c : cases) {
        RunInputs in = good;
        c.change(in);
        const RunResult r = runCalculation(in);
        EXPECT_EQ(r.status, RunStatus::Error) << c.what;
        EXPECT_TRUE(r.passes.empty()) << c.what;
        EXPECT_NE(r.message.find(c.label), std::string::npos) << c.what << ": " << r.message;
    }
}

TEST(Calculation, FirstIterationWithinToleranceIsComputedFully) {
    // The start pressure counts the feed's osmotic pressure only and usually lies low; a pass
    // total below the real element count raises the mean element permeate and with it the start
    // pressure. Then bisect the permeate target on the direction of the search's first step
    // (the last computed iteration lies on that side of the start) until the start pressure
    // already meets the target.
    DesignPageTexts d = brackishDesign();
    RunResult r;
    bool found = false;
    for (int total = 17; total >= 9 && !found; --total) {
        d.passes[0].elementTotal = std::to_string(total);
        double lo = 20, hi = 45;
        for (int i = 0; i < 60 && !found; ++i) {
            const double target = (lo + hi) / 2;
            d.passes[0].permeateFlow = fmt::general(target);
            r = runCalculation(inputsFor(d, brackishFeed()));
            if (r.status != RunStatus::Ok)
                break;
            const PassResult &p = r.passes[0];
            found = p.iterations == 1;
            const auto &lead = p.stages[0].elements;
            const double lastComputed = double(lead[1].feedPressure) + lead[0].pressureDrop;
            (lastComputed > p.startFeedPressure ? lo : hi) = target;
        }
    }
    ASSERT_TRUE(found);
    const PassResult &p = r.passes[0];
    // The stop test sits at the top of an iteration, so iteration 1 ran in full and P moved once.
    EXPECT_NEAR(std::fabs(p.feedPressure - p.startFeedPressure), 0.5, 1e-4);
    for (const auto &s : p.stages)
        for (const auto &e : s.elements)
            EXPECT_GT(e.permFlow, 0);
    EXPECT_GT(p.permTds, 0);
    double perm = 0;
    for (const auto &s : p.stages)
        perm += s.permFlow;
    EXPECT_LE(std::fabs(perm - p.permFlowTarget) / p.permFlowTarget, 0.0005);
}
