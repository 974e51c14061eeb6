// The scaling page: its triggers, grid, messages, fields and hand-over.
#include "water/scaling_rules.hpp"

#include "page_printers.hpp"
#include "scaling_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace haldren;
using namespace haldren::testing;

namespace {

// The feed of the worked dosing values: pH 7.5, HCO3 100 mg/L.
FeedAnalysisValues dosingWater() {
    // Solutes follow the table order used throughout (Na, Ca, Mg, K, Ba, Sr, NH4, Cl, CO3, HCO3,
    // F, NO3, SO4, B, SiO2). This water therefore has HCO3 100, SO4 50 and boron 0.5 mg/L, which
    // the dosing and boron tests depend on.
    FeedAnalysisValues a;
    a.ph = 7.5f;
    a.tds = 383.36f;
    a.concentration = {80, 40, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 50, 0.5f, 10};
    return a;
}

// Collects one grid column from top to bottom, caption row included, so a whole column can be
// compared before and after a trigger.
std::vector<std::string> column(const ScalingPage &page, int col) {
    std::vector<std::string> cells;
    for (int row = 0; row < kScalingGridRows; ++row)
        cells.push_back(page.grid[row][col]);
    return cells;
}

// Builds an expected message list from string views, so it compares directly with the page's
// vector of strings.
std::vector<std::string> lines(std::initializer_list<std::string_view> texts) {
    return {texts.begin(), texts.end()};
}

// A default page with only the recovery changed. "75" gives a concentration factor of 1 / (1 -
// 0.75) = 4, which the grid and message expectations below rely on.
ScalingPage pageAt(const char *recovery) {
    ScalingPage page;
    page.recoveryText = recovery;
    return page;
}

} // namespace

// A new page shows option NoChemicals, recovery 15, 25 deg C, target pH 7.5 and 0.1 leakages, with
// both option groups hidden and every grid cell empty. The message list is the single placeholder
// line, leading spaces included.
TEST(ScalingPage, OpensWithDefaultsAndABlankGrid) {
    const ScalingPage page;
    EXPECT_EQ(page.option, ScalingOption::NoChemicals);
    EXPECT_EQ(page.recoveryText, "15");
    EXPECT_EQ(page.temperatureText, "25");
    EXPECT_EQ(page.targetPhText, "7.5");
    EXPECT_EQ(page.caLeakageText, "0.1");
    EXPECT_EQ(page.mgLeakageText, "0.1");
    EXPECT_FALSE(page.adjustPhGroupVisible);
    EXPECT_FALSE(page.softeningGroupVisible);
    for (const auto &row : page.grid)
        for (const std::string &cell : row)
            EXPECT_EQ(cell, "");
    EXPECT_EQ(page.messages, lines({"       -None-"}));
}

// With the third argument false the page change is refused. It still reports ok, but asks to
// return to the analysis page with a warning, and the page must still equal a freshly opened one.
// With the last argument also false, nothing changes and neither a message nor a return is asked
// for.
TEST(ScalingPage, TdsOnlyModeRefusesTheScalingPage) {
    const ScalingPage opened;
    ScalingPage page;
    const Reaction out = pageChanged(page, brackishWater(), false, true);
    EXPECT_TRUE(out.ok());
    EXPECT_TRUE(out.returnToAnalysisPage);
    EXPECT_EQ(out.message, "A complete feed water analysis is required for scaling calculation");
    EXPECT_EQ(out.messageCaption, "Warning Messages");
    EXPECT_TRUE(out.markIndividualSolutesCaption);
    EXPECT_EQ(page, opened) << "nothing computed";

    const Reaction other = pageChanged(page, brackishWater(), false, false);
    EXPECT_FALSE(other.returnToAnalysisPage);
    EXPECT_FALSE(other.message);
    EXPECT_EQ(page, opened);
}

