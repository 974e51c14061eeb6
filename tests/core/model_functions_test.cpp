// Permeability, osmotic pressure and pressure drop of the membrane models.
#include "engine/osmotic_pressure.hpp"
#include "engine/permeability.hpp"
#include "engine/pressure_drop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace haldren;

namespace {

// First PC polynomial segment (1 < y <= 50) and second (50 < y <= 100).
double pc1(double y) {
    return 0.14118 - 0.000189617 * y - 0.0000263491 * y * y + 5.76319e-7 * std::pow(y, 3) +
           5.15706e-9 * std::pow(y, 4) - 1.38857e-10 * std::pow(y, 5);
}
double pc2(double y) {
    return 0.1699 - 0.00149 * y + 0.0000164267 * y * y - 7.29999e-8 * std::pow(y, 3);
}

float permeability(const char *key, float y) {
    const auto a = evaluatePermeability(key, y);
    EXPECT_TRUE(a.ok()) << key;
    return a.ok() ? *a : NAN;
}

Concentrations only(std::initializer_list<std::pair<Solute, float>> values) {
    Concentrations c{};
    for (const auto &[s, v] : values)
        c[index(s)] = v;
    return c;
}

} // namespace

TEST(Permeability, LowPressureLimitAndSegmentEdges) {
    // At or below y0 the model's A0; segments are open below and closed above.
    EXPECT_FLOAT_EQ(permeability("EM-115", 1.0f), 0.1408f);
    EXPECT_FLOAT_EQ(permeability("EM-115", -5.0f), 0.1408f);
    EXPECT_FLOAT_EQ(permeability("EM-115", 50.0f), static_cast<float>(1.07 * pc1(50)));
    EXPECT_FLOAT_EQ(permeability("EM-115", 50.01f), static_cast<float>(1.07 * pc2(50.01f)));
    EXPECT_FLOAT_EQ(permeability("EM-101", 0.5f), 0.30299f);
    EXPECT_NEAR(permeability("EM-101", 0.6f), 0.2929, 0.00005);
}

TEST(Permeability, SegmentMultipliersFollowTheModel) {
    // EM-119 uses 1.087 below 100 psi, 1.108 from 100 to 200 psi.
    const float below = permeability("EM-119", 90.0f);
    EXPECT_NEAR(below, 1.087 * pc2(90), 1e-6);
    const float above = permeability("EM-119", 150.0f);
    const double pc3 = -0.39643 + 0.01904 * 150 - 0.000273402 * 150 * 150 +
                       0.00000190802 * std::pow(150, 3) - 6.56592e-9 * std::pow(150, 4) +
                       8.9328e-12 * std::pow(150, 5);
    EXPECT_NEAR(above, 1.108 * pc3, 1e-6);
}

TEST(Permeability, SeawaterModelAbove1100UsesTheLastSegment) {
    const double y = 1200;
    const double last = -3.12557 + 0.00875 * y - 0.00000812529 * y * y + 2.52418e-9 * y * y * y +
                        1.73906e-21 * y * y * y * y;
    EXPECT_NEAR(permeability("EM-129", 1200.0f), 0.41 * last, 1e-6);
}

TEST(Permeability, SharedCurvesGiveSameValues) {
    for (float y : {0.5f, 1.0f, 20.0f, 75.0f, 250.0f, 450.0f, 700.0f}) {
        EXPECT_EQ(permeability("EM-113", y), permeability("EM-114", y)) << y;
        EXPECT_EQ(permeability("EM-133", y), permeability("EM-134", y)) << y;
    }
}

TEST(Permeability, UnknownOrIncompleteModelsAreErrors) {
    for (const char *key : {"EM-999", "em-115", "", "EM-103", "EM-131", "EM-136"}) {
        const auto a = evaluatePermeability(key, 100.0f);
        ASSERT_FALSE(a.ok()) << key;
        EXPECT_NE(a.error().message.find(std::string("\"") + key + "\""), std::string::npos);
        EXPECT_FALSE(hasPermeabilityModel(key));
    }
    EXPECT_TRUE(hasPermeabilityModel("EM-115"));
}

