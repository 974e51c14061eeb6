#pragma once

#include "design/catalogue.hpp"
#include "results/report_exporter.hpp"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace haldren {

/// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidInput = 2;
inline constexpr int kExitAbnormalPermeate = 3;
inline constexpr int kExitExportFailed = 4;
/// --write-best found no array within every limit at the design point and both corners.
inline constexpr int kExitNoRobustArray = 5;

/// The program that writes the report exports (--pdf, --html, --jpeg): it takes haldren-calc's
/// options and draws with Qt Gui, which haldren-calc itself does without. The package of the same
/// name installs it beside haldren-calc.
inline constexpr const char *kReportProgram = "haldren-report";

/// Whether `args` (without the program name) are a valid run that writes a report export.
/// haldren-calc hands such a run whole to `kReportProgram`.
bool asksForReport(const std::vector<std::string> &args);

/// The command line `haldren-calc`: opens each project, computes it as the window's
/// "Calculation" button does and prints the result tables. `args` excludes the program name.
/// The report exports (--pdf, --html, --jpeg) go through `exporter`; without one they are
/// refused, naming the package that installs `kReportProgram`.
int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
           ReportExporter *exporter = nullptr);

/// One project held as the lines of its file rather than on disk, computed and printed as
/// `runCli` does each file (with `--json` when `json`); `name` stands for the file in the output
/// and messages. Returns the project's exit status.
int runCliOnLines(const std::string &name, const std::vector<std::string> &lines,
                  const Catalogue &catalogue, bool json, std::ostream &out, std::ostream &err);

} // namespace haldren
