// The cost model: every item of a plant recomputed by hand from its printed inputs, the energy
// balances of the two recovery devices, the thermodynamic floor against a published figure,
// and the examples against published seawater figures.
#include "costs/cost_model.hpp"
#include "engine/osmotic_pressure.hpp"
#include "project/project_costs.hpp"
#include "results/result_tables.hpp"
#include "water/solute.hpp"

#include "../support/examples.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The printed defaults: 30 $/m2, 1000 $ a vessel of 2007 (the plant cost index 525.4, 603.1
    // in the cost year 2018), 1.908 $/W, installation x 2; 0.07 $/kWh, 20 % of the membranes
    // and 3 % of the capital a year, H2SO4 0.10 $/kg; 9.3 % over 30 years; 8760 h at 0.90.
    const double hours = 8760 * 0.90;
    const double m3PerHourPerGpm = 60 * 3.785 / 1000;
    const double pumpWatts = 100.0 * 200 / 1714 * 745.7; // hydraulic
    const double vessel = 1000 * 603.1 / 525.4;
    EXPECT_NEAR(CostInputs{}.inCostYear(CostKey::VesselPrice), vessel, 1e-9);
    const double capital[] = {100 * 30 * 2.0, 4 * vessel * 2.0, pumpWatts * 1.908 * 2.0, 0, 0, 0};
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
    EXPECT_NEAR(c.lcowPerM3, 0.1027, 0.0005); // the same by a calculator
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

    // The island's cost alone, as the optimiser ranks arrays by it, is the same to the last bit.
    for (const PlantFigures &plant : {smallPlant(), dosed})
        EXPECT_EQ(roIslandLcowPerM3(plant, inputs), computeCosts(plant, inputs).lcowPerM3);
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
    // 35 g/L with a pressure exchanger, its seawater elements at the high-pressure price: open
    // models give 2.1-2.8 kWh/m3, and 0.41-0.44 $/m3 for the RO section at 30 $/m2, about 0.63
    // at 75 $/m2.
    const OpenedCalculation sea = haldren::testing::openedExample("seawater-tds-only.hdp");
    const CostInputs inputs = costInputsOf(sea.project);
    ASSERT_EQ(inputs.recovery, EnergyRecovery::PressureExchanger); // a seawater type's default
    const CostResult px = projectCosts(sea.project, sea.calculation, inputs);
    EXPECT_GT(px.specificEnergyKwhM3, 2.0);
    EXPECT_LT(px.specificEnergyKwhM3, 3.5);
    EXPECT_GT(px.specificEnergyKwhM3, px.floor.minimumKwhM3);
    EXPECT_GT(px.lcowPerM3, 0.5);
    EXPECT_LT(px.lcowPerM3, 0.75);
    // At the brackish price it is the open models' figure.
    CostInputs brackishPrice = inputs;
    brackishPrice[CostKey::HighPressureMembranePricePerM2] = 30;
    const double lcow = projectCosts(sea.project, sea.calculation, brackishPrice).lcowPerM3;
    EXPECT_GT(lcow, 0.38);
    EXPECT_LT(lcow, 0.5);
    // The turbine, by the concentrate's m3/h, costs what a pressure exchanger does within a
    // factor 2.
    const auto device = [&](EnergyRecovery r) {
        CostInputs in = inputs;
        in.recovery = r;
        return item(projectCosts(sea.project, sea.calculation, in).capital, "energyRecoveryDevice");
    };
    const double ratio =
        device(EnergyRecovery::Turbine) / device(EnergyRecovery::PressureExchanger);
    EXPECT_GT(ratio, 0.5);
    EXPECT_LT(ratio, 2.0);
}