// At 75 % recovery the concentrate is the adjusted feed times 4: TDS 1293.5 x 4 = 5174.00, HCO3
// 250 x 4 = 1000.00, and pH 7.60 + log10(4) = 8.20. Feed and adjusted columns are equal because no
// chemical is chosen.
TEST(ScalingPage, PageChangeFillsTheGridAsShown) {
    ScalingPage page = pageAt("75");
    ASSERT_TRUE(pageChanged(page, brackishWater(), true, true).ok());
    // Values: the column formulas evaluated step by step in double precision with every stored
    // value rounded to single precision; no cell lies near a rounding half.
    // clang-format off
    const ScalingGrid expected{{
        {"   ",                "Feed",    "Adjusted Feed", "Concentrate"},
        {"pH",                 "7.60",    "7.60",          "8.20"},
        {"TDS",                "1293.50", "1293.50",       "5174.00"},
        {"HCO3",               "250.00",  "250.00",        "1000.00"},
        {"CO3",                "0.50",    "0.50",          "2.00"},
        {"CO2",                "9.04",    "9.04",          "9.04"},
        {"LSI",                "0.30",    "0.30",          "2.05"},
        {"Stiff&Davis Index",  "0.35",    "0.35",          "1.84"},
        {"CaSO4 Saturation %", "3.15",    "3.15",          "26.88"},
        {"BaSO4 Saturation %", "218.77",  "218.77",        "1101.69"},
        {"SrSO4 Saturation %", "4.53",    "4.53",          "24.22"},
        {"CaF2 Saturation %",  "4.83",    "4.83",          "159.16"},
        {"SiO2 Saturation %",  "15.71",   "15.71",         "52.06"},
    }};
    // clang-format on
    EXPECT_EQ(page.grid, expected);
    // Three limits are exceeded in the concentrate. The first is LSI 2.05 at TDS 5174, which is
    // below 10000, so LSI rather than Stiff & Davis is judged. The others are BaSO4 1101.69 % and
    // CaF2 159.16 %, both above 85 %. CaSO4, SrSO4 and SiO2 stay under 85 % and raise nothing.
    EXPECT_EQ(page.messages,
              lines({kCaCO3LimitMessage, kSaltLimitMessages[1], kSaltLimitMessages[3]}));
    EXPECT_TRUE(page.messagesRed);
    // The permeate CO2 kept by the page change is the concentrate's CO2. The feed boron of 0.3 is
    // read as typed, above any floor.
    EXPECT_EQ(page.permeateCo2, page.result.stream(kConcentrate).co2);
    EXPECT_EQ(page.result.stream(kFeed)[Solute::B], 0.3f);
}

// Na 39.3 + Cl 60.7 make up the TDS of 100, with no calcium, sulfate, fluoride or silica, so no
// limit is exceeded. The list becomes empty rather than showing the placeholder, yet messagesRed
// is still set.
TEST(ScalingPage, ConcentrateWithoutExceededLimitsLeavesTheListEmpty) {
    FeedAnalysisValues soft;
    soft.ph = 6;
    soft.tds = 100;
    soft.concentration[index(Solute::Na)] = 39.3f;
    soft.concentration[index(Solute::Cl)] = 60.7f;
    ScalingPage page;
    pageChanged(page, soft, true, true);
    EXPECT_TRUE(page.messages.empty());
    EXPECT_TRUE(page.messagesRed);
}

