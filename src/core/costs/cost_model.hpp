#pragma once

#include "costs/cost_inputs.hpp"
#include "costs/whole_plant.hpp"
#include "results/result_tables.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// What a plant costs and what its energy is against the thermodynamic floor, from the figures of
// one calculation and the cost inputs. Flows are in gpm and pressures in psi as the engine holds
// them, so a plant without energy recovery uses exactly the power the result tables print.

/// One pass as the cost model sees it.
struct PassFigures {
    double feedFlowGpm = 0;            ///< into stage 1, a recycle included
    double rawFeedFlowGpm = 0;         ///< the pass's own feed
    double permeateFlowGpm = 0;        ///< the pass's permeate
    double feedPressurePsi = 0;        ///< stage 1's feed pressure, as the pump power takes it
    double concentratePressurePsi = 0; ///< leaving the last element
    double feedTdsMgL = 0;             ///< into stage 1
    double concentrateTdsMgL = 0;      ///< leaving the last element
    double boosterHydraulicKw = 0;     ///< the inter-stage boosters, hydraulic
    double membraneAreaM2 = 0;         ///< every element of the pass
    double highPressureAreaM2 = 0;     ///< of it, the high-pressure (seawater) elements'
    int vessels = 0;                   ///< every vessel of the pass
    /// The concentrate leaving the last elements [gpm]: stage 1's feed less the permeate.
    double concentrateFlowGpm() const { return feedFlowGpm - permeateFlowGpm; }
};

/// A calculated plant.
struct PlantFigures {
    std::vector<PassFigures> passes;   ///< pass 1, and pass 2 with two passes
    double pumpEfficiency = 0;         ///< [fraction]
    double pass1PowerKw = 0;           ///< the printed pump power of pass 1, without recovery
    double pass1Recovery = 0;          ///< [fraction] the pass's recovery target
    double feedOsmoticPressurePsi = 0; ///< of the pass-1 feed at its temperature
    /// The acid or caustic of the scaling page and its dose [mg/L of 100 % chemical].
    std::optional<CostKey> chemicalPrice;
    double chemicalDoseMgL = 0;
    bool antiscalant = false; ///< "Dosing Antiscalants" chosen
    bool softening = false;   ///< "Ion exchange softening" chosen
    int waterType = 0;        ///< index of the water-type list
    double temperatureC = 25; ///< of pass 1's feed
};

/// The pumps of pass 1 with the chosen energy recovery, and what the recovery device handles.
struct EnergyFigures {
    double highPressurePumpKw = 0;      ///< shaft power; with a turbine, less what it returns
    double exchangerBoosterKw = 0;      ///< the pressure exchanger's booster pump, shaft power
    double interstageBoosterKw = 0;     ///< shaft power
    double pass1PowerKw = 0;            ///< the three together
    double pass2PumpKw = 0;             ///< shaft power at pass 2's feed pressure; 0 with one pass
    double totalPowerKw = 0;            ///< pass 1 and pass 2
    double highPressurePumpFlowGpm = 0; ///< the flow the high-pressure pump carries
    double exchangerBoosterFlowGpm = 0; ///< the flow the exchanger returns to the feed
    double recoveredHydraulicKw = 0; ///< handed back to the feed (exchanger) or the shaft (turbine)
    double concentrateHydraulicKw = 0; ///< the concentrate's own, at its pressure
    double recoveryLossKw = 0;         ///< what the device loses of it
    double mixingRiseMgL = 0;          ///< the exchanger's rise of the membrane feed TDS
};

/// The thermodynamic floor of a separation and a design's distance from it.
struct EnergyFloor {
    double feedOsmoticPressureBar = 0;
    double minimumKwhM3 = 0;          ///< reversible: pi ln(1/(1-r)) / r
    double singleStageBoundKwhM3 = 0; ///< one ideal stage: pi / (1-r)
};
/// The floor for a feed of osmotic pressure `osmoticPsi` at recovery `recovery` (0..1).
EnergyFloor energyFloor(double osmoticPsi, double recovery);

/// A capital or operating item: its key (JSON, CSV), its name (dialog, report) and its value.
struct CostItem {
    std::string_view key;
    std::string_view name;
    double value = 0;
};

/// One line of the cost of water item by item.
struct CostShare {
    std::string_view key;
    std::string_view name;
    double perM3 = 0; ///< [$/m3]: its capital annualised, or its operating cost, over the product
};

/// The RO island and the plant beyond it.
struct WholePlantCosts {
    std::vector<PlantItem> items; ///< beyond the RO island, each one chosen
    double indirectCapital = 0;   ///< [$] on the direct capital of both
    double capital = 0;           ///< [$] the RO island's, the items' and the indirect
    double operatingTotalPerYear = 0;
    double lcowPerM3 = 0;
    double specificEnergyKwhM3 = 0; ///< every pump of both on the final permeate
    /// The cost of water item by item: the RO island's capital items and operating items, then
    /// the items beyond it and the indirect capital; they add up to `lcowPerM3`.
    std::vector<CostShare> shares;
};

