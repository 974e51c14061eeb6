/*
 * Tests that turn a calculation run into printable result tables, and then write those tables out
 * as JSON, CSV and aligned text. Hand-built runs (handPass, handContext, handRun) use round
 * numbers, so each expected cell can be worked out by hand. realRun instead drives the full
 * calculation on a shipped brackish design, to check table shapes and cross-table consistency.
 * buildResultTables reads a ResultContext (project and page texts, converted inputs, raw-water
 * analysis, scaling options) together with a RunResult. tablesToJson, tablesToCsv and
 * formatTablesAsText work only from the built ResultTables. The tests expect pass-2 tables and
 * keys only when the run holds a second pass.
 */
#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/text_encoding.hpp"
#include "design/design_rules.hpp"
#include "engine_fixture.hpp"
#include "results/result_csv.hpp"
#include "results/result_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace haldren;
using namespace haldren::testing;

namespace {

using Row = std::vector<std::string>;

// Per-element limits given to every stage's catalogue in handContext. Per the warning test, these
// are 73 gpm feed, 3.5 gpm concentrate, 6.6667 gpm permeate, 30 % recovery and 600 psi. The
// warning lines must quote them, converted to the unit set.
const ElementLimits kLimits{73, 3.5f, 6.6667f, 30, 600};

// A pass with round numbers, so every cell can be worked out by hand: 100 gpm at 150 psi,
// 45 gpm permeate; every element takes 25 gpm in and gives 3 gpm at 15 mg/L.
PassResult handPass(int stageCount, int elementsPerVessel) {
    // The pass-level values feed the system summary. The element states below feed the stage
    // summary and the element table, so the two are set separately.
    PassResult p;
    p.rawFeedFlow = 100;
    p.feedFlow = 100;
    p.permFlowTarget = 45;
    // Recovery is stored as a fraction; the system summary prints it as a percentage, "45.0".
    p.recoveryTarget = 0.45f;
    p.temperature = 25;
    p.foulingFactor = 0.85f;
    p.referenceTds = 1500;
    p.blendedTds = 1500;
    p.feedPressure = 150;
    p.activeArea = 1000;
    // Chosen so that the specific energy comes out round. 10.8766 kW over 45 gpm (2.7 kgal/h)
    // gives 4.028, printed "4.03" KWh/kgal. Over 10.2195 m3/h it gives 1.064, printed "1.06"
    // KWh/m3.
    p.powerKw = 10.8766f;
    p.permTds = 15;
    p.concTds = 2700;
    // Replaces any earlier stages, so stageCount alone sets how many stage columns and rows the
    // tables get.
    p.stages.assign(stageCount, StageResult{});
    for (auto &stage : p.stages) {
        // Every element is identical. A stage with two vessels therefore shows 2 x 25 = 50 gpm
        // feed and 2 x 22 = 44 gpm concentrate. Its concentrate pressure is 150 - 2 = 148 psi.
        stage.elements.assign(elementsPerVessel, ElementState{.feedFlow = 25,
                                                              .feedPressure = 150,
                                                              .pressureDrop = 2,
                                                              .permFlow = 3,
                                                              .concFlow = 22,
                                                              .recovery = 0.12f,
                                                              .feedTds = 1500,
                                                              .permTds = 15});
        // Half of the 45 gpm pass permeate per stage. This holds for a two-stage pass; with one
        // stage the stage flow no longer adds up to the pass flow.
        stage.permFlow = 22.5f;
        // Flow times TDS (22.5 x 15 = 337.5), so the stage permeate TDS works out to 15 mg/L.
        stage.permTdsLoad = 22.5f * 15;
    }
    return p;
}

// The page texts and converted inputs that belong with `handPass`: two vessels of six
// elements per stage.
ResultContext handContext(UnitSet set, int stageCount, int passCount = 1) {
    // The page texts and the converted inputs must agree. Some cells are printed from the texts
    // (vessel counts, booster pressures) and others are computed from the inputs.
    ResultContext c;
    c.project = {"Plant A", "2024-05-01", "J. Doe", "Acme Water"};
    DesignPageTexts &d = c.design;
    d.unitSet = set;
    // Unit labels are copied from the unit set's info, so the expected rows can compare against
    // info(set) texts without spelling them out.
    d.flowUnitLabel = std::string(info(set).flowUnitText);
    d.pressureUnitLabel = std::string(info(set).pressureUnitText);
    d.fluxUnitLabel = std::string(info(set).fluxUnitText);
    // Both the text and the numeric pass count are set. A context with two passes can still be
    // paired with a one-pass run, which the tests use to check that pass-2 tables follow the run
    // and not the context.
    d.passCount = std::to_string(passCount);
    c.inputs.passCount = passCount;
    c.inputs.unitSet = set;
    for (int p = 0; p < passCount; ++p) {
        d.passes[p].stageCount = std::to_string(stageCount);
        // Two vessels of six elements per stage, so the element total is 12 per stage; two stages
        // print "24" elements.
        d.passes[p].elementTotal = std::to_string(12 * stageCount);
        c.inputs.passes[p].stageCount = stageCount;
        for (int s = 0; s < stageCount; ++s) {
            d.passes[p].stages[s].vessels = "2";
            d.passes[p].stages[s].elementsPerVessel = "6";
            d.passes[p].stages[s].elementTotal = "12";
            // Stage 1 has no booster, so the array table shows "N/A" for it whatever the text.
            // Later stages show "10.5".
            d.passes[p].stages[s].boosterPressure = s == 0 ? "0.0" : "10.5";
            c.inputs.passes[p].stages[s].vessels = 2;
            c.inputs.passes[p].stages[s].elementsPerVessel = 6;
            c.inputs.passes[p].stages[s].catalogue.limits = kLimits;
        }
    }
    // Index 1 is the water type whose text the pass-1 system summary shows, "Well Water SDI < 3".
    c.waterTypeText = std::string(kWaterTypeTexts[1]);
    return c;
}

RunResult handRun(int stageCount, int passCount = 1) {
    // Every pass gets the same hand pass with six elements per vessel, matching the "6" in
    // handContext.
    RunResult r;
    for (int p = 0; p < passCount; ++p)
        r.passes.push_back(handPass(stageCount, 6));
    return r;
}

// Compares only the tail, and returns false when `end` is longer than `text`, so a short warning
// line can't match by accident.
bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A real design computed on the shipped data files.
RunResult realRun(DesignPageTexts &design, ResultContext &context) {
    // Catalogue values must be loaded into the design texts for every pass before readRunInputs,
    // which reads them to build the run inputs.
    const int passes = passCountOf(design);
    for (int p = 0; p < passes; ++p) {
        const auto loaded = loadStageCatalogueValues(design, p, 1, kCatalogue);
        EXPECT_TRUE(loaded.ok()) << loaded.error().message;
    }
    const EngineFeed feed = brackishFeed();
    // The converted inputs, the raw-water concentrations and TDS are copied into the context. The
    // tables then show the same raw water that the calculation used.
    auto in = readRunInputs(design, 1, feed);
    EXPECT_TRUE(in.ok()) << in.error().message;
    context.design = design;
    context.inputs = in.value();
    context.rawConc = feed.conc;
    context.rawTds = feed.tds;
    context.waterTypeText = std::string(kWaterTypeTexts[1]);
    // Runs on the same converted inputs that were stored in the context, so the input-based cells
    // and the result cells come from one design.
    return runCalculation(in.value());
}

} // namespace