// Each option's calculation is followed by a page change with the last argument false, and both
// must yield the same grid and messages. The 6.8 target pH only matters for AdjustedPh. grid[6][3]
// is the concentrate LSI, which must be filled in every case.
TEST(ScalingPage, EveryScaleCalculationShowsTheIndicesAPageChangeShows) {
    // One water has one set of indices: whichever command computed a column, a page change
    // (as F9 makes) on the same streams writes the same grid and the same messages.
    struct Case {
        ScalingOption option;
        Reaction (*calculate)(ScalingPage &);
    };
    // Both the NoChemicals and Antiscalant cases run the feed-water calculation on the fixture
    // water.
    const auto feedWater = [](ScalingPage &p) { return calculateFeedWater(p, brackishWater()); };
    const Case cases[] = {{ScalingOption::NoChemicals, feedWater},
                          {ScalingOption::AdjustedPh, calculateAdjustedPh},
                          {ScalingOption::Softening, calculateSoftening},
                          {ScalingOption::Antiscalant, feedWater}};
    for (const Case &c : cases) {
        ScalingPage page = pageAt("75");
        pageChanged(page, brackishWater(), true, true);
        chooseScalingOption(page, c.option, brackishWater());
        page.targetPhText = "6.8";
        // ASSERT, because after a failed calculation there would be no grid worth comparing.
        ASSERT_TRUE(c.calculate(page).ok());
        const ScalingGrid byButton = page.grid;
        const std::vector<std::string> messages = page.messages;
        pageChanged(page, brackishWater(), true, false);
        const int o = static_cast<int>(c.option);
        EXPECT_EQ(page.grid, byButton) << o;
        EXPECT_EQ(page.messages, messages) << o;
        EXPECT_NE(page.grid[6][3], "") << o;
    }
}

// On a fresh page only values are written: the caption cell of row 0 and the label of row 1 stay
// empty while the feed pH shows "7.60". Boron set to 0 stays 0, with no floor applied, and the
// permeate CO2 remains 0.
TEST(ScalingPage, FeedWaterCalculationBeforeAnyPageChangeWritesValuesWithoutCaptions) {
    ScalingPage page;
    FeedAnalysisValues a = brackishWater();
    a.concentration[index(Solute::B)] = 0;
    calculateFeedWater(page, a);
    EXPECT_EQ(page.grid[0][1], "");
    EXPECT_EQ(page.grid[1][0], "");
    EXPECT_EQ(page.grid[1][1], "7.60");
    EXPECT_EQ(page.result.stream(kFeed)[Solute::B], 0) << "boron read without its floor";
    EXPECT_EQ(page.permeateCo2, 0) << "only the page change keeps the permeate CO2";
}

// Both groups start visible, so each case also shows that choosing an option hides the group it
// does not use. AdjustedPh shows only the pH group, Softening only the softening group, and the
// other two options neither.
TEST(ScalingPage, OptionsShowTheirGroup) {
    struct Case {
        ScalingOption option;
        bool adjustPh, softening;
    };
    for (const Case c : {Case{ScalingOption::AdjustedPh, true, false},
                         {ScalingOption::Softening, false, true},
                         {ScalingOption::NoChemicals, false, false},
                         {ScalingOption::Antiscalant, false, false}}) {
        ScalingPage page;
        page.adjustPhGroupVisible = page.softeningGroupVisible = true;
        chooseScalingOption(page, c.option, brackishWater());
        EXPECT_EQ(page.option, c.option);
        EXPECT_EQ(page.adjustPhGroupVisible, c.adjustPh) << static_cast<int>(c.option);
        EXPECT_EQ(page.softeningGroupVisible, c.softening) << static_cast<int>(c.option);
    }
}

