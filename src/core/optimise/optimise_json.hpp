#pragma once

#include "optimise/optimise.hpp"

#include <cstddef>
#include <string>

namespace haldren {

/// The search's JSON document: the counts, how it ranked, the shared warnings, notes and why
/// nothing was found, then the first `shown` candidates with their corners and reasons.
std::string optimiseJson(const std::string &file, const OptimiseResult &result, std::size_t shown,
                         double seconds);

} // namespace haldren