// One stage means one stage row after the header, and two array columns (labels plus stage 1). The
// element table has a header plus six elements, because elements are listed per vessel as "1-1" to
// "1-6", not for all 12 elements. No pass-2 output appears, not even a "Summary2" key in the JSON.
TEST(ResultTablesShape, OneStageOfSixElementsGivesOnePassOnly) {
    DesignPageTexts d = brackishDesign();
    PassTexts &p = d.passes[0];
    p.stageCount = "1";
    p.elementTotal = "12";
    p.feedFlow = "40";
    // 40 gpm at 50 % recovery gives the 20 gpm permeate set on the next line, so the three texts
    // agree.
    p.recovery = "50";
    p.permeateFlow = "20";
    ResultContext c;
    const RunResult run = realRun(d, c);
    ASSERT_EQ(run.status, RunStatus::Ok) << run.message;

    const ResultTables t = buildResultTables(c, run);
    EXPECT_EQ(t.stageSummary1.rowCount(), 2);
    EXPECT_EQ(t.array1.columns, 2);
    EXPECT_EQ(t.array1.rowCount(), 6);
    ASSERT_EQ(t.arrayDetails1.rowCount(), 7);
    for (int e = 1; e <= 6; ++e)
        EXPECT_EQ(t.arrayDetails1.cell(0, e), "1-" + std::to_string(e));
    // Eight fixed rows for pass 1 and 21 ionic rows: a header, 17 named rows and three empty grid
    // rows.
    EXPECT_EQ(t.systemSummary1.rowCount(), 8);
    EXPECT_EQ(t.ionicSummary1.rowCount(), 21);
    EXPECT_FALSE(t.hasPass2);
    EXPECT_EQ(t.systemSummary2.rowCount(), 0);
    EXPECT_TRUE(t.warnings2.empty());
    EXPECT_EQ(tablesToJson(t).find("Summary2"), std::string::npos);
}

TEST(ResultTablesShape, TwoPassRunFillsBothPassesConsistently) {
    // Pass 2 copies the first two stages of pass 1. Its feed of 45 gpm is the pass-1 permeate, and
    // at 75 % recovery it must give 45 x 0.75 = 33.75 gpm.
    DesignPageTexts d = brackishDesign();
    d.passCount = "2";
    PassTexts &p2 = d.passes[1];
    p2.stageCount = "2";
    p2.stages[0] = d.passes[0].stages[0];
    p2.stages[1] = d.passes[0].stages[1];
    p2.elementTotal = "18";
    p2.feedFlow = "45";
    p2.recovery = "75";
    p2.permeateFlow = "33.75";
    ResultContext c;
    const RunResult run = realRun(d, c);
    ASSERT_EQ(run.status, RunStatus::Ok) << run.message;
    ASSERT_EQ(run.passes.size(), 2u);

    const ResultTables t = buildResultTables(c, run);
    ASSERT_TRUE(t.hasPass2);
    EXPECT_EQ(t.array1.columns, 3);
    EXPECT_EQ(t.stageSummary1.rowCount(), 3);
    EXPECT_EQ(t.stageSummary2.rowCount(), 3);
    // A header plus 2 stages x 6 elements. Row 7 is the first element of stage 2, which is why its
    // label is "2-1" even in pass 2.
    EXPECT_EQ(t.arrayDetails1.rowCount(), 13);
    EXPECT_EQ(t.arrayDetails2.rowCount(), 13);
    EXPECT_EQ(t.arrayDetails2.cell(0, 7), "2-1"); // stage number within pass 2
    // Pass 2 has six fixed summary rows against eight for pass 1, and 19 ionic rows against 21.
    EXPECT_EQ(t.systemSummary2.rowCount(), 6);
    EXPECT_EQ(t.ionicSummary2.rowCount(), 19);
    // Stage rows are labelled pass-stage ("2-2" is pass 2, stage 2), while element rows are
    // labelled stage-element.
    EXPECT_EQ(t.stageSummary2.cell(0, 2), "2-2");

    // The stage permeate flows add up to the pass permeate within the search tolerance.
    for (const TextTable *stages : {&t.stageSummary1, &t.stageSummary2}) {
        // Column 8 is PermFlow. The sum starts at row 1 to skip the header row.
        double sum = 0;
        for (int row = 1; row < stages->rowCount(); ++row)
            sum += parseNumber(stages->cell(8, row)).value();
        const double target = stages == &t.stageSummary1 ? 45 : 33.75;
        EXPECT_NEAR(sum, target, 0.01 * target) << stages->title;
    }
    // Pass 2 starts from the pass-1 permeate.
    EXPECT_EQ(t.ionicSummary2.cell(1, 17), t.ionicSummary1.cell(4, 17));
    EXPECT_EQ(t.warnings2.front(), " 2 pass RO system Design Warnings");
    // Every cell that is a number in the element table parses as one.
    for (int row = 1; row < t.arrayDetails1.rowCount(); ++row)
        for (int col = 1; col < 7; ++col)
            EXPECT_TRUE(parseNumber(t.arrayDetails1.cell(col, row))) << row << "," << col;
}

TEST(ResultTablesBuild, RunStoppedInPassTwoKeepsPassOneTables) {
    // The context declares two passes, but hasPass2 follows the run's pass count. An empty run
    // leaves even the pass-1 system summary without rows.
    const ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
    EXPECT_FALSE(buildResultTables(c, handRun(1, 1)).hasPass2);
    EXPECT_TRUE(buildResultTables(c, handRun(1, 2)).hasPass2);
    EXPECT_EQ(buildResultTables(c, RunResult{}).systemSummary1.rowCount(), 0);
}

