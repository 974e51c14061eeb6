// The cost model: every item of a plant recomputed by hand from its printed inputs, the energy
// balances of the two recovery devices, the thermodynamic floor against a published figure,
// and the examples against published seawater figures.
#include "costs/cost_model.hpp"
#include "engine/osmotic_pressure.hpp"
#include "project/project_costs.hpp"
#include "results/result_tables.hpp"

#include "../support/examples.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace haldren;

namespace {

/// One pass of 100 gpm at 200 psi making 75 gpm, its concentrate leaving at 180 psi; 4 vessels
/// of 100 m2 in all; 80 % pumps; sulphuric acid at 50 mg/L.
PlantFigures smallPlant() {
    PassFigures p;
    p.feedFlowGpm = 100;
    p.rawFeedFlowGpm = 100;
    p.permeateFlowGpm = 75;
    p.feedPressurePsi = 200;
    p.concentratePressurePsi = 180;
    p.feedTdsMgL = 2000;
    p.concentrateTdsMgL = 7900;
    p.membraneAreaM2 = 100;
    p.vessels = 4;
    PlantFigures plant;
    plant.passes = {p};
    plant.pumpEfficiency = 0.8;
    plant.pass1PowerKw = 100.0 * 200 / 1714 * 0.7457 / 0.8; // gpm psi -> hp -> kW, at 80 %
    plant.pass1Recovery = 0.75;
    plant.feedOsmoticPressurePsi = 20;
    plant.chemicalPrice = CostKey::SulphuricAcidPrice;
    plant.chemicalDoseMgL = 50;
    return plant;
}

double item(const std::vector<CostItem> &items, std::string_view key) {
    for (const CostItem &i : items)
        if (i.key == key)
            return i.value;
    ADD_FAILURE() << "no item " << key;
    return NAN;
}

} // namespace

TEST(Costs, TheLevelisedCostOfWaterRecomputedByHand) {
    const CostResult c = computeCosts(smallPlant(), CostInputs{});
    // The printed defaults: 30 $/m2, 1000 $ a vessel, 1.908 $/W, installation x 2; 0.07 $/kWh,
    // 20 % of the membranes and 3 % of the capital a year, H2SO4 0.10 $/kg; 9.3 % over 30
    // years; 8760 h at 0.90.
    const double hours = 8760 * 0.90;
    const double m3PerHourPerGpm = 60 * 3.785 / 1000;
    const double pumpWatts = 100.0 * 200 / 1714 * 745.7; // hydraulic
    const double capital[] = {100 * 30 * 2.0, 4 * 1000 * 2.0, pumpWatts * 1.908 * 2.0, 0, 0, 0};
    const char *capitalKeys[] = {"membranes",    "pressureVessels", "highPressurePump",
                                 "boosterPumps", "pass2Pump",       "energyRecoveryDevice"};
    double capitalTotal = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(item(c.capital, capitalKeys[i]), capital[i], 1e-6) << capitalKeys[i];
        capitalTotal += capital[i];
    }
    EXPECT_NEAR(c.capitalTotal, capitalTotal, 1e-6);

    const double powerKw = pumpWatts / 1000 / 0.8;
    const double rawFeedM3 = 100 * m3PerHourPerGpm * hours;
    const double operating[] = {0.07 * powerKw * hours,
                                0.20 * 100 * 30,
                                0.03 * capitalTotal,
                                50 * rawFeedM3 / 1000 * 0.10,
                                0,
                                0};
    const char *operatingKeys[] = {"electricity",          "membraneReplacement",
                                   "maintenanceAndLabour", "pHAdjustmentChemical",
                                   "antiscalant",          "softenerSalt"};
    double operatingTotal = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(item(c.operating, operatingKeys[i]), operating[i], 1e-6) << operatingKeys[i];
        operatingTotal += operating[i];
    }
    EXPECT_NEAR(c.operatingTotalPerYear, operatingTotal, 1e-6);

    const double growth = std::pow(1.093, 30);
    const double crf = 0.093 * growth / (growth - 1);
    const double productM3 = 75 * m3PerHourPerGpm * hours;
    EXPECT_NEAR(c.lcowPerM3, (crf * capitalTotal + operatingTotal) / productM3, 1e-12);
    EXPECT_NEAR(c.lcowPerM3, 0.1015, 0.0005); // the same by a calculator
    EXPECT_NEAR(c.specificEnergyKwhM3, powerKw / (75 * m3PerHourPerGpm), 1e-12);
    EXPECT_NEAR(c.co2KgPerM3, 0.475 * c.specificEnergyKwhM3, 1e-12);

    // Antiscalant and softener salt count only with their option.
    PlantFigures dosed = smallPlant();
    dosed.chemicalPrice.reset();
    dosed.antiscalant = dosed.softening = true;
    CostInputs inputs;
    inputs[CostKey::SoftenerSaltDose] = 0.2;
    const CostResult d = computeCosts(dosed, inputs);
    EXPECT_EQ(item(d.operating, "pHAdjustmentChemical"), 0);
    EXPECT_NEAR(item(d.operating, "antiscalant"), 3 * rawFeedM3 / 1000 * 2.5, 1e-6);
    EXPECT_NEAR(item(d.operating, "softenerSalt"), 0.2 * rawFeedM3 * 0.1, 1e-6);
}

