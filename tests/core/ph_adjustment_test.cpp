// pH adjustment by dosing acid or caustic.
#include "water/ph_adjustment.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"
#include "water/analysis_rules.hpp"

#include "scaling_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace haldren;
using namespace haldren::testing;

namespace {

// Feed pH 7.5 with 100 mg/L HCO3, the feed of the worked dosing values.
ScalingResult loadedFeed() {
    FeedAnalysisValues a;
    a.ph = 7.5f;
    a.concentration[index(Solute::Na)] = 80;
    a.concentration[index(Solute::Ca)] = 40;
    a.concentration[index(Solute::Cl)] = 100;
    a.concentration[index(Solute::HCO3)] = 100;
    a.concentration[index(Solute::SO4)] = 50;
    a.concentration[index(Solute::B)] = 0.5f;
    a.concentration[index(Solute::SiO2)] = 10;
    a.tds = 383.36f;
    ScalingResult r;
    // The loader is given 25 and 0.75. The later column tests rely on the 0.75: the concentrate
    // there is the adjusted stream times 1 / (1 - 0.75) = 4.
    loadFeedColumn(r, a, 25, 0.75f, BoronReading::Read);
    return r;
}

// Comparing the two-decimal text rather than the float checks the worked values exactly to the
// digits they are stated in, with no tolerance to choose.
std::string two(double v) {
    return fmt::zeroTwo(v);
}

} // namespace

// The list order gives the indices into chemicalDose used below: H2SO4 at 0, HCL at 1 and NaOH at
// 2.
TEST(PhAdjustment, ChemicalListItems) {
    EXPECT_EQ(kDosingChemicals[0].item, "H2SO4");
    EXPECT_EQ(kDosingChemicals[1].item, "HCL");
    EXPECT_EQ(kDosingChemicals[2].item, "NaOH");
    EXPECT_EQ(dosingChemicalOfItem("HCL"), DosingChemical::HCL);
    // The lookup matches the item text exactly, so a different letter case finds nothing.
    EXPECT_FALSE(dosingChemicalOfItem("HCl"));
}

TEST(PhAdjustment, WorkedDosingExamplesToTheStatedDigits) {
    struct Case {
        DosingChemical chemical;
        float target;
        const char *dose, *hco3, *co2;
        Solute ion;
        const char *ionRise, *tdsChange;
    };
    // Feed pH 7.5, HCO3 100 mg/L, CO2 100 x 44 / 61 / 10^1.2 = 4.55 mg/L. The acids by the
    // stoichiometry of their reaction (worked by hand: H2SO4 m = 90 / (0.898 x 2.197 + 1.245),
    // HCl m = 90 / (1.205 x 2.197 + 1.671)); caustic soda by its own factors, its CO2 taken from
    // the equilibrium of the dosed water. The TDS changes as the HCO3 and the added ion do.
    // clang-format off
    const Case cases[] = {
        {DosingChemical::H2SO4, 6.5f, "27.97", "65.18",  "29.67", Solute::SO4, "27.40", "-7.42"},
        {DosingChemical::HCL,   6.5f, "20.84", "65.17",  "29.66", Solute::Cl,  "20.27", "-14.56"},
        {DosingChemical::NaOH,  8.5f, "5.13",  "106.41", "0.48",  Solute::Na,  "2.95",  "9.35"},
    };
    // clang-format on
    for (const Case &c : cases) {
        ScalingResult r = loadedFeed();
        const ScalingStream feed = r.stream(kFeed);
        // Each case starts from a freshly loaded feed, so its CO2 is checked again before every
        // dose.
        EXPECT_EQ(two(feed.co2), "4.55");
        adjustPh(r, c.chemical, c.target);
        const ScalingStream &a = r.stream(kAdjusted);
        const std::string what = std::string(info(c.chemical).item);
        EXPECT_EQ(two(r.chemicalDose[static_cast<int>(c.chemical)]), c.dose) << what;
        EXPECT_EQ(a.ph, c.target) << what;
        EXPECT_EQ(two(a[Solute::HCO3]), c.hco3) << what;
        EXPECT_EQ(two(a.co2), c.co2) << what;
        // The differences are taken in double so the subtraction adds no float rounding to the
        // compared digits. For H2SO4, HCO3 falls by 100 - 65.18 = 34.82 and SO4 rises by 27.40,
        // giving -34.82 + 27.40 = -7.42 of TDS.
        EXPECT_EQ(two(double(a[c.ion]) - feed[c.ion]), c.ionRise) << what;
        EXPECT_EQ(two(double(a.tds) - feed.tds), c.tdsChange) << what;
        // The adjusted column adds up: its TDS moved exactly as its stored ions did.
        EXPECT_EQ(a.tds, single(double(feed.tds) + (double(a[Solute::HCO3]) - feed[Solute::HCO3]) +
                                (double(a[c.ion]) - feed[c.ion])))
            << what;
        // K, Mg and F are zero in this feed and Ca and SiO2 are not, so the check covers both
        // kinds of solute that no dose should touch.
        for (const Solute s : {Solute::Ca, Solute::K, Solute::Mg, Solute::SiO2, Solute::F})
            EXPECT_EQ(a[s], feed[s]) << what;
        // Boron is named by no chemical, yet its 0.5 must come through the adjustment unchanged.
        EXPECT_EQ(a[Solute::B], 0.5f) << what << ": boron left as it was";
    }
}