// Choosing an option reads the new analysis into all three streams and recomputes the adjusted
// feed and concentrate. Grid column 1 and the feed LSI stay as the earlier page change set them.
// The new 50 % recovery gives factor 2, so Ca 160 becomes 320 and TDS 1293.5 becomes 2587.00.
TEST(ScalingPage, ChoosingAnOptionReloadsTheFeedAndComputesColumnsTwoAndThree) {
    for (const ScalingOption option :
         {ScalingOption::NoChemicals, ScalingOption::AdjustedPh, ScalingOption::Softening}) {
        ScalingPage page = pageAt("75");
        pageChanged(page, brackishWater(), true, true);
        const std::vector<std::string> feedColumn = column(page, 1);
        const float feedLsi = page.result.stream(kFeed).lsi;

        FeedAnalysisValues harder = brackishWater();
        harder.concentration[index(Solute::Ca)] = 160;
        page.recoveryText = "50";
        chooseScalingOption(page, option, harder);
        EXPECT_EQ(page.result.stream(kFeed)[Solute::Ca], 160);
        EXPECT_EQ(page.result.stream(kAdjusted)[Solute::Ca], 160);
        EXPECT_EQ(page.result.stream(kConcentrate)[Solute::Ca], 320);
        EXPECT_EQ(column(page, 1), feedColumn) << "column 1 is not recomputed";
        EXPECT_EQ(page.result.stream(kFeed).lsi, feedLsi);
        EXPECT_EQ(page.grid[2][3], "2587.00");

        // Recomputing columns 2 and 3 on a copy must reproduce the indices the option choice
        // stored, so both paths compute alike.
        ScalingResult expected = page.result;
        computeScalingColumns(expected, kAdjusted, kConcentrate);
        EXPECT_EQ(page.result.stream(kAdjusted).lsi, expected.stream(kAdjusted).lsi);
        EXPECT_EQ(page.result.stream(kConcentrate).sdi, expected.stream(kConcentrate).sdi);
    }
}

// The target starts at the loaded feed pH of 7.6, written with two decimals.
TEST(ScalingPage, AdjustedPhOptionStartsTheTargetAtTheFeedPh) {
    ScalingPage page;
    chooseScalingOption(page, ScalingOption::AdjustedPh, brackishWater());
    EXPECT_EQ(page.targetPhText, "7.60");
}

// Softening changes the adjusted column first. Choosing Antiscalant then keeps the shown grid and
// messages, hides the softening group and puts the raw Ca 80 back into the adjusted stream. The
// next page change shows an adjusted column equal to the feed column.
TEST(ScalingPage, AntiscalantLeavesGridAndMessagesThenThePageChangeShowsTheRawFeed) {
    ScalingPage page = pageAt("75");
    pageChanged(page, brackishWater(), true, true);
    chooseScalingOption(page, ScalingOption::Softening, brackishWater());
    calculateSoftening(page);
    const ScalingGrid grid = page.grid;
    const std::vector<std::string> messages = page.messages;
    // Without this difference in the LSI row, the final column comparison would prove nothing.
    ASSERT_NE(page.grid[6][2], page.grid[6][1]) << "softening changed the adjusted LSI";

    chooseScalingOption(page, ScalingOption::Antiscalant, brackishWater());
    EXPECT_EQ(page.grid, grid);
    EXPECT_EQ(page.messages, messages);
    EXPECT_FALSE(page.softeningGroupVisible);
    EXPECT_EQ(page.result.stream(kAdjusted)[Solute::Ca], 80);

    pageChanged(page, brackishWater(), true, false);
    std::vector<std::string> feed = column(page, 1);
    std::vector<std::string> adjusted = column(page, 2);
    // The caption cells differ ("Feed" and "Adjusted Feed"), so they are dropped before comparing.
    feed.erase(feed.begin());
    adjusted.erase(adjusted.begin());
    EXPECT_EQ(adjusted, feed);
}

TEST(ScalingPage, PageChangeRecomputesTheSoftenedFeedToTheSameIndices) {
    ScalingPage page = pageAt("75");
    chooseScalingOption(page, ScalingOption::Softening, brackishWater());
    ASSERT_TRUE(calculateSoftening(page).ok());
    const ScalingStream softened = page.result.stream(kAdjusted);

    FeedAnalysisValues changed = brackishWater();
    changed.concentration[index(Solute::Ca)] = 200;
    pageChanged(page, changed, true, true);
    const ScalingStream &a = page.result.stream(kAdjusted);
    EXPECT_EQ(a.concentration, softened.concentration) << "the analysis is not reloaded";
    EXPECT_EQ(a[Solute::Ca], 0.1f);
    EXPECT_EQ(a.lsi, softened.lsi);
    EXPECT_EQ(a.sdi, softened.sdi);
    EXPECT_EQ(page.result.stream(kFeed)[Solute::Ca], 80);
    EXPECT_EQ(page.grid[0][2], "Adjusted Feed");
}

