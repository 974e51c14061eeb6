#pragma once

#include "cli/cli_options.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"
#include "results/report_exporter.hpp"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// Why the exports asked for cannot be written, checked before any project is computed: a
/// report where no exporter serves, or, with several projects, a FILE or DIR that would not
/// tell them apart. The message ends with its line break.
std::optional<std::string> exportsRefusal(const CliOptions &options, bool canReport);

/// Writes the reports and CSV tables `options` asks for of one project that computed normally,
/// `file` naming it; `cases` are its operating cases, when computed. Each export that fails
/// prints its message on `err`, and so does one that finds files of an earlier export beside
/// its own. Returns the exit status: `kExitExportFailed` when one failed.
int writeExports(const CliOptions &options, const std::string &file,
                 const OpenedCalculation &computed, const std::vector<CaseResult> *cases,
                 ReportExporter *exporter, std::ostream &err);

} // namespace haldren