namespace {

// Cations less anions [meq/L] of a stream, with the ionic molar masses of the solute table;
// with `magnitude`, cations plus anions.
double chargeBalance(const ScalingStream &s, bool magnitude = false) {
    // Each charged solute adds charge × mg/L ÷ ionic molar mass, which is mmol/L times charge,
    // giving meq/L. Only the first kChargedCount table entries are summed. The magnitude form uses
    // absolute charges, so it gives the total meq that scales the tolerance below.
    double sum = 0;
    for (std::size_t i = 0; i < kChargedCount; ++i) {
        const SoluteInfo &si = kSoluteInfo[i];
        const int z = magnitude ? std::abs(si.charge) : si.charge;
        sum += z * double(s.concentration[i]) / si.ionicMolarMass;
    }
    return sum;
}

} // namespace

TEST(PhAdjustment, AnAcidDoseKeepsTheChargeBalanceOfTheFeed) {
    // The bicarbonate an acid converts leaves as many meq as the sulphate or chloride it adds
    // brings in, so the dosed water is as balanced as the raw one: the worked feed, then 20
    // random feeds (Na, Ca, Cl, HCO3, SO4 in wide ranges) and targets 0.1 to 2.5 pH below.
    std::mt19937 random(34);
    std::uniform_real_distribution<float> mg(1, 2000), ph(6.5f, 9), drop(0.1f, 2.5f);
    std::vector<FeedAnalysisValues> feeds;
    FeedAnalysisValues worked;
    worked.ph = 7.5f;
    worked.concentration = loadedFeed().stream(kFeed).concentration;
    feeds.push_back(worked);
    for (int i = 0; i < 20; ++i) {
        FeedAnalysisValues a;
        a.ph = ph(random);
        for (const Solute s : {Solute::Na, Solute::Ca, Solute::Cl, Solute::HCO3, Solute::SO4})
            a.concentration[index(s)] = mg(random);
        // A random feed gets its TDS from its own concentrations, so its feed column is
        // self-consistent before dosing.
        a.tds = tdsOf(a.concentration);
        feeds.push_back(a);
    }
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        // Feed 0 uses the worked 6.5. Every other target lies 0.1 to 2.5 below its own feed pH, so
        // each acid has to lower the pH, and its dose must come out positive.
        const float target = i == 0 ? 6.5f : feeds[i].ph - drop(random);
        for (const DosingChemical acid : {DosingChemical::H2SO4, DosingChemical::HCL}) {
            ScalingResult r;
            loadFeedColumn(r, feeds[i], 25, 0.75f, BoronReading::Read);
            adjustPh(r, acid, target);
            const double raw = chargeBalance(r.stream(kFeed));
            const double dosed = chargeBalance(r.stream(kAdjusted));
            // Single-precision storage of a few ions: well below 1e-6 of the meq present.
            const double tolerance = 1e-6 * chargeBalance(r.stream(kFeed), true);
            EXPECT_GT(r.chemicalDose[static_cast<int>(acid)], 0) << i;
            EXPECT_NEAR(dosed, raw, tolerance)
                << "feed " << i << ", " << info(acid).item << " to pH " << target;
        }
    }
}

