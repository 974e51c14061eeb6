#include "../support/examples.hpp"
#include "common/number_text.hpp"
#include "design/unit_set.hpp"
#include "project/report_extras.hpp"
#include "results/result_csv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace haldren;

namespace {

using haldren::testing::openedExample;

double number(const std::string &text) {
    const auto v = parseNumber(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : NAN;
}

/// Half a unit of the last printed decimal of a two-decimal cell, and a little more.
constexpr double kTwoDecimals = 0.0051;

} // namespace

class ProfilesOfExample : public ::testing::TestWithParam<const char *> {};

// The plotted feed pressure and permeate TDS of every element are the element table's own
// columns, in its order, and the stage boundaries fall where its labels change stage.
TEST_P(ProfilesOfExample, FollowTheElementTable) {
    const OpenedCalculation c = openedExample(GetParam());
    ASSERT_EQ(c.calculation.result.status, RunStatus::Ok);
    const ElementProfiles profiles = projectProfiles(c.project, c.calculation);
    const ResultTables &t = c.calculation.tables;
    ASSERT_EQ(profiles.passes.size(), t.hasPass2 ? 2u : 1u);
    for (const PassProfile &pass : profiles.passes) {
        const TextTable &table = pass.pass == 1 ? t.arrayDetails1 : t.arrayDetails2;
        ASSERT_EQ(pass.points.size() + 1, static_cast<std::size_t>(table.rowCount()));
        std::vector<int> starts;
        for (int row = 1; row < table.rowCount(); ++row) {
            const ElementPoint &p = pass.points[row - 1];
            SCOPED_TRACE(table.cell(0, row));
            EXPECT_EQ(std::to_string(p.stage) + "-" + std::to_string(p.position),
                      table.cell(0, row));
            EXPECT_NEAR(p.feedPressure, number(table.cell(6, row)), kTwoDecimals);
            EXPECT_NEAR(p.permeateTds, number(table.cell(3, row)), kTwoDecimals);
            if (row > 1 && table.cell(0, row).front() != table.cell(0, row - 1).front())
                starts.push_back(row - 1);
        }
        EXPECT_EQ(pass.stageStarts, starts);
    }
}

// Net driving pressure is what is left of the feed pressure: positive, below it, and lower
// along each vessel as the feed concentrates. A flux above the limit is exactly where the stage
// carries the element permeate-flow warning.
TEST_P(ProfilesOfExample, DrivingPressureAndFluxLimitAgreeWithTheRun) {
    const OpenedCalculation c = openedExample(GetParam());
    const ElementProfiles profiles = projectProfiles(c.project, c.calculation);
    for (const PassProfile &pass : profiles.passes) {
        const PassResult &result = c.calculation.result.passes[pass.pass - 1];
        std::array<bool, kMaxStages> overLimit{};
        for (std::size_t i = 0; i < pass.points.size(); ++i) {
            const ElementPoint &p = pass.points[i];
            EXPECT_GT(p.ndp, 0);
            EXPECT_LT(p.ndp, p.feedPressure);
            if (i > 0 && pass.points[i - 1].stage == p.stage) {
                EXPECT_LT(p.ndp, pass.points[i - 1].ndp);
            }
            EXPECT_GT(p.cpFactor, 1);
            overLimit[p.stage - 1] |= p.flux > p.fluxLimit;
        }
        for (std::size_t s = 0; s < result.stages.size(); ++s)
            EXPECT_EQ(overLimit[s],
                      result.warnings[s][static_cast<int>(DesignWarning::PermeateFlow)])
                << "stage " << s + 1;
    }
}

// Above its charts each pass names its feed pressure as the design page shows it, and stage 1's,
// both in the display unit of the run.
TEST_P(ProfilesOfExample, NameThePagesFeedPressureAndStage1s) {
    const OpenedCalculation c = openedExample(GetParam());
    const ElementProfiles profiles = projectProfiles(c.project, c.calculation);
    const std::string &unit = c.project.design.pressureUnitLabel;
    for (const PassProfile &pass : profiles.passes) {
        SCOPED_TRACE(pass.pass);
        const std::string line = feedPressureLine(profiles, pass);
        const std::string system = "Feed pressure (system) " +
                                   c.project.design.passes[pass.pass - 1].feedPressure + " " +
                                   unit + ", Feed pressure (stage 1) ";
        ASSERT_EQ(line.rfind(system, 0), 0u) << line;
        ASSERT_EQ(line.substr(line.size() - unit.size() - 1), " " + unit) << line;
        const std::string stage1 =
            line.substr(system.size(), line.size() - system.size() - unit.size() - 1);
        const double toDisplay = info(c.project.design.unitSet).pressureFactor;
        EXPECT_NEAR(number(stage1),
                    c.calculation.result.passes[pass.pass - 1].feedPressure * toDisplay, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ProfilesOfExample,
                         ::testing::Values("brackish-2to1.hdp", "metric-m3h.hdp",
                                           "two-pass-recycle.hdp", "acid-dosing.hdp"));

class ScalingOfExample : public ::testing::TestWithParam<const char *> {};

// At the scaling page's recovery every curve shows the concentrate column of the page's grid.
TEST_P(ScalingOfExample, AtThePagesRecoveryEqualsTheConcentrateColumn) {
    const OpenedCalculation c = openedExample(GetParam());
    const auto data = projectScalingByRecovery(c.project);
    ASSERT_TRUE(data) << data.error().message;
    const auto at = std::find(data->recoveryPercent.begin(), data->recoveryPercent.end(),
                              data->pageRecoveryPercent);
    ASSERT_NE(at, data->recoveryPercent.end()) << data->pageRecoveryPercent;
    const std::size_t i = at - data->recoveryPercent.begin();
    const ScalingGrid &grid = c.project.scaling.grid;
    constexpr int kConcentrate = 3;
    const bool stiffDavis = number(grid[2][kConcentrate]) >= kStiffDavisFromTds;
    EXPECT_NEAR(data->curves[0].treated[i], number(grid[stiffDavis ? 7 : 6][kConcentrate]),
                kTwoDecimals);
    for (std::size_t k = 1; k < kScalingLimitCount; ++k)
        EXPECT_NEAR(data->curves[k].treated[i], number(grid[7 + k][kConcentrate]), kTwoDecimals)
            << data->curves[k].name;
}

// The thermodynamic curve beside each salt's: at the page's recovery it is the concentrate
// column of the thermodynamic grid; CaF2, which the model leaves out, has none, and its chart
// draws no such series.
TEST_P(ScalingOfExample, TheThermodynamicCurveMeetsTheThermodynamicGrid) {
    const OpenedCalculation c = openedExample(GetParam());
    const auto data = projectScalingByRecovery(c.project);
    ASSERT_TRUE(data);
    const std::size_t i = std::find(data->recoveryPercent.begin(), data->recoveryPercent.end(),
                                    data->pageRecoveryPercent) -
                          data->recoveryPercent.begin();
    const auto grid = scalingThermodynamic(c.project);
    ASSERT_TRUE(grid && grid->columns[2]);
    const ThermodynamicResult &concentrate = *grid->columns[2];
    const std::pair<ScalingLimit, double> expected[] = {
        {ScalingLimit::CaCO3, concentrate.saturationIndex[0]},
        {ScalingLimit::CaSO4, concentrate.saturationPercent[1]},
        {ScalingLimit::BaSO4, concentrate.saturationPercent[2]},
        {ScalingLimit::SrSO4, concentrate.saturationPercent[3]},
        {ScalingLimit::SiO2, concentrate.saturationPercent[4]},
    };
    for (const auto &[limit, value] : expected) {
        const ScalingCurve &curve = data->curves[static_cast<std::size_t>(limit)];
        ASSERT_EQ(curve.thermodynamic.size(), data->recoveryPercent.size()) << curve.name;
        EXPECT_NEAR(curve.thermodynamic[i], value, 1e-9 * std::abs(value) + 1e-12) << curve.name;
        const Chart chart = scalingChart(*data, limit);
        EXPECT_TRUE(std::any_of(chart.series.begin(), chart.series.end(), [](const auto &s) {
            return s.name.find("Pitzer") != std::string::npos;
        })) << curve.name;
    }
    EXPECT_TRUE(data->curves[static_cast<std::size_t>(ScalingLimit::CaF2)].thermodynamic.empty());
    const Chart caf2 = scalingChart(*data, ScalingLimit::CaF2);
    EXPECT_TRUE(std::none_of(caf2.series.begin(), caf2.series.end(), [](const auto &s) {
        return s.name.find("Pitzer") != std::string::npos;
    }));
}

// The crossing recovery is the first point above the threshold, the one before it is not;
// the highest recovery stated is the point before the first crossing of any curve.
TEST_P(ScalingOfExample, CrossingsAreWhereTheCurvesPassTheirThresholds) {
    const OpenedCalculation c = openedExample(GetParam());
    const auto data = projectScalingByRecovery(c.project);
    ASSERT_TRUE(data);
    double first = INFINITY;
    for (const ScalingCurve &curve : data->curves) {
        SCOPED_TRACE(curve.name);
        if (!curve.crossingTreated) {
            for (double v : curve.treated)
                EXPECT_LE(v, curve.threshold + 1e-3);
            continue;
        }
        const std::size_t i = std::find(data->recoveryPercent.begin(), data->recoveryPercent.end(),
                                        *curve.crossingTreated) -
                              data->recoveryPercent.begin();
        ASSERT_LT(i, data->recoveryPercent.size());
        EXPECT_GT(curve.treated[i], curve.threshold - 1e-3);
        if (i > 0) {
            EXPECT_LE(curve.treated[i - 1], curve.threshold + 1e-3);
        }
        first = std::min(first, *curve.crossingTreated);
    }
    if (std::isinf(first))
        EXPECT_EQ(data->highestRecovery, data->recoveryPercent.back());
    else if (first > 0)
        EXPECT_EQ(data->highestRecovery, first - 1);
    else
        EXPECT_FALSE(data->highestRecovery);
    EXPECT_FALSE(data->summary.empty());
}

// Concentrating the feed raises its Langelier index as long as the LSI is the judged index.
TEST_P(ScalingOfExample, LangelierIndexRisesWithRecovery) {
    const OpenedCalculation c = openedExample(GetParam());
    const auto data = projectScalingByRecovery(c.project);
    ASSERT_TRUE(data);
    const double end = data->stiffDavisFrom.value_or(1000);
    const ScalingCurve &lsi = data->curves[0];
    for (std::size_t i = 1; i < lsi.treated.size() && data->recoveryPercent[i] < end; ++i)
        EXPECT_GT(lsi.treated[i], lsi.treated[i - 1]) << data->recoveryPercent[i];
}

INSTANTIATE_TEST_SUITE_P(Examples, ScalingOfExample,
                         ::testing::Values("brackish-2to1.hdp", "acid-dosing.hdp"));

// Dosing acid lowers the pH of the feed, so its concentrate scales less by CaCO3 than the raw
// feed's at every recovery.
TEST(ScalingByRecovery, AcidDosingLowersTheLangelierIndexAtEveryRecovery) {
    const OpenedCalculation c = openedExample("acid-dosing.hdp");
    ASSERT_EQ(c.project.scaling.option, ScalingOption::AdjustedPh);
    const auto data = projectScalingByRecovery(c.project);
    ASSERT_TRUE(data);
    const ScalingCurve &lsi = data->curves[0];
    for (std::size_t i = 0; i < lsi.treated.size(); ++i)
        EXPECT_LT(lsi.treated[i], lsi.untreated[i]) << data->recoveryPercent[i];
}

TEST(ScalingByRecovery, TdsOnlyAnalysisGivesTheMessage) {
    const OpenedCalculation c = openedExample("seawater-tds-only.hdp");
    ASSERT_FALSE(c.project.analysis.individualSolutes);
    const auto data = projectScalingByRecovery(c.project);
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().message, kScalingByRecoveryTdsOnlyMessage);
    ReportData report = reportData(c.project, c.calculation);
    addReportExtras(report, c.project, c.calculation, {true, true, nullptr});
    EXPECT_FALSE(report.scalingByRecovery);
    EXPECT_TRUE(report.profiles);
}

// The recovery the scaling was computed at is said where the scaling is shown; the design's own
// pass-1 recovery is named beside it only when the two differ.
TEST(ScalingRecoveryLine, NamesTheScalingRecoveryAndTheDesignsWhereTheyDiffer) {
    Project p = openedExample("brackish-2to1.hdp").project;
    EXPECT_EQ(scalingRecoveryLine(p), "Scaling computed at 75.0 % recovery.");
    EXPECT_FALSE(scalingRecoveryDiffers(p));
    EXPECT_EQ(scalingRecoveryPercent(p), 75.0f);
    p.scaling.recoveryText = "15";
    EXPECT_EQ(scalingRecoveryLine(p),
              "Scaling computed at 15.0 % recovery; the design's pass-1 recovery is 75.0 %.");
    EXPECT_TRUE(scalingRecoveryDiffers(p));
    // Without individual solutes no scaling is computed, and nothing is said.
    const Project tdsOnly = openedExample("seawater-tds-only.hdp").project;
    EXPECT_EQ(scalingRecoveryLine(tdsOnly), "");
    EXPECT_EQ(scalingRecoveryPercent(tdsOnly), std::nullopt);
}

// A design away from the scaling page's recovery: the report and its CSV files carry the
// concentrate the design makes beside the page's, and the scaling page's note gives its indices.
TEST(ScalingAtDesignRecovery, TheReportAndItsCsvCarryTheDesignsConcentrate) {
    OpenedCalculation c = openedExample("brackish-2to1.hdp");
    const ScalingGrid at75 = c.project.scaling.grid;
    EXPECT_FALSE(reportData(c.project, c.calculation).scalingAtDesignRecovery);
    c.project.scaling.recoveryText = "15";
    // As the window computes, from the design page entered anew.
    changePage(c.project, Page::Scaling);
    changePage(c.project, Page::DesignSystem);
    const auto computed = calculate(c.project, haldren::testing::kCatalogue);
    ASSERT_TRUE(computed) << computed.error().message;
    EXPECT_NE(c.project.scaling.grid[2][3], at75[2][3]) << "the page shows its own 15 %";

    const ReportData report = reportData(c.project, *computed);
    ASSERT_TRUE(report.scalingAtDesignRecovery);
    const ScalingAtRecovery &at = *report.scalingAtDesignRecovery;
    EXPECT_EQ(at.caption(), "Concentrate at the design recovery (75.0 %)");
    for (int row = 1; row < kScalingGridRows; ++row)
        EXPECT_EQ(at.cells[row], at75[row][3]) << at75[row][0];
    EXPECT_EQ(at.note().rfind("At the design recovery (75.0 %): LSI " + at75[6][3] +
                                  ", Stiff&Davis " + at75[7][3] + ", CaSO4 " + at75[8][3] + " %",
                              0),
              0u)
        << at.note();

    const std::vector<CsvFile> files = reportCsv(report);
    const auto csv = std::find_if(files.begin(), files.end(), [](const CsvFile &f) {
        return f.name == "scalingAtDesignRecovery.csv";
    });
    ASSERT_NE(csv, files.end());
    EXPECT_EQ(csv->bytes.rfind("   ,Concentrate at the design recovery (75.0 %)\r\npH," +
                                   at75[1][3] + "\r\nTDS," + at75[2][3] + "\r\n",
                               0),
              0u)
        << csv->bytes;

    // A design within 0.05 points of the page's recovery is taken as the same.
    c.project.scaling.recoveryText = "75.04";
    EXPECT_FALSE(scalingAtDesignRecovery(c.project));
    c.project.scaling.recoveryText = "75.1";
    EXPECT_TRUE(scalingAtDesignRecovery(c.project));
}

// The Costs and Energy page prints only the notes that apply: the exchanger's mixing with a
// pressure exchanger, the energy with recovery with any device, none without one.
TEST(CostsPage, PrintsOnlyTheNotesThatApply) {
    const OpenedCalculation c = openedExample("seawater-tds-only.hdp");
    const struct {
        EnergyRecovery device;
        std::size_t notes;
        bool mixing;
    } cases[] = {{EnergyRecovery::None, 0, false},
                 {EnergyRecovery::PressureExchanger, 2, true},
                 {EnergyRecovery::Turbine, 1, false}};
    for (const auto &k : cases) {
        CostInputs inputs;
        inputs.recovery = k.device;
        const CostsPage page = costsPage(c.project, c.calculation, inputs);
        EXPECT_EQ(page.notes.size(), k.notes) << static_cast<int>(k.device);
        const bool mixing = std::any_of(page.notes.begin(), page.notes.end(), [](const auto &n) {
            return n.find("mixing") != std::string::npos;
        });
        EXPECT_EQ(mixing, k.mixing) << static_cast<int>(k.device);
    }
}
