// What one array's estimate tells of the arrays it dominates: the least ranking key at a feed
// pressure, against the figures of a calculation.
#include "../support/examples.hpp"
#include "optimise/dominance.hpp"
#include "project/project_costs.hpp"
#include "results/result_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace haldren;
using namespace haldren::optimiser;

// At a design's own feed pressure, the least cost of water is the design's (less, with energy
// recovery, which the least cost credits with the whole feed pressure); below it, less.
TEST(Dominance, TheLeastKeyAtAFeedPressureIsTheCalculationsKeyAtItsOwnPressure) {
    for (const char *example : {"brackish-2to1.hdp", "seawater-tds-only.hdp"}) {
        SCOPED_TRACE(example);
        const auto opened = haldren::testing::openedExample(example);
        const Calculation &c = opened.calculation;
        const PlantFigures plant = plantFigures(opened.project, c);
        const PassInputs &in = c.inputs.passes[0];
        const PassResult &pass = c.result.passes[0];
        int elements = 0;
        for (int s = 0; s < in.stageCount; ++s)
            elements += in.stages[s].vessels * in.stages[s].elementsPerVessel;
        const int vessels = plant.passes.front().vessels;
        const double area = in.stages[0].catalogue.area;
        const double pressure = pass.feedPressure;
        for (const EnergyRecovery recovery :
             {EnergyRecovery::None, EnergyRecovery::PressureExchanger, EnergyRecovery::Turbine}) {
            CostInputs costs;
            costs.recovery = recovery;
            const double own = computeCosts(plant, costs).lcowPerM3;
            const double least =
                leastKeyAt(RankKey::Cost, plant, elements, vessels, area, pressure, costs);
            if (recovery == EnergyRecovery::None)
                EXPECT_NEAR(least, own, 1e-6 * own);
            else
                EXPECT_LE(least, own);
            EXPECT_LT(
                leastKeyAt(RankKey::Cost, plant, elements, vessels, area, pressure - 10, costs),
                least);
        }
        EXPECT_NEAR(leastKeyAt(RankKey::Energy, plant, elements, vessels, area, pressure, {}),
                    specificEnergyKwhM3(pass), 1e-5 * specificEnergyKwhM3(pass));
        EXPECT_EQ(leastKeyAt(RankKey::Elements, plant, elements, vessels, area, pressure, {}),
                  elements);
        EXPECT_EQ(leastKeyAt(RankKey::Tds, plant, elements, vessels, area, pressure, {}),
                  -std::numeric_limits<double>::infinity());
    }
}
