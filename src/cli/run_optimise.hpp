#pragma once

#include "cli/cli_options.hpp"

#include <iosfwd>

namespace haldren {

/// --optimise on the one project `options` names: the search, its table or JSON document, and
/// the best array saved when asked. Returns the exit status.
int runOptimise(const CliOptions &options, std::ostream &out, std::ostream &err);

} // namespace haldren
