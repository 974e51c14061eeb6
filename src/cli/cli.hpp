#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace haldren {

/// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidInput = 2;
inline constexpr int kExitAbnormalPermeate = 3;

/// The command line `haldren-calc`: opens each project, computes it as the window's
/// "Calculation" button does and prints the result tables. `args` excludes the program name.
int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace haldren
