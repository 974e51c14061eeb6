#pragma once

#include "engine/calculation.hpp"

#include <string>

namespace haldren {

/// The passes of a run as the JSON "passes" array: for each pass stage 1's feed pressure and the
/// one the page shows (`systemFeedPressurePsi`), permeate and concentrate TDS, the pass-1 power
/// and specific energy, its iterations, and every element in flow order with its stage and
/// position.
std::string passesJson(const RunResult &run);

} // namespace haldren
