#pragma once

#include "costs/cost_inputs.hpp"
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

struct CostResult {
    EnergyRecovery recovery = EnergyRecovery::None;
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
};

/// The capital recovery factor i(1+i)^L / ((1+i)^L - 1); 1/L without interest.
double capitalRecoveryFactor(double interestRate, double lifeYears);

/// m3/h of a flow in gpm, as the specific energy takes it.
double cubicMetresPerHour(double gpm);
/// kW of hydraulic power of `gpm` at `psi`, as the pump power takes it.
double hydraulicKw(double gpm, double psi);

CostResult computeCosts(const PlantFigures &plant, const CostInputs &inputs);

/// The "Costs and Energy" table as the report, the text output and costs.csv show it: a heading
/// row, then a row
/// per figure (item, value, unit), the energy recovery first, then capital by item, operating
/// cost by item, the cost of water, the energy figures and the floor.
TextTable costTable(const CostResult &costs);

/// The inputs as a table: key, label, value, unit and where the default comes from.
TextTable costInputTable(const CostInputs &inputs);

} // namespace haldren
