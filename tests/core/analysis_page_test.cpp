/*
 * Drives the analysis-page rule functions on plain AnalysisPageTexts values and compares the
 * displayed texts exactly. Each test builds a page, either the default TDS-only page at 2000 mg/L
 * or one switched to individual solutes through individualPage. It then applies actions such as
 * changeTds, changeSoluteField, setEntryUnit, autoBalance or the mode switches, and checks the
 * resulting texts and the Reaction each action returns. The cases cover the NaCl split, conversion
 * between mg/L, ppm as CaCO3 and meq/L, the TDS and ion sums, the balance warning, editability,
 * the temperature and pH limits, and how unreadable text is reported and left in place.
 */
#include "water/analysis_rules.hpp"

#include <gtest/gtest.h>

#include <map>

#include <functional>

using namespace haldren;

// Reference values: the conversions use the solute constants as written (Ca 40.08 g/mol and
// CaCO3 factor 2.5, Cl 35.45 and 1.41, Na 23 and 2.18, SO4 96 and 1.04, F 19 and 2.66); the NaCl
// split takes 0.393235 of the TDS as Na. Every expected text below was worked by hand from those
// numbers; texts are compared exactly because the displayed rounding is what later readers use.

namespace {

using U = ConcentrationUnit;

AnalysisPageTexts individualPage() {
    AnalysisPageTexts page;
    EXPECT_TRUE(enterIndividualSolutes(page).ok());
    return page;
}

// Copies the solute's three unit texts, in mg/L, ppm, meq/L order, out of the page's solute array
// through index().
UnitTexts row(const AnalysisPageTexts &page, Solute s) {
    return page.solute[index(s)];
}

// Split of 2000 mg/L: Na 2000 x 0.393235 = 786.47 mg/L, x 2.18 = 1714.50 ppm, / 23 = 34.19 meq/L;
// Cl gets the rest, 1213.53 mg/L, x 1.41 = 1711.08 ppm, / 35.45 = 34.23 meq/L.
const UnitTexts kSplitNa2000{"786.47", "1714.50", "34.19"};
const UnitTexts kSplitCl2000{"1213.53", "1711.08", "34.23"};

} // namespace