TEST(ScalingPage, SofteningToNoCalciumShowsTheCalciumIndicesAsNotApplicable) {
    // A calcium leakage of 0 is valid, but LSI and Stiff & Davis take the logarithm of the
    // calcium: "0.00" would read as exact saturation.
    ScalingPage page = pageAt("75");
    chooseScalingOption(page, ScalingOption::Softening, brackishWater());
    page.caLeakageText = "0";
    ASSERT_TRUE(calculateSoftening(page).ok());
    pageChanged(page, brackishWater(), true, true);
    // Columns 2 and 3 are the adjusted feed and concentrate, both softened to zero calcium. Column
    // 1 keeps the raw calcium and so a numeric LSI.
    for (int col : {2, 3}) {
        EXPECT_EQ(page.grid[6][col], kNotApplicableText) << "LSI, column " << col;
        EXPECT_EQ(page.grid[7][col], kNotApplicableText) << "S&D, column " << col;
    }
    EXPECT_NE(page.grid[6][1], kNotApplicableText);
}

TEST(ScalingPage, DosedAndSoftenedFeedsCarryTheBoronOfTheAnalysis) {
    // A freshly opened page: no earlier trigger has loaded any boron.
    ScalingPage dosing;
    FeedAnalysisValues a = dosingWater();
    chooseScalingOption(dosing, ScalingOption::AdjustedPh, a);
    dosing.targetPhText = "6.5";
    calculateAdjustedPh(dosing);
    // Dosing towards pH 6.5 and softening both carry the 0.5 mg/L of boron from dosingWater into
    // the handed-over feed.
    EXPECT_EQ(scalingHandOver(dosing).feedComposition[index(Solute::B)], 0.5f);

    ScalingPage softening;
    chooseScalingOption(softening, ScalingOption::Softening, a);
    calculateSoftening(softening);
    EXPECT_EQ(scalingHandOver(softening).feedComposition[index(Solute::B)], 0.5f);

    // A later analysis without boron is followed when the option is chosen again.
    a.concentration[index(Solute::B)] = 0;
    chooseScalingOption(softening, ScalingOption::Softening, a);
    calculateSoftening(softening);
    EXPECT_EQ(scalingHandOver(softening).feedComposition[index(Solute::B)], 0);
}

TEST(ScalingPage, DosingShowsTheAdjustedColumns) {
    ScalingPage page = pageAt("75");
    chooseScalingOption(page, ScalingOption::AdjustedPh, dosingWater());
    selectChemical(page, DosingChemical::H2SO4);
    page.targetPhText = "6.5";
    ASSERT_TRUE(calculateAdjustedPh(page).ok());
    EXPECT_EQ(page.grid[1][2], "6.50");
    EXPECT_EQ(page.grid[1][3], "7.10");
    EXPECT_EQ(page.grid[3][2], "65.18");
    EXPECT_EQ(page.grid[5][2], "29.67");

    const ScalingHandOver h = scalingHandOver(page);
    EXPECT_EQ(h.dosedChemical, DosingChemical::H2SO4);
    EXPECT_EQ(fmt::zeroTwo(h.dose), "27.97");
    EXPECT_EQ(h.chemicalText, "H2SO4");
    EXPECT_FALSE(h.softening);
    EXPECT_EQ(h.rawPh, 7.5f);
    EXPECT_EQ(h.feedPh, 6.5f);
    EXPECT_EQ(h.rawComposition[index(Solute::HCO3)], 100);
    EXPECT_EQ(h.feedTds, page.result.stream(kAdjusted).tds);
    EXPECT_EQ(h.co2[1], page.result.stream(kAdjusted).co2);
}

