// The fit of a datasheet: the tolerances it meets on made-up datasheets, the factors of exactly 1
// for an element fitted to its base's own test figures, the datasheets it refuses with the value
// and the reason, and the base models it proposes.
#include "../support/source_paths.hpp"
#include "design/membrane_catalogue.hpp"
#include "engine/element_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace haldren;
using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

namespace {

/// A datasheet of the usual kind: `base`'s size, a brackish test (2000 mg/L NaCl, 225 psi,
/// 25 C, 15 % recovery, pH 7) or a seawater one (32000 mg/L, 800 psi, 25 C, 8 %).
UserElement sheet(const std::string &name, const std::string &base, bool seawater, float flow,
                  float rejection, float area = 400) {
    // The record is read from the catalogue file afresh on each call, and value() throws if the
    // base is not a model of the catalogue; cases that test an unknown base build a valid sheet
    // first and then overwrite `base`, so the refusal comes from the fit and not from here.
    const MembraneRecord record =
        readMembraneRecord(*readTextLines(catalogueFile(kDataFolder)), base).value();
    UserElement e;
    e.name = name;
    e.base = base;
    e.areaFt2 = area;
    // Size and spacer are copied from the base's record, so a new sheet passes those checks; the
    // refusal cases that test size or spacer overwrite them afterwards.
    e.size = record.size;
    e.spacer = record.spacer;
    // The test point is chosen by kind alone: for example, a seawater sheet gets 32000 mg/L NaCl,
    // 800 psi and 8 % recovery, and a brackish one 2000 mg/L, 225 psi and 15 %.
    e.testNaclMgL = seawater ? 32000 : 2000;
    e.testPressurePsi = seawater ? 800 : 225;
    e.testTemperatureC = 25;
    e.testRecoveryPercent = seawater ? 8 : 15;
    e.testPh = 7;
    e.flowGpd = flow;
    // Rejection is kept in percent here, while the fitted figures hold it as a fraction, so a
    // sheet's 99.5 is checked against a fitted 0.995.
    e.rejectionPercent = rejection;
    return e;
}

// A model counts as seawater when its limits in limit file 0 allow a feed pressure above 800 psi;
// the dereferences assume that the file and the model's entry are both found.
bool isSeawaterModel(const std::string &model) {
    const auto limits = readTextLines(limitFile(kDataFolder, 0));
    return readElementLimits(*limits, model)->maxFeedPressure > 800;
}

} // namespace

// Made-up datasheets of differing kinds: the factors meet the datasheet's flow and rejection
// within the tolerances, and computing the element again with the stored factors gives the same.
TEST(ElementFit, MadeUpDatasheetsAreMetWithinTheTolerances) {
    struct Case {
        UserElement sheet;
        // The flag records which side of 1 the water factor must fall on.
        bool moreWater; // the datasheet gives more permeate than the base's fits
    };
    // At 90 ft2, 15 C and pH 8, this sheet checks that a test point away from the usual one is
    // still met.
    UserElement cold = sheet("Cold 4040", "EM-114", false, 2400, 99.5f, 90);
    cold.testTemperatureC = 15;
    cold.testPh = 8;
    // With 500 mg/L at 100 psi, the fit has to work from a low osmotic pressure and a low feed
    // pressure.
    UserElement lowEnergy = sheet("Low-energy", "EM-120", false, 11000, 99.3f);
    lowEnergy.testNaclMgL = 500;
    lowEnergy.testPressurePsi = 100;
    const Case cases[] = {
        {lowEnergy, true},
        {sheet("Brackish", "EM-120", false, 10500, 99.5f), false},
        {sheet("Brackish 34-LD", "EM-119", false, 12000, 99.7f), true},
        {sheet("Seawater", "EM-134", true, 7500, 99.8f, 400), true},
        {sheet("Seawater 4040", "EM-129", true, 1300, 99.75f, 80), false},
        {cold, true},
    };
    for (const Case &c : cases) {
        const auto fit = fitUserElement(c.sheet, kDataFolder);
        // The message of the error is printed, so a failing case shows why the fit refused it.
        ASSERT_TRUE(fit) << c.sheet.name << ": " << fit.error().message;
        EXPECT_LE(std::fabs(fit->residualFlow), kFitFlowTolerance) << c.sheet.name;
        EXPECT_LE(std::fabs(fit->residualRejection), kFitRejectionTolerance) << c.sheet.name;
        // Both factors must stay within the allowed range, even when the residuals are already
        // met.
        EXPECT_GE(fit->waterFactor, kLeastFactor);
        EXPECT_LE(fit->waterFactor, kMostFactor);
        EXPECT_GE(fit->saltFactor, kLeastFactor);
        EXPECT_LE(fit->saltFactor, kMostFactor);
        // For example, Brackish 34-LD asks 12000 gpd of EM-119 and is marked true, so its water
        // factor must come out above 1.
        EXPECT_EQ(fit->waterFactor > 1, c.moreWater) << c.sheet.name << " " << fit->waterFactor;

        UserElement stored = c.sheet;
        stored.waterFactor = fit->waterFactor;
        stored.saltFactor = fit->saltFactor;
        // This recomputes the element from the stored factors without fitting again; the exact
        // equality needs storedFit to reach the same figures as the fit did.
        const auto again = storedFit(stored, kDataFolder);
        ASSERT_TRUE(again) << again.error().message;
        EXPECT_EQ(again->figures.flowGpd, fit->figures.flowGpd);
        EXPECT_EQ(again->figures.rejection, fit->figures.rejection);
        // Flow is compared as a relative error and rejection as an absolute error on the fraction.
        EXPECT_LE(std::fabs(again->figures.flowGpd / c.sheet.flowGpd - 1), kFitFlowTolerance);
        EXPECT_LE(std::fabs(again->figures.rejection - c.sheet.rejectionPercent / 100.0),
                  kFitRejectionTolerance);
    }
}

