#pragma once

#include "common/result.hpp"
#include "costs/cost_json.hpp"

#include <filesystem>

namespace haldren {

/// Reads a cost file, a JSON object of input keys and their values (numbers, and the text of
/// `energyRecovery`) as the window saves it, into the settings it holds. A file that cannot be
/// read, is not one JSON object, is larger than `kMaxCostFileBytes`, or names an unknown key or
/// a value its input refuses is an error naming what is wrong.
Result<std::vector<CostSetting>> readCostFile(const std::filesystem::path &file);

} // namespace haldren
