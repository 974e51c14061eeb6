#include "common/number_text.hpp"
#include "water/solute.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace haldren;

namespace {
std::string shown(float v) {
    return fmt::dotTwo(std::fabs(v));
}
} // namespace

TEST(Solutes, ConversionsShowAsThePageShowsThem) {
    struct Case {
        Solute s;
        ConcentrationUnit typedIn;
        double value;
        const char *mg, *ppm, *meq;
    };
    using U = ConcentrationUnit;
    const Case cases[] = {
        {Solute::Ca, U::MgPerLitre, 100, "100.00", "250.00", "4.99"},
        {Solute::SO4, U::MeqPerLitre, 1, "48.00", "49.92", "1.00"},
        {Solute::F, U::MgPerLitre, 0.3, ".30", ".80", ".02"},
        {Solute::Ca, U::MeqPerLitre, 40, "801.60", "2004.00", "40.00"},
        {Solute::Na, U::PpmAsCaCO3, 218, "100.00", "218.00", "4.35"},
        {Solute::Cl, U::MgPerLitre, 0, ".00", ".00", ".00"},
    };
    for (const auto &c : cases) {
        const EntryTriple t = convertEntry(c.s, c.typedIn, c.value);
        EXPECT_EQ(shown(t.mgPerLitre), c.mg) << info(c.s).label;
        EXPECT_EQ(shown(t.ppmAsCaCO3), c.ppm) << info(c.s).label;
        EXPECT_EQ(shown(t.meqPerLitre), c.meq) << info(c.s).label;
    }
}

TEST(Solutes, AnionValuesComeOutNegativeBeforeDisplay) {
    EXPECT_LT(convertEntry(Solute::Cl, ConcentrationUnit::MgPerLitre, 35.45).meqPerLitre, 0);
    EXPECT_LT(convertEntry(Solute::SO4, ConcentrationUnit::MeqPerLitre, 1).mgPerLitre, 0);
    EXPECT_GT(convertEntry(Solute::Na, ConcentrationUnit::MgPerLitre, 23).meqPerLitre, 0);
}

TEST(Solutes, TdsWeightsBoronAsBoricAcid) {
    Concentrations c{};
    c[index(Solute::B)] = 10;
    c[index(Solute::SiO2)] = 20;
    EXPECT_EQ(fmt::zeroOne(tdsOf(c)), "77.2");
    c[index(Solute::Na)] = 786.47f;
    c[index(Solute::Cl)] = 1213.53f;
    EXPECT_EQ(fmt::zeroOne(tdsOf(c)), "2077.2");
}

TEST(Solutes, ChargeSumsTakeOnlyTheirOwnIons) {
    std::array<float, kChargedCount> meq{};
    for (std::size_t i = 0; i < kChargedCount; ++i)
        meq[i] = static_cast<float>(i + 1); // Na=1 .. SO4=13
    EXPECT_FLOAT_EQ(cationSum(meq), 1 + 2 + 3 + 4 + 5 + 6 + 7);
    EXPECT_FLOAT_EQ(anionSum(meq), 8 + 9 + 10 + 11 + 12 + 13);
    EXPECT_FLOAT_EQ(balance(34.2f, 34.2f), 0);
    EXPECT_GT(balance(34.5f, 34.2f), 0);
}

TEST(Solutes, FieldTagsSelectSoluteAndUnit) {
    EXPECT_EQ(soluteOfTag(101), Solute::Na);
    EXPECT_EQ(soluteOfTag(213), Solute::SO4);
    EXPECT_EQ(soluteOfTag(309), Solute::CO3);
    EXPECT_EQ(unitOfTag(210), ConcentrationUnit::PpmAsCaCO3);
    EXPECT_EQ(unitOfTag(307), ConcentrationUnit::MeqPerLitre);
    EXPECT_FALSE(soluteOfTag(114));
    EXPECT_FALSE(soluteOfTag(100));
    EXPECT_FALSE(soluteOfTag(401));
    for (std::size_t i = 0; i < kChargedCount; ++i)
        for (auto u : {ConcentrationUnit::MgPerLitre, ConcentrationUnit::PpmAsCaCO3,
                       ConcentrationUnit::MeqPerLitre}) {
            const int tag = tagOf(static_cast<Solute>(i), u);
            EXPECT_EQ(soluteOfTag(tag), static_cast<Solute>(i));
            EXPECT_EQ(unitOfTag(tag), u);
        }
}

TEST(Solutes, ConstantsAsTabled) {
    EXPECT_DOUBLE_EQ(info(Solute::F).caco3Factor, 2.66);
    EXPECT_DOUBLE_EQ(info(Solute::Ba).ionicMolarMass, 137.3);
    EXPECT_DOUBLE_EQ(info(Solute::B).tdsFactor, 5.72);
    EXPECT_EQ(info(Solute::SO4).charge, -2);
    EXPECT_EQ(info(Solute::B).charge, 0);
    EXPECT_EQ(text(WaterType::SeawaterConventional), "Seawater (Conventional) SDI<5");
    EXPECT_EQ(text(WaterType::WastewaterMfUf), "Wasterwater (MF/UF) SDI<3");
}
