// Saturation and scaling indices of the three streams.
#include "water/scaling.hpp"

#include "scaling_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace haldren;
using namespace haldren::testing;

namespace {

// Runs the steps in the order the indices need. It loads the feed with boron read and floored,
// concentrates at the given recovery, then computes every column from feed through concentrate.
ScalingResult computedBrackish(float temperature, float recovery) {
    ScalingResult r;
    loadFeedColumn(r, brackishWater(), temperature, recovery, BoronReading::ReadAndFloor);
    concentrateStream(r, recovery);
    computeScalingColumns(r, kFeed, kConcentrate);
    return r;
}

// The tolerance scales with the size of the expected value, so an expected 0 allows no deviation
// at all.
void expectRelative(double actual, double expected, double tolerance, const std::string &what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

} // namespace

// The factor is 1 / (1 - R): 0.75 gives 4 and a pH rise of log10(4) = 0.60206, while 0 gives
// factor 1 and no rise. Every solute scales by the factor except boron, which is 0 in the
// concentrate, and CO2 is carried over unchanged.
TEST(ScalingConcentrate, FactorAndPhRiseFollowTheRecovery) {
    struct Case {
        float recovery;
        double factor;
        double phRise;
    };
    // log10(4) = 0.60206; recovery 0 leaves the adjusted feed as it is.
    for (const Case c : {Case{0.75f, 4, 0.60206}, Case{0, 1, 0}}) {
        ScalingResult r;
        loadFeedColumn(r, brackishWater(), 25, c.recovery, BoronReading::Read);
        concentrateStream(r, c.recovery);
        const ScalingStream &a = r.stream(kAdjusted);
        const ScalingStream &k = r.stream(kConcentrate);
        EXPECT_NEAR(k.ph - a.ph, c.phRise, 1e-6) << c.recovery;
        EXPECT_FLOAT_EQ(k.tds, a.tds * c.factor) << c.recovery;
        EXPECT_FLOAT_EQ(k.co2, a.co2) << c.recovery;
        for (std::size_t i = 0; i < kSoluteCount; ++i) {
            if (i != index(Solute::B)) {
                EXPECT_FLOAT_EQ(k.concentration[i], a.concentration[i] * c.factor) << i;
            }
        }
        EXPECT_EQ(k[Solute::B], 0) << "boron stays out of the concentrate";
    }
}

// Boron from an earlier load is 7 and reading is Skip. Loading an all-zero analysis at pH 7 lifts
// each solute to its floor, Ca and HCO3 to 0.00003 and the rest to 0.00001, and TDS to 0.00001.
// SiO2 stays 0 and boron keeps the 7.
TEST(ScalingFeed, FloorsKeepTheLogarithmsFinite) {
    ScalingResult r;
    r.stream(kFeed)[Solute::B] = 7; // from an earlier load
    FeedAnalysisValues empty;
    empty.ph = 7;
    loadFeedColumn(r, empty, 25, 0.15f, BoronReading::Skip);
    const ScalingStream &feed = r.stream(kFeed);
    // clang-format off
    const float floors[kSoluteCount] = {
        // Na      Ca        Mg       K        Ba       Sr       NH4      Cl
        0.00001f, 0.00003f, 0.00001f, 0.00001f, 0.00001f, 0.00001f, 0.00001f, 0.00001f,
        // CO3    HCO3      F        NO3      SO4      B (kept)  SiO2 (none)
        0.00001f, 0.00003f, 0.00001f, 0.00001f, 0.00001f, 7,       0};
    // clang-format on
    for (std::size_t i = 0; i < kSoluteCount; ++i)
        EXPECT_EQ(feed.concentration[i], floors[i]) << i;
    EXPECT_EQ(feed.tds, 0.00001f);
    // CO2 follows from the floored HCO3: 0.00003 x 44 / 61, divided by 10^0.7 at pH 7. The
    // adjusted stream copies every solute except boron, which stays at the 0 of a fresh result.
    EXPECT_FLOAT_EQ(feed.co2, 0.00003f * 44 / 61 / std::pow(10.0f, 0.7f));
    for (std::size_t i = 0; i < kSoluteCount; ++i) {
        if (i != index(Solute::B)) {
            EXPECT_EQ(r.stream(kAdjusted).concentration[i], feed.concentration[i]) << i;
        }
    }
    EXPECT_EQ(r.stream(kAdjusted)[Solute::B], 0) << "boron was not read";
    EXPECT_EQ(r.stream(kAdjusted).co2, feed.co2);
}

// A barium value below 0.000001 is raised to 0.00001. Yet 0.000002 is kept as typed, although it
// lies below that same floor.
TEST(ScalingFeed, BariumFloorStartsBelowAMillionthButLiftsToTheHundredThousandth) {
    for (const auto &[typed, loaded] : {std::pair{0.0000009f, 0.00001f}, {0.000002f, 0.000002f}}) {
        ScalingResult r;
        FeedAnalysisValues a = brackishWater();
        a.concentration[index(Solute::Ba)] = typed;
        loadFeedColumn(r, a, 25, 0.15f, BoronReading::Read);
        EXPECT_EQ(r.stream(kFeed)[Solute::Ba], loaded) << typed;
    }
}

// Skip keeps the earlier feed 3 and adjusted 4. Read copies the analysis's 0 into both.
// ReadAndFloor lifts both to 0.00001.
TEST(ScalingFeed, BoronIsReadOnlyWhenAskedAndFlooredOnlyOnRequest) {
    struct Case {
        BoronReading reading;
        float feedBoron, adjustedBoron;
    };
    for (const Case c : {Case{BoronReading::Skip, 3, 4},
                         {BoronReading::Read, 0, 0},
                         {BoronReading::ReadAndFloor, 0.00001f, 0.00001f}}) {
        ScalingResult r;
        r.stream(kFeed)[Solute::B] = 3;
        r.stream(kAdjusted)[Solute::B] = 4;
        FeedAnalysisValues a = brackishWater();
        a.concentration[index(Solute::B)] = 0;
        loadFeedColumn(r, a, 25, 0.15f, c.reading);
        EXPECT_EQ(r.stream(kFeed)[Solute::B], c.feedBoron);
        EXPECT_EQ(r.stream(kAdjusted)[Solute::B], c.adjustedBoron);
    }
}

// With Ca and HCO3 at 0, the 0.00003 floors keep the logarithms finite. Even the fourfold
// concentrate then gives LSI and Stiff & Davis below -5 and no CaCO3 message.
TEST(ScalingIndices, FeedWithoutCalciumOrBicarbonateIsFarFromCaCO3Saturation) {
    ScalingResult r;
    FeedAnalysisValues a = brackishWater();
    a.concentration[index(Solute::Ca)] = 0;
    a.concentration[index(Solute::HCO3)] = 0;
    loadFeedColumn(r, a, 25, 0.75f, BoronReading::Read);
    concentrateStream(r, 0.75f);
    computeScalingColumns(r, kFeed, kConcentrate);
    EXPECT_EQ(r.stream(kFeed)[Solute::Ca], 0.00003f);
    EXPECT_LT(r.stream(kConcentrate).lsi, -5);
    EXPECT_LT(r.stream(kConcentrate).sdi, -5);
    for (const auto line : scalingMessages(r))
        EXPECT_NE(line, kCaCO3LimitMessage);
}

TEST(ScalingIndices, BrackishWaterAtSeventyFivePercent) {
    // Reference: the formulas evaluated step by step in double precision, every stored value
    // rounded to single precision. Tolerance 2e-5 relative covers float rounding of inputs. The
    // concentrate's SrSO4 lies in the band 0.08 <= I <= 0.5 (log Ksp = 0.4417 log I - 5.1835).
    const ScalingResult r = computedBrackish(25, 0.75f);
    struct Expected {
        ScalingColumn column;
        double ionicStrength, k, lsi, sdi, caso4, baso4, srso4, caf2, sio2, co2;
    };
    // clang-format off
    const Expected cases[] = {
        {kFeed,        0.0246721637, 2.2060480, 0.3012618, 0.3538682,
         3.1531761, 218.7744572, 4.5332871, 4.8303070, 15.7109187, 9.0378046},
        {kConcentrate, 0.0986886546, 2.5195458, 2.0472357, 1.8379706,
         26.8789673, 1101.6883952, 24.22133479, 159.1578972, 52.0621213, 9.0378075},
    };
    // clang-format on
    for (const Expected &e : cases) {
        const ScalingStream &s = r.stream(e.column);
        const std::string c = "column " + std::to_string(static_cast<int>(e.column));
        expectRelative(s.ionicStrength, e.ionicStrength, 2e-5, c + " I");
        expectRelative(s.stiffDavisK, e.k, 2e-5, c + " K");
        expectRelative(s.lsi, e.lsi, 2e-5, c + " LSI");
        expectRelative(s.sdi, e.sdi, 2e-5, c + " SDI");
        expectRelative(saturationPercent(r, e.column, ScalingSalt::CaSO4), e.caso4, 2e-5, c);
        expectRelative(saturationPercent(r, e.column, ScalingSalt::BaSO4), e.baso4, 2e-5, c);
        expectRelative(saturationPercent(r, e.column, ScalingSalt::SrSO4), e.srso4, 2e-5, c);
        expectRelative(saturationPercent(r, e.column, ScalingSalt::CaF2), e.caf2, 2e-5, c);
        expectRelative(silicaPercent(r, e.column), e.sio2, 2e-5, c);
        expectRelative(s.co2, e.co2, 2e-5, c + " CO2");
    }
    // Feed and adjusted feed come out equal because nothing is dosed or softened between loading
    // and computing.
    EXPECT_EQ(r.stream(kAdjusted).lsi, r.stream(kFeed).lsi) << "no pre-treatment";
}

TEST(ScalingIndices, StiffDavisSlopeByTemperatureBandUpperLimitInclusive) {
    struct Case {
        float t;
        double a;
    };
    for (const Case c : {Case{0, 0.01},
                         {10, 0.01},
                         {10.01f, 0.016},
                         {20, 0.016},
                         {20.5f, 0.018},
                         {30, 0.018},
                         {35, 0.02},
                         {40, 0.02},
                         {40.5f, 0.024},
                         {50, 0.024}}) {
        const auto a = stiffDavisSlope(c.t);
        ASSERT_TRUE(a) << c.t;
        EXPECT_EQ(*a, c.a) << c.t;
    }
    EXPECT_FALSE(stiffDavisSlope(-0.1f));
    EXPECT_FALSE(stiffDavisSlope(50.1f));
}

// At 60 deg C there is no slope, so recomputing keeps the concentrate's K from 25 deg C while the
// LSI still changes.
TEST(ScalingIndices, StiffDavisConstantKeepsItsValueOutsideTheTemperatureBands) {
    ScalingResult r = computedBrackish(25, 0.75f);
    const float k = r.stream(kConcentrate).stiffDavisK;
    const float lsi = r.stream(kConcentrate).lsi;
    r.temperature = 60;
    computeScalingColumns(r, kAdjusted, kConcentrate);
    EXPECT_EQ(r.stream(kConcentrate).stiffDavisK, k);
    EXPECT_NE(r.stream(kConcentrate).lsi, lsi) << "the column itself was recomputed";
}

// CaSO4 at 0.16 still uses slope 0.4542 and the next float up uses 0.7538. SrSO4 takes its middle
// band from exactly 0.08 up to 0.5 inclusive. CaF2 changes just above 0.2. BaSO4 keeps one band up
// to at least 3.
TEST(ScalingIndices, IonicStrengthBandsOfTheSolubilityTerm) {
    struct Case {
        ScalingSalt salt;
        float ionicStrength;
        double slope, intercept;
    };
    const float above16 = std::nextafter(0.16f, 1.0f);
    const float below08 = std::nextafter(0.08f, 0.0f);
    const float above5 = std::nextafter(0.5f, 1.0f);
    const float above2 = std::nextafter(0.2f, 1.0f);
    // clang-format off
    const Case cases[] = {
        {ScalingSalt::CaSO4, 0.000001f, 0.4542, -3.1487},
        {ScalingSalt::CaSO4, 0.16f,     0.4542, -3.1487},
        {ScalingSalt::CaSO4, above16,   0.7538, -2.7731},
        {ScalingSalt::BaSO4, 0.000001f, 0.8339, -8.1192},
        {ScalingSalt::BaSO4, 3,         0.8339, -8.1192},
        {ScalingSalt::SrSO4, below08,   0.5707, -5.1865},
        {ScalingSalt::SrSO4, 0.08f,     0.4417, -5.1835},
        {ScalingSalt::SrSO4, 0.5f,      0.4417, -5.1835},
        {ScalingSalt::SrSO4, above5,    0.4034, -4.7064},
        {ScalingSalt::CaF2,  0.2f,      0.4789, -9.3643},
        {ScalingSalt::CaF2,  above2,    0.1314, -9.4949},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The expected term is slope x log10(I) + intercept, evaluated in double from the float I.
        const auto s = solubilityLogTerm(c.salt, c.ionicStrength);
        ASSERT_TRUE(s) << static_cast<int>(c.salt) << " I=" << c.ionicStrength;
        EXPECT_DOUBLE_EQ(*s, c.slope * std::log10(double(c.ionicStrength)) + c.intercept)
            << static_cast<int>(c.salt) << " I=" << c.ionicStrength;
    }
    // Salt numbers 0 to 3 cover all four salts, and 0.00000099 lies just under the lowest band.
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(solubilityLogTerm(static_cast<ScalingSalt>(k), 0.00000099f)) << k;
}

// Where one band of a salt ends and the next begins, the two give nearly the same solubility
// product: within 0.15 log units, as the CaSO4 and CaF2 bands meet. A band whose constant is off
// by a digit makes the saturation leap between two recoveries a step apart. The SrSO4 step at
// I = 0.5 (0.49 log) is the correlation's own.
TEST(ScalingIndices, TheBandsOfASaltMeetWhereOneEndsAndTheNextBegins) {
    struct Boundary {
        ScalingSalt salt;
        float ionicStrength;
        double mostStep; // [log10 units]
    };
    const Boundary boundaries[] = {
        {ScalingSalt::CaSO4, 0.16f, 0.15},
        {ScalingSalt::SrSO4, 0.08f, 0.15},
        {ScalingSalt::SrSO4, 0.5f, 0.5},
        {ScalingSalt::CaF2, 0.2f, 0.15},
    };
    // Worked steps: CaSO4 at 0.16 gives -3.510 below and -3.373 above (0.137). SrSO4 at 0.08 gives
    // -5.813 and -5.668 (0.145). CaF2 at 0.2 gives -9.699 and -9.587 (0.112).
    for (const Boundary &b : boundaries) {
        const float below = std::nextafter(b.ionicStrength, 0.0f);
        const float above = std::nextafter(b.ionicStrength, 1.0f);
        const double step =
            std::fabs(*solubilityLogTerm(b.salt, above) - *solubilityLogTerm(b.salt, below));
        EXPECT_LT(step, b.mostStep) << static_cast<int>(b.salt) << " at I=" << b.ionicStrength;
    }
}

// At 25 deg C the temperature correction is zero. Each product then equals 10 to the band term at
// the stream's ionic strength, in both columns.
TEST(ScalingIndices, SolubilityProductIsTenToTheTermAtTwentyFiveDegrees) {
    const ScalingResult r = computedBrackish(25, 0.75f);
    for (const ScalingColumn c : {kFeed, kConcentrate}) {
        const ScalingStream &s = r.stream(c);
        for (std::size_t k = 0; k < kScalingSaltCount; ++k) {
            const double term = *solubilityLogTerm(static_cast<ScalingSalt>(k), s.ionicStrength);
            EXPECT_FLOAT_EQ(s.solubilityProduct[k], float(std::pow(10.0, term))) << k;
        }
    }
}

TEST(ScalingIndices, TemperatureCorrectsTheSolubilityProduct) {
    // CaSO4 at 35 deg C: 10^(s + (1/298 - 1/308) x 933.3).
    const ScalingResult r = computedBrackish(35, 0.75f);
    // The correction (1/298 - 1/308) x 933.3 is about 0.1017 log units, so the CaSO4 product at 35
    // deg C is about 1.26 times the 25 deg C value.
    const ScalingStream &s = r.stream(kFeed);
    const double term = *solubilityLogTerm(ScalingSalt::CaSO4, s.ionicStrength);
    EXPECT_FLOAT_EQ(s.solubilityProduct[0],
                    float(std::pow(10.0, term + (1.0 / 298 - 1.0 / 308) * 933.3)));
}

TEST(ScalingIndices, BelowTheLowestBandEveryProductIsOneAtTwentyFiveDegrees) {
    // Nothing but the floors: I is far below 0.000001, s stays 0 for all four salts.
    ScalingResult r;
    // The same first and last column computes the feed alone. With s = 0, each product is 10^0 =
    // 1.
    loadFeedColumn(r, FeedAnalysisValues{}, 25, 0, BoronReading::Read);
    computeScalingColumns(r, kFeed, kFeed);
    EXPECT_LT(r.stream(kFeed).ionicStrength, 0.000001f);
    for (const float ksp : r.stream(kFeed).solubilityProduct)
        EXPECT_EQ(ksp, 1);
}

// The factor is 1 from 7 up to 7.8 and rises on either side. The next float above 7.8 already
// gives more than 1, so 7.8 ends the flat part.
TEST(ScalingIndices, SilicaPhFactor) {
    struct Case {
        float ph;
        double factor;
    };
    // 6 and 9 are worked values; 1 and 13 lie on the extended linear and quadratic branches.
    for (const Case c : {Case{6, 1.12},
                         {6.99f, 1.0086},
                         {7, 1},
                         {7.8f, 1},
                         {9, 2.026},
                         {2, 1.57},
                         {1, 1.6825},
                         {12, 9.97},
                         {13, 14.326}}) {
        EXPECT_NEAR(silicaPhFactor(c.ph), c.factor, 1e-4) << c.ph;
    }
    EXPECT_GT(silicaPhFactor(std::nextafter(7.8f, 9.0f)), 1.0);
}

TEST(ScalingIndices, SilicaSolubilityFollowsTemperatureAndPh) {
    ScalingResult r;
    FeedAnalysisValues a = brackishWater();
    a.ph = 9;
    loadFeedColumn(r, a, 30, 0, BoronReading::Read);
    computeScalingColumns(r, kFeed, kFeed);
    EXPECT_NEAR(r.stream(kFeed).silicaSolubility, (2.1 * 30 + 74.8) * 2.026, 1e-3);
}

namespace {

// A concentrate with every index below its limit; cases raise one value at a time.
ScalingResult quietConcentrate() {
    // Each salt saturation is 1 / 100 = 1 % and silica is 10 / 100 = 10 %, with LSI and Stiff &
    // Davis at -0.5 and TDS 5000. A case that raises one value therefore shows that value's
    // message alone.
    ScalingResult r;
    ScalingStream &c = r.stream(kConcentrate);
    c.tds = 5000;
    c.lsi = -0.5f;
    c.sdi = -0.5f;
    c.ionProduct = {1, 1, 1, 1};
    c.solubilityProduct = {100, 100, 100, 100};
    c[Solute::SiO2] = 10;
    c.silicaSolubility = 100;
    return r;
}

} // namespace

// A saturation ratio above 0.85 (85.1 / 100) raises its line and exactly 0.85 does not, and the
// 0.85 / 1 case shows the ratio is what gets compared. Below TDS 10000 only LSI above 0 counts,
// and from 10000 only Stiff & Davis above 0.
TEST(ScalingMessages, LimitsAreStrictlyExceeded) {
    struct Case {
        const char *what;
        void (*set)(ScalingStream &);
        bool raised;
        std::string_view line;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing",           [](ScalingStream &) {},                             false, ""},
        {"LSI 0",             [](ScalingStream &s) { s.lsi = 0; },                 false, ""},
        {"LSI 0.01",          [](ScalingStream &s) { s.lsi = 0.01f; },             true,  kCaCO3LimitMessage},
        {"LSI 0.01 at 10000", [](ScalingStream &s) { s.tds = 10000; s.lsi = 0.01f; }, false, ""},
        {"SDI 0 at 10000",    [](ScalingStream &s) { s.tds = 10000; s.sdi = 0; },  false, ""},
        {"SDI 0.01 at 10000", [](ScalingStream &s) { s.tds = 10000; s.sdi = 0.01f; }, true, kCaCO3LimitMessage},
        {"SDI 0.01 at 9999",  [](ScalingStream &s) { s.tds = 9999; s.sdi = 0.01f; }, false, ""},
        {"CaSO4 0.85",        [](ScalingStream &s) { s.ionProduct[0] = 85; },      false, ""},
        {"CaSO4 0.851",       [](ScalingStream &s) { s.ionProduct[0] = 85.1f; },   true,  kSaltLimitMessages[0]},
        {"CaSO4 0.85f / 1",   [](ScalingStream &s) { s.ionProduct[0] = 0.85f; s.solubilityProduct[0] = 1; }, false, ""},
        {"BaSO4 0.851",       [](ScalingStream &s) { s.ionProduct[1] = 85.1f; },   true,  kSaltLimitMessages[1]},
        {"SrSO4 0.851",       [](ScalingStream &s) { s.ionProduct[2] = 85.1f; },   true,  kSaltLimitMessages[2]},
        {"CaF2 0.85",         [](ScalingStream &s) { s.ionProduct[3] = 85; },      false, ""},
        {"CaF2 0.851",        [](ScalingStream &s) { s.ionProduct[3] = 85.1f; },   true,  kSaltLimitMessages[3]},
        {"SiO2 0.85",         [](ScalingStream &s) { s[Solute::SiO2] = 85; },      false, ""},
        {"SiO2 0.851",        [](ScalingStream &s) { s[Solute::SiO2] = 85.1f; },   true,  kSiO2LimitMessage},
    };
    // clang-format on
    for (const Case &c : cases) {
        ScalingResult r = quietConcentrate();
        c.set(r.stream(kConcentrate));
        const auto lines = scalingMessages(r);
        ASSERT_EQ(lines.size(), c.raised ? 1u : 0u) << c.what;
        if (c.raised) {
            EXPECT_EQ(lines[0], c.line) << c.what;
        }
    }
}

// With every limit exceeded, the six lines come in this order, each with its leading space and
// double space kept.
TEST(ScalingMessages, AllSixInTheirOrderWithTheirExactTexts) {
    ScalingResult r = quietConcentrate();
    ScalingStream &c = r.stream(kConcentrate);
    c.lsi = 1;
    c.ionProduct = {90, 90, 90, 90};
    c[Solute::SiO2] = 90;
    const auto lines = scalingMessages(r);
    const std::string_view expected[] = {
        " CaCO3 Saturation limits  exceeded ,Antiscalants may be required or change your system "
        "design.",
        " CaSO4 Saturation limits  exceeded ,Antiscalants may be required or change your system "
        "design.",
        " BaSO4 Saturation limits  exceeded ,Antiscalants may be required or change your system "
        "design.",
        " SrSO4 Saturation limits  exceeded ,Antiscalants may be required or change your system "
        "design.",
        " CaF2 Saturation limits  exceeded ,Antiscalants may be required or change your system "
        "design.",
        " SiO2 Saturation limits  exceeded ,Antiscalants may be required or change your system "
        "design.",
    };
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
}