// A default-constructed page is already split. The Na and Cl rows hold the same texts as the
// panel, other ions are zero, and boron shows "n.a" in its ppm and meq/L columns. Sums show one
// decimal here, 34.2 each, so the balance is 0.0.
TEST(AnalysisPageStart, OpensInTdsOnlyModeWithTheSplitOf2000) {
    const AnalysisPageTexts page;
    EXPECT_FALSE(page.individualSolutes);
    EXPECT_EQ(page.entryUnit, U::MgPerLitre);
    EXPECT_EQ(page.waterType, 0);
    EXPECT_EQ(page.tds, "2000");
    EXPECT_EQ(page.temperature, "25");
    EXPECT_EQ(page.ph, "7.5");
    EXPECT_EQ(page.cationSum, "34.2");
    EXPECT_EQ(page.anionSum, "34.2");
    EXPECT_EQ(page.balance, "0.0");
    EXPECT_EQ(page.memo, "Nothing");
    EXPECT_FALSE(page.memoVisible);
    EXPECT_EQ(page.panelNa, kSplitNa2000);
    EXPECT_EQ(page.panelCl, kSplitCl2000);
    EXPECT_EQ(row(page, Solute::Na), kSplitNa2000);
    EXPECT_EQ(row(page, Solute::Cl), kSplitCl2000);
    EXPECT_EQ(row(page, Solute::Ca), (UnitTexts{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(row(page, Solute::B), (UnitTexts{"0.00", "n.a", "n.a"}));

    // The panel really is the split of the TDS, and the individual fields agree with the sums.
    AnalysisPageTexts resplit = page;
    // Re-splitting with "2000.0" reproduces the panel, so the default panel is the split of 2000.
    ASSERT_TRUE(changeTds(resplit, "2000.0").ok());
    EXPECT_EQ(resplit.panelNa, page.panelNa);
    EXPECT_EQ(resplit.panelCl, page.panelCl);
    // In individual mode the TDS text has no decimal, and the sums computed from the rows match
    // the split's one-decimal sums.
    const AnalysisPageTexts individual = individualPage();
    EXPECT_EQ(individual.tds, "2000");
    EXPECT_EQ(individual.cationSum, "34.2");
    EXPECT_EQ(individual.anionSum, "34.2");
    EXPECT_FALSE(individual.memoVisible);
}

TEST(AnalysisPageTdsOnly, SplitsTheTdsAsSodiumChloride) {
    AnalysisPageTexts page;
    // Going through 35000 first shows that the panel is recomputed rather than kept from
    // construction.
    ASSERT_TRUE(changeTds(page, "35000").ok());
    ASSERT_TRUE(changeTds(page, "2000").ok());
    EXPECT_EQ(page.panelNa, kSplitNa2000);
    EXPECT_EQ(page.panelCl, kSplitCl2000);
    // The sums take the panel's meq/L texts unchanged; 34.19 - 34.23 shows as 0.0.
    EXPECT_EQ(page.cationSum, "34.19");
    EXPECT_EQ(page.anionSum, "34.23");
    EXPECT_EQ(page.balance, "0.0");
    // The individual fields are not touched by the split.
    EXPECT_EQ(row(page, Solute::Na), kSplitNa2000);
}

TEST(AnalysisPageTdsOnly, EmptiedTdsWaitsAndLeavingItRestores2000) {
    AnalysisPageTexts page;
    ASSERT_TRUE(changeTds(page, "35000").ok());
    const UnitTexts na35000 = page.panelNa;
    // Emptying the TDS keeps the empty text and leaves the panel at the last split; nothing is
    // computed from an empty value.
    ASSERT_TRUE(changeTds(page, "").ok());
    EXPECT_EQ(page.tds, "");
    EXPECT_EQ(page.panelNa, na35000);

    // Leaving the field while it is empty puts back "2000.0" and redoes the split.
    ASSERT_TRUE(leaveTds(page).ok());
    EXPECT_EQ(page.tds, "2000.0");
    EXPECT_EQ(page.panelNa, kSplitNa2000);
    EXPECT_EQ(page.panelCl, kSplitCl2000);
}

TEST(AnalysisPageTdsOnly, ZeroSumsAreGuardedAndImbalanceLeavesTheMessage) {
    AnalysisPageTexts page;
    // A TDS of 0 splits into zeros, yet each sum shows 0.00000000000001 rather than zero, and the
    // balance stays 0.0.
    ASSERT_TRUE(changeTds(page, "0").ok());
    EXPECT_EQ(page.panelNa, (UnitTexts{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(page.cationSum, "0.00000000000001");
    EXPECT_EQ(page.anionSum, "0.00000000000001");
    EXPECT_EQ(page.balance, "0.0");

    // 35000 as NaCl: 598.40 against 599.06 meq/L. The balance shows, but TDS-only mode gives
    // no warning.
    ASSERT_TRUE(changeTds(page, "35000").ok());
    // 598.40 - 599.06 = -0.66, shown as -0.7.
    EXPECT_EQ(page.balance, "-0.7");
    EXPECT_FALSE(page.memoVisible);
    EXPECT_EQ(page.memo, "Nothing");
}

TEST(AnalysisPageEntry, ConvertsTheTypedColumnIntoItsSisters) {
    // One row per typed value: the entry unit, the solute, the text typed into that unit's column,
    // the three expected column texts, and the expected TDS and sum texts.
    struct Case {
        U unit;
        Solute s;
        const char *typed;
        UnitTexts shown;
        const char *tds, *cations, *anions;
    };
    // TDS: one decimal after an mg/L field, none after ppm or meq/L (base 786.47 + 1213.53).
    const Case cases[] = {
        {U::MgPerLitre, Solute::Ca, "100", {"100", "250.00", "4.99"}, "2100.0", "39.2", "34.2"},
        {U::MeqPerLitre, Solute::SO4, "1", {"48.00", "49.92", "1"}, "2048", "34.2", "35.2"},
        {U::MgPerLitre, Solute::F, "0.3", {"0.3", ".80", ".02"}, "2000.3", "34.2", "34.3"},
        {U::MeqPerLitre, Solute::Ca, "40", {"801.60", "2004.00", "40"}, "2802", "74.2", "34.2"},
        {U::PpmAsCaCO3, Solute::Na, "218", {"100.00", "218", "4.35"}, "1314", "4.3", "34.2"},
    };
    // Worked: Ca 100 mg/L x 2.5 = 250.00 ppm and 100 / 20.04 = 4.99 meq/L, so cations 34.19 + 4.99
    // = 39.18 show 39.2 and the TDS is 2100.0. SO4 1 meq/L x 48 = 48.00 mg/L, x 1.04 = 49.92 ppm.
    // Na 218 ppm / 2.18 = 100.00 mg/L replaces 786.47, giving TDS 1313.53, shown 1314. Values
    // under one, such as F .80 and .02, lose the leading zero.
    for (const Case &c : cases) {
        AnalysisPageTexts page = individualPage();
        // The unit is selected first so that the typed column is the entry column, whose sister
        // columns are then converted.
        setEntryUnit(page, c.unit);
        ASSERT_TRUE(changeSoluteField(page, c.s, c.unit, c.typed).ok());
        // SCOPED_TRACE tags any failure below with the field's name.
        SCOPED_TRACE(soluteFieldName(c.s, c.unit));
        EXPECT_EQ(row(page, c.s), c.shown);
        EXPECT_EQ(page.tds, c.tds);
        EXPECT_EQ(page.cationSum, c.cations);
        EXPECT_EQ(page.anionSum, c.anions);
    }
}

TEST(AnalysisPageEntry, EmptiedFieldCountsAsZero) {
    AnalysisPageTexts page = individualPage();
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MgPerLitre, "100").ok());
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MgPerLitre, "").ok());
    // An emptied field is read as zero and every column, the typed one included, is rewritten as
    // ".00". The TDS and cation sum return to the base.
    EXPECT_EQ(row(page, Solute::Ca), (UnitTexts{".00", ".00", ".00"}));
    EXPECT_EQ(page.tds, "2000.0");
    EXPECT_EQ(page.cationSum, "34.2");
}

TEST(AnalysisPageEntry, FieldOutsideTheEntryColumnOnlyUpdatesSumsAndTds) {
    AnalysisPageTexts page = individualPage();
    // Typing into meq/L while mg/L is the entry unit converts nothing, so the row keeps 0.00 in
    // mg/L and ppm. The cation sum still counts the 2 (34.19 + 2 = 36.19, shown 36.2), while the
    // TDS, read from mg/L, stays 2000.
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MeqPerLitre, "2").ok());
    EXPECT_EQ(row(page, Solute::Ca), (UnitTexts{"0.00", "0.00", "2"}));
    EXPECT_EQ(page.cationSum, "36.2");
    EXPECT_EQ(page.tds, "2000");

    page = individualPage();
    setEntryUnit(page, U::PpmAsCaCO3);
    // The converse: mg/L typed under a ppm entry unit raises the TDS by 100 to 2100.0 but leaves
    // meq/L at 0.00, so the cation sum is unchanged.
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MgPerLitre, "100").ok());
    EXPECT_EQ(row(page, Solute::Ca), (UnitTexts{"100", "0.00", "0.00"}));
    EXPECT_EQ(page.cationSum, "34.2");
    EXPECT_EQ(page.tds, "2100.0");
}