TEST(OsmoticPressure, WorkedCompositions) {
    struct Case {
        const char *what;
        Concentrations c;
        float t;
        double psi;
        double tol; // the stated figure's last digit
    };
    const Case cases[] = {
        {"NaCl 0.1 mol/L", only({{Solute::Na, 2300}, {Solute::Cl, 3545}}), 25, 67.29, 0.005},
        {"Ca and SO4 do not pair", only({{Solute::Ca, 100}, {Solute::SO4, 240}}), 25,
         1.12 * 298 * (100 / 40.08 / 1000 + 0.0025), 0.0005},
        {"silica is neutral", only({{Solute::SiO2, 20}}), 25, 0.1197, 0.00005},
        {"nothing dissolved", Concentrations{}, 25, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(evaluateOsmoticPressure(c.c, c.t), c.psi, c.tol) << c.what;
}

TEST(OsmoticPressure, SodiumSulphatePairsCompletely) {
    // 0.002 mol/L Na and 0.001 mol/L SO4 form 0.001 mol/L Na2SO4 and leave nothing over.
    const double m = 0.001;
    const double phi = 0.65752 + 0.19887 * std::exp(-m / 0.336) + 0.13849 * std::exp(-m / 0.00857);
    const double expected = phi * 8.31 * 298 * 3 * m / 6.894757;
    EXPECT_NEAR(evaluateOsmoticPressure(only({{Solute::Na, 46}, {Solute::SO4, 96}}), 25), expected,
                1e-5);
}

TEST(OsmoticPressure, TraceIonsBelowThresholdStayFree) {
    // 0.0005 mg/L Sr next to plenty of Cl does not pair and counts in the leftover term.
    const auto withTrace = only({{Solute::Na, 2300}, {Solute::Cl, 3545}, {Solute::Sr, 0.0005f}});
    const auto without = only({{Solute::Na, 2300}, {Solute::Cl, 3545}});
    const double leftover = 1.12 * 298 * (0.0005 / 87.62 / 1000);
    EXPECT_NEAR(evaluateOsmoticPressure(withTrace, 25) - evaluateOsmoticPressure(without, 25),
                leftover, 2e-5);
}

TEST(OsmoticPressure, AmmoniumGoesToSulphateBeforeChloride) {
    // 0.002 mol/L NH4 with 0.001 SO4 and 0.002 Cl: all NH4 as (NH4)2SO4, Cl left over.
    const auto c = only({{Solute::NH4, 36.08f}, {Solute::SO4, 96}, {Solute::Cl, 70.9f}});
    const double m = 0.001;
    const double phi =
        0.65724 + 0.13711 * std::exp(-m / 0.00771) + 0.20293 * std::exp(-m / 0.33319);
    const double salt = phi * 8.31 * 298 * 3 * m / 6.894757;
    const double leftover = 1.12 * 298 * 0.002;
    EXPECT_NEAR(evaluateOsmoticPressure(c, 25), salt + leftover, 1e-4);
}

TEST(OsmoticPressure, SeawaterIsPlausible) {
    // A 35,000 mg/L seawater sits at about 370-400 psi; warmer water presses harder.
    const auto sea = only({{Solute::Na, 10800},
                           {Solute::Mg, 1290},
                           {Solute::Ca, 411},
                           {Solute::K, 392},
                           {Solute::Cl, 19400},
                           {Solute::SO4, 2710},
                           {Solute::HCO3, 142}});
    const float at25 = evaluateOsmoticPressure(sea, 25);
    EXPECT_GT(at25, 350);
    EXPECT_LT(at25, 420);
    EXPECT_GT(evaluateOsmoticPressure(sea, 35), at25);
}

TEST(PressureDrop, WorkedCases) {
    struct Case {
        float q;
        int size;
        const char *spacer;
        double psi;
    };
    const double big30 = std::pow(10.0, -1.761) * std::pow(30.0, 1.414);
    const double small10 = 0.1 * std::pow(10.0, 1.66);
    const Case cases[] = {
        {30, 2, "28", big30 * 1.05},            // 2.23 psi
        {10, 1, "34", small10 * 0.76454552685}, // 3.50 psi
        {-30, 2, "28", big30 * 1.05},
        {0, 2, "28", 0},
        {0, 1, "34", 0},
        {30, 2, "34-LD", big30 * 0.73728653145},
        {30, 2, "31", big30 * 0.9919443303},
        {30, 2, "34-ld", big30},
        {30, 2, "34 ", big30},
        {30, 2, "", big30},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(evaluatePressureDrop(c.q, c.size, c.spacer), c.psi, 1e-5 * (1 + c.psi))
            << c.q << " " << c.size << " '" << c.spacer << "'";
    EXPECT_NEAR(evaluatePressureDrop(30, 2, "28"), 2.23, 0.005);
    // 0.1 x 10^1.66 x 0.7645 = 3.4946: the rounded figure 3.50 is met to within 0.01.
    EXPECT_NEAR(evaluatePressureDrop(10, 1, "34"), 3.50, 0.01);
}
