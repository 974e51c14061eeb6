#pragma once

#include "optimise/optimise.hpp"

#include <cstddef>
#include <string>

namespace haldren {

/// The optimiser's JSON document for the project `file`: {"file", "evaluated", "prefiltered",
/// "passedOver", "seconds", "candidates"}, the candidates the first `shown` of the ranked ones,
/// each with its rank, stages, figures, warnings, the limits it breaks and its corners (null
/// past the checked ranks). `seconds` is how long the search took.
std::string optimiseJson(const std::string &file, const OptimiseResult &result, std::size_t shown,
                         double seconds);

} // namespace haldren