// Every model of the catalogue, fitted as a user element of its own area, size and spacer to the
// flow and rejection it gives itself at a test point of its kind, gets factors of exactly 1.
TEST(ElementFit, AnElementFittedToItsBasesOwnFiguresGetsFactorsOfOne) {
    const auto catalogue = readTextLines(catalogueFile(kDataFolder));
    // Each model in the catalogue is probed at the test point of its own kind, which
    // isSeawaterModel decides from the limits.
    for (const std::string &model : catalogueModelNames(catalogue->lines)) {
        const MembraneRecord base = readMembraneRecord(*catalogue, model).value();
        const bool seawater = isSeawaterModel(model);
        // The probe is built with the nominal figures of the catalogue, and baseOwnFigures returns
        // what the base itself gives at the probe's test point.
        const auto own = baseOwnFigures(
            sheet("Probe", model, seawater, base.nominalFlow, base.nominalRejection), kDataFolder);
        ASSERT_TRUE(own) << model << ": " << own.error().message;
        // The second sheet takes the base's own area and the figures the base just produced, with
        // rejection turned from a fraction back to percent. Even after the cast to float, the test
        // needs factors of exactly 1.0f.
        UserElement same =
            sheet("Same as " + model, model, seawater, static_cast<float>(own->flowGpd),
                  static_cast<float>(own->rejection * 100), base.area);
        const auto fit = fitUserElement(same, kDataFolder);
        ASSERT_TRUE(fit) << model << ": " << fit.error().message;
        EXPECT_EQ(fit->waterFactor, 1.0f) << model;
        EXPECT_EQ(fit->saltFactor, 1.0f) << model;
        // The base's own figures are those of the element without factors.
        EXPECT_NEAR(fit->base.flowGpd, own->flowGpd, 1e-6 * own->flowGpd) << model;
        // With factors of 1, the fitted figures must equal the base's own figures, within a
        // relative 1e-6.
        EXPECT_NEAR(fit->figures.flowGpd, own->flowGpd, 1e-6 * own->flowGpd) << model;
    }
}