TEST(AnalysisPageEntry, HiddenFieldsKeepTheirColumnsTogetherInTdsOnlyMode) {
    // Under the split panel an mg/L text (as a project file brings it) carries its sister
    // fields along; the TDS, the split and the sums stay as they are.
    AnalysisPageTexts page;
    // before is kept so that the expected page is the original plus only the three Ca texts.
    const AnalysisPageTexts before = page;
    // The Ca texts follow the same conversion as in individual mode: 100 mg/L gives 250.00 ppm and
    // 4.99 meq/L.
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MgPerLitre, "100").ok());
    AnalysisPageTexts expected = before;
    expected.text(Solute::Ca, U::MgPerLitre) = "100";
    expected.text(Solute::Ca, U::PpmAsCaCO3) = "250.00";
    expected.text(Solute::Ca, U::MeqPerLitre) = "4.99";
    EXPECT_EQ(page, expected);

    // Another column only keeps its text.
    ASSERT_TRUE(changeSoluteField(page, Solute::Mg, U::MeqPerLitre, "2").ok());
    expected.text(Solute::Mg, U::MeqPerLitre) = "2";
    EXPECT_EQ(page, expected);

    // Switching individual solutes on then counts the calcium in the sums.
    ASSERT_TRUE(changeSoluteField(page, Solute::Mg, U::MgPerLitre, ".00").ok());
    enterIndividualSolutes(page);
    EXPECT_EQ(page.cationSum, "39.2"); // 34.19 Na + 4.99 Ca
}