// Text that is not in the list leaves no chemical selected, so the calculation succeeds without
// dosing. The adjusted pH stays at the feed's 7.5 and the unparsable target pH is never read. The
// hand-over reports no chemical and dose 0 but keeps the typed text.
TEST(ScalingPage, TypedChemicalTextDosesNothingAndReportsNoDose) {
    ScalingPage page;
    chooseScalingOption(page, ScalingOption::AdjustedPh, dosingWater());
    typeChemicalText(page, "HNO3");
    page.targetPhText = "not read";
    ASSERT_TRUE(calculateAdjustedPh(page).ok());
    EXPECT_EQ(page.result.stream(kAdjusted).ph, 7.5f);
    const ScalingHandOver h = scalingHandOver(page);
    EXPECT_FALSE(h.dosedChemical);
    EXPECT_EQ(h.dose, 0);
    EXPECT_EQ(h.chemicalText, "HNO3");
}

// Leaving the list: a typed item, ignoring case, is selected; any other text is refused and the
// item chosen last comes back, so no dose is ever printed for a chemical the list does not have.
TEST(ScalingPage, LeavingTheChemicalListTakesAnItemOrRefusesTheText) {
    struct Case {
        const char *typed;
        DosingChemical selected;
        bool refused;
    };
    const Case cases[] = {
        {"hcl", DosingChemical::HCL, false},     {"NAOH", DosingChemical::NaOH, false},
        {"H2SO4", DosingChemical::H2SO4, false}, {"HNO3", DosingChemical::HCL, true},
        {"", DosingChemical::HCL, true},         {"HCl 30%", DosingChemical::HCL, true},
    };
    for (const Case &c : cases) {
        ScalingPage page;
        // Every case starts from HCL, so a refused text must bring HCL back.
        selectChemical(page, DosingChemical::HCL);
        typeChemicalText(page, c.typed);
        const Reaction r = leaveChemicalList(page);
        EXPECT_EQ(page.chemical, c.selected) << c.typed;
        EXPECT_EQ(page.chemicalText, info(c.selected).item) << c.typed;
        EXPECT_EQ(r.message.has_value(), c.refused) << c.typed;
        if (c.refused) {
            EXPECT_EQ(*r.message, kChooseChemicalMessage) << c.typed;
        }
    }
}

// Dose 12 is stored directly on the result. The hand-over passes it on only for AdjustedPh, and
// flags softening only for Softening, whatever dose is stored.
TEST(ScalingPage, HandOverReportsDoseOnlyForDosingAndSofteningOnlyForSoftening) {
    ScalingPage page = pageAt("75");
    page.result.chemicalDose = {12, 0, 0};
    for (const ScalingOption o : {ScalingOption::NoChemicals, ScalingOption::Softening,
                                  ScalingOption::Antiscalant, ScalingOption::AdjustedPh}) {
        page.option = o;
        const ScalingHandOver h = scalingHandOver(page);
        EXPECT_EQ(h.dose, o == ScalingOption::AdjustedPh ? 12 : 0);
        EXPECT_EQ(h.softening, o == ScalingOption::Softening);
    }
}

// A later feed calculation at pH 8 and 50 % recovery changes the stream CO2 values, which the
// hand-over copies. The hand-over's permeate CO2 stays the value from the page change.
TEST(ScalingPage, HandOverKeepsThePermeateCo2OfThePageChange) {
    ScalingPage page = pageAt("75");
    pageChanged(page, brackishWater(), true, true);
    const float permeateCo2 = page.permeateCo2;
    page.recoveryText = "50";
    FeedAnalysisValues a = brackishWater();
    a.ph = 8;
    calculateFeedWater(page, a);
    const ScalingHandOver h = scalingHandOver(page);
    EXPECT_EQ(h.permeateCo2, permeateCo2);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(h.co2[c], page.result.streams[c].co2) << c;
    EXPECT_NE(h.co2[0], permeateCo2);
}