/// A pressure-exchanger design computed again on the feed the exchanger delivers.
struct ExchangerMixing {
    double blendedFeedTdsMgL = 0;         ///< into stage 1, the mixing's rise included
    double feedPressureRisePsi = 0;       ///< over the design's own calculation
    double specificEnergyKwhM3 = 0;       ///< pass 1 with the exchanger, on the blended feed
    double specificEnergyRisePercent = 0; ///< over the design's own calculation's
    int calculations = 0;                 ///< how often the design was computed again
};

struct CostResult {
    EnergyRecovery recovery = EnergyRecovery::None;
    int costYear = 0;          ///< the year of every $ figure
    double pumpEfficiency = 0; ///< [fraction] the design's, as the pumps draw with it
    EnergyFigures energy;
    std::vector<CostItem> capital; ///< [$], each with its installation
    double capitalTotal = 0;
    std::vector<CostItem> operating; ///< [$ a year]
    double operatingTotalPerYear = 0;
    double capitalRecoveryFactor = 0;
    double operatingHoursPerYear = 0;
    double productM3PerYear = 0;                   ///< the final permeate
    double lcowPerM3 = 0;                          ///< levelised cost of water [$/m3]
    double specificEnergyKwhM3 = 0;                ///< pass 1 with the recovery, on its permeate
    double specificEnergyWithoutRecoveryKwhM3 = 0; ///< the printed figure
    double plantSpecificEnergyKwhM3 = 0;           ///< both passes on the final permeate
    EnergyFloor floor;
    double energyOverMinimum = 0; ///< specificEnergyKwhM3 / floor.minimumKwhM3
    double co2KgPerM3 = 0;
    /// With a pressure exchanger: the design computed on the feed its mixing delivers, which
    /// every cost and energy figure above then comes from (the floor stays the raw feed's).
    std::optional<ExchangerMixing> withMixing;
    /// Why the mixing could not be counted, when it could not; the figures are the design's own.
    std::string mixingNote;
    WholePlantCosts wholePlant;
};

/// The capital recovery factor i(1+i)^L / ((1+i)^L - 1); 1/L without interest.
double capitalRecoveryFactor(double interestRate, double lifeYears);

/// m3/h of a flow in gpm, as the specific energy takes it.
double cubicMetresPerHour(double gpm);
/// kW of hydraulic power of `gpm` at `psi`, as the pump power takes it.
double hydraulicKw(double gpm, double psi);

CostResult computeCosts(const PlantFigures &plant, const CostInputs &inputs);

/// The RO island's levelised cost of water of `computeCosts`, to the last bit, without the plant
/// beyond it, whose items are described in words: what ranking many arrays by cost needs.
double roIslandLcowPerM3(const PlantFigures &plant, const CostInputs &inputs);

/// The "Costs and Energy" table as the report, the text output and costs.csv show it: a heading
/// row, then a row
/// per figure (item, value, unit), the energy recovery first, then capital by item, operating
/// cost by item, the cost of water, the energy figures and the floor.
TextTable costTable(const CostResult &costs);

/// "Cost of Water by Item": each share of the whole plant's cost of water with a value, in
/// $/m3 and as a share of the whole, then the RO island and the whole plant.
TextTable costShareTable(const CostResult &costs);

/// "Plant Beyond the RO Island": each item chosen with its capital, operating cost a year,
/// power and what it was sized on.
TextTable plantItemTable(const CostResult &costs);

/// "Whole-Plant Unit Figures": every unit an item may price, with A, its reference flow, the
/// exponent, the factor, the year of its dollars, its electricity and its source; with the
/// flows of `plantItemTable` every item recomputes from them.
TextTable plantUnitTable();

/// costs.csv: every input (key, value, unit, source, basis year) and the pump efficiency, every
/// figure of `costTable`, then the cost of water item by item with its share; columns Section,
/// Item, Value, Unit, Source, Basis year, Share (%).
TextTable costCsvTable(const CostResult &costs, const CostInputs &inputs);

/// The notes that apply to `costs`: the exchanger's mixing, and that the energy with recovery
/// is the cost model's.
std::vector<std::string> costNotes(const CostResult &costs);

/// "With the exchanger's mixing (membrane feed 35601 mg/L): feed pressure +15.8 psi, specific
/// energy +1.7 %".
std::string mixingText(const ExchangerMixing &mixing);

/// The inputs as a table: key, label, value, unit, where the value comes from and the year of
/// its dollars, then the design's pump efficiency (`pumpEfficiency`, a fraction), which the
/// power and the pump prices take.
TextTable costInputTable(const CostInputs &inputs, double pumpEfficiency);

} // namespace haldren