TEST(ResultTablesUnits, SystemAndStageSummaryInEveryUnitSet) {
    // Each case pins the unit-dependent cells of one unit set against the same hand run.
    struct Case {
        UnitSet set;
        const char *feedFlow, *feedPressure, *stagePressure, *area, *areaUnit, *energy, *energyUnit;
    };
    // Feed 100 gpm, pressure 150 psi (+3 in the system summary), 1000 ft2, 10.8766 kW for
    // 45 gpm = 2.7 kgal/h = 10.2195 m3/h.
    // clang-format off
    const Case cases[] = {
        {UnitSet::GpdPsi, "144000.0", "153.0", "150.0", "1000.0", "ft2", "4.03", "KWh/kgal"},
        {UnitSet::GpmPsi, "100.0",    "153.0", "150.0", "1000.0", "ft2", "4.03", "KWh/kgal"},
        {UnitSet::M3hBar, "22.7",     "10.6",  "10.3",  "92.9",   "m2",  "1.06", "KWh/m3"},
        {UnitSet::M3dBar, "544.3",    "10.6",  "10.3",  "92.9",   "m2",  "1.06", "KWh/m3"},
    };
    // clang-format on
    for (const Case &k : cases) {
        // Two passes, so the pass-2 rows can be checked in every unit set as well.
        const ResultContext c = handContext(k.set, 1, 2);
        const ResultTables t = buildResultTables(c, handRun(1, 2));
        const std::string flow(info(k.set).flowUnitText);
        const std::string pressure(info(k.set).pressureUnitText);
        // Worked conversions for m3/h and bar: 100 gpm x 0.2268 = 22.68, printed "22.7", and x 24
        // gives "544.3" m3/d. 153 psi x 0.0689655 = 10.55, printed "10.6", and 150 psi gives
        // "10.3". 1000 ft2 gives "92.9" m2.
        const TextTable &s = t.systemSummary1;
        EXPECT_EQ(s.rows[0], (Row{"Feed Flow to Stage 1", k.feedFlow, flow, "PermeateFlow:",
                                  fmt::fixed8(45 * info(k.set).flowFactor, 1), flow}));
        EXPECT_EQ(s.rows[2],
                  (Row{"Feed Pressure:", k.feedPressure, pressure, "Feed Temp:", "25.0", "C"}));
        EXPECT_EQ(s.rows[4], (Row{"Total Active Area", k.area, k.areaUnit, "Average System Flux",
                                  "19.7", std::string(info(k.set).fluxUnitText)}));
        // Power stays in kW with two decimals in every unit set. Only the specific energy changes
        // unit.
        EXPECT_EQ(s.rows[6],
                  (Row{"Power", "10.88", "KW", "Specific Energy", k.energy, k.energyUnit}));
        EXPECT_EQ(t.stageSummary1.cell(5, 1), k.stagePressure);
        // Pass 2: the first element's pressure as it is, the area always in ft2.
        EXPECT_EQ(t.systemSummary2.cell(1, 2), k.stagePressure);
        // Pass 2 prints the area with no decimals and in ft2 whatever the unit set, unlike pass 1
        // (see the comment above).
        EXPECT_EQ(t.systemSummary2.rows[4],
                  (Row{"Total Active Area", "1000", "ft2", "Average System Flux", "16.8",
                       std::string(info(k.set).fluxUnitText)}));
    }
}

TEST(ResultTablesSummary, FixedRowsOfBothPasses) {
    // Two stages per pass give 24 elements per pass.
    ResultContext c = handContext(UnitSet::GpmPsi, 2, 2);
    RunResult run = handRun(2, 2);
    // Pass 2 is given its own area, reference TDS and temperature, so its rows can't match pass 1
    // by chance. 1459.6 prints as "1460" with no decimals and 15.04 as "15.0".
    run.passes[1].activeArea = 1459.6f;
    run.passes[1].referenceTds = 15.04f;
    run.passes[1].temperature = 20;
    const ResultTables t = buildResultTables(c, run);

    // The pass-1 and pass-2 rows differ in small texts: "Feed Pressure:" against "Feed Pressure",
    // "WaterType" against "Water Type", and a unit cell of " " against "". Each is pinned exactly.
    // Pass 1 shows the pressure 3 psi above the pass value, while pass 2 shows 150.0.
    const std::vector<Row> pass1{
        {"Feed Flow to Stage 1", "100.0", "gpm", "PermeateFlow:", "45.0", "gpm"},
        {"Raw Water Flow to System", "100.0", "gpm", "Recovery:", "45.0", "%"},
        {"Feed Pressure:", "153.0", "psi", "Feed Temp:", "25.0", "C"},
        {"Feed TDS", "1500.0", "ppm", "Number of Elements", "24", " "},
        {"Total Active Area", "1000.0", "ft2", "Average System Flux", "19.7", "gfd"},
        {"Fouling Factor", "0.85", "", "WaterType", "Well Water SDI < 3", ""},
        {"Power", "10.88", "KW", "Specific Energy", "4.03", "KWh/kgal"},
        {"Chem.Dose", "0.00", "ppm", "Ion Exchange Softening ", "No", ""},
    };
    EXPECT_EQ(t.systemSummary1.title, "System Summary -- Pass 1");
    EXPECT_EQ(t.systemSummary1.rows, pass1);

    // Pass 2 uses its own water type text and has no power, chemical-dose or softening rows.
    const std::vector<Row> pass2{
        {"Feed Flow to Stage 1", "100.0", "gpm", "PermeateFlow:", "45.0", "gpm"},
        {"Raw Water Flow to System", "100.0", "gpm", "Recovery:", "45.0", "%"},
        {"Feed Pressure", "150.0", "psi", "Feed Temp:", "20.0", "C"},
        {"Feed TDS", "15.0", "ppm", "Number of Elements", "24", ""},
        {"Total Active Area", "1460", "ft2", "Average System Flux", "16.8", "gfd"},
        {"Fouling Factor", "0.85", "", "Water Type", "RO Permeate SDI<1", ""},
    };
    EXPECT_EQ(t.systemSummary2.title, "?System Summary -- Pass 2");
    EXPECT_EQ(t.systemSummary2.rows, pass2);

    EXPECT_EQ(t.projectInformation.rows,
              (std::vector<Row>{{"Project Name:", "Plant A", "Date:", "2024-05-01"},
                                {"Designed By:", "J. Doe", "Company:", "Acme Water"}}));
    EXPECT_EQ(t.projectInformation.title, "Project Information");
}

