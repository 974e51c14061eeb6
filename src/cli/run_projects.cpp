#include "cli/run_projects.hpp"

#include "cli/cli.hpp"
#include "cli/exports.hpp"
#include "common/text_encoding.hpp"
#include "project/project_costs.hpp"
#include "project/project_document.hpp"
#include "results/result_tables.hpp"
#include "results/scaling_by_recovery.hpp"
#include "results/user_elements_used.hpp"

#include <algorithm>
#include <ostream>
#include <string_view>
#include <vector>

namespace haldren {
namespace {

// Rows of cells as aligned columns under a title, like the result tables.
template <class Rows>
void printAligned(std::ostream &out, std::string_view title, const Rows &rows) {
    std::vector<std::size_t> width;
    for (const auto &row : rows) {
        width.resize(std::max(width.size(), row.size()));
        for (std::size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], row[c].size());
    }
    out << title << '\n';
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += row[c] + std::string(width[c] - row[c].size() + 2, ' ');
        out << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
    }
}

// The scaling grid, then the concentrate at the design's recovery where it differs, then the
// thermodynamic saturation of the three streams.
void printScaling(std::ostream &out, const Project &project) {
    printAligned(out, "Scaling Calculations", project.scaling.grid);
    out << '\n';
    if (const auto at = scalingAtDesignRecovery(project)) {
        printAligned(out, at->caption(), at->rows());
        for (const std::string &line : at->messages)
            out << line << '\n';
        out << '\n';
    }
    const auto thermodynamic = scalingThermodynamic(project);
    if (!thermodynamic)
        return;
    printAligned(out, ThermodynamicColumns::caption(), thermodynamic->rows());
    for (const std::string &line : thermodynamic->noteLines())
        out << line << '\n';
    out << '\n';
}

void printText(std::ostream &out, const std::string &file, const ProjectOutcome &r) {
    out << "== " << printableText(file) << " ==\n";
    if (!r.computed || r.computed->calculation.result.passes.empty())
        return;
    const Project &project = r.computed->project;
    if (project.analysis.individualSolutes)
        printScaling(out, project);
    out << formatTablesAsText(r.computed->calculation.tables);
    if (r.cases)
        out << formatTableAsText(caseComparisonTable(*r.cases));
    if (r.costs) {
        out << formatTableAsText(costInputTable(r.costInputs, r.costs->pumpEfficiency));
        out << formatTableAsText(costTable(*r.costs));
        for (const std::string &note : costNotes(*r.costs))
            out << note << '\n';
        out << formatTableAsText(costShareTable(*r.costs));
        out << formatTableAsText(plantItemTable(*r.costs));
        out << formatTableAsText(plantUnitTable());
    }
    if (const auto used = userElementsUsed(r.computed->calculation.inputs); !used.empty())
        out << formatTableAsText(userElementsTable(used)) << kUserElementsNote << '\n';
    out << '\n';
}

// --save-as: the project as opened, before any calculation moved a text (with the cost inputs
// given, when any were), in the format its name says; a 118-line file names on standard error
// what it cannot keep.
int saveAs(const CliOptions &options, const std::string &file, std::ostream &err) {
    const std::string &path = *options.saveAs;
    Project project;
    Catalogue catalogue = options.catalogue();
    const auto source = openProjectSource(file);
    const auto applied = source ? applyProjectSource(project, *source, catalogue)
                                : Result<ProjectNotices>(source.error());
    if (!applied) {
        err << "haldren-calc: --save-as: " << printableText(applied.error().message) << '\n';
        return kExitInvalidInput;
    }
    if (options.costInputsGiven())
        project.document.costs = options.costInputsFor(project);
    if (options.cases)
        project.document.cases = *options.cases;
    const bool document = isProjectDocumentName(path);
    const auto saved = document ? saveProjectDocument(path, project, catalogue)
                                : saveProjectFile(path, toFileData(project));
    if (!saved) {
        err << "haldren-calc: --save-as: " << printableText(saved.error().message) << '\n';
        return kExitExportFailed;
    }
    if (!document)
        if (const auto left = leftOutOfProjectFile(project, catalogue); !left.empty()) {
            err << "haldren-calc: --save-as: " << printableText(projectFileName(path).string())
                << " keeps no " << leftOutText(left) << "; a name ending in \".hdpx\" keeps them\n";
        }
    return kExitOk;
}

