#include "../support/examples.hpp"
#include "common/number_text.hpp"
#include "project/operating_cases.hpp"
#include "project/project_costs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace haldren;

namespace {

using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

OpenedCalculation opened(const char *example) {
    return haldren::testing::openedExample(example);
}

const OpenedCalculation &brackish() {
    static const OpenedCalculation c = opened("brackish-2to1.hdp");
    return c;
}

} // namespace

TEST(OperatingCases, CombineEveryTemperatureWithEveryFoulingFactorInOrder) {
    const auto cases = operatingCases({{5, 25}, {1, 0.85f, 0.7f}});
    ASSERT_EQ(cases.size(), 6u);
    const std::pair<float, float> expected[] = {{5, 1},  {5, 0.85f},  {5, 0.7f},
                                                {25, 1}, {25, 0.85f}, {25, 0.7f}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].temperature, expected[i].first) << i;
        EXPECT_EQ(cases[i].foulingFactor, expected[i].second) << i;
    }
    // An empty list keeps the design's value.
    const auto kept = operatingCases({{}, {1, 0.85f}});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_FALSE(kept[0].temperature);
    EXPECT_EQ(kept[1].foulingFactor, 0.85f);
    EXPECT_EQ(operatingCases({}).size(), 1u);
}

TEST(OperatingCases, ColderWaterNeedsMorePressureAndGivesLowerPermeateTds) {
    const auto r = runOperatingCases(brackish().project, {{5, 25, 35}, {}}, kCatalogue);
    ASSERT_EQ(r.size(), 3u);
    for (const CaseResult &c : r)
        ASSERT_EQ(c.status, CaseStatus::Ok) << c.temperature << ": " << c.message;
    EXPECT_EQ(r[0].temperature, 5);
    EXPECT_EQ(r[2].temperature, 35);
    EXPECT_GT(r[0].feedPressurePsi[0], r[1].feedPressurePsi[0]);
    EXPECT_GT(r[1].feedPressurePsi[0], r[2].feedPressurePsi[0]);
    EXPECT_LT(r[0].permeateTds, r[1].permeateTds);
    EXPECT_LT(r[1].permeateTds, r[2].permeateTds);
}

// A small seawater array (20 gpm of 35,000 mg/L at 40 %, 2x6 + 1x6 of a 4-inch seawater element,
// fouling 0.85) whose search, climbing from a low start, met a negative tail permeate at some
// temperatures and not at others: abnormal at 30 C, sound at 33 and 34, abnormal from 34.5.
// Whether a design is abnormal is the design's, so over the temperature it changes at most once.
TEST(OperatingCases, AbnormalIsDecidedByTheDesignNotByThePathOfTheSearch) {
    const auto fixture =
        haldren::testing::kSourceFolder / "tests" / "fixtures" / "abnormal-by-path.hdp";
    const auto c = openAndCalculate(fixture, kCatalogue);
    ASSERT_TRUE(c) << c.error().message;
    std::vector<float> temperatures;
    for (int k = 0; k <= 12; ++k)
        temperatures.push_back(30 + 0.5f * k);
    const auto r = runOperatingCases(c->project, {temperatures, {0.85f}}, kCatalogue);
    ASSERT_EQ(r.size(), temperatures.size());
    int changes = 0;
    for (std::size_t i = 1; i < r.size(); ++i)
        changes += (r[i].status == CaseStatus::Ok) != (r[i - 1].status == CaseStatus::Ok);
    EXPECT_LE(changes, 1);
    // Here every one is sound, warmer water needing less pressure within the search's step.
    for (std::size_t i = 0; i < r.size(); ++i) {
        ASSERT_EQ(r[i].status, CaseStatus::Ok) << r[i].temperature << ": " << r[i].message;
        EXPECT_NEAR(r[i].feedPressurePsi[0], 807 - (r[i].temperature - 30) * 1.6, 2.5)
            << r[i].temperature;
    }
}

TEST(OperatingCases, LowerFoulingFactorNeedsMorePressure) {
    const auto r = runOperatingCases(brackish().project, {{}, {1, 0.85f, 0.7f}}, kCatalogue);
    ASSERT_EQ(r.size(), 3u);
    for (const CaseResult &c : r)
        ASSERT_EQ(c.status, CaseStatus::Ok) << c.foulingFactor << ": " << c.message;
    EXPECT_LT(r[0].feedPressurePsi[0], r[1].feedPressurePsi[0]);
    EXPECT_LT(r[1].feedPressurePsi[0], r[2].feedPressurePsi[0]);
}