TEST(ResultTablesSummary, ChemicalDoseRowVariants) {
    // Each case sets whether individual solutes are on, the scaling option, the chemical and its
    // dose. It gives the row 7 of the pass-1 summary that it expects.
    struct Case {
        bool individual;
        int option;
        const char *chemical;
        float dose;
        Row expected;
    };
    // Only individual solutes with option 1 name the chemical and print its dose with two
    // decimals: 5.125 prints "5.13". Option 2 turns the softening cell to "Yes", but only with
    // individual solutes. Every other combination prints a zero dose and "No".
    const Case cases[] = {
        {true,
         1,
         "H2SO4",
         36.84f,
         {"Chem.Dose(100%H2SO4)", "36.84", "ppm", "Ion Exchange Softening ", "No", ""}},
        {true,
         1,
         "NaOH",
         5.125f,
         {"Chem.Dose(100%NaOH)", "5.13", "ppm", "Ion Exchange Softening ", "No", ""}},
        {true,
         2,
         "H2SO4",
         36.84f,
         {"Chem.Dose", "0.00", "ppm", "Ion Exchange Softening ", "Yes", ""}},
        {true,
         0,
         "H2SO4",
         36.84f,
         {"Chem.Dose", "0.00", "ppm", "Ion Exchange Softening ", "No", ""}},
        {true,
         3,
         "H2SO4",
         36.84f,
         {"Chem.Dose", "0.00", "ppm", "Ion Exchange Softening ", "No", ""}},
        {false,
         1,
         "H2SO4",
         36.84f,
         {"Chem.Dose", "0.00", "ppm", "Ion Exchange Softening ", "No", ""}},
        {false,
         2,
         "H2SO4",
         36.84f,
         {"Chem.Dose", "0.00", "ppm", "Ion Exchange Softening ", "No", ""}},
    };
    for (const Case &k : cases) {
        ResultContext c = handContext(UnitSet::GpmPsi, 1);
        c.individualSolutes = k.individual;
        c.scalingOption = k.option;
        c.chemicalText = k.chemical;
        c.chemicalDose = k.dose;
        EXPECT_EQ(buildResultTables(c, handRun(1)).systemSummary1.rows[7], k.expected)
            << k.individual << " option " << k.option;
    }
}

TEST(ResultTablesSummary, RecirculationRows) {
    struct Case {
        // loop11 is pass 1 to pass 1, loop21 is pass 2 to pass 1, and loop22 is pass 2 to pass 2.
        bool loop11, loop21, loop22;
        std::vector<Row> extra1; // rows after row 7 of pass 1
        std::vector<Row> extra2; // rows after row 5 of pass 2
        const char *rawFlow;
    };
    const Row heading{"Recirculation Loops:", "", "", "", "", ""};
    const Row loop11{"Pass 1 Conc to Pass 1 Feed", "5.0", "gpm", "", "", ""};
    const Row loop21{"Pass 2 Conc to Pass 1 Feed", "20.0", "gpm", "", "", ""};
    const Row loop22{"Pass 2 Conc to Pass 2 Feed", "7.5", "gpm", "", "", ""};
    // A heading row comes before the first listed loop in each pass. Only the pass-2-to-pass-1
    // loop lowers the raw water flow, here 100 - 20 = 80 gpm. The pass-2-to-pass-2 loop is listed
    // under pass 2 only.
    const Case cases[] = {
        {false, false, false, {}, {}, "100.0"},
        {true, false, false, {heading, loop11}, {}, "100.0"},
        {false, true, false, {heading, loop21}, {}, "80.0"},
        {true, true, true, {heading, loop11, loop21}, {heading, loop22}, "80.0"},
        {false, false, true, {}, {heading, loop22}, "100.0"},
    };
    for (const Case &k : cases) {
        ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
        // Each loop is set both as page text (ticked flag and flow text) and as a converted input,
        // because the rows print the text while the raw flow is computed from the input.
        c.design.pass1ToPass1 = {k.loop11, "5.0"};
        c.design.pass2ToPass1 = {k.loop21, "20.0"};
        c.design.pass2ToPass2 = {k.loop22, "7.5"};
        c.inputs.pass1ToPass1 = {k.loop11, 5};
        c.inputs.pass2ToPass1 = {k.loop21, 20};
        c.inputs.pass2ToPass2 = {k.loop22, 7.5f};
        const ResultTables t = buildResultTables(c, handRun(1, 2));
        const auto &rows1 = t.systemSummary1.rows;
        const auto &rows2 = t.systemSummary2.rows;
        // Pass 1 has eight fixed rows and pass 2 six, so whatever follows them is the loop rows.
        EXPECT_EQ(std::vector<Row>(rows1.begin() + 8, rows1.end()), k.extra1);
        EXPECT_EQ(std::vector<Row>(rows2.begin() + 6, rows2.end()), k.extra2);
        EXPECT_EQ(t.systemSummary1.cell(1, 1), k.rawFlow);
    }
}

TEST(ResultTablesSummary, TickedLoopWithoutFlowSubtractsNothing) {
    ResultContext c = handContext(UnitSet::GpmPsi, 1);
    // The design text is ticked with "0", while the converted loop is off with zero flow. The row
    // is still listed from the text, and the raw flow stays at 100.0.
    c.design.pass2ToPass1 = {true, "0"};
    c.inputs.pass2ToPass1 = {false, 0};
    const TextTable s = buildResultTables(c, handRun(1)).systemSummary1;
    EXPECT_EQ(s.cell(1, 1), "100.0");
    EXPECT_EQ(s.rows.back(), (Row{"Pass 2 Conc to Pass 1 Feed", "0", "gpm", "", "", ""}));
}

