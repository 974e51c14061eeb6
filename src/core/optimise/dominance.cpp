#include "optimise/dominance.hpp"

#include "common/units.hpp"

namespace haldren::optimiser {

bool dominates(const PackedArray &x, const PackedArray &y) {
    if (x.stages != y.stages || x.elementsPerVessel != y.elementsPerVessel || x.model != y.model)
        return false;
    for (int s = 0; s < x.stages; ++s)
        if (x.vessels[s] < y.vessels[s])
            return false;
    return true;
}

bool floorsMeasured(const PackedArray &a) {
    return a.elementsPerVessel >= 4 && a.elementsPerVessel <= 8 && a.stages <= 3;
}

double leastKeyAt(RankKey key, const PlantFigures &plant, int elements, int vessels, double areaFt2,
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
        p.membraneAreaM2 = elements * areaFt2 * units::kSquareMetresPerSquareFoot;
        p.vessels = vessels;
        least.pass1PowerKw = powerKw;
        return computeCosts(least, costs).lcowPerM3;
    }
    case RankKey::Energy:
        return powerKw / cubicMetresPerHour(pass.permeateFlowGpm);
    case RankKey::Elements:
        return elements;
    case RankKey::Tds:
        break;
    }
    return -std::numeric_limits<double>::infinity();
}

} // namespace haldren::optimiser
