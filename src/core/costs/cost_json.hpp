#pragma once

#include "costs/cost_model.hpp"

#include <string>

namespace haldren {

/// The JSON "costs" member: {"inputs": {KEY: {"value", "unit", "source"}}, "outputs": {...}},
/// the outputs plain numbers (the unit in the key's name) with "capital" and "operating" as
/// objects of item to number.
std::string costsJson(const CostResult &costs, const CostInputs &inputs);

} // namespace haldren
