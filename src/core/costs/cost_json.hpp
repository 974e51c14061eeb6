#pragma once

#include "costs/cost_model.hpp"

#include "common/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// The JSON "costs" member: {"inputs": {KEY: {"value", "unit", "source"}}, "outputs": {...}},
/// the outputs plain numbers (the unit in the key's name) with "capital" and "operating" as
/// objects of item to number.
std::string costsJson(const CostResult &costs, const CostInputs &inputs);

/// One input as a cost file or the command line gives it: its key and its value as typed.
struct CostSetting {
    std::string key;
    std::string text;
};

/// The settings of a JSON object of KEY: value (a number, or a text as a cost file holds it), in
/// the order written. A text that is no JSON object, a value of another type or one
/// `setCostInput` refuses is an error naming the key.
Result<std::vector<CostSetting>> costSettingsOfJson(std::string_view text);

/// Sets the inputs of such an object over `inputs`, each noted as set by `setBy`, all or none:
/// on an error `inputs` stay as they were.
Result<void> readCostInputsJson(std::string_view text, CostInputs &inputs, std::string_view setBy);

} // namespace haldren
