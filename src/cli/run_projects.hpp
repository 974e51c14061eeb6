#pragma once

#include "cli/cli_options.hpp"
#include "common/result.hpp"
#include "project/project.hpp"
#include "project/project_json.hpp"
#include "results/report_exporter.hpp"

#include <iosfwd>
#include <string>

namespace haldren {

/// Computes every project `options` names, one after the other: prints each one's tables or
/// JSON document, computes its operating cases and writes its exports. Returns the highest exit
/// status of them.
int runProjects(const CliOptions &options, std::ostream &out, std::ostream &err,
                ReportExporter *exporter);

/// What became of one project opened and calculated, named `file` in the messages.
ProjectOutcome outcomeOf(const std::string &file, Result<OpenedCalculation> computed);

/// The exit status of a project that ended with `status`.
int exitStatus(CaseStatus status);

/// Prints on `err` the warnings of the data files a calculation of `file` read, one a line
/// naming the project; they change no exit status.
void printDataFileWarnings(std::ostream &err, const std::string &file, const RunInputs &inputs);

/// Prints one project's outcome: its message on `err`, its tables or JSON document on `out`.
void printOutcome(std::ostream &out, std::ostream &err, const std::string &file,
                  const ProjectOutcome &outcome, bool json);

} // namespace haldren
