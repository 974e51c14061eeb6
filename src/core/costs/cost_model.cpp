#include "costs/cost_model.hpp"

#include "common/number_text.hpp"
#include "common/units.hpp"

#include <cmath>

namespace haldren {
namespace {

using K = CostKey;

/// kWh of 1 m3 raised by 1 bar (1e5 J / 3.6e6 J).
constexpr double kKwhPerM3Bar = 1.0 / 36;
constexpr double kHoursPerYear = 8760;
constexpr double kKgPerM3OfWater = 1000;
constexpr double kGramsPerKilogram = 1000;

double barOf(double psi) {
    return psi / units::kPsiPerBar;
}

// What the pumps of pass 1 draw with the chosen energy recovery.
EnergyFigures pass1Energy(const PlantFigures &plant, const CostInputs &in, EnergyRecovery rec) {
    const PassFigures &p = plant.passes.front();
    const double eff = plant.pumpEfficiency;
    const double qc = p.concentrateFlowGpm();
    EnergyFigures e;
    e.interstageBoosterKw = p.boosterHydraulicKw / eff;
    e.concentrateHydraulicKw = hydraulicKw(qc, p.concentratePressurePsi);
    e.highPressurePumpFlowGpm = p.feedFlowGpm;
    switch (rec) {
    case EnergyRecovery::None:
        // The printed figure itself, so the two never differ by a rounding.
        e.highPressurePumpKw = plant.pass1PowerKw - e.interstageBoosterKw;
        break;
    case EnergyRecovery::PressureExchanger: {
        // The high-pressure pump carries the permeate's share and the leakage; the exchanger
        // returns the rest of the concentrate's flow at eta x Pc, and its booster lifts that to
        // the feed pressure. The mixing in the exchanger raises the membrane feed's TDS.
        const double eta = in[K::PressureExchangerEfficiency];
        const double leak = in[K::PressureExchangerLeakage];
        e.highPressurePumpFlowGpm = p.permeateFlowGpm + leak * qc;
        e.exchangerBoosterFlowGpm = (1 - leak) * qc;
        const double returned = eta * p.concentratePressurePsi;
        e.highPressurePumpKw = hydraulicKw(e.highPressurePumpFlowGpm, p.feedPressurePsi) / eff;
        e.exchangerBoosterKw =
            hydraulicKw(e.exchangerBoosterFlowGpm, p.feedPressurePsi - returned) / eff;
        e.recoveredHydraulicKw = hydraulicKw(e.exchangerBoosterFlowGpm, returned);
        e.mixingRiseMgL = in[K::PressureExchangerMixing] * (p.concentrateTdsMgL - p.feedTdsMgL) *
                          e.exchangerBoosterFlowGpm / p.feedFlowGpm;
        break;
    }
    case EnergyRecovery::Turbine:
        // The turbine on the pump's shaft returns eta_T of the concentrate's power (its outlet
        // at 0 psi gauge).
        e.recoveredHydraulicKw = in[K::TurbineEfficiency] * e.concentrateHydraulicKw;
        e.highPressurePumpKw = plant.pass1PowerKw - e.interstageBoosterKw - e.recoveredHydraulicKw;
        break;
    }
    e.recoveryLossKw =
        rec == EnergyRecovery::None ? 0 : e.concentrateHydraulicKw - e.recoveredHydraulicKw;
    e.pass1PowerKw = e.highPressurePumpKw + e.exchangerBoosterKw + e.interstageBoosterKw;
    if (plant.passes.size() > 1) {
        const PassFigures &p2 = plant.passes[1];
        e.pass2PumpKw =
            hydraulicKw(p2.feedFlowGpm, p2.feedPressurePsi) / eff + p2.boosterHydraulicKw / eff;
    }
    e.totalPowerKw = e.pass1PowerKw + e.pass2PumpKw;
    return e;
}

} // namespace

double cubicMetresPerHour(double gpm) {
    return gpm * units::kMinutesPerHour * units::kLitresPerGallon / units::kLitresPerCubicMetre;
}

double hydraulicKw(double gpm, double psi) {
    return gpm * psi / units::kGpmPsiPerHorsepower * units::kKilowattsPerHorsepower;
}

double capitalRecoveryFactor(double i, double life) {
    if (i <= 0)
        return 1 / life;
    const double growth = std::pow(1 + i, life);
    return i * growth / (growth - 1);
}

EnergyFloor energyFloor(double osmoticPsi, double r) {
    EnergyFloor f;
    f.feedOsmoticPressureBar = barOf(osmoticPsi);
    f.minimumKwhM3 = f.feedOsmoticPressureBar * std::log(1 / (1 - r)) / r * kKwhPerM3Bar;
    f.singleStageBoundKwhM3 = f.feedOsmoticPressureBar / (1 - r) * kKwhPerM3Bar;
    return f;
}

CostResult computeCosts(const PlantFigures &plant, const CostInputs &in) {
    CostResult c;
    c.recovery = in.recovery;
    c.energy = pass1Energy(plant, in, in.recovery);
    const EnergyFigures &e = c.energy;
    const PassFigures &p1 = plant.passes.front();
    const PassFigures &last = plant.passes.back();

    // Capital: every item at its price, times the installation factor.
    double membraneArea = 0;
    int vessels = 0;
    for (const PassFigures &p : plant.passes) {
        membraneArea += p.membraneAreaM2;
        vessels += p.vessels;
    }
    const double bareMembranes = membraneArea * in[K::MembranePricePerM2];
    const double perWatt = in[K::PumpPricePerW] * 1000; // $ per hydraulic kW
    const double qcM3h = cubicMetresPerHour(p1.concentrateFlowGpm());
    double recoveryDevice = 0;
    if (in.recovery == EnergyRecovery::PressureExchanger)
        recoveryDevice = in[K::PressureExchangerPrice] * qcM3h;
    else if (in.recovery == EnergyRecovery::Turbine)
        recoveryDevice = in[K::TurbinePriceFactor] *
                         std::pow(qcM3h * kKgPerM3OfWater, in[K::TurbinePriceExponent]);
    const double hpPump = hydraulicKw(e.highPressurePumpFlowGpm, p1.feedPressurePsi) * perWatt;
    const double boosters =
        (p1.boosterHydraulicKw + e.exchangerBoosterKw * plant.pumpEfficiency) * perWatt;
    const double pass2Pump = e.pass2PumpKw * plant.pumpEfficiency * perWatt;
    const double installed = in[K::InstallationFactor];
    c.capital = {
        {"membranes", "Membranes", bareMembranes * installed},
        {"pressureVessels", "Pressure vessels", vessels * in[K::VesselPrice] * installed},
        {"highPressurePump", "High-pressure pump", hpPump * installed},
        {"boosterPumps", "Booster pumps", boosters * installed},
        {"pass2Pump", "Pass 2 pump", pass2Pump * installed},
        {"energyRecoveryDevice", "Energy recovery device", recoveryDevice * installed},
    };
    for (const CostItem &i : c.capital)
        c.capitalTotal += i.value;

    // Operating: a year of 8760 h at the utilisation.
    c.operatingHoursPerYear = kHoursPerYear * in[K::Utilisation];
    const double hours = c.operatingHoursPerYear;
    const double rawFeedM3 = cubicMetresPerHour(p1.rawFeedFlowGpm) * hours;
    const auto kgOfDose = [&](double mgPerL) { return mgPerL * rawFeedM3 / kGramsPerKilogram; };
    const double chemicals =
        plant.chemicalPrice ? kgOfDose(plant.chemicalDoseMgL) * in[*plant.chemicalPrice] : 0;
    const double antiscalant =
        plant.antiscalant ? kgOfDose(in[K::AntiscalantDose]) * in[K::AntiscalantPrice] : 0;
    const double salt =
        plant.softening ? in[K::SoftenerSaltDose] * rawFeedM3 * in[K::SoftenerSaltPrice] : 0;
    c.operating = {
        {"electricity", "Electricity", in[K::ElectricityPrice] * e.totalPowerKw * hours},
        {"membraneReplacement", "Membrane replacement",
         in[K::MembraneReplacementRate] * bareMembranes},
        {"maintenanceAndLabour", "Maintenance and labour", in[K::MaintenanceRate] * c.capitalTotal},
        {"pHAdjustmentChemical", "pH adjustment chemical", chemicals},
        {"antiscalant", "Antiscalant", antiscalant},
        {"softenerSalt", "Softener salt", salt},
    };
    for (const CostItem &i : c.operating)
        c.operatingTotalPerYear += i.value;

    // The water: the final permeate over the operating hours.
    const double productM3h = cubicMetresPerHour(last.permeateFlowGpm);
    c.productM3PerYear = productM3h * hours;
    c.capitalRecoveryFactor = capitalRecoveryFactor(in[K::InterestRate], in[K::PlantLifeYears]);
    c.lcowPerM3 =
        (c.capitalRecoveryFactor * c.capitalTotal + c.operatingTotalPerYear) / c.productM3PerYear;
    const double pass1M3h = cubicMetresPerHour(p1.permeateFlowGpm);
    c.specificEnergyKwhM3 = e.pass1PowerKw / pass1M3h;
    c.specificEnergyWithoutRecoveryKwhM3 = plant.pass1PowerKw / pass1M3h;
    c.plantSpecificEnergyKwhM3 = e.totalPowerKw / productM3h;
    c.floor = energyFloor(plant.feedOsmoticPressurePsi, plant.pass1Recovery);
    c.energyOverMinimum = c.specificEnergyKwhM3 / c.floor.minimumKwhM3;
    c.co2KgPerM3 = in[K::Co2PerKwh] * c.plantSpecificEnergyKwhM3;
    return c;
}

TextTable costTable(const CostResult &c) {
    TextTable t;
    t.title = "Costs and Energy";
    t.columns = 3;
    t.rows.push_back({"Figure", "Value", "Unit"});
    const auto row = [&t](std::string_view name, const std::string &value, std::string_view unit) {
        t.rows.push_back({std::string(name), value, std::string(unit)});
    };
    const auto money = [](double v) { return fmt::computed(v, 0); };
    row("Energy recovery", std::string(kEnergyRecoveryNames[static_cast<std::size_t>(c.recovery)]),
        "");
    for (const CostItem &i : c.capital)
        row("Capital: " + std::string(i.name), money(i.value), "$");
    row("Capital: total", money(c.capitalTotal), "$");
    for (const CostItem &i : c.operating)
        row("Operating: " + std::string(i.name), money(i.value), "$/year");
    row("Operating: total", money(c.operatingTotalPerYear), "$/year");
    row("Capital recovery factor", fmt::computed(c.capitalRecoveryFactor, 4), "1/year");
    row("Product water", money(c.productM3PerYear), "m3/year");
    row("Levelised cost of water", fmt::computed(c.lcowPerM3, 3), "$/m3");
    row("Pass 1 power with energy recovery", fmt::computed(c.energy.pass1PowerKw, 2), "kW");
    if (c.energy.pass2PumpKw > 0)
        row("Pass 2 pump power", fmt::computed(c.energy.pass2PumpKw, 2), "kW");
    row("Specific energy with energy recovery", fmt::computed(c.specificEnergyKwhM3, 3), "kWh/m3");
    row("Specific energy without energy recovery",
        fmt::computed(c.specificEnergyWithoutRecoveryKwhM3, 3), "kWh/m3");
    row("Specific energy of the plant", fmt::computed(c.plantSpecificEnergyKwhM3, 3), "kWh/m3");
    if (c.recovery == EnergyRecovery::PressureExchanger)
        row("Membrane feed TDS rise by the exchanger's mixing",
            fmt::computed(c.energy.mixingRiseMgL, 1), "mg/L");
    row("Feed osmotic pressure", fmt::computed(c.floor.feedOsmoticPressureBar, 2), "bar");
    row("Minimum energy (reversible)", fmt::computed(c.floor.minimumKwhM3, 3), "kWh/m3");
    row("Single-stage bound", fmt::computed(c.floor.singleStageBoundKwhM3, 3), "kWh/m3");
    row("Specific energy over the minimum", fmt::computed(c.energyOverMinimum, 2), "x");
    row("CO2", fmt::computed(c.co2KgPerM3, 3), "kg/m3");
    return t;
}

TextTable costInputTable(const CostInputs &inputs) {
    TextTable t;
    t.title = "Cost Inputs";
    t.columns = 5;
    t.rows.push_back({"Key", "Input", "Value", "Unit", "Source"});
    t.rows.push_back({std::string(kEnergyRecoveryKey), "Energy recovery",
                      costInputText(inputs, kEnergyRecoveryKey), "", "program default: none"});
    for (const CostInputInfo &i : costInputInfos())
        t.rows.push_back({std::string(i.key), std::string(i.label), costInputText(inputs, i.key),
                          std::string(i.unit), std::string(i.source)});
    return t;
}

} // namespace haldren