TEST(OperatingCases, SpecificEnergyIsPowerOverPermeateFlowInCubicMetresPerHour) {
    const PassResult &normal = brackish().calculation.result.passes.at(0);
    const double permeateM3h = double(normal.permFlowTarget) * 60 * 3.785 / 1000;
    for (const CaseResult &c :
         runOperatingCases(brackish().project, {{5, 35}, {1, 0.7f}}, kCatalogue)) {
        ASSERT_EQ(c.status, CaseStatus::Ok) << c.message;
        EXPECT_NEAR(c.specificEnergyKwhM3, c.powerKw / permeateM3h, 1e-9 * c.specificEnergyKwhM3);
    }
}

TEST(OperatingCases, TheDesignsOwnConditionsReproduceTheNormalRun) {
    for (const char *example : {"brackish-2to1.hdp", "acid-dosing.hdp", "two-pass-recycle.hdp",
                                "seawater-tds-only.hdp", "metric-m3h.hdp"}) {
        const OpenedCalculation c = opened(example);
        const RunResult &normal = c.calculation.result;
        ASSERT_FALSE(normal.passes.empty()) << example;
        const float t = std::stof(c.project.analysis.temperature);
        const float f = std::stof(c.project.design.passes[0].foulingFactor);
        for (const CaseSpec &plan : {CaseSpec{{t}, {f}}, CaseSpec{}}) {
            const auto r = runOperatingCases(c.project, plan, kCatalogue);
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].temperature, t) << example;
            EXPECT_EQ(r[0].foulingFactor, f) << example;
            ASSERT_EQ(r[0].feedPressurePsi.size(), normal.passes.size()) << example;
            for (std::size_t p = 0; p < normal.passes.size(); ++p)
                EXPECT_EQ(r[0].feedPressurePsi[p], normal.passes[p].feedPressure) << example;
            EXPECT_EQ(r[0].permeateTds, normal.passes.back().permTds) << example;
            EXPECT_EQ(r[0].powerKw, normal.passes[0].powerKw) << example;
            EXPECT_EQ(r[0].specificEnergyKwhM3, specificEnergyKwhM3(normal.passes[0])) << example;
            EXPECT_EQ(r[0].warnings, warningLines(c.calculation.tables)) << example;
            // Each pass's feed pressure as the page shows it, stage 1's beside it; the page
            // of a project in psi reads the same figure.
            const TextTable table = caseComparisonTable(r);
            for (std::size_t p = 0; p < normal.passes.size(); ++p) {
                const int column = 3 + 2 * static_cast<int>(p);
                const std::string pass = " pass " + std::to_string(p + 1) + " (psi)";
                EXPECT_EQ(table.cell(column, 0), "Feed pressure (system)" + pass);
                EXPECT_EQ(table.cell(column + 1, 0), "Feed pressure (stage 1)" + pass);
                if (c.project.design.pressureUnitLabel == "psi") {
                    EXPECT_EQ(table.cell(column, 1), c.project.design.passes[p].feedPressure)
                        << example;
                }
                EXPECT_NEAR(std::stod(table.cell(column + 1, 1)), normal.passes[p].feedPressure,
                            0.05)
                    << example;
            }
        }
    }
}

TEST(OperatingCases, ARefusedValueIsAnErrorOfItsCaseAlone) {
    const auto r = runOperatingCases(brackish().project, {{25, 45, 0}, {}}, kCatalogue);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].status, CaseStatus::Ok) << r[0].message;
    for (const CaseResult &c : {r[1], r[2]}) {
        EXPECT_EQ(c.status, CaseStatus::Error) << c.temperature;
        EXPECT_EQ(c.message, "Temperature Limits:0~40 C") << c.temperature;
        EXPECT_TRUE(c.feedPressurePsi.empty());
        EXPECT_TRUE(std::isnan(c.permeateTds));
    }
    EXPECT_EQ(r[1].temperature, 45);
    const auto fouled = runOperatingCases(brackish().project, {{}, {1.5f}}, kCatalogue);
    ASSERT_EQ(fouled.size(), 1u);
    EXPECT_EQ(fouled[0].status, CaseStatus::Error);
    EXPECT_EQ(fouled[0].message, std::string(kFoulingFactorLimitMessage));
}