TEST(Costs, PricesComeInTheCostYearAndHighPressureElementsAtTheirOwnPrice) {
    CostInputs in;
    // Escalated from each price's own basis year by the plant cost index.
    ASSERT_TRUE(setCostInput(in, "costYear", "2023").ok());
    EXPECT_NEAR(in.inCostYear(CostKey::VesselPrice), 1000 * 797.9 / 525.4, 1e-9);
    EXPECT_NEAR(in.inCostYear(CostKey::MembranePricePerM2), 30 * 797.9 / 603.1, 1e-9);
    EXPECT_EQ(in.inCostYear(CostKey::Utilisation), 0.9); // not a price
    // A price someone sets is one of the cost year.
    ASSERT_TRUE(setCostInput(in, "vesselPrice", "1500").ok());
    EXPECT_EQ(in.basisYear(CostKey::VesselPrice), 2023);
    EXPECT_EQ(in.inCostYear(CostKey::VesselPrice), 1500);
    EXPECT_EQ(in.source(CostKey::VesselPrice), "set by the user");
    EXPECT_EQ(in.source(CostKey::MembranePricePerM2), "WaterTAP costing default");

    // Elements of a seawater permeability curve are priced at the high-pressure price.
    PlantFigures plant = smallPlant();
    const double standard = item(computeCosts(plant, CostInputs{}).capital, "membranes");
    plant.passes[0].highPressureAreaM2 = 40;
    EXPECT_NEAR(item(computeCosts(plant, CostInputs{}).capital, "membranes"),
                standard + 40 * (75 - 30) * 2.0, 1e-9);
    const OpenedCalculation sea = haldren::testing::openedExample("seawater-tds-only.hdp");
    const PlantFigures f = plantFigures(sea.project, sea.calculation);
    EXPECT_EQ(f.passes[0].highPressureAreaM2, f.passes[0].membraneAreaM2);
    const OpenedCalculation brackish = haldren::testing::openedExample("brackish-2to1.hdp");
    EXPECT_EQ(plantFigures(brackish.project, brackish.calculation).passes[0].highPressureAreaM2, 0);
    // A user element is the kind its base model is.
    for (const auto &[base, highPressure] : {std::pair{"EM-135", true}, {"EM-115", false}}) {
        OpenedCalculation c = sea;
        StageInputs &stage = c.calculation.inputs.passes[0].stages[0];
        stage.model = "Maker SW-400";
        stage.catalogue.user = UserElementFactors{base, 1.1f, 0.9f, 0};
        const PassFigures user = plantFigures(c.project, c.calculation).passes[0];
        EXPECT_EQ(user.highPressureAreaM2, highPressure ? user.membraneAreaM2 : 0) << base;
    }
}

// The membranes of an exchanger plant see the feed its mixing raises; the design is computed
// again on that blend until it settles.
TEST(Costs, TheExchangersMixingIsCountedByComputingTheBlendedFeed) {
    // The seawater example at 50 %: 280 gpm making 140.
    OpenedCalculation sea = haldren::testing::openedExample("seawater-tds-only.hdp");
    sea.project.design.passes[0].feedFlow = "280";
    sea.project.design.passes[0].recovery = "50";
    sea.project.design.passes[0].permeateFlow = "140";
    auto at50 = calculate(sea.project, haldren::testing::kCatalogue);
    ASSERT_TRUE(at50 && at50->result.status == RunStatus::Ok);
    sea.calculation = std::move(*at50);
    const CostInputs inputs = costInputsOf(sea.project);
    const CostResult without =
        projectCosts(sea.project, sea.calculation, inputs, MixingCount::LeftOut);
    const CostResult with = projectCosts(sea.project, sea.calculation, inputs);
    ASSERT_FALSE(without.withMixing);
    ASSERT_TRUE(with.withMixing);
    const ExchangerMixing &m = *with.withMixing;
    const PassFigures own = plantFigures(sea.project, sea.calculation).passes[0];
    // The first rise is mixing x (concentrate - feed) x returned flow / feed flow of the
    // design's own concentrate; the blend then raises the concentrate and the rise with it.
    EXPECT_NEAR(without.energy.mixingRiseMgL,
                0.035 * (own.concentrateTdsMgL - own.feedTdsMgL) * 0.99 * own.concentrateFlowGpm() /
                    own.feedFlowGpm,
                1e-6);
    EXPECT_NEAR(m.blendedFeedTdsMgL, own.feedTdsMgL + with.energy.mixingRiseMgL, 1);
    EXPECT_GT(with.energy.mixingRiseMgL, without.energy.mixingRiseMgL); // the concentrate rose
    EXPECT_LT(with.energy.mixingRiseMgL, 1.1 * without.energy.mixingRiseMgL);
    // By hand: about 601 mg/L on the raw feed's concentrate, 15.8 psi and 1.7 % more.
    EXPECT_NEAR(without.energy.mixingRiseMgL, 601, 30);
    EXPECT_NEAR(m.feedPressureRisePsi, 15.8, 1.5);
    EXPECT_NEAR(m.specificEnergyRisePercent,
                (with.specificEnergyKwhM3 / without.specificEnergyKwhM3 - 1) * 100, 1e-9);
    EXPECT_NEAR(m.specificEnergyRisePercent, 1.7, 0.3);
    EXPECT_GE(m.calculations, 2);
    EXPECT_LE(m.calculations, 20);
    // The floor stays the raw feed's, the printed figure the design's own.
    EXPECT_EQ(with.floor.minimumKwhM3, without.floor.minimumKwhM3);
    EXPECT_EQ(with.specificEnergyWithoutRecoveryKwhM3, without.specificEnergyWithoutRecoveryKwhM3);
    EXPECT_GT(with.lcowPerM3, without.lcowPerM3);
    // Another device has no mixing.
    CostInputs turbine = inputs;
    turbine.recovery = EnergyRecovery::Turbine;
    EXPECT_FALSE(projectCosts(sea.project, sea.calculation, turbine).withMixing);
}