TEST(AnalysisPageEntry, TdsCountsSilicaAndBoronAfterEveryAction) {
    // Each action is held as a std::function taking the page. All steps run in order on one page,
    // so each expected TDS includes every earlier step.
    struct Step {
        const char *action;
        std::function<Reaction(AnalysisPageTexts &)> run;
        const char *tds;
    };
    // Base Na 786.47 + Cl 1213.53 = 2000; B 10 counts 57.2; SiO2 20.
    const Step steps[] = {
        {"type B", [](auto &p) { return changeBoronOrSilica(p, Solute::B, "10"); }, "2057.20"},
        {"type SiO2", [](auto &p) { return changeBoronOrSilica(p, Solute::SiO2, "20"); },
         "2077.20"},
        {"type Ca mg/L",
         [](auto &p) { return changeSoluteField(p, Solute::Ca, U::MgPerLitre, "100"); }, "2177.2"},
        {"type Ca ppm (200 mg/L)",
         [](auto &p) {
             // 500 ppm / 2.5 = 200 mg/L Ca replaces the 100, giving 2000 + 57.2 + 20 + 200 =
             // 2277.2, shown without decimals after a ppm field.
             setEntryUnit(p, U::PpmAsCaCO3);
             return changeSoluteField(p, Solute::Ca, U::PpmAsCaCO3, "500");
         },
         "2277"},
        {"type Ca meq/L (100.2 mg/L)",
         [](auto &p) {
             // 5 meq/L x 20.04 = 100.2 mg/L, so the TDS falls back to 2177.4, shown 2177.
             setEntryUnit(p, U::MeqPerLitre);
             return changeSoluteField(p, Solute::Ca, U::MeqPerLitre, "5");
         },
         "2177"},
        // Leaving individual solutes shows the split's Na + Cl only.
        {"individual solutes off", [](auto &p) { return enterTdsOnly(p); }, "2000.0"},
        {"individual solutes on", [](auto &p) { return enterIndividualSolutes(p); }, "2177"},
        // Balance 39.2 - 34.2 = 5.0 adds 177.5 mg/L Cl.
        {"Auto Balance", [](auto &p) { return autoBalance(p); }, "2354.9"},
    };
    AnalysisPageTexts page = individualPage();
    for (const Step &step : steps) {
        // ASSERT stops at the first failing step, and the streamed action name says which step
        // broke.
        ASSERT_TRUE(step.run(page).ok()) << step.action;
        EXPECT_EQ(page.tds, step.tds) << step.action;
    }
    // Auto Balance's 177.5 mg/L lands on Cl: 1213.53 + 177.5 = 1391.03.
    EXPECT_EQ(page.text(Solute::Cl, U::MgPerLitre), "1391.03");
}

TEST(AnalysisPageEntry, EmptiedBoronOrSilicaIsResetWithoutRecomputing) {
    AnalysisPageTexts page = individualPage();
    ASSERT_TRUE(changeBoronOrSilica(page, Solute::SiO2, "20").ok());
    // Emptying SiO2 rewrites its text as ".00", but the TDS keeps the 20 mg/L it had, 2020.00.
    // Only the next computing action, boron set to "0", brings it to 2000.00. After a B or SiO2
    // field the TDS shows two decimals.
    ASSERT_TRUE(changeBoronOrSilica(page, Solute::SiO2, "").ok());
    EXPECT_EQ(page.text(Solute::SiO2, U::MgPerLitre), ".00");
    EXPECT_EQ(page.tds, "2020.00");
    ASSERT_TRUE(changeBoronOrSilica(page, Solute::B, "0").ok());
    EXPECT_EQ(page.tds, "2000.00");
}

TEST(AnalysisPageBalance, WarnsFromTwoTenthsMeqPerLitre) {
    struct Case {
        const char *caMeq, *balance;
        bool warning;
    };
    // Cations 34.19 + Ca, anions 34.23, each sum shown with one decimal.
    for (const Case c : {Case{"0.1", "0.1", false}, {"0.2", "0.2", true}, {"0.3", "0.3", true}}) {
        // Na 34.19 + Ca against Cl 34.23. Ca 0.1 shows 34.3 against 34.2, a balance of 0.1 with no
        // warning. At 0.2 they show 34.4 against 34.2, a balance of 0.2, and the memo appears.
        AnalysisPageTexts page = individualPage();
        setEntryUnit(page, U::MeqPerLitre);
        ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MeqPerLitre, c.caMeq).ok());
        EXPECT_EQ(page.balance, c.balance);
        EXPECT_EQ(page.memoVisible, c.warning) << c.caMeq;
        // The warning text starts with a space and the idle memo reads "Nothing"; both are
        // compared exactly.
        EXPECT_EQ(page.memo, c.warning ? " Warning:Ions out of Balance." : "Nothing");
    }
}