TEST(ResultTablesStages, ArrayStageAndElementRows) {
    // Metric units and two passes of two stages. Stage 2 of pass 1 differs in model, back pressure
    // and vessel count, so the array columns can't match each other.
    ResultContext c = handContext(UnitSet::M3hBar, 2, 2);
    c.design.passes[0].stages[0].model = "EM-115";
    c.design.passes[0].stages[1].model = "EM-116";
    c.design.passes[0].stages[1].backPressure = "1.5";
    // The vessel count is changed in both the inputs and the text. The stage flows below scale
    // with the input (one vessel), while "#PV" and "No.of PV" print the text.
    c.inputs.passes[0].stages[1].vessels = 1;
    c.design.passes[0].stages[1].vessels = "1";
    RunResult run = handRun(2, 2);
    // Only the last element of stage 2 changes. The stage's concentrate flow and pressure come
    // from that last element: 10 gpm at 130 - 4.5 = 125.5 psi.
    ElementState &last = run.passes[0].stages[1].elements.back();
    last.concFlow = 10;
    last.feedPressure = 130;
    last.pressureDrop = 4.5f;
    const ResultTables t = buildResultTables(c, run);

    EXPECT_EQ(t.array1.title, "");
    // Stage 1 has no booster and prints "N/A" in place of its "0.0" text.
    EXPECT_EQ(t.array1.rows, (std::vector<Row>{{"Array", "1", "2"},
                                               {"Elements Model", "EM-115", "EM-116"},
                                               {"No.of PV", "2", "1"},
                                               {"Elements per PV", "6", "6"},
                                               {"Boostpump pressure", "N/A", "10.5"},
                                               {"Permeate back pressure", "0.0", "1.5"}}));

    EXPECT_EQ(t.stageSummary1.title, " Summary of All Stages -- Pass 1");
    EXPECT_EQ(t.stageSummary1.rows[0],
              (Row{"Stage", "Model", "#PV", "#Elem", "FeedFlow", "FeedPress", "ConcFlow",
                   "ConcPress", "PermFlow", "PermTDS"}));
    // Stage 1: 2 x 25 gpm in, 2 x 22 gpm out, 150 - 2 psi, 22.5 gpm at 15 mg/L (m3/h, bar).
    EXPECT_EQ(t.stageSummary1.rows[1],
              (Row{"1-1", "EM-115", "2", "6", "11.3", "10.3", "10.0", "10.2", "5.1", "15.0"}));
    // Stage 2: one vessel; its last element gives 10 gpm at 130 - 4.5 psi.
    EXPECT_EQ(t.stageSummary1.rows[2],
              (Row{"1-2", "EM-116", "1", "6", "5.7", "10.3", "2.3", "8.7", "5.1", "15.0"}));
    EXPECT_EQ(t.stageSummary2.title, "? Summary of All Stages -- Pass 2");
    EXPECT_EQ(t.stageSummary2.cell(0, 1), "2-1");

    // Elements: recovery as a fraction, per-vessel flows, two decimals.
    EXPECT_EQ(t.arrayDetails1.title, "Array Details -- Pass 1");
    EXPECT_EQ(t.arrayDetails1.rows[0], (Row{"Element", "Recovery", "PermFlow", "PermTDS",
                                            "FeedFlow", "FeedTDS", "FeedPressure"}));
    // Per-vessel element values with two decimals: 3 gpm x 0.2268 = "0.68", 25 gpm = "5.67" and
    // 150 psi = "10.34". Recovery stays a fraction, "0.12".
    EXPECT_EQ(t.arrayDetails1.rows[1],
              (Row{"1-1", "0.12", "0.68", "15.00", "5.67", "1500.00", "10.34"}));
    EXPECT_EQ(t.arrayDetails1.cell(0, 12), "2-6");
    // The changed last element: 130 psi x 0.0689655 = 8.9655, printed "8.97".
    EXPECT_EQ(t.arrayDetails1.cell(6, 12), "8.97");
    EXPECT_EQ(t.arrayDetails2.title, "? Array Details -- Pass 2");
    EXPECT_EQ(t.arrayDetails2.cell(0, 1), "1-1");
    EXPECT_EQ(t.arrayDetails2.cell(0, 7), "2-1");
    // The system recovery is a percentage.
    EXPECT_EQ(t.systemSummary1.cell(4, 1), "45.0");
}

TEST(ResultTablesIons, ColumnsRowsAndCarbonate) {
    ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
    // The raw water analysis is given in the context, and the adjusted, concentrate and permeate
    // columns come from the pass result. The raw TDS of 1000 is the base for scaling CO3.
    c.rawConc[index(Solute::Na)] = 400;
    c.rawConc[index(Solute::CO3)] = 3;
    c.rawConc[index(Solute::B)] = 0.5f;
    c.rawConc[index(Solute::SiO2)] = 20;
    c.rawTds = 1000;
    c.rawCo2 = 5.5f;
    c.adjustedCo2 = 40.25f;
    c.concentrateCo2 = 41;
    c.permeateCo2 = 41.5f;
    RunResult run = handRun(1, 2);
    PassResult &p1 = run.passes[0];
    p1.sourceConc[index(Solute::Na)] = 410;
    // Pass-1 CO3 is scaled from the raw value, so this source value must not appear anywhere in
    // the table.
    p1.sourceConc[index(Solute::CO3)] = 99; // never shown: CO3 follows the raw water
    p1.referenceTds = 1000;
    p1.blendedTds = 1200;
    p1.concConc[index(Solute::Na)] = 700;
    p1.concTds = 2000;
    p1.permConc[index(Solute::Na)] = 5.25f;
    p1.permConc[index(Solute::B)] = 0.375f;
    p1.permTds = 20;
    PassResult &p2 = run.passes[1];
    p2.sourceConc[index(Solute::Na)] = 5.25f;
    p2.sourceConc[index(Solute::CO3)] = 0.2f;
    p2.referenceTds = 20;
    p2.blendedTds = 20;
    p2.concConc[index(Solute::Na)] = 20;
    p2.concTds = 80;
    p2.permTds = 1;
    const ResultTables t = buildResultTables(c, run);

    const TextTable &i1 = t.ionicSummary1;
    EXPECT_EQ(i1.title, " Ionic Summary -- Pass 1");
    ASSERT_EQ(i1.rowCount(), 21);
    EXPECT_EQ(i1.rows[0], (Row{"Ions", "Raw Water", "Adjusted Water", "Concentrate", "Permeate"}));
    // Fixed row order: eleven ions, SiO2, CO2, Boron, then TDS at row 17.
    const char *names[] = {"Na",   "Ca", "Mg",  "K",   "Ba",   "Sr",  "NH4",   "Cl", "CO3",
                           "HCO3", "F",  "NO3", "SO4", "SiO2", "CO2", "Boron", "TDS"};
    for (int row = 1; row <= 17; ++row)
        EXPECT_EQ(i1.cell(0, row), names[row - 1]);
    // The adjusted value is the source value scaled by blended over reference TDS: 410 x 1200 /
    // 1000 = 492.0. Concentrate and permeate print as given, and 5.25 prints "5.3".
    EXPECT_EQ(i1.rows[1], (Row{"Na", "400.0", "492.0", "700.0", "5.3"}));
    // CO3: raw 3 mg/L scaled by the TDS of each column over the raw TDS of 1000 mg/L.
    EXPECT_EQ(i1.rows[9], (Row{"CO3", "3.0", "3.6", "6.0", "0.1"}));
    // Only the raw column comes from the context. SiO2 was not set in the pass, so the other
    // columns print zero.
    EXPECT_EQ(i1.rows[14], (Row{"SiO2", "20.0", "0.0", "0.0", "0.0"}));
    // CO2 comes from the four context values, not from the pass; 40.25 prints "40.3".
    EXPECT_EQ(i1.rows[15], (Row{"CO2", "5.5", "40.3", "41.0", "41.5"}));
    EXPECT_EQ(i1.rows[16], (Row{"Boron", "0.5", "0.0", "0.0", "0.4"}));
    EXPECT_EQ(i1.rows[17], (Row{"TDS", "1000.0", "1200.0", "2000.0", "20.0"}));
    // An empty row of five cells. The rows after TDS are blank grid rows, kept in the table and in
    // the CSV but not printed as text.
    EXPECT_EQ(i1.rows[18], Row(5));

    const TextTable &i2 = t.ionicSummary2;
    EXPECT_EQ(i2.title, "? Ionic Summary -- Pass 2");
    ASSERT_EQ(i2.rowCount(), 19);
    // The pass-2 header starts with lower-case "ions".
    EXPECT_EQ(i2.cell(0, 0), "ions");
    // Pass 2 scales its own source by its own TDS ratio: CO3 gives 0.2 x 80/20 = 0.8 and 0.2 x
    // 1/20 = 0.01, printed "0.0".
    EXPECT_EQ(i2.rows[1], (Row{"Na", "5.3", "5.3", "20.0", "0.0"}));
    EXPECT_EQ(i2.rows[9], (Row{"CO3", "0.2", "0.2", "0.8", "0.0"}));
    // Every pass-2 CO2 cell repeats the pass-1 permeate CO2 of 41.5.
    EXPECT_EQ(i2.rows[15], (Row{"CO2", "41.5", "41.5", "41.5", "41.5"}));
    EXPECT_EQ(i2.rows[17], (Row{"TDS", "20.0", "20.0", "80.0", "1.0"}));
}