// Each item beyond the RO island recomputes from the unit figures printed beside it, and the
// items add up to the whole plant's cost of water.
TEST(Costs, TheWholePlantRecomputesFromItsPrintedFigures) {
    PlantFigures plant = smallPlant();
    plant.waterType = static_cast<int>(WaterType::SeawaterConventional);
    CostInputs in;
    ASSERT_TRUE(setCostInput(in, "cleaningPricePerM3", "0.02").ok());
    const CostResult c = computeCosts(plant, in);
    const WholePlantCosts &w = c.wholePlant;
    const double feedM3h = 100 * 60 * 3.785 / 1000, productM3h = 75 * feedM3h / 100;
    const double mgd = feedM3h * 24 / 3785.411784, hours = c.operatingHoursPerYear;
    const double lift = 1000 * 9.80665 * 30.48 / 0.81 / 3.6e6; // kWh/m3
    const auto upkeep = [&](double capital, double kw) {
        return 0.03 * capital + kw * hours * 0.07;
    };
    // Intake (215 $ x (m3/day)^0.888803, 2018) and media filtration (5.5 M$ x
    // (Q / 4731.764235 m3/h)^0.5862, 2014).
    const double intake = 215 * std::pow(feedM3h * 24, 0.888803);
    const double media = 5.5e6 * std::pow(feedM3h / 4731.764235, 0.5862) * 603.1 / 576.1;
    const double cartridge = 0.72557e6 * std::pow(mgd, 0.5862) * 603.1 / 576.1;
    const double feedPump = 2 * 889 * feedM3h / 3.6;
    const double surface = 35e6 * std::pow((feedM3h - productM3h) / 10417, 0.873) * 603.1 / 596.2;
    const struct {
        const char *key;
        double capital, kw, chemicals;
    } expected[] = {
        {"intakePretreatment", intake + media, (lift + 0.00015) * feedM3h, 0},
        {"cartridgeFilters", cartridge, 0.0002 * feedM3h, 0},
        {"cleaning", 0, 0, 0.02 * productM3h * hours},
        {"brineDisposal", surface, lift * (feedM3h - productM3h), 0},
        {"feedPump", feedPump, lift * feedM3h, 0},
    };
    for (const auto &e : expected) {
        const auto found = std::find_if(w.items.begin(), w.items.end(),
                                        [&](const PlantItem &i) { return i.key == e.key; });
        ASSERT_NE(found, w.items.end()) << e.key;
        EXPECT_NEAR(found->capital, e.capital, 1e-6 * (1 + e.capital)) << e.key;
        EXPECT_NEAR(found->powerKw, e.kw, 1e-9) << e.key;
        EXPECT_NEAR(found->operatingPerYear, upkeep(e.capital, e.kw) + e.chemicals,
                    1e-6 * (1 + found->operatingPerYear))
            << e.key;
    }
    // The shares add up to the whole plant's cost of water, which adds the indirect capital.
    double sum = 0;
    for (const CostShare &s : w.shares)
        sum += s.perM3;
    EXPECT_NEAR(sum, w.lcowPerM3, 1e-12);
    double direct = c.capitalTotal;
    for (const PlantItem &i : w.items)
        direct += i.capital;
    EXPECT_NEAR(w.indirectCapital, 0.0515 * direct, 1e-6);
    EXPECT_GT(w.lcowPerM3, c.lcowPerM3);
    EXPECT_GT(w.specificEnergyKwhM3, c.plantSpecificEnergyKwhM3);

    // Each item leaves when its input says so; the pre-treatment follows the water type.
    for (const char *setting : {"intakePretreatment=none", "cartridgeFilters=no",
                                "postTreatment=no", "brineDisposal=none", "feedPump=no"}) {
        const std::string s = setting;
        ASSERT_TRUE(setCostInput(in, s.substr(0, s.find('=')), s.substr(s.find('=') + 1)).ok());
    }
    ASSERT_TRUE(setCostInput(in, "cleaningPricePerM3", "0").ok());
    ASSERT_TRUE(setCostInput(in, "indirectCapitalFraction", "0").ok());
    const CostResult ro = computeCosts(plant, in);
    EXPECT_TRUE(ro.wholePlant.items.empty());
    EXPECT_NEAR(ro.wholePlant.lcowPerM3, ro.lcowPerM3, 1e-12);
    EXPECT_EQ(pretreatmentKind(CostInputs{}, int(WaterType::SeawaterMfUf)), 2);
    EXPECT_EQ(pretreatmentKind(CostInputs{}, int(WaterType::SurfaceSdi5)), 1);
    EXPECT_EQ(pretreatmentKind(CostInputs{}, int(WaterType::WellWater)), 0);
    // An evaporation pond costs more than a discharge for a small brackish plant.
    CostInputs pond, discharge;
    ASSERT_TRUE(setCostInput(pond, "brineDisposal", "evaporation-pond").ok());
    EXPECT_GT(computeCosts(plant, pond).wholePlant.lcowPerM3,
              computeCosts(plant, discharge).wholePlant.lcowPerM3);
}