// With the target equal to the feed's 7.5, every chemical gives a zero dose, and the adjusted
// column is an exact copy of the feed, TDS included.
TEST(PhAdjustment, TargetEqualToFeedPhDosesNothing) {
    for (int k = 0; k < kDosingChemicalCount; ++k) {
        ScalingResult r = loadedFeed();
        adjustPh(r, static_cast<DosingChemical>(k), 7.5f);
        EXPECT_EQ(r.chemicalDose[k], 0) << k;
        EXPECT_EQ(r.stream(kAdjusted).concentration, r.stream(kFeed).concentration) << k;
        EXPECT_EQ(r.stream(kAdjusted).tds, r.stream(kFeed).tds) << k;
    }
}

// Only the slot of the chemical being dosed is rewritten, so doses chosen earlier for the other
// chemicals survive.
TEST(PhAdjustment, EachDosingKeepsTheOtherChemicalsDoses) {
    ScalingResult r = loadedFeed();
    r.chemicalDose = {1, 2, 3};
    adjustPh(r, DosingChemical::HCL, 6.5f);
    EXPECT_EQ(r.chemicalDose[0], 1);
    EXPECT_NE(r.chemicalDose[1], 2);
    EXPECT_EQ(r.chemicalDose[2], 3);
}

// An acid target above the feed pH is not refused here. The same formulas run, the dose goes
// negative and HCO3 rises above its 100 mg/L.
TEST(PhAdjustment, WrongSideTargetGivesANegativeDoseByTheSameFormulas) {
    ScalingResult r = loadedFeed();
    adjustPh(r, DosingChemical::H2SO4, 8.5f);
    EXPECT_LT(r.chemicalDose[0], 0);
    EXPECT_GT(r.stream(kAdjusted)[Solute::HCO3], 100);
}

TEST(PhAdjustment, ColumnsTwoAndThreeOfTheDosedFeed) {
    ScalingResult r = loadedFeed();
    // The feed indices are computed before dosing so the last check can show that adjustPh leaves
    // them as they were.
    computeScalingColumns(r, kFeed, kFeed);
    const ScalingStream feedBefore = r.stream(kFeed);
    adjustPh(r, DosingChemical::H2SO4, 6.5f);

    // The expected result copies the dosed one and recomputes the concentrate at 0.75 and then its
    // indices, so adjustPh must already have done both itself.
    ScalingResult expected = r;
    concentrateStream(expected, 0.75f);
    computeScalingColumns(expected, kAdjusted, kConcentrate);
    for (const ScalingColumn c : {kAdjusted, kConcentrate}) {
        EXPECT_EQ(r.stream(c).lsi, expected.stream(c).lsi);
        EXPECT_EQ(r.stream(c).sdi, expected.stream(c).sdi);
    }
    // With recovery 0.75 the factor is 4. Multiplying by 4 is exact in float, so plain equality
    // holds.
    EXPECT_EQ(r.stream(kConcentrate)[Solute::SO4], r.stream(kAdjusted)[Solute::SO4] * 4);
    EXPECT_EQ(r.stream(kFeed).lsi, feedBefore.lsi) << "the feed column is not recomputed";
}