namespace {

// The warning lines of a hand-built run whose flags are `flags1` and `flags2` per stage.
ResultTables warningRun(UnitSet set, std::array<StageWarnings, kMaxStages> flags1,
                        std::array<StageWarnings, kMaxStages> flags2 = {}, bool individual = false,
                        std::vector<std::string> messages = {}) {
    // Four stages per pass, so warnings for a stage number beyond 1 or 2 can be checked.
    ResultContext c = handContext(set, 4, 2);
    c.individualSolutes = individual;
    c.scalingMessages = std::move(messages);
    RunResult run = handRun(4, 2);
    run.passes[0].warnings = flags1;
    run.passes[1].warnings = flags2;
    return buildResultTables(c, run);
}

// Every one of the five warning kinds set, in the order of kDesignWarningTexts.
constexpr StageWarnings kAll{true, true, true, true, true};
// Only the second kind, the concentrate flow limit.
constexpr StageWarnings kConcOnly{false, true, false, false, false};

} // namespace

TEST(ResultWarnings, ListsWithoutWarnings) {
    struct Case {
        bool individual;
        std::vector<std::string> messages;
        std::vector<std::string> expected;
    };
    // Each list opens with its pass heading. "   None " stands in for an empty section.
    const std::string design = " 1 pass RO system Design Warnings";
    const std::string solubility = " 1 pass RO system Solubility Warnings";
    const std::string caso4 = " CaSO4 Saturation limits  exceeded";
    // Solubility warnings appear only with individual solutes, and then before the design
    // warnings. Messages that are blank or only a space count as none; other messages are listed
    // as given.
    const Case cases[] = {
        {false, {caso4}, {design, "   None "}},
        {true, {}, {solubility, "   None ", design, "   None "}},
        {true, {" ", ""}, {solubility, "   None ", design, "   None "}},
        {true, {caso4, "second"}, {solubility, caso4, "second", design, "   None "}},
    };
    for (const Case &k : cases) {
        const ResultTables t = warningRun(UnitSet::GpmPsi, {}, {}, k.individual, k.messages);
        EXPECT_EQ(t.warnings1, k.expected);
        // No stage is flagged, so pass 2 lists only its heading and "None" whatever the solubility
        // settings.
        EXPECT_EQ(t.warnings2,
                  (std::vector<std::string>{" 2 pass RO system Design Warnings", "   None "}));
    }
}

TEST(ResultWarnings, ClosingTextsByPassAndStage) {
    // Limits 73 gpm feed, 3.5 gpm concentrate, 6.6667 gpm permeate, 30 % recovery, 600 psi.
    const std::vector<std::string> stage1Ends{"(Limit: 73.000gpm\u3002", "(Limit: 3.500gpm\u3002",
                                              "(Limit: 6.667gpm \u3002", "(Limit: 30.000% \u3002",
                                              "(Limit: 600.000psi)\u3002"};
    const std::vector<std::string> otherEnds{"(Limit: 73.000gpm).", "(Limit: 3.500gpm).",
                                             "(Limit: 6.667gpm).", "(Limit: 30.000%).",
                                             "(Limit: 600.000psi)."};
    // Pass 1 flags every kind in stages 1 and 2; pass 2 flags every kind in stage 1.
    const ResultTables t = warningRun(UnitSet::GpmPsi, {kAll, kAll}, {kAll});

    // One heading plus, for each flagged stage, one stage heading and five lines: 1 + 2 x 6 = 13.
    // Pass 2 has 1 + 6 = 7.
    ASSERT_EQ(t.warnings1.size(), 13u);
    EXPECT_EQ(t.warnings1[0], " 1 pass RO system Design Warnings");
    EXPECT_EQ(t.warnings1[1], " 1 stage Warnings: ");
    EXPECT_EQ(t.warnings1[7], " 2 stage Warnings: ");
    for (int k = 0; k < kWarningKinds; ++k) {
        const std::string &s1 = t.warnings1[2 + k];
        const std::string &s2 = t.warnings1[8 + k];
        // Stage 1 of pass 1 ends in a different way from every other stage. Dropping the first
        // eight characters ("(Limit: ") shows that each warning text already ends in that prefix.
        // The number, unit and ending are then added to it.
        EXPECT_EQ(s1, std::string(kDesignWarningTexts[k]) + stage1Ends[k].substr(8));
        EXPECT_TRUE(endsWith(s1, stage1Ends[k])) << s1;
        EXPECT_TRUE(endsWith(s2, otherEnds[k])) << s2;
        const std::string &p2 = t.warnings2[2 + k];
        // A pass-2 stage-1 line equals the pass-1 stage-2 line indented by two spaces, so pass 2
        // uses the plain ending even for its first stage.
        EXPECT_EQ(p2, "  " + s2) << p2;
    }
    ASSERT_EQ(t.warnings2.size(), 7u);
    EXPECT_EQ(t.warnings2[1], " 1 stage Warnings: ");
}