// One project: computed with its cases, printed, and exported when its run ended normally.
int runProject(const CliOptions &options, const std::string &file, std::ostream &out,
               std::ostream &err, ReportExporter *exporter) {
    ProjectOutcome r = outcomeOf(file, openAndCalculate(file, options.catalogue()));
    if (options.cases && r.computed)
        r.cases = runOperatingCases(r.computed->project, *options.cases, r.computed->catalogue, 0,
                                    options.costInputsFor(r.computed->project));
    if (options.costs && r.computed && r.computed->calculation.result.status == RunStatus::Ok) {
        r.costInputs = options.costInputsFor(r.computed->project);
        r.costs = projectCosts(r.computed->project, r.computed->calculation, r.costInputs);
    }
    printOutcome(out, err, file, r, options.json);
    int exit = exitStatus(r.status);
    if (!r.computed)
        return exit;
    if (options.saveAs)
        exit = std::max(exit, saveAs(options, file, err));
    if (options.scalingChart && !r.computed->project.analysis.individualSolutes)
        err << printableText(file) << ": " << kScalingByRecoveryTdsOnlyMessage << '\n';
    if (r.computed->calculation.result.status != RunStatus::Ok)
        return exit;
    return std::max(exit, writeExports(options, file, *r.computed, r.cases ? &*r.cases : nullptr,
                                       exporter, err));
}

} // namespace

int runProjects(const CliOptions &options, std::ostream &out, std::ostream &err,
                ReportExporter *exporter) {
    if (const auto why = exportsRefusal(options, exporter != nullptr)) {
        err << *why;
        return kExitInvalidInput;
    }
    int exit = kExitOk;
    for (const std::string &file : options.files)
        exit = std::max(exit, runProject(options, file, out, err, exporter));
    return exit;
}

ProjectOutcome outcomeOf(const std::string &file, Result<OpenedCalculation> computed) {
    if (!computed) {
        ProjectOutcome failed;
        failed.status = CaseStatus::Error;
        failed.message = computed.error().message;
        return failed;
    }
    ProjectOutcome r;
    const RunResult &result = computed->calculation.result;
    switch (result.status) {
    case RunStatus::Ok:
        break;
    case RunStatus::AbnormalPermeate:
        r.status = CaseStatus::AbnormalPermeate;
        r.message = result.message;
        break;
    case RunStatus::Error:
        r.status = CaseStatus::Error;
        r.message = file + ": " + result.message;
        break;
    }
    r.computed = std::move(computed).value();
    return r;
}

void printDataFileWarnings(std::ostream &err, const std::string &file, const RunInputs &inputs) {
    for (const std::string &warning : inputs.dataFileWarnings)
        err << printableText(file) << ": warning: " << printableText(warning) << '\n';
}

int exitStatus(CaseStatus status) {
    switch (status) {
    case CaseStatus::Ok:
        break;
    case CaseStatus::AbnormalPermeate:
        return kExitAbnormalPermeate;
    case CaseStatus::Error:
        return kExitInvalidInput;
    }
    return kExitOk;
}

void printOutcome(std::ostream &out, std::ostream &err, const std::string &file,
                  const ProjectOutcome &outcome, bool json) {
    // Every line on stderr names its project, so a long batch tells which one failed.
    if (outcome.computed)
        printDataFileWarnings(err, file, outcome.computed->calculation.inputs);
    if (outcome.computed)
        for (const std::string &note : outcome.computed->notices.notes)
            err << printableText(file) << ": warning: " << printableText(note) << '\n';
    if (outcome.status == CaseStatus::AbnormalPermeate)
        err << printableText(file) << ": " << printableText(outcome.message) << '\n';
    else if (!outcome.message.empty())
        err << printableText(outcome.message) << '\n';
    if (json)
        out << projectJson(file, outcome) << '\n';
    else
        printText(out, file, outcome);
}

} // namespace haldren