TEST(AnalysisPageBalance, AutoBalanceAddsTheMissingCounterIon) {
    struct Case {
        Solute typedSolute;
        const char *typed, *balanceBefore;
        Solute ion;
        UnitTexts ionAfter;
        const char *tds;
    };
    // Each case types one ion that tips the balance to 0.3 either way, and expects Auto Balance to
    // add the opposite ion. Check, second case: Na 793.37 x 2.18 = 1729.55 ppm, / 23 = 34.49
    // meq/L, matching the Cl. TDS 793.37 + 1222.67 = 2016.04 shows 2016.0; first case 786.47 +
    // 6.01 + 1224.18 = 2016.66 shows 2016.7.
    const Case cases[] = {
        // Ca 6.01 mg/L = .30 meq/L: +0.3 adds 0.3 x 35.5 = 10.65 mg/L Cl to 1213.53.
        {Solute::Ca, "6.01", "0.3", Solute::Cl, {"1224.18", "1726.09", "34.53"}, "2016.7"},
        // Cl 1222.67 mg/L = 34.49 meq/L: -0.3 adds 0.3 x 23 = 6.90 mg/L Na to 786.47.
        {Solute::Cl, "1222.67", "-0.3", Solute::Na, {"793.37", "1729.55", "34.49"}, "2016.0"},
    };
    for (const Case &c : cases) {
        AnalysisPageTexts page = individualPage();
        ASSERT_TRUE(changeSoluteField(page, c.typedSolute, U::MgPerLitre, c.typed).ok());
        // ASSERT stops a case with a wrong starting balance or no warning before Auto Balance is
        // judged.
        ASSERT_EQ(page.balance, c.balanceBefore);
        ASSERT_TRUE(page.memoVisible);
        ASSERT_TRUE(autoBalance(page).ok());
        EXPECT_EQ(row(page, c.ion), c.ionAfter) << c.balanceBefore;
        EXPECT_EQ(page.balance, "0.0");
        EXPECT_EQ(page.cationSum, page.anionSum);
        EXPECT_EQ(page.tds, c.tds);
        EXPECT_FALSE(page.memoVisible);
        EXPECT_EQ(page.memo, "Nothing");
    }
}

TEST(AnalysisPageBalance, ImbalanceThatShowsAsZeroIsLeftAlone) {
    // -0.04 meq/L (34.19 against 34.23) and +0.04 (34.19 against Cl 1210.6 mg/L = 34.15).
    AnalysisPageTexts negative = individualPage();
    AnalysisPageTexts positive = individualPage();
    // Retyping Cl as 1210.6 mg/L gives 34.15 meq/L. This is checked first because the positive
    // case rests on it.
    ASSERT_TRUE(changeSoluteField(positive, Solute::Cl, U::MgPerLitre, "1210.6").ok());
    ASSERT_EQ(positive.text(Solute::Cl, U::MeqPerLitre), "34.15");
    // Pointers let the loop run Auto Balance on each page in place. A shown balance of 0.0 means
    // no text changes, whatever the hidden difference.
    for (AnalysisPageTexts *page : {&negative, &positive}) {
        EXPECT_EQ(page->balance, "0.0");
        const AnalysisPageTexts before = *page;
        ASSERT_TRUE(autoBalance(*page).ok());
        EXPECT_EQ(*page, before);
    }
    // Without individual solutes there is nothing to balance.
    AnalysisPageTexts tdsOnly;
    // TDS-only at 35000 shows -0.7, yet Auto Balance leaves the page equal to before.
    ASSERT_TRUE(changeTds(tdsOnly, "35000").ok());
    const AnalysisPageTexts before = tdsOnly;
    ASSERT_TRUE(autoBalance(tdsOnly).ok());
    EXPECT_EQ(tdsOnly, before);
}

TEST(AnalysisPageModes, EachModeKeepsItsOwnValues) {
    AnalysisPageTexts page = individualPage();
    setEntryUnit(page, U::MeqPerLitre);
    // Ca 40 meq/L under meq/L entry makes 801.60 mg/L (40 x 20.04) and a large imbalance.
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MeqPerLitre, "40").ok());

    // Switching off brings back the split's TDS 2000.0 and sums 34.2 while the Ca texts stay in
    // the rows. clearRunMessages is set because the mode changed.
    const Reaction off = enterTdsOnly(page);
    ASSERT_TRUE(off.ok());
    EXPECT_TRUE(off.clearRunMessages);
    EXPECT_EQ(page.tds, "2000.0");
    EXPECT_EQ(page.cationSum, "34.2");
    EXPECT_EQ(page.anionSum, "34.2");
    EXPECT_EQ(page.balance, "0.0");
    EXPECT_FALSE(enterTdsOnly(page).clearRunMessages); // already off: no click

    // Switching on again resets the entry unit to mg/L, keeps Ca at 40 meq/L and recomputes. TDS
    // 786.47 + 801.60 + 1213.53 = 2801.6 shows 2802. Cations 34.19 + 40 = 74.19 give a balance of
    // 74.2 - 34.2 = 40.0, which raises the warning.
    ASSERT_TRUE(enterIndividualSolutes(page).ok());
    EXPECT_EQ(page.entryUnit, U::MgPerLitre);
    EXPECT_EQ(row(page, Solute::Ca), (UnitTexts{"801.60", "2004.00", "40"}));
    EXPECT_EQ(page.tds, "2802");
    EXPECT_EQ(page.cationSum, "74.2");
    EXPECT_EQ(page.balance, "40.0");
    EXPECT_TRUE(page.memoVisible);
}

