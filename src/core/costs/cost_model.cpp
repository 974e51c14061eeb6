#include "costs/cost_model.hpp"

#include "common/number_text.hpp"
#include "common/units.hpp"

#include <algorithm>
#include <cmath>

namespace haldren {
namespace {

using K = CostKey;

/// kWh of 1 m3 raised by 1 bar (1e5 J / 3.6e6 J).
constexpr double kKwhPerM3Bar = 1.0 / 36;
constexpr double kHoursPerYear = 8760;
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

// The RO island's figures with the items beyond it.
WholePlantCosts wholePlantCosts(const PlantFigures &plant, const CostInputs &in,
                                const CostResult &ro) {
    WholePlantCosts w;
    const PassFigures &p1 = plant.passes.front();
    PlantFlows flows;
    flows.rawFeedM3h = cubicMetresPerHour(p1.rawFeedFlowGpm);
    flows.productM3h = cubicMetresPerHour(plant.passes.back().permeateFlowGpm);
    flows.concentrateM3h = std::max(0.0, flows.rawFeedM3h - flows.productM3h);
    flows.temperatureC = plant.temperatureC;
    flows.waterType = plant.waterType;
    w.items = plantItems(flows, in, ro.operatingHoursPerYear);
    double direct = ro.capitalTotal, operating = ro.operatingTotalPerYear,
           kw = ro.energy.totalPowerKw;
    for (const PlantItem &i : w.items) {
        direct += i.capital;
        operating += i.operatingPerYear;
        kw += i.powerKw;
    }
    w.indirectCapital = in[K::IndirectCapitalFraction] * direct;
    w.capital = direct + w.indirectCapital;
    w.operatingTotalPerYear = operating;
    const double product = ro.productM3PerYear;
    const double crf = ro.capitalRecoveryFactor;
    w.lcowPerM3 = (crf * w.capital + operating) / product;
    w.specificEnergyKwhM3 = kw / flows.productM3h;
    for (const CostItem &i : ro.capital)
        w.shares.push_back({i.key, i.name, crf * i.value / product});
    for (const CostItem &i : ro.operating)
        w.shares.push_back({i.key, i.name, i.value / product});
    for (const PlantItem &i : w.items)
        w.shares.push_back({i.key, i.name, (crf * i.capital + i.operatingPerYear) / product});
    w.shares.push_back({"indirect", "Indirect capital", crf * w.indirectCapital / product});
    return w;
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

namespace {

// The RO island's figures: every figure of `computeCosts` but the plant beyond the island.
CostResult roIslandCosts(const PlantFigures &plant, const CostInputs &in) {
    CostResult c;
    c.recovery = in.recovery;
    c.costYear = in.costYear();
    c.pumpEfficiency = plant.pumpEfficiency;
    const auto price = [&in](CostKey key) { return in.inCostYear(key); };
    c.energy = pass1Energy(plant, in, in.recovery);
    const EnergyFigures &e = c.energy;
    const PassFigures &p1 = plant.passes.front();
    const PassFigures &last = plant.passes.back();

    // Capital: every item at its price, times the installation factor.
    // High-pressure (seawater) elements at their own price.
    double bareMembranes = 0;
    int vessels = 0;
    for (const PassFigures &p : plant.passes) {
        bareMembranes += (p.membraneAreaM2 - p.highPressureAreaM2) * price(K::MembranePricePerM2) +
                         p.highPressureAreaM2 * price(K::HighPressureMembranePricePerM2);
        vessels += p.vessels;
    }
    const double perWatt = price(K::PumpPricePerW) * 1000; // $ per hydraulic kW
    const double qcM3h = cubicMetresPerHour(p1.concentrateFlowGpm());
    double recoveryDevice = 0;
    if (in.recovery == EnergyRecovery::PressureExchanger)
        recoveryDevice = price(K::PressureExchangerPrice) * qcM3h;
    else if (in.recovery == EnergyRecovery::Turbine)
        recoveryDevice =
            price(K::TurbinePriceFactor) * std::pow(qcM3h, in[K::TurbinePriceExponent]);
    const double hpPump = hydraulicKw(e.highPressurePumpFlowGpm, p1.feedPressurePsi) * perWatt;
    const double boosters =
        (p1.boosterHydraulicKw + e.exchangerBoosterKw * plant.pumpEfficiency) * perWatt;
    const double pass2Pump = e.pass2PumpKw * plant.pumpEfficiency * perWatt;
    const double installed = in[K::InstallationFactor];
    c.capital = {
        {"membranes", "Membranes", bareMembranes * installed},
        {"pressureVessels", "Pressure vessels", vessels * price(K::VesselPrice) * installed},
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
        plant.chemicalPrice ? kgOfDose(plant.chemicalDoseMgL) * price(*plant.chemicalPrice) : 0;
    const double antiscalant =
        plant.antiscalant ? kgOfDose(in[K::AntiscalantDose]) * price(K::AntiscalantPrice) : 0;
    const double salt =
        plant.softening ? in[K::SoftenerSaltDose] * rawFeedM3 * price(K::SoftenerSaltPrice) : 0;
    c.operating = {
        {"electricity", "Electricity", price(K::ElectricityPrice) * e.totalPowerKw * hours},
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

} // namespace

CostResult computeCosts(const PlantFigures &plant, const CostInputs &in) {
    CostResult c = roIslandCosts(plant, in);
    c.wholePlant = wholePlantCosts(plant, in, c);
    return c;
}

double roIslandLcowPerM3(const PlantFigures &plant, const CostInputs &in) {
    return roIslandCosts(plant, in).lcowPerM3;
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
    row("Cost year", std::to_string(c.costYear), "");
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
    if (const auto &m = c.withMixing) {
        row("Membrane feed TDS with the exchanger's mixing", fmt::computed(m->blendedFeedTdsMgL, 1),
            "mg/L");
        row("Feed pressure rise by the exchanger's mixing",
            fmt::computed(m->feedPressureRisePsi, 1), "psi");
        row("Specific energy rise by the exchanger's mixing",
            fmt::computed(m->specificEnergyRisePercent, 1), "%");
    }
    row("Feed osmotic pressure", fmt::computed(c.floor.feedOsmoticPressureBar, 2), "bar");
    row("Minimum energy (reversible)", fmt::computed(c.floor.minimumKwhM3, 3), "kWh/m3");
    row("Single-stage bound", fmt::computed(c.floor.singleStageBoundKwhM3, 3), "kWh/m3");
    row("Specific energy over the minimum", fmt::computed(c.energyOverMinimum, 2), "x");
    row("CO2", fmt::computed(c.co2KgPerM3, 3), "kg/m3");
    const WholePlantCosts &w = c.wholePlant;
    row("Whole plant: capital", money(w.capital), "$");
    row("Whole plant: indirect capital", money(w.indirectCapital), "$");
    row("Whole plant: operating", money(w.operatingTotalPerYear), "$/year");
    row("Whole plant: levelised cost of water", fmt::computed(w.lcowPerM3, 3), "$/m3");
    row("Whole plant: specific energy", fmt::computed(w.specificEnergyKwhM3, 3), "kWh/m3");
    return t;
}

TextTable costShareTable(const CostResult &c) {
    TextTable t;
    t.title = "Cost of Water by Item";
    t.columns = 3;
    t.rows.push_back({"Item", "$/m3", "Share (%)"});
    const double whole = c.wholePlant.lcowPerM3;
    for (const CostShare &s : c.wholePlant.shares)
        if (s.perM3 != 0)
            t.rows.push_back({std::string(s.name), fmt::computed(s.perM3, 4),
                              fmt::computed(whole > 0 ? s.perM3 / whole * 100 : 0, 1)});
    t.rows.push_back({"RO island", fmt::computed(c.lcowPerM3, 4),
                      fmt::computed(whole > 0 ? c.lcowPerM3 / whole * 100 : 0, 1)});
    t.rows.push_back({"Whole plant", fmt::computed(whole, 4), "100.0"});
    return t;
}

TextTable plantItemTable(const CostResult &c) {
    TextTable t;
    t.title = "Plant Beyond the RO Island";
    t.columns = 5;
    t.rows.push_back({"Item", "Capital ($)", "Operating ($/year)", "Power (kW)", "Sized on"});
    for (const PlantItem &i : c.wholePlant.items)
        t.rows.push_back({std::string(i.name), fmt::computed(i.capital, 0),
                          fmt::computed(i.operatingPerYear, 0), fmt::computed(i.powerKw, 2),
                          i.basis});
    return t;
}

TextTable costCsvTable(const CostResult &c, const CostInputs &inputs) {
    TextTable t;
    t.title = "Costs";
    t.columns = 7;
    t.rows.push_back({"Section", "Item", "Value", "Unit", "Source", "Basis year", "Share (%)"});
    const TextTable in = costInputTable(inputs, c.pumpEfficiency);
    for (std::size_t r = 1; r < in.rows.size(); ++r)
        t.rows.push_back({"Input", in.rows[r][0], in.rows[r][2], in.rows[r][3], in.rows[r][4],
                          in.rows[r][5], ""});
    const TextTable figures = costTable(c);
    for (std::size_t r = 1; r < figures.rows.size(); ++r)
        t.rows.push_back(
            {"Figure", figures.rows[r][0], figures.rows[r][1], figures.rows[r][2], "", "", ""});
    const TextTable shares = costShareTable(c);
    for (std::size_t r = 1; r < shares.rows.size(); ++r)
        t.rows.push_back({"Cost of water", shares.rows[r][0], shares.rows[r][1], "$/m3", "", "",
                          shares.rows[r][2]});
    return t;
}

TextTable plantUnitTable() {
    TextTable t;
    t.title = "Whole-Plant Unit Figures";
    t.columns = 9;
    t.rows.push_back({"Unit", "A ($)", "Reference", "Exponent", "Factor", "Basis year", "kWh/m3",
                      "Flow", "Source"});
    for (const PlantUnit &u : plantUnits())
        t.rows.push_back({std::string(u.name), fmt::general(u.a),
                          fmt::general(u.reference) + " " + std::string(u.flowUnit),
                          fmt::general(u.exponent), fmt::general(u.factor),
                          std::to_string(u.basisYear), fmt::computed(u.kwhPerM3, 5),
                          std::string(u.flow), std::string(u.source)});
    return t;
}

std::vector<std::string> costNotes(const CostResult &c) {
    std::vector<std::string> notes;
    if (c.withMixing)
        notes.push_back(mixingText(*c.withMixing) +
                        "; the costs and energy come from the design computed on that feed, the "
                        "result tables from the design's own calculation.");
    if (!c.mixingNote.empty())
        notes.push_back(c.mixingNote);
    if (c.recovery != EnergyRecovery::None)
        notes.push_back("Pass 1's energy with energy recovery is the cost model's; the result "
                        "tables give the pump power without it.");
    return notes;
}

std::string mixingText(const ExchangerMixing &m) {
    const auto signed1 = [](double v) { return (v >= 0 ? "+" : "") + fmt::computed(v, 1); };
    return "With the exchanger's mixing (membrane feed " + fmt::computed(m.blendedFeedTdsMgL, 0) +
           " mg/L): feed pressure " + signed1(m.feedPressureRisePsi) + " psi, specific energy " +
           signed1(m.specificEnergyRisePercent) + " %";
}

TextTable costInputTable(const CostInputs &inputs, double pumpEfficiency) {
    TextTable t;
    t.title = "Cost Inputs";
    t.columns = 6;
    t.rows.push_back({"Key", "Input", "Value", "Unit", "Source", "Basis year"});
    t.rows.push_back({std::string(kEnergyRecoveryKey), "Energy recovery",
                      costInputText(inputs, kEnergyRecoveryKey), "", energyRecoverySource(inputs),
                      ""});
    for (const CostInputInfo &i : costInputInfos()) {
        const int year = inputs.basisYear(i.id);
        t.rows.push_back({std::string(i.key), std::string(i.label), costInputText(inputs, i.key),
                          std::string(i.unit), inputs.source(i.id),
                          year == 0 ? std::string() : std::to_string(year)});
    }
    t.rows.push_back({"pumpEfficiency", "Pump efficiency", fmt::computed(pumpEfficiency * 100, 1),
                      "%", "the design's", ""});
    return t;
}

} // namespace haldren