TEST(PhAdjustment, WithoutASelectedChemicalOnlyTheConcentrateAndIndicesAreRecomputed) {
    ScalingResult r = loadedFeed();
    adjustPh(r, DosingChemical::NaOH, 8.5f);
    const ScalingStream adjusted = r.stream(kAdjusted);
    const auto doses = r.chemicalDose;
    r.recovery = 0.5f;
    // With no chemical, the target 4 is ignored. The adjusted stream and the doses stay, and only
    // the concentrate follows the new recovery 0.5, a factor of 2.
    adjustPh(r, std::nullopt, 4);
    EXPECT_EQ(r.stream(kAdjusted).concentration, adjusted.concentration);
    EXPECT_EQ(r.stream(kAdjusted).ph, adjusted.ph);
    EXPECT_EQ(r.chemicalDose, doses);
    EXPECT_FLOAT_EQ(r.stream(kConcentrate)[Solute::Na], adjusted[Solute::Na] * 2);
}

// Each case gives the typed text, the value the field held on entry, the text left afterwards and
// the message. A refused target restores the entry value at two decimals, as "6.457" becomes
// "6.46". Out-of-range targets such as 2.5 and 10.5 draw a message but are kept, while 3 and 10
// pass silently. An acid target equal to the entry value is accepted. An empty text restores the
// entry value.
TEST(PhAdjustment, TargetPhCheckOnEnter) {
    struct Case {
        std::optional<DosingChemical> chemical;
        const char *text, *onEntry, *after;
        std::string_view message;
    };
    const auto acid = kAcidPhAboveFeedMessage;
    const auto caustic = kCausticPhBelowFeedMessage;
    const auto range = kOperationPhRangeMessage;
    // clang-format off
    const Case cases[] = {
        {DosingChemical::H2SO4, "8",    "7.50",  "7.50", acid},
        {DosingChemical::H2SO4, "2.5",  "7.50",  "2.5",  range},
        {DosingChemical::H2SO4, "3",    "7.50",  "3",    ""},
        {DosingChemical::H2SO4, "6.5",  "7.50",  "6.5",  ""},
        {DosingChemical::H2SO4, "",     "7.50",  "7.50", ""},
        {DosingChemical::H2SO4, "",     "7.5",   "7.50", ""},
        {DosingChemical::HCL,   "7.51", "7.50",  "7.50", acid},
        {DosingChemical::HCL,   "7.5",  "7.50",  "7.5",  ""},
        {DosingChemical::HCL,   "1",    "7.45",  "1",    range},
        {DosingChemical::HCL,   "9",    "6.457", "6.46", acid},
        {DosingChemical::NaOH,  "10.5", "7.50",  "10.5", range},
        {DosingChemical::NaOH,  "10",   "7.50",  "10",   ""},
        {DosingChemical::NaOH,  "7",    "7.50",  "7.50", caustic},
        {DosingChemical::NaOH,  "9",    "10.25", "10.25", caustic},
        {std::nullopt,          "13",   "7.50",  "13",   ""},
        {std::nullopt,          "14.1", "7.50",  "7.50", kPhLimitMessage},
        {DosingChemical::NaOH,  "15",   "7.50",  "7.50", kPhLimitMessage},
    };
    // clang-format on
    for (const Case &c : cases) {
        std::string text = c.text;
        const Reaction check = checkTargetPh(text, c.onEntry, c.chemical);
        const std::string what = std::string(c.text) + " over " + c.onEntry;
        EXPECT_FALSE(check.error) << what;
        EXPECT_EQ(text, c.after) << what;
        EXPECT_EQ(check.message.value_or(""), c.message) << what;
        // Focus moves on in every case, including those refused with a message.
        EXPECT_TRUE(check.moveFocus) << what;
    }
}

// A lone point fails number conversion. The error goes to the status bar, the typed text stays for
// correction, and no target message is given.
TEST(PhAdjustment, TargetPhThatIsNotANumberIsAConversionError) {
    std::string text = ".";
    const Reaction check = checkTargetPh(text, "7.50", DosingChemical::H2SO4);
    ASSERT_TRUE(check.error);
    EXPECT_EQ(check.error->message, "'.' is not a valid number (Target pH)");
    EXPECT_EQ(check.errorShown, Shown::StatusBar);
    EXPECT_EQ(text, ".");
    EXPECT_FALSE(check.message);
}