TEST(AnalysisPageModes, TdsOnlyImbalanceKeepsAnEarlierWarning) {
    AnalysisPageTexts page;
    // The warning raised by Ca 6.01 in individual mode stays visible after going back to TDS-only,
    // although that mode raises none itself. The 35000 TDS and its -0.7 balance return with the
    // split.
    ASSERT_TRUE(changeTds(page, "35000").ok());
    ASSERT_TRUE(enterIndividualSolutes(page).ok());
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MgPerLitre, "6.01").ok());
    ASSERT_TRUE(page.memoVisible);
    ASSERT_TRUE(enterTdsOnly(page).ok());
    EXPECT_EQ(page.tds, "35000.0");
    EXPECT_EQ(page.balance, "-0.7");
    EXPECT_TRUE(page.memoVisible);
    EXPECT_EQ(page.memo, " Warning:Ions out of Balance.");
}

TEST(AnalysisPageEditability, FollowsModeAndEntryUnit) {
    // In the listed cases only the entry unit's own column is editable. CO3 is editable in none of
    // them, and B and SiO2 only while mg/L is the entry unit.
    struct Case {
        U entry;
        Solute s;
        U column;
        bool editable;
    };
    // clang-format off
    const Case cases[] = {
        {U::MgPerLitre,  Solute::Na,   U::MgPerLitre,  true},
        {U::MgPerLitre,  Solute::Na,   U::PpmAsCaCO3,  false},
        {U::MgPerLitre,  Solute::Na,   U::MeqPerLitre, false},
        {U::MgPerLitre,  Solute::SO4,  U::MgPerLitre,  true},
        {U::MgPerLitre,  Solute::CO3,  U::MgPerLitre,  false},
        {U::MgPerLitre,  Solute::B,    U::MgPerLitre,  true},
        {U::MgPerLitre,  Solute::SiO2, U::MgPerLitre,  true},
        {U::PpmAsCaCO3,  Solute::Na,   U::PpmAsCaCO3,  true},
        {U::PpmAsCaCO3,  Solute::Na,   U::MgPerLitre,  false},
        {U::PpmAsCaCO3,  Solute::CO3,  U::PpmAsCaCO3,  false},
        {U::PpmAsCaCO3,  Solute::B,    U::MgPerLitre,  false},
        {U::PpmAsCaCO3,  Solute::SiO2, U::MgPerLitre,  false},
        {U::MeqPerLitre, Solute::Ca,   U::MeqPerLitre, true},
        {U::MeqPerLitre, Solute::Ca,   U::MgPerLitre,  false},
        {U::MeqPerLitre, Solute::CO3,  U::MeqPerLitre, false},
        {U::MeqPerLitre, Solute::B,    U::MgPerLitre,  false},
        {U::MeqPerLitre, Solute::SiO2, U::MgPerLitre,  false},
    };
    // clang-format on
    AnalysisPageTexts page = individualPage();
    // The TDS field is editable only in TDS-only mode.
    EXPECT_FALSE(isTdsEditable(page));
    for (const Case &c : cases) {
        setEntryUnit(page, c.entry);
        EXPECT_EQ(isSoluteFieldEditable(page, c.s, c.column), c.editable)
            << soluteFieldName(c.s, c.column) << " in " << caption(c.entry);
    }
    // A default page is TDS-only: the TDS is editable and no solute field is, boron included.
    const AnalysisPageTexts tdsOnly;
    EXPECT_TRUE(isTdsEditable(tdsOnly));
    EXPECT_FALSE(isSoluteFieldEditable(tdsOnly, Solute::Na, U::MgPerLitre));
    EXPECT_FALSE(isSoluteFieldEditable(tdsOnly, Solute::B, U::MgPerLitre));
}