TEST(Costs, TheRecoveryDevicesBalanceTheirEnergy) {
    const PlantFigures plant = smallPlant();
    const double qc = 25, pf = 200, pc = 180;
    const auto kw = [](double gpm, double psi) { return gpm * psi / 1714 * 0.7457; };
    CostInputs inputs;

    inputs.recovery = EnergyRecovery::PressureExchanger;
    const EnergyFigures px = computeCosts(plant, inputs).energy;
    // The pumps and the exchanger together give the membrane feed its pressure; what the
    // concentrate brings is returned or lost.
    const double pumpsHydraulic =
        (px.highPressurePumpKw + px.exchangerBoosterKw) * plant.pumpEfficiency;
    EXPECT_NEAR(pumpsHydraulic + px.recoveredHydraulicKw, kw(100, pf), 1e-9);
    EXPECT_NEAR(px.recoveredHydraulicKw + px.recoveryLossKw, kw(qc, pc), 1e-9);
    EXPECT_NEAR(px.highPressurePumpFlowGpm, 75 + 0.01 * qc, 1e-12);
    EXPECT_NEAR(px.exchangerBoosterFlowGpm, 0.99 * qc, 1e-12);
    EXPECT_NEAR(px.recoveredHydraulicKw, kw(0.99 * qc, 0.95 * pc), 1e-9);
    EXPECT_NEAR(px.mixingRiseMgL, 0.035 * (7900 - 2000) * 0.99 * qc / 100, 1e-9);
    EXPECT_LT(px.pass1PowerKw, plant.pass1PowerKw);

    inputs.recovery = EnergyRecovery::Turbine;
    const EnergyFigures t = computeCosts(plant, inputs).energy;
    EXPECT_NEAR(t.recoveredHydraulicKw, 0.80 * kw(qc, pc), 1e-9);
    EXPECT_NEAR(t.pass1PowerKw + t.recoveredHydraulicKw, plant.pass1PowerKw, 1e-9);
    EXPECT_NEAR(t.recoveredHydraulicKw + t.recoveryLossKw, kw(qc, pc), 1e-9);

    inputs.recovery = EnergyRecovery::None;
    const EnergyFigures none = computeCosts(plant, inputs).energy;
    EXPECT_EQ(none.pass1PowerKw, plant.pass1PowerKw);
    EXPECT_EQ(none.recoveredHydraulicKw, 0);
}

TEST(Costs, TheFloorOfSeawaterIsThePublishedOne) {
    // 35 g/L of NaCl at 50 % recovery needs about 1.06 kWh/m3 at the least.
    Concentrations seawater{};
    seawater[static_cast<std::size_t>(Solute::Na)] = 35000 * 22.99 / 58.44;
    seawater[static_cast<std::size_t>(Solute::Cl)] = 35000 * 35.45 / 58.44;
    const EnergyFloor f = energyFloor(evaluateOsmoticPressure(seawater, 25), 0.5);
    EXPECT_NEAR(f.minimumKwhM3, 1.06, 1.06 * 0.05);
    EXPECT_NEAR(f.singleStageBoundKwhM3, f.minimumKwhM3 * 2 * 0.5 / std::log(2), 1e-9);
}

