// Ion-exchange softening of the feed.
#include "water/softening.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"

#include "scaling_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace haldren;
using namespace haldren::testing;

namespace {

// Raw Ca 50 mg/L, Mg 10 mg/L, no Ba or Sr: the worked softening example.
ScalingResult hardFeed(float ba = 0, float sr = 0) {
    FeedAnalysisValues a;
    a.ph = 7.8f;
    a.concentration[index(Solute::Na)] = 100;
    a.concentration[index(Solute::Ca)] = 50;
    a.concentration[index(Solute::Mg)] = 10;
    a.concentration[index(Solute::Ba)] = ba;
    a.concentration[index(Solute::Sr)] = sr;
    a.concentration[index(Solute::Cl)] = 200;
    a.concentration[index(Solute::HCO3)] = 150;
    a.concentration[index(Solute::SO4)] = 80;
    a.concentration[index(Solute::F)] = 1;
    a.tds = 591;
    ScalingResult r;
    loadFeedColumn(r, a, 25, 0.75f, BoronReading::Read);
    return r;
}

double sodiumRise(const ScalingResult &r) {
    return double(r.stream(kAdjusted)[Solute::Na]) - r.stream(kFeed)[Solute::Na];
}

} // namespace

TEST(Softening, WorkedExample) {
    ScalingResult r = hardFeed();
    softenFeed(r, 0.1f, 0.1f);
    const ScalingStream &feed = r.stream(kFeed);
    const ScalingStream &a = r.stream(kAdjusted);
    // 1.15 x 49.9 + 1.917 x 9.9 = 76.36; the floored Ba and Sr add less than 0.00001.
    EXPECT_EQ(fmt::zeroTwo(sodiumRise(r)), "76.36");
    EXPECT_EQ(a[Solute::Ca], 0.1f);
    EXPECT_EQ(a[Solute::Mg], 0.1f);
    EXPECT_EQ(a[Solute::Ba], 0.0000001f);
    EXPECT_EQ(a[Solute::Sr], 0.0000001f);
    // The softened TDS moves as the exchanged ions do: + 76.36 Na, - 49.9 Ca, - 9.9 Mg.
    EXPECT_EQ(fmt::zeroTwo(a.tds), "607.56");
    double exchanged = double(feed.tds) + sodiumRise(r);
    for (const Solute s : {Solute::Ca, Solute::Mg, Solute::Ba, Solute::Sr})
        exchanged -= double(feed[s]) - a[s];
    EXPECT_EQ(a.tds, single(exchanged)) << "the softened column adds up";
    EXPECT_EQ(a.ph, feed.ph);
    EXPECT_EQ(a.co2, feed.co2);
    for (const Solute s : {Solute::Cl, Solute::HCO3, Solute::SO4, Solute::F})
        EXPECT_EQ(a[s], feed[s]);
}

TEST(Softening, BariumAndStrontiumAreExchangedForSodium) {
    ScalingResult r = hardFeed(2, 10);
    softenFeed(r, 0.1f, 0.1f);
    EXPECT_NEAR(sodiumRise(r), 1.15 * 49.9 + 1.917 * 9.9 + 0.335 * 2 + 0.5251 * 10, 2e-5);
}

TEST(Softening, LeakageNotBelowTheRawValue) {
    struct Case {
        float caLeak, mgLeak;
        float ca2, mg2;
        double rise;
    };
    // Equal: no exchange term; above: the term turns negative, the ion leaves at the residual.
    const Case cases[] = {
        {50, 0.1f, 0.00001f, 0.1f, 1.917 * 9.9},
        {0.1f, 10, 0.1f, 0.00001f, 1.15 * 49.9},
        {60, 0.1f, 0.00001f, 0.1f, 1.15 * -10 + 1.917 * 9.9},
    };
    for (const Case &c : cases) {
        ScalingResult r = hardFeed();
        softenFeed(r, c.caLeak, c.mgLeak);
        EXPECT_EQ(r.stream(kAdjusted)[Solute::Ca], c.ca2) << c.caLeak;
        EXPECT_EQ(r.stream(kAdjusted)[Solute::Mg], c.mg2) << c.mgLeak;
        EXPECT_NEAR(sodiumRise(r), c.rise, 2e-5) << c.caLeak << " " << c.mgLeak;
    }
}

