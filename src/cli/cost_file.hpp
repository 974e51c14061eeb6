#pragma once

#include "common/result.hpp"
#include "costs/cost_inputs.hpp"

#include <filesystem>

namespace haldren {

/// Reads a cost file, a JSON object of input keys and their values (numbers, and the text of
/// `energyRecovery`) as the window saves it, into `inputs`. A file that cannot be read, is not
/// one JSON object, is larger than `kMaxCostFileBytes`, or names an unknown key or a value its
/// input refuses changes nothing and is an error naming what is wrong.
Result<void> readCostFile(const std::filesystem::path &file, CostInputs &inputs);

} // namespace haldren