// Recoveries from 0 up to 99.9 are kept as typed, and empty text returns to 15 with no message.
// 100 and above are refused with the limits message, reset to 15, and keep the focus.
TEST(ScalingPage, RecoveryField) {
    struct Case {
        const char *typed, *after;
        bool refused;
    };
    for (const Case c : {Case{"99.9", "99.9", false},
                         {"0", "0", false},
                         {"0.5", "0.5", false},
                         {"", "15", false},
                         {"100", "15", true},
                         {"150", "15", true}}) {
        ScalingPage page;
        page.recoveryText = c.typed;
        const Reaction out = leaveRecovery(page);
        EXPECT_EQ(page.recoveryText, c.after) << c.typed;
        // value_or("") lets one comparison cover both a refused text and the absence of any
        // message.
        EXPECT_EQ(out.message.value_or(""), c.refused ? "The limits of recovery: 1%~100%" : "")
            << c.typed;
        EXPECT_EQ(out.moveFocus, !c.refused) << c.typed;
    }
}

// The concentrate chloride is about 1000 times the adjusted feed's, and the pH rises by
// log10(1000) = 3.
TEST(ScalingPage, RecoveryOf99Point9ConcentratesAThousandfold) {
    ScalingPage page = pageAt("99.9");
    pageChanged(page, brackishWater(), true, true);
    const double factor = double(page.result.stream(kConcentrate)[Solute::Cl]) /
                          page.result.stream(kAdjusted)[Solute::Cl];
    // R = 0.999 in single precision: f = 1000.01.
    EXPECT_NEAR(factor, 1000, 0.05);
    EXPECT_NEAR(page.result.stream(kConcentrate).ph - page.result.stream(kAdjusted).ph, 3, 1e-5);
}

// "0.1" and "40" are kept, while "0", "40.5" and "41" are refused and reset to 25. Empty text
// becomes 25 without a message. Only an accepted value is copied on and moves the focus.
TEST(ScalingPage, TemperatureField) {
    struct Case {
        const char *typed, *after;
        bool refused;
    };
    for (const Case c : {Case{"40", "40", false},
                         {"0.1", "0.1", false},
                         {"", "25", false},
                         {"40.5", "25", true},
                         {"0", "25", true},
                         {"41", "25", true}}) {
        ScalingPage page;
        page.temperatureText = c.typed;
        const Reaction out = leaveScalingTemperature(page);
        EXPECT_EQ(page.temperatureText, c.after) << c.typed;
        EXPECT_EQ(out.message.value_or(""), c.refused ? "Temperature Limits:0~40 C" : "")
            << c.typed;
        EXPECT_EQ(out.copyTemperature, !c.refused) << c.typed;
        EXPECT_EQ(out.moveFocus, !c.refused) << c.typed;
    }
}

// An unparsable field stops the trigger before anything is written. The page still equals its
// copy, and the error names the text and the field caption. A softening with a bad Mg leakage
// leaves the adjusted Ca at the raw 80.
TEST(ScalingPage, FieldsThatAreNotNumbersStopTheTrigger) {
    ScalingPage page;
    page.temperatureText = ".";
    const ScalingPage before = page;
    const Reaction out = pageChanged(page, brackishWater(), true, true);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error->message, "'.' is not a valid number (Temp(C))");
    EXPECT_EQ(page, before);
    EXPECT_FALSE(leaveScalingTemperature(page).ok());

    page = ScalingPage{};
    chooseScalingOption(page, ScalingOption::Softening, brackishWater());
    page.mgLeakageText = ".";
    const Reaction soft = calculateSoftening(page);
    ASSERT_FALSE(soft.ok());
    EXPECT_EQ(soft.error->message, "'.' is not a valid number (Mg Leakage)");
    EXPECT_EQ(page.result.stream(kAdjusted)[Solute::Ca], 80) << "not softened";
}