TEST(AnalysisPageLimits, TemperatureAndPhAreCheckedOnLeaving) {
    struct Case {
        bool temperature;
        const char *typed, *after;
        const char *message; // nullptr: none
    };
    // Temperature 0.5 and 40 pass, while 0 and 41 are reset to 25 with a message. pH 0 and 14
    // pass, while 14.1 is reset to 7.5. An empty text goes back to the default without a message.
    const Case cases[] = {
        {true, "0", "25", "Temperature Limits:0~40 C"},
        {true, "41", "25", "Temperature Limits:0~40 C"},
        {true, "40", "40", nullptr},
        {true, "0.5", "0.5", nullptr},
        {true, "", "25", nullptr},
        {false, "14", "14", nullptr},
        {false, "14.1", "7.5", "Limits of pH:0~14"},
        {false, "0", "0", nullptr},
        {false, "", "7.5", nullptr},
    };
    for (const Case &c : cases) {
        AnalysisPageTexts page;
        // The comma operator discards changeTemperature's Reaction, so outcome is what leaving the
        // field returns. The pH text is set directly before leavePh.
        const Reaction outcome = c.temperature ? (changeTemperature(page, c.typed),
                                                  leaveTemperature(page, LeaveBy::FocusChange))
                                               : (page.ph = c.typed, leavePh(page));
        ASSERT_TRUE(outcome.ok()) << c.typed;
        EXPECT_EQ(c.temperature ? page.temperature : page.ph, c.after) << c.typed;
        EXPECT_EQ(outcome.message, c.message ? std::optional<std::string>(c.message) : std::nullopt)
            << c.typed;
    }
}

TEST(AnalysisPageLimits, TemperatureChangesAreCopiedOn) {
    AnalysisPageTexts page;
    // copyTemperature is set only when the text changes, so the second "30" does not set it.
    // Leaving by focus change does not copy; leaving by Enter does.
    EXPECT_TRUE(changeTemperature(page, "30").copyTemperature);
    EXPECT_FALSE(changeTemperature(page, "30").copyTemperature);
    EXPECT_FALSE(leaveTemperature(page, LeaveBy::FocusChange).copyTemperature);
    EXPECT_TRUE(leaveTemperature(page, LeaveBy::Enter).copyTemperature);
    changeTemperature(page, "41");
    // 41 is refused on leaving by focus change, yet copyTemperature is set because the text went
    // back to 25.
    const Reaction refused = leaveTemperature(page, LeaveBy::FocusChange);
    EXPECT_TRUE(refused.copyTemperature); // the reset to 25 is a change
    EXPECT_EQ(page.temperature, "25");
}