TEST(Softening, RepeatingGivesTheSameFeed) {
    ScalingResult r = hardFeed();
    softenFeed(r, 0.1f, 0.1f);
    const ScalingStream once = r.stream(kAdjusted);
    softenFeed(r, 0.1f, 0.1f);
    EXPECT_EQ(r.stream(kAdjusted).concentration, once.concentration);
}

TEST(Softening, ConcentrateAndIndicesOfTheSoftenedFeed) {
    ScalingResult r = hardFeed();
    softenFeed(r, 0.1f, 0.1f);
    const ScalingStream &k = r.stream(kConcentrate);
    EXPECT_FLOAT_EQ(k[Solute::Ba], 0.0000001f * 4);
    EXPECT_FLOAT_EQ(k[Solute::Sr], 0.0000001f * 4);
    EXPECT_LT(saturationPercent(r, kConcentrate, ScalingSalt::BaSO4), 0.01);
    EXPECT_LT(saturationPercent(r, kConcentrate, ScalingSalt::SrSO4), 0.01);
    EXPECT_FLOAT_EQ(k.ionProduct[3],
                    (1.0 * 4 / 19 / 1000) * (1.0 * 4 / 19 / 1000) * (0.1 * 4 / 40 / 1000));

    ScalingResult expected = r;
    computeScalingColumns(expected, kAdjusted, kConcentrate);
    for (const ScalingColumn c : {kAdjusted, kConcentrate}) {
        EXPECT_EQ(r.stream(c).lsi, expected.stream(c).lsi);
        EXPECT_EQ(r.stream(c).sdi, expected.stream(c).sdi);
    }
}

TEST(Softening, LeakageCheck) {
    struct Case {
        const char *text;
        Solute ion;
        float raw;
        const char *after, *message;
    };
    // clang-format off
    const Case cases[] = {
        {"",     Solute::Ca, 50,       "0.1",  ""},
        {"12",   Solute::Ca, 12,       "12",   ""},
        {"12.5", Solute::Ca, 12,       "0.1",  "Ca of Raw water:12.0 mg/L"},
        {"0.1",  Solute::Ca, 0.00003f, "0.1",  "Ca of Raw water:0.0 mg/L"},
        {"",     Solute::Ca, 0.00003f, "0.1",  "Ca of Raw water:0.0 mg/L"},
        {"0",    Solute::Ca, 0.00003f, "0",    ""},
        {"5",    Solute::Mg, 4.26f,    "0.1",  "Mg of Raw water:4.3 mg/L"},
        {"4.26", Solute::Mg, 4.26f,    "4.26", ""},
    };
    // clang-format on
    for (const Case &c : cases) {
        std::string text = c.text;
        const Reaction check = checkLeakage(text, c.ion, c.raw);
        const std::string what = std::string(c.text) + " over " + std::to_string(c.raw);
        EXPECT_FALSE(check.error) << what;
        EXPECT_EQ(text, c.after) << what;
        EXPECT_EQ(check.message.value_or(""), c.message) << what;
        EXPECT_EQ(check.moveFocus, !check.message) << what;
    }
}

TEST(Softening, LeakageThatIsNotANumberIsAConversionError) {
    std::string text = ".";
    const Reaction check = checkLeakage(text, Solute::Mg, 10);
    ASSERT_TRUE(check.error);
    EXPECT_EQ(check.error->message, "'.' is not a valid number (Mg Leakage)");
    EXPECT_EQ(text, ".");
}