TEST(Costs, ExamplesComputeThePrintedEnergyAndASeawaterPlantNearPublishedFigures) {
    for (const char *name : {"brackish-2to1.hdp", "seawater-tds-only.hdp", "two-pass-recycle.hdp",
                             "acid-dosing.hdp", "metric-m3h.hdp"}) {
        const OpenedCalculation c = haldren::testing::openedExample(name);
        const CostResult none = projectCosts(c.project, c.calculation, CostInputs{});
        const double printed = specificEnergyKwhM3(c.calculation.result.passes.front());
        EXPECT_DOUBLE_EQ(none.specificEnergyWithoutRecoveryKwhM3, printed) << name;
        EXPECT_NEAR(none.specificEnergyKwhM3, printed, 1e-9 * printed) << name;
        EXPECT_GT(none.specificEnergyKwhM3, none.floor.minimumKwhM3) << name;
        EXPECT_GT(none.floor.singleStageBoundKwhM3, none.floor.minimumKwhM3) << name;
        EXPECT_GT(none.lcowPerM3, 0) << name;
    }
    // 35 g/L at 50 % with a pressure exchanger: open models give 2.2-2.8 kWh/m3 and
    // 0.42-0.44 $/m3 for the RO section.
    const OpenedCalculation sea = haldren::testing::openedExample("seawater-tds-only.hdp");
    CostInputs inputs;
    inputs.recovery = EnergyRecovery::PressureExchanger;
    const CostResult px = projectCosts(sea.project, sea.calculation, inputs);
    EXPECT_GT(px.specificEnergyKwhM3, 2.0);
    EXPECT_LT(px.specificEnergyKwhM3, 3.5);
    EXPECT_GT(px.specificEnergyKwhM3, px.floor.minimumKwhM3);
    EXPECT_GT(px.lcowPerM3, 0.3);
    EXPECT_LT(px.lcowPerM3, 0.6);
}

TEST(Costs, InputsAreNamedCheckedAndRoundTripAsText) {
    CostInputs inputs;
    EXPECT_EQ(inputs[CostKey::ElectricityPrice], 0.07);
    ASSERT_TRUE(setCostInput(inputs, "electricityPrice", "0.12").ok());
    EXPECT_EQ(inputs[CostKey::ElectricityPrice], 0.12);
    ASSERT_TRUE(setCostInput(inputs, "energyRecovery", "turbine").ok());
    EXPECT_EQ(inputs.recovery, EnergyRecovery::Turbine);
    const struct {
        const char *key, *text, *message;
    } refused[] = {
        {"electricityPrise", "0.1", "unknown cost input \"electricityPrise\""},
        {"interestRate", "1.5",
         "interestRate (Interest rate, fraction a year) takes a number from 0 to 1, not \"1.5\""},
        {"plantLifeYears", "abc", "plantLifeYears (Plant life, years) takes a number from 1"},
        {"vesselPrice", "inf", "vesselPrice (Pressure vessel price, $ each) takes a number"},
        {"energyRecovery", "pelton",
         "energyRecovery takes none, pressure-exchanger or turbine, not \"pelton\""},
    };
    for (const auto &r : refused) {
        CostInputs before = inputs;
        const Result<void> set = setCostInput(before, r.key, r.text);
        ASSERT_FALSE(set.ok()) << r.key;
        EXPECT_EQ(set.error().message.rfind(r.message, 0), 0u) << set.error().message;
        EXPECT_EQ(before, inputs) << r.key;
    }
    // Every input written as text reads back to the same value.
    CostInputs again;
    for (const std::string_view key : costInputKeys())
        ASSERT_TRUE(setCostInput(again, key, costInputText(inputs, key)).ok()) << key;
    EXPECT_EQ(again, inputs);
}
