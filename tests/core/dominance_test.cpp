// What one array's estimate tells of the arrays it dominates: the least ranking key at a feed
// pressure, against the figures of a calculation.
#include "../support/examples.hpp"
#include "optimise/dominance.hpp"
#include "project/project_costs.hpp"
#include "results/result_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace haldren;
using namespace haldren::optimiser;

// At a design's own feed pressure, the least cost of water is the design's (less, with energy
// recovery, which the least cost credits with the whole feed pressure); below it, less. The
// membrane is the array's own: figures taken from an array of seawater elements price an array of
// brackish ones at the brackish price.
TEST(Dominance, TheLeastKeyAtAFeedPressureIsTheCalculationsKeyAtItsOwnPressure) {
    for (const char *example : {"brackish-2to1.hdp", "seawater-tds-only.hdp"}) {
        SCOPED_TRACE(example);
        const auto opened = haldren::testing::openedExample(example);
        const Calculation &c = opened.calculation;
        const PlantFigures plant = plantFigures(opened.project, c);
        const PassInputs &in = c.inputs.passes[0];
        const PassResult &pass = c.result.passes[0];
        ArrayMembrane m;
        for (int s = 0; s < in.stageCount; ++s) {
            m.elements += in.stages[s].vessels * in.stages[s].elementsPerVessel;
            m.areaFt2 += in.stages[s].vessels * in.stages[s].elementsPerVessel *
                         double(in.stages[s].catalogue.area);
        }
        m.vessels = plant.passes.front().vessels;
        const bool seawater = plant.passes.front().highPressureAreaM2 > 0;
        EXPECT_EQ(seawater, std::string(example) == "seawater-tds-only.hdp");
        m.highPressureAreaFt2 = seawater ? m.areaFt2 : 0;
        const double pressure = pass.feedPressure;
        for (const EnergyRecovery recovery :
             {EnergyRecovery::None, EnergyRecovery::PressureExchanger, EnergyRecovery::Turbine}) {
            CostInputs costs;
            costs.recovery = recovery;
            const double own = computeCosts(plant, costs).lcowPerM3;
            const double least = leastKeyAt(RankKey::Cost, plant, m, pressure, costs);
            if (recovery == EnergyRecovery::None)
                EXPECT_NEAR(least, own, 1e-6 * own);
            else
                EXPECT_LE(least, own);
            EXPECT_LT(leastKeyAt(RankKey::Cost, plant, m, pressure - 10, costs), least);
            ArrayMembrane brackish = m;
            brackish.highPressureAreaFt2 = 0;
            if (seawater) {
                EXPECT_LT(leastKeyAt(RankKey::Cost, plant, brackish, pressure, costs), least);
            }
        }
        EXPECT_NEAR(leastKeyAt(RankKey::Energy, plant, m, pressure, {}), specificEnergyKwhM3(pass),
                    1e-5 * specificEnergyKwhM3(pass));
        EXPECT_EQ(leastKeyAt(RankKey::Elements, plant, m, pressure, {}), m.elements);
        EXPECT_EQ(leastKeyAt(RankKey::Tds, plant, m, pressure, {}),
                  -std::numeric_limits<double>::infinity());
    }
}