// A design without a device of its own takes the one its water type calls for; one chosen, or
// one set on top by the command line, stays.
TEST(Costs, TheDeviceFollowsTheWaterTypeUntilOneIsChosen) {
    Project p;
    for (int type = 0; type < kWaterTypeCount; ++type) {
        p.analysis.waterType = type;
        EXPECT_EQ(costInputsOf(p).recovery,
                  isSeawaterType(type) ? EnergyRecovery::PressureExchanger : EnergyRecovery::None)
            << type;
    }
    CostInputs own;
    ASSERT_TRUE(setCostInput(own, "electricityPrice", "0.1").ok());
    p.document.costs = own;
    EXPECT_EQ(costInputsOf(p).recovery, EnergyRecovery::PressureExchanger); // not chosen yet
    ASSERT_TRUE(setCostInput(own, "energyRecovery", "none").ok());
    p.document.costs = own;
    EXPECT_EQ(costInputsOf(p).recovery, EnergyRecovery::None);
    EXPECT_EQ(costInputsOf(p)[CostKey::ElectricityPrice], 0.1);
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
        {"turbinePriceExponent", "2",
         "turbinePriceExponent (Turbine price exponent, -) takes a number from 0.3 to 1.2, not "
         "\"2\""},
        {"turbinePriceExponent", "0.1", "turbinePriceExponent (Turbine price exponent, -) takes"},
        {"vesselPrice", "100001",
         "vesselPrice (Pressure vessel price, $ each) takes a number "
         "from 0 to 100000, not \"100001\""},
        {"costYear", "2018.5", "costYear (Cost year, year) takes a year from 2000 to 2024"},
        {"costYear", "1999", "costYear (Cost year, year) takes a year from 2000 to 2024"},
        {"brineDisposal", "river",
         "brineDisposal (Brine disposal) takes surface-water, sewer, deep-well, "
         "evaporation-pond or none, not \"river\""},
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