// With H2SO4, a target of 8 lies above the feed pH 7.5, so it is refused and replaced by the feed
// pH "7.50". A target of 2.5 only draws the 3~10 range message and is kept. With NaOH, 10.5 draws
// the range message and is kept too.
TEST(ScalingPage, TargetPhEnterComparesWithTheTextOnFocus) {
    ScalingPage page;
    chooseScalingOption(page, ScalingOption::AdjustedPh, dosingWater());
    selectChemical(page, DosingChemical::H2SO4);
    focusTargetPh(page);
    page.targetPhText = "8";
    Reaction out = confirmTargetPh(page);
    EXPECT_EQ(out.message, std::string(kAcidPhAboveFeedMessage));
    EXPECT_EQ(page.targetPhText, "7.50");
    EXPECT_TRUE(out.moveFocus);

    page.targetPhText = "2.5";
    out = confirmTargetPh(page);
    EXPECT_EQ(out.message, "Continuous Operation pH Range:3~10");
    EXPECT_EQ(page.targetPhText, "2.5");

    selectChemical(page, DosingChemical::NaOH);
    focusTargetPh(page);
    page.targetPhText = "10.5";
    out = confirmTargetPh(page);
    EXPECT_EQ(out.message, std::string(kOperationPhRangeMessage));
    EXPECT_EQ(page.targetPhText, "10.5");
}

// The raw Ca is 0, so the default 0.1 Ca leakage is refused, the text reset to 0.1 and the focus
// kept, with the raw value shown to one decimal. For Mg the raw 25 is the bound: 30 is refused and
// reset to 0.1, while 25 is accepted.
TEST(ScalingPage, LeakageFieldsCheckAgainstTheLoadedRawWater) {
    ScalingPage page;
    FeedAnalysisValues a = brackishWater();
    a.concentration[index(Solute::Ca)] = 0;
    chooseScalingOption(page, ScalingOption::Softening, a);
    Reaction out = leaveLeakage(page, Solute::Ca);
    EXPECT_EQ(out.message, "Ca of Raw water:0.0 mg/L");
    EXPECT_EQ(page.caLeakageText, "0.1");
    EXPECT_FALSE(out.moveFocus);

    page.mgLeakageText = "30";
    out = leaveLeakage(page, Solute::Mg);
    EXPECT_EQ(out.message, "Mg of Raw water:25.0 mg/L");
    EXPECT_EQ(page.mgLeakageText, "0.1");

    page.mgLeakageText = "25";
    out = leaveLeakage(page, Solute::Mg);
    EXPECT_FALSE(out.message);
    EXPECT_TRUE(out.moveFocus);
}

// Default texts read as pH 7.5 and TDS 2000, split into Na 786.47 and Cl 1213.53 (summing to
// 2000), with every other solute 0. The typed SiO2 of 12.35 is read as shown. An unparsable Ca
// returns an error naming its field and leaves every value from the earlier read.
TEST(ScalingPage, ReadsTheAnalysisAsDisplayed) {
    AnalysisPageTexts texts;
    texts.text(Solute::SiO2, ConcentrationUnit::MgPerLitre) = "12.35";
    FeedAnalysisValues v;
    ASSERT_FALSE(readFeedAnalysis(texts, v));
    EXPECT_EQ(v.ph, 7.5f);
    EXPECT_EQ(v.tds, 2000);
    EXPECT_EQ(v.concentration[index(Solute::Na)], 786.47f);
    EXPECT_EQ(v.concentration[index(Solute::Cl)], 1213.53f);
    EXPECT_EQ(v.concentration[index(Solute::SiO2)], 12.35f);
    EXPECT_EQ(v.concentration[index(Solute::Ca)], 0);

    texts.text(Solute::Ca, ConcentrationUnit::MgPerLitre) = ".";
    const auto error = readFeedAnalysis(texts, v);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->field, "ca1_edt");
    EXPECT_EQ(v.concentration[index(Solute::SiO2)], 12.35f) << "values left as they were";
}