// After the plain specific energy the comparison gives the energy with the recovery device of
// the cost inputs and the cost of water, both as the cost model computes them for the design at
// its own conditions; a case that stopped shows "-" in both.
TEST(OperatingCases, TheComparisonGivesTheEnergyWithRecoveryAndTheCostOfWater) {
    const OpenedCalculation &c = brackish();
    const float t = std::stof(c.project.analysis.temperature);
    for (const EnergyRecovery recovery :
         {EnergyRecovery::None, EnergyRecovery::PressureExchanger, EnergyRecovery::Turbine}) {
        CostInputs inputs;
        inputs.recovery = recovery;
        const auto r = runOperatingCases(c.project, {{t, 45}, {}}, kCatalogue, 0, inputs);
        ASSERT_EQ(r.size(), 2u);
        ASSERT_EQ(r[0].status, CaseStatus::Ok) << r[0].message;
        ASSERT_EQ(r[1].status, CaseStatus::Error);
        const CostResult costs = projectCosts(c.project, c.calculation, inputs);
        const TextTable table = caseComparisonTable(r);
        const auto &heading = table.rows.front();
        const auto energy = std::find(heading.begin(), heading.end(), "Specific Energy (kWh/m3)");
        ASSERT_NE(energy, heading.end());
        ASSERT_LT(energy + 3, heading.end());
        EXPECT_EQ(*(energy + 1), "Specific Energy with Recovery (kWh/m3)");
        EXPECT_EQ(*(energy + 2), "LCOW ($/m3)");
        EXPECT_EQ(*(energy + 3), "Warnings");
        const int column = static_cast<int>(energy - heading.begin());
        EXPECT_EQ(table.cell(column + 1, 1), fmt::computed(costs.specificEnergyKwhM3, 3));
        EXPECT_EQ(table.cell(column + 2, 1), fmt::computed(costs.lcowPerM3, 3));
        EXPECT_EQ(table.cell(column + 1, 2), "-");
        EXPECT_EQ(table.cell(column + 2, 2), "-");
        // Only a recovery device takes energy off the plain figure.
        const double plain = std::stod(table.cell(column, 1));
        const double recovered = std::stod(table.cell(column + 1, 1));
        if (recovery == EnergyRecovery::None)
            EXPECT_NEAR(recovered, plain, 0.0015);
        else
            EXPECT_LT(recovered, plain - 0.01) << kEnergyRecoveryTexts[int(recovery)];
    }
}

TEST(OperatingCases, SameResultsOnOneAndOnSeveralThreads) {
    const CaseSpec plan{{5, 15, 25, 35, 45}, {1, 0.8f}};
    const auto one = runOperatingCases(brackish().project, plan, kCatalogue, 1);
    const auto several = runOperatingCases(brackish().project, plan, kCatalogue, 4);
    ASSERT_EQ(one.size(), 10u);
    ASSERT_EQ(several.size(), one.size());
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].temperature, several[i].temperature) << i;
        EXPECT_EQ(one[i].foulingFactor, several[i].foulingFactor) << i;
        EXPECT_EQ(one[i].status, several[i].status) << i;
        EXPECT_EQ(one[i].message, several[i].message) << i;
        EXPECT_EQ(one[i].feedPressurePsi, several[i].feedPressurePsi) << i;
        EXPECT_TRUE(same(one[i].permeateTds, several[i].permeateTds)) << i;
        EXPECT_TRUE(same(one[i].powerKw, several[i].powerKw)) << i;
        EXPECT_TRUE(same(one[i].specificEnergyKwhM3, several[i].specificEnergyKwhM3)) << i;
        EXPECT_EQ(one[i].warnings, several[i].warnings) << i;
    }
}

TEST(OperatingCases, WarningLinesLeaveOutHeadingsAndNone) {
    ResultTables t;
    t.warnings1 = {" 1 pass RO system Solubility Warnings",  " CaCO3 Saturation limits  exceeded",
                   " 1 pass RO system Design Warnings",      " 1 stage Warnings: ",
                   " Warning:The feed flow rate is greater", "   None "};
    t.warnings2 = {" 2 pass RO system Design Warnings", "   None ", "  "};
    EXPECT_EQ(warningLines(t),
              (std::vector<std::string>{" CaCO3 Saturation limits  exceeded",
                                        " Warning:The feed flow rate is greater"}));
}

TEST(OperatingCases, CaseValuesAreReadAsTypedAndABadOneIsNamed) {
    const struct {
        const char *text;
        std::vector<float> values;
        const char *error;
    } rows[] = {
        {"5, 25,35", {5, 25, 35}, nullptr},
        {" 0.85 ", {0.85f}, nullptr},
        {"", {}, nullptr},
        {"  ", {}, nullptr},
        {"5,,35", {}, "\"\" is not a number"},
        {"5, warm", {}, "\" warm\" is not a number"},
        {"1e999", {}, "\"1e999\" is not a number"},
    };
    for (const auto &row : rows) {
        const auto parsed = parseCaseValues(row.text);
        if (row.error) {
            ASSERT_FALSE(parsed) << row.text;
            EXPECT_EQ(parsed.error().message, row.error) << row.text;
        } else {
            ASSERT_TRUE(parsed) << row.text << ": " << parsed.error().message;
            EXPECT_EQ(*parsed, row.values) << row.text;
        }
    }
}