TEST(ResultWarnings, OnlyFlaggedStagesAndKindsAreListed) {
    const ResultTables t =
        warningRun(UnitSet::GpmPsi, {StageWarnings{}, kConcOnly, {}, kConcOnly}, {kConcOnly});
    ASSERT_EQ(t.warnings1.size(), 5u);
    EXPECT_EQ(t.warnings1[1], " 2 stage Warnings: ");
    EXPECT_TRUE(endsWith(t.warnings1[2], "(Limit: 3.500gpm).")) << t.warnings1[2];
    EXPECT_EQ(t.warnings1[3], " 4 stage Warnings: ");
    // The pass-2 line is the bare warning text plus the value, with no added "(Limit: " prefix.
    EXPECT_EQ(t.warnings2[2], "  " + std::string(kDesignWarningTexts[1]) + "3.500gpm).");

    // Flagging only stage 1 of pass 1 brings back the stage-1 ending.
    const ResultTables first = warningRun(UnitSet::GpmPsi, {kConcOnly});
    EXPECT_TRUE(endsWith(first.warnings1[2], "(Limit: 3.500gpm\u3002")) << first.warnings1[2];
}

TEST(ResultWarnings, LimitsInDisplayUnits) {
    // Stage 2 is flagged, so the plain ending is used while the limits convert to m3/h and bar.
    const ResultTables t = warningRun(UnitSet::M3hBar, {StageWarnings{}, kAll});
    // 73 gpm x 0.2268, 3.5 x 0.2268, 6.6667 x 0.2268; 600 psi x 0.0689655; recovery as is.
    const std::vector<std::string> ends{"(Limit: 16.556m3/h).", "(Limit: 0.794m3/h).",
                                        "(Limit: 1.512m3/h).", "(Limit: 30.000%).",
                                        "(Limit: 41.379bar)."};
    for (int k = 0; k < kWarningKinds; ++k)
        EXPECT_TRUE(endsWith(t.warnings1[2 + k], ends[k])) << t.warnings1[2 + k];
}

TEST(ResultJson, QuotesStrings) {
    struct Case {
        std::string text, quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain 1.0", "\"plain 1.0\""},
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {std::string("\x01\x1f\b\f", 4), "\"\\u0001\\u001f\\b\\f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"gpm\u3002 /", "\"gpm\u3002 /\""},
        {"del\x7f", "\"del\\u007f\""},
        {"c1 \u0085\u009b", "\"c1 \\u0085\\u009b\""},
        {"Kl\u00e4ranlage M\u00fcller \u20ac", "\"Kl\u00e4ranlage M\u00fcller \u20ac\""},
        {"Kl\xe4ranlage", "\"Kl\ufffdranlage\""},
        {"cut \xe2\x82", "\"cut \ufffd\""},
        {"\xed\xa0\x80 \xff", "\"\ufffd\ufffd\ufffd \ufffd\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        // A lone lead byte, a stray continuation byte and an overlong form.
        {"\xDA"
         "x\x80",
         "\"\uFFFDx\uFFFD\""},
        {"\xC0\xAF", "\"\uFFFD\uFFFD\""},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(jsonQuoted(k.text), k.quoted) << k.text;
        // Whatever the input bytes, the quoted result must be valid UTF-8.
        EXPECT_TRUE(isValidUtf8(jsonQuoted(k.text))) << k.text;
    }
}

