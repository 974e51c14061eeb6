#pragma once

#include "costs/cost_inputs.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace haldren {

// The plant beyond the membranes: intake and pre-treatment, cartridge filters, cleaning,
// post-treatment, brine disposal, the low-pressure feed pump and the indirect capital, each a
// published figure with its source and the year of its dollars, so every item recomputes from
// the figures printed beside it.

/// One priced unit: capital = factor x A x (S / reference)^exponent in `basisYear` dollars, S
/// its flow, and the electricity it draws per m3 of that flow.
struct PlantUnit {
    std::string_view key;
    std::string_view name;
    double a;              ///< [$ of basisYear]
    double reference;      ///< of S, in `flowUnit`
    double exponent;       ///< [-]
    double factor;         ///< installation or purchased-equipment factor of its source
    int basisYear;         ///< the year of A's dollars
    double kwhPerM3;       ///< [kWh per m3 of its flow]
    std::string_view flow; ///< which flow S is: raw feed, product or concentrate
    std::string_view flowUnit;
    std::string_view source;
};

/// The units priced, with their sources.
const std::vector<PlantUnit> &plantUnits();

/// The flows and conditions the plant's items are sized on.
struct PlantFlows {
    double rawFeedM3h = 0;     ///< into pass 1
    double productM3h = 0;     ///< the final permeate
    double concentrateM3h = 0; ///< leaving the plant: the raw feed less the product
    double temperatureC = 25;  ///< of the feed, for the evaporation of a pond
    int waterType = 0;         ///< index of the water-type list
};

/// One item of the whole plant beyond the RO island.
struct PlantItem {
    std::string_view key;        ///< `wholePlant.items` key
    std::string_view name;       ///< as the table and chart name it
    double capital = 0;          ///< [$ of the cost year], installed
    double operatingPerYear = 0; ///< [$ a year]: its electricity, upkeep and chemicals
    double powerKw = 0;          ///< [kW] of electricity
    std::string basis;           ///< what it was sized on, in words
};

/// The pre-treatment `inputs` choose for `waterType`: 0 none, 1 conventional, 2 membrane
/// filtration.
int pretreatmentKind(const CostInputs &inputs, int waterType);

/// The items of the plant beyond the RO island with `inputs`, each left out when its input
/// says so: intake and pre-treatment, cartridge filters, cleaning, post-treatment, brine
/// disposal, the feed pump. The indirect capital is the caller's, on the whole direct capital.
/// `hours` are the operating hours a year.
std::vector<PlantItem> plantItems(const PlantFlows &flows, const CostInputs &inputs, double hours);

/// The capital of `unit` at flow `s` (in its flow unit), in `costYear` dollars.
double unitCapital(const PlantUnit &unit, double s, int costYear);

} // namespace haldren