// A datasheet no factors from 0.2 to 5 can meet, or one with a value its field refuses, is
// refused with the value and the reason.
TEST(ElementFit, RefusedDatasheetsNameTheValueAndWhy) {
    struct Case {
        const char *what;
        std::function<void(UserElement &)> change;
        // These are fragments of the message, and each one must appear in the error.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"name with a comma", [](UserElement &e) { e.name = "A,B"; }, {"Name must not hold"}},
        {"name of the catalogue",
         [](UserElement &e) { e.name = "em-120"; },
         {"is the model EM-120 of the catalogue"}},
        {"base not in the catalogue",
         [](UserElement &e) { e.base = "EM-999"; },
         {"Base model \"EM-999\" is not a model of the catalogue"}},
        {"area 0", [](UserElement &e) { e.areaFt2 = 0; }, {"Area (ft2) must be", "not \"0\""}},
        {"size 2540", [](UserElement &e) { e.size = "2540"; }, {"Size must be 4040 or 8040"}},
        {"unknown spacer",
         [](UserElement &e) { e.spacer = "46"; },
         {"Feed spacer must be one of 28, 31, 34, 34-LD, not \"46\""}},
        {"no NaCl", [](UserElement &e) { e.testNaclMgL = 0; }, {"Test NaCl (mg/L) must be"}},
        {"pressure above 1500 psi",
         [](UserElement &e) { e.testPressurePsi = 1600; },
         {"Test pressure (psi) must be", "\"1600\""}},
        {"temperature 45 C",
         [](UserElement &e) { e.testTemperatureC = 45; },
         {"Test temperature (C) must be"}},
        {"recovery 50 %",
         [](UserElement &e) { e.testRecoveryPercent = 50; },
         {"Test recovery (%) must be"}},
        {"pH 15", [](UserElement &e) { e.testPh = 15; }, {"Test pH must be"}},
        {"no flow", [](UserElement &e) { e.flowGpd = 0; }, {"Permeate flow (gpd) must be"}},
        {"rejection 100 %",
         [](UserElement &e) { e.rejectionPercent = 100; },
         {"Salt rejection (%) must be"}},
        {"maximum pressure 2000 psi",
         [](UserElement &e) { e.maxPressurePsi = 2000; },
         {"Maximum pressure (psi) must be"}},
        {"pressure below the osmotic pressure",
         [](UserElement &e) { e.testPressurePsi = 15; },
         {"Test pressure (psi) 15 gives no permeate from 2000 mg/L NaCl at 25 C",
          "net driving pressure"}},
        {"seawater on brackish fits",
         [](UserElement &e) {
             // The size is set to match EM-101, so what is left to refuse is the seawater test
             // point, which lies outside that base's fits.
             e.base = "EM-101";
             e.size = "4040";
             e.testNaclMgL = 32000;
             e.testPressurePsi = 800;
         },
         {"Test NaCl (mg/L) 32000 is outside what the fits of EM-101 cover"}},
        {"flow six times the base's",
         [](UserElement &e) { e.flowGpd = 65000; },
         {"Permeate flow (gpd) 65000 would need a water factor of", "(at most 5)",
          "gpd at the test conditions"}},
        {"flow a tenth of the base's",
         [](UserElement &e) { e.flowGpd = 1000; },
         {"Permeate flow (gpd) 1000 would need a water factor of 0.09", "(at least 0.2)"}},
        {"flow far below",
         [](UserElement &e) { e.flowGpd = 100; },
         {"would need a water factor below 0.05"}},
        {"rejection far above the base's",
         [](UserElement &e) { e.rejectionPercent = 99.99f; },
         {"Salt rejection (%) 99.99 would need a salt factor", "(at least 0.2)",
          "% of the salt at the test conditions, the datasheet 0.01 %"}},
        {"rejection far below the base's",
         [](UserElement &e) { e.rejectionPercent = 97; },
         {"Salt rejection (%) 97 would need a salt factor of", "(at most 5)"}},
    };
    for (const Case &c : cases) {
        // This is the Brackish sheet accepted above, so each refusal comes from the single change
        // its case makes.
        UserElement e = sheet("Made up", "EM-120", false, 10500, 99.5f);
        c.change(e);
        const auto fit = fitUserElement(e, kDataFolder);
        ASSERT_FALSE(fit) << c.what;
        // Every listed fragment is checked, which ties each message to both the value it names and
        // the reason it gives.
        for (const std::string &text : c.expected)
            EXPECT_NE(fit.error().message.find(text), std::string::npos)
                << c.what << ": " << fit.error().message;
    }
}

TEST(ElementFit, ProposedBasesAreOfTheSameSizeAndKind) {
    const struct {
        const char *size;
        double pressure;
        std::vector<std::string> proposed;
    } cases[] = {
        {"8040", 800, {"EM-133", "EM-134", "EM-135"}},
        {"4040", 800, {"EM-129"}},
        {"4040", 225, {"EM-101", "EM-114"}},
        {"8040",
         150,
         {"EM-102", "EM-115", "EM-116", "EM-117", "EM-118", "EM-119", "EM-120", "EM-123",
          "EM-124"}},
    };
    for (const auto &c : cases) {
        // The proposed list depends on the size and on the test pressure, with 800 psi giving
        // seawater models and 150 or 225 psi giving brackish ones.
        const auto choice = baseModelChoice(kDataFolder, c.size, c.pressure);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->proposed, c.proposed) << c.size << " " << c.pressure;
        // In every case the two lists together hold 15 names, so changing the size or pressure
        // only moves models from one list to the other.
        EXPECT_EQ(choice->proposed.size() + choice->others.size(), 15u);
    }
}
