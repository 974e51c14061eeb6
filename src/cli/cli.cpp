#include "cli/cli.hpp"

#include "cli/cli_options.hpp"
#include "cli/run_fit_element.hpp"
#include "cli/run_optimise.hpp"
#include "cli/run_projects.hpp"
#include "project/project.hpp"
#include "project/project_file.hpp"

#include <algorithm>
#include <ostream>
#include <variant>

namespace haldren {

int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
           ReportExporter *exporter) {
    const ParsedArguments parsed = parseArguments(args);
    if (const auto *answer = std::get_if<CliAnswer>(&parsed)) {
        out << answer->text;
        return kExitOk;
    }
    if (const auto *refusal = std::get_if<CliRefusal>(&parsed)) {
        err << refusal->message;
        return kExitInvalidInput;
    }
    const CliOptions &options = std::get<CliOptions>(parsed);
    if (options.fitElement)
        return runFitElement(options, out, err);
    return options.optimise ? runOptimise(options, out, err)
                            : runProjects(options, out, err, exporter);
}

bool asksForReport(const std::vector<std::string> &args) {
    const ParsedArguments parsed = parseArguments(args);
    const auto *options = std::get_if<CliOptions>(&parsed);
    return options && std::any_of(options->exports.begin(), options->exports.end(),
                                  [](const ExportRequest &e) { return e.format.has_value(); });
}

int runCliOnLines(const std::string &name, const std::vector<std::string> &lines,
                  const Catalogue &catalogue, bool json, std::ostream &out, std::ostream &err) {
    const Result<ProjectFileData> opened = parseProjectFile(lines);
    const ProjectOutcome r = outcomeOf(name, opened ? calculateOpened(name, *opened, catalogue)
                                                    : Error{name + ": " + opened.error().message});
    printOutcome(out, err, name, r, json);
    return exitStatus(r.status);
}

} // namespace haldren
