#pragma once

#include "results/report_exporter.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace haldren {

/// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidInput = 2;
inline constexpr int kExitAbnormalPermeate = 3;
inline constexpr int kExitExportFailed = 4;

/// The command line `haldren-calc`: opens each project, computes it as the window's
/// "Calculation" button does and prints the result tables. `args` excludes the program name.
/// The report exports (--pdf, --html, --jpeg) go through `exporter`; without one they are
/// refused.
int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
           ReportExporter *exporter = nullptr);

} // namespace haldren