TEST(ResultJson, TablesObject) {
    ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
    c.project.name = "Say \"hi\"";
    // The context says two passes, but the run has one, so only pass-1 keys may appear.
    const ResultTables one = buildResultTables(c, handRun(1, 1));
    const std::string json = tablesToJson(one);
    // rfind at position 0 checks that the JSON starts with this text. The project name keeps its
    // escaped quotes.
    EXPECT_EQ(
        json.rfind("{\n  \"projectInformation\": [\n    [\"Project Name:\", \"Say \\\"hi\\\"\"", 0),
        0u)
        << json;
    EXPECT_NE(json.find("\"warnings1\": [\n    \" 1 pass RO system Design Warnings\",\n    "
                        "\"   None \"\n  ]\n}"),
              std::string::npos)
        << json;
    // Each key must be found after the previous one, which fixes the order of the keys in the
    // object.
    std::size_t last = 0;
    for (const char *key :
         {"\"projectInformation\"", "\"systemSummary1\"", "\"array1\"", "\"stageSummary1\"",
          "\"ionicSummary1\"", "\"arrayDetails1\"", "\"warnings1\""}) {
        const std::size_t at = json.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    for (const char *key : {"Summary2", "arrayDetails2", "warnings2"})
        EXPECT_EQ(json.find(key), std::string::npos) << key;

    const std::string two = tablesToJson(buildResultTables(c, handRun(1, 2)));
    for (const char *key : {"\"systemSummary2\"", "\"stageSummary2\"", "\"ionicSummary2\"",
                            "\"arrayDetails2\"", "\"warnings2\": [\n    \" 2 pass"})
        EXPECT_NE(two.find(key), std::string::npos) << key;
}

TEST(ResultCsv, FieldsQuotedOnlyWhereNeededAndRecordsEndedByCrLf) {
    struct Case {
        CsvRows rows;
        std::string bytes;
    };
    // A field is quoted only when it holds a comma, a quote, CR or LF; inner quotes are doubled. A
    // record holding one empty field is written as "" so it is not mistaken for a blank line. No
    // rows give empty output, and invalid bytes become a replacement character.
    const Case cases[] = {
        {{}, ""},
        {{{"a", "b"}, {"c", "d"}}, "a,b\r\nc,d\r\n"},
        {{{" None ", "  ", "7.50"}}, " None ,  ,7.50\r\n"},
        {{{"1,5", "x"}}, "\"1,5\",x\r\n"},
        {{{"Say \"hi\"", "\""}}, "\"Say \"\"hi\"\"\",\"\"\"\"\r\n"},
        {{{"a\nb"}}, "\"a\nb\"\r\n"},
        {{{"a\rb"}}, "\"a\rb\"\r\n"},
        {{{"a\r\nb", ""}}, "\"a\r\nb\",\r\n"},
        {{{"", "", ""}}, ",,\r\n"},
        {{{""}, {"x"}}, "\"\"\r\nx\r\n"},
        {{{"limit\u3002", "a\xFF"}}, "limit\u3002,a\uFFFD\r\n"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(csvText(k.rows), k.bytes) << k.bytes;
}

TEST(ResultCsv, OneFilePerJsonKeyInItsOrder) {
    const ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
    const ResultTables one = buildResultTables(c, handRun(1, 1));
    // The extra scaling table is appended after the pass tables as its own file, named from its
    // key.
    const std::vector<CsvFile> files =
        tablesToCsv(one, {{"scaling", {{"", "Feed"}, {"pH", "7.50"}}}});
    std::vector<std::string> names;
    for (const CsvFile &f : files)
        names.push_back(f.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"projectInformation.csv", "systemSummary1.csv",
                                        "array1.csv", "stageSummary1.csv", "ionicSummary1.csv",
                                        "arrayDetails1.csv", "warnings1.csv", "scaling.csv"}));
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0].bytes, "Project Name:,Plant A,Date:,2024-05-01\r\n"
                              "Designed By:,J. Doe,Company:,Acme Water\r\n");
    EXPECT_EQ(files[1].bytes, csvText(one.systemSummary1.rows));
    // The CSV carries all 21 ionic rows, including the blank ones that the text listing leaves
    // out.
    EXPECT_EQ(files[4].bytes, csvText(one.ionicSummary1.rows)); // the unprinted rows too
    EXPECT_EQ(files[6].bytes, " 1 pass RO system Design Warnings\r\n   None \r\n");
    EXPECT_EQ(files[7].bytes, ",Feed\r\npH,7.50\r\n");

    const ResultTables two = buildResultTables(c, handRun(1, 2));
    names.clear();
    for (const CsvFile &f : tablesToCsv(two))
        names.push_back(f.name);
    // With no extra tables, the pass-2 files follow the pass-1 files in the JSON key order.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "projectInformation.csv", "systemSummary1.csv", "array1.csv", "stageSummary1.csv",
                  "ionicSummary1.csv", "arrayDetails1.csv", "warnings1.csv", "systemSummary2.csv",
                  "stageSummary2.csv", "ionicSummary2.csv", "arrayDetails2.csv", "warnings2.csv"}));
}

// Texts of the project box may hold anything; the text listing shows control characters as
// "\xNN" and keeps the columns aligned by what is shown.
TEST(ResultText, ControlCharactersInTextsShownAsHex) {
    // Each case gives a project text and how the text listing must show it.
    struct Case {
        std::string name, shown;
    };
    // Control bytes, DEL and the C1 character are shown as \x with two upper-case hex digits.
    // Printable non-ASCII text is kept as it is.
    const Case cases[] = {
        {"Plain", "Plain"},
        {"\x1b[2Jcleared", "\\x1B[2Jcleared"},
        {"tab\there", "tab\\x09here"},
        {"two\r\nlines", "two\\x0D\\x0Alines"},
        {"bell\a del\x7f", "bell\\x07 del\\x7F"},
        {"csi \u009b", "csi \\x9B"},
        {"Kl\u00e4ranlage", "Kl\u00e4ranlage"},
    };
    for (const Case &k : cases) {
        ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
        c.project.name = k.name;
        c.project.designer = k.name;
        const std::string text = formatTablesAsText(buildResultTables(c, handRun(1, 1)));
        // Skips the title line. row1 and row2 are then the two project rows.
        const std::string first = text.substr(text.find('\n') + 1);
        const std::string row1 = first.substr(0, first.find('\n'));
        const std::string row2 =
            first.substr(row1.size() + 1, first.find('\n', row1.size() + 1) - row1.size() - 1);
        EXPECT_EQ(row1.rfind("Project Name:  " + k.shown, 0), 0u) << row1;
        EXPECT_NE(row2.find(k.shown), std::string::npos) << row2;
        // Both rows hold the same text, so the second label can line up only if widths count the
        // shown "\xNN" form.
        EXPECT_EQ(row1.find("Date:"), row2.find("Company:")) << k.shown;
        // No raw control byte may reach the output; only newline is allowed below space.
        for (const char ch : text)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
    }
}

TEST(ResultText, AlignedColumnsUnderTitles) {
    ResultContext c = handContext(UnitSet::GpmPsi, 1, 2);
    RunResult run = handRun(1, 2);
    // Stage 1 of pass 1 is flagged, so its line with the stage-1 ending can be found in the text.
    run.passes[0].warnings[0] = kConcOnly;
    const std::string text = formatTablesAsText(buildResultTables(c, run));

    std::vector<std::string> lines;
    // Splits on each newline. The last piece taken is the one after the final newline.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Project Information");
    // The second-column labels of both project rows start at the same offset.
    EXPECT_EQ(lines[1].find("Date:"), lines[2].find("Company:"));
    EXPECT_EQ(lines[1].substr(0, 15), "Project Name:  ");
    for (const char *title : {"System Summary -- Pass 1", " Summary of All Stages -- Pass 1",
                              "?System Summary -- Pass 2", "? Array Details -- Pass 2",
                              " 1 pass RO system Design Warnings", " 1 stage Warnings: "})
        EXPECT_NE(std::find(lines.begin(), lines.end(), title), lines.end()) << title;
    // The ionic summary stops at its TDS row; the empty grid rows are left out.
    const auto tds = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string &l) { return l.rfind("TDS ", 0) == 0; });
    ASSERT_NE(tds, lines.end());
    EXPECT_EQ(*(tds + 1), "");
    // Table lines carry no trailing blanks; only list lines that end in one keep it.
    for (const std::string &l : lines) {
        // Only the "None" placeholder and the stage heading may end in a blank; every table line
        // is trimmed.
        if (!l.empty() && l.back() == ' ') {
            EXPECT_TRUE(l == "   None " || l == " 1 stage Warnings: ") << '"' << l << '"';
        }
    }
    // The stage-1 ending is followed directly by the newline, so nothing is added after it.
    EXPECT_NE(text.find("(Limit: 3.500gpm\u3002\n"), std::string::npos);
}
