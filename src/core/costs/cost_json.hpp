#pragma once

#include "costs/cost_model.hpp"

#include "common/result.hpp"

#include <string>
#include <string_view>

namespace haldren {

/// The JSON "costs" member: {"inputs": {KEY: {"value", "unit", "source"}}, "outputs": {...}},
/// the outputs plain numbers (the unit in the key's name) with "capital" and "operating" as
/// objects of item to number.
std::string costsJson(const CostResult &costs, const CostInputs &inputs);

/// Sets the inputs of a JSON object of KEY: value (a number, or a text as a cost file holds it)
/// over `inputs`, all or none: a text that is no JSON object, a value of another type or one
/// `setCostInput` refuses is an error naming the key, and `inputs` stay as they were.
Result<void> readCostInputsJson(std::string_view text, CostInputs &inputs);

} // namespace haldren