TEST(AnalysisPageErrors, UnreadableTextStopsTheUpdateAndNamesTheField) {
    // setUp prepares the page, run is the failing action, and userInput, applied to the expected
    // page, puts in the text that must stay after the failure.
    struct Case {
        const char *field, *text;
        std::function<void(AnalysisPageTexts &)> setUp;
        std::function<Reaction(AnalysisPageTexts &)> run;
        std::function<void(AnalysisPageTexts &)> userInput; // what stays on failure
    };
    const auto none = [](AnalysisPageTexts &) {};
    // meqEntry makes meq/L the entry column so SO4 can be typed there.
    const auto meqEntry = [](AnalysisPageTexts &p) {
        enterIndividualSolutes(p);
        setEntryUnit(p, U::MeqPerLitre);
    };
    // Ca 100 mg/L leaves a balance of 5.0 for Auto Balance, then its text becomes ".".
    const auto dotInCa = [](AnalysisPageTexts &p) {
        enterIndividualSolutes(p);
        changeSoluteField(p, Solute::Ca, U::MgPerLitre, "100");
        changeSoluteField(p, Solute::Ca, U::MgPerLitre, ".");
    };
    // Maps the field ids used in the cases to the labels expected inside the message.
    const std::map<std::string, std::string> kLabels{{"ca1_edt", "Ca (mg/L)"},
                                                     {"so43_edt", "SO4 (meq/L)"},
                                                     {"sio21_edt", "SiO2 (mg/L)"},
                                                     {"TDS_edt", "TDS (mg/L)"},
                                                     {"temperature_edt", "Temperature (C)"},
                                                     {"PH1_edt", "pH"}};
    // The failing enterIndividualSolutes still switches the flag on. In the temperature and pH
    // cases the bad text stays, with no reset to a default.
    const Case cases[] = {
        {"ca1_edt", ".", [](auto &p) { enterIndividualSolutes(p); },
         [](auto &p) { return changeSoluteField(p, Solute::Ca, U::MgPerLitre, "."); },
         [](auto &p) { p.text(Solute::Ca, U::MgPerLitre) = "."; }},
        {"ca1_edt", "abc", [](auto &p) { enterIndividualSolutes(p); },
         [](auto &p) { return changeSoluteField(p, Solute::Ca, U::MgPerLitre, "abc"); },
         [](auto &p) { p.text(Solute::Ca, U::MgPerLitre) = "abc"; }},
        {"so43_edt", ".", meqEntry,
         [](auto &p) { return changeSoluteField(p, Solute::SO4, U::MeqPerLitre, "."); },
         [](auto &p) { p.text(Solute::SO4, U::MeqPerLitre) = "."; }},
        {"sio21_edt", ".", [](auto &p) { enterIndividualSolutes(p); },
         [](auto &p) { return changeBoronOrSilica(p, Solute::SiO2, "."); },
         [](auto &p) { p.text(Solute::SiO2, U::MgPerLitre) = "."; }},
        // A text left unreadable stops Auto Balance, which reads every field.
        {"ca1_edt", ".", dotInCa, [](auto &p) { return autoBalance(p); }, none},
        {"ca1_edt", ".", [](auto &p) { changeSoluteField(p, Solute::Ca, U::MgPerLitre, "."); },
         [](auto &p) { return enterIndividualSolutes(p); },
         [](auto &p) { p.individualSolutes = true; }},
        {"TDS_edt", ".", none, [](auto &p) { return changeTds(p, "."); },
         [](auto &p) { p.tds = "."; }},
        {"temperature_edt", ".", [](auto &p) { p.temperature = "."; },
         [](auto &p) { return leaveTemperature(p, LeaveBy::Enter); }, none},
        {"PH1_edt", ".", [](auto &p) { p.ph = "."; }, [](auto &p) { return leavePh(p); }, none},
    };
    for (const Case &c : cases) {
        AnalysisPageTexts page;
        c.setUp(page);
        // expected is the page after setUp plus only the user's text, so the failing action may
        // change nothing else.
        AnalysisPageTexts expected = page;
        c.userInput(expected);
        const Reaction outcome = c.run(page);
        ASSERT_FALSE(outcome.ok()) << c.field;
        // The message names the field by the label the user sees.
        const std::string label = kLabels.at(c.field);
        // Every message has one form: the text in single quotes, then "is not a valid number",
        // then the label in parentheses.
        EXPECT_EQ(outcome.error->message,
                  "'" + std::string(c.text) + "' is not a valid number (" + label + ")");
        EXPECT_EQ(outcome.errorShown, Shown::StatusBar) << c.field;
        // No failure sets copyTemperature, not even leaving the temperature by Enter.
        EXPECT_FALSE(outcome.copyTemperature);
        EXPECT_EQ(page, expected) << c.field;
    }
}

TEST(AnalysisPageErrors, OneUnreadableFieldStopsOnlyItself) {
    AnalysisPageTexts page;
    enterIndividualSolutes(page);
    setEntryUnit(page, U::MeqPerLitre);
    // Ca 4 meq/L is the good state kept for comparison; the pasted "abc" then fails and stays in
    // the Ca meq/L field.
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MeqPerLitre, "4").ok());
    const AnalysisPageTexts good = page;
    ASSERT_FALSE(changeSoluteField(page, Solute::Ca, U::MeqPerLitre, "abc").ok()); // a paste

    // Another solute still converts; the sums wait for the bad text, which is named.
    const Reaction na = changeSoluteField(page, Solute::Na, U::MeqPerLitre, "8.7");
    // 8.7 x 23 = 200.10 mg/L. The call succeeds, and the bad Ca text comes back as its message,
    // not as an error, to be shown in the status bar.
    ASSERT_TRUE(na.ok());
    EXPECT_EQ(page.text(Solute::Na, U::MgPerLitre), "200.10");
    EXPECT_EQ(page.cationSum, good.cationSum);
    ASSERT_TRUE(na.message);
    EXPECT_EQ(*na.message, "'abc' is not a valid number (Ca (meq/L))");
    EXPECT_EQ(na.messageShown, Shown::StatusBar);

    // Corrected, the sums and the TDS follow every field as typed.
    ASSERT_TRUE(changeSoluteField(page, Solute::Ca, U::MeqPerLitre, "4").ok());
    // fresh applies only the Na change to the good page, so equality shows the paste left no trace
    // once corrected.
    AnalysisPageTexts fresh = good;
    ASSERT_TRUE(changeSoluteField(fresh, Solute::Na, U::MeqPerLitre, "8.7").ok());
    EXPECT_EQ(page, fresh);
}
