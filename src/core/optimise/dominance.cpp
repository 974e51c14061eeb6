#include "optimise/dominance.hpp"

#include "common/units.hpp"

#include <algorithm>
#include <limits>

namespace haldren::optimiser {

bool floorsMeasured(const PackedArray &a) {
    const OptimiseOptions defaults;
    return a.elementsPerVessel >= defaults.elementsPerVessel.low &&
           a.elementsPerVessel <= defaults.elementsPerVessel.high &&
           a.stages <= defaults.stages.high;
}

bool passesToLaterStages(LimitKind kind) {
    return kind == LimitKind::ElementPermeateFlow || kind == LimitKind::ElementRecovery ||
           kind == LimitKind::ConcentrateFlow;
}

double leastKeyAt(RankKey key, const PlantFigures &plant, const ArrayMembrane &m,
                  double pressurePsi, const CostInputs &costs) {
    const double pressure = std::max(0.0, pressurePsi);
    const PassFigures &pass = plant.passes.front();
    // The pump's power at that pressure, as the engine prints it, without boosters: the arrays
    // of a search have none.
    const double powerKw = hydraulicKw(pass.feedFlowGpm, pressure) / plant.pumpEfficiency;
    switch (key) {
    case RankKey::Cost: {
        PlantFigures least = plant;
        PassFigures &p = least.passes.front();
        p.feedPressurePsi = pressure;
        // The concentrate at the feed pressure: the most an energy-recovery device can return,
        // so the least cost.
        p.concentratePressurePsi = pressure;
        p.boosterHydraulicKw = 0;
        // The array's own membrane: the figures are those of another array, whose
        // high-pressure share may differ.
        p.membraneAreaM2 = m.areaFt2 * units::kSquareMetresPerSquareFoot;
        p.highPressureAreaM2 = m.highPressureAreaFt2 * units::kSquareMetresPerSquareFoot;
        p.vessels = m.vessels;
        least.pass1PowerKw = powerKw;
        return roIslandLcowPerM3(least, costs);
    }
    case RankKey::Energy:
        return powerKw / cubicMetresPerHour(pass.permeateFlowGpm);
    case RankKey::Elements:
        return m.elements;
    case RankKey::Tds:
        break;
    }
    return -std::numeric_limits<double>::infinity();
}

} // namespace haldren::optimiser
