#include "cli/run_optimise.hpp"

#include "cli/cli.hpp"
#include "cli/run_projects.hpp"
#include "common/text_encoding.hpp"
#include "optimise/optimise_json.hpp"
#include "project/project_document.hpp"
#include "project/project_file.hpp"
#include "results/result_tables.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>

namespace haldren {
namespace {

// The search's options: the listed ranks are the exact ones, and the corners are those of
// --cases when given.
OptimiseOptions searchOptions(const CliOptions &options, const Project &project) {
    const OptimiseRequest &request = options.optimiseRequest;
    OptimiseOptions search = request.options;
    search.exactTop = request.everyArray ? 0 : request.top;
    search.keep = std::max(search.keep, request.top);
    search.costs = options.costInputsFor(project);
    if (options.cases) {
        search.cornerTemperatures = options.cases->temperatures;
        search.cornerFoulingFactors = options.cases->foulingFactors;
    }
    return search;
}

void printTable(std::ostream &out, const std::string &file, const OptimiseResult &result,
                std::size_t shown, double seconds) {
    const TextTable table = candidateTable(std::vector<Candidate>(
        result.candidates.begin(), result.candidates.begin() + static_cast<std::ptrdiff_t>(shown)));
    out << "== " << printableText(file) << " ==\n"
        << result.enumerated << " arrays with a mean flux of " << result.fluxWindow.low << " to "
        << result.fluxWindow.high << " times " << result.designFluxGfd
        << " gfd: " << result.computed << " computed, " << result.passedOver
        << " passed over on an estimate, " << result.prefiltered
        << " rejected by the prefilter, in " << seconds << " s\n"
        << "Ranked by " << text(result.order.key)
        << (result.order.designPointOnly ? " at the design point only" : "")
        << "; tiers: " << tierCountsText(result) << '\n';
    for (const std::string &note : result.notes)
        out << "Note: " << printableText(note) << '\n';
    if (!result.sharedWarnings.empty()) {
        out << kSharedWarningsHeading << ":\n";
        for (const SharedWarning &w : result.sharedWarnings)
            out << "  " << printableText(w.text) << '\n';
    }
    out << "\"Own breaches\" counts the limits each array itself breaks at the design point.\n"
        << formatTableAsText(table);
}

// The best array set on a copy of `project` and saved as a project file.
int writeBest(const Project &project, const OptimiseResult &result, const std::string &path,
              const Catalogue &catalogue, std::ostream &err) {
    if (result.candidates.empty()) {
        err << "haldren-calc: --write-best: no array was computed; nothing was written\n";
        return kExitInvalidInput;
    }
    // Only an array that holds at the design point and at both corners is saved as the best.
    if (const Candidate &best = result.candidates.front(); best.tier() != Tier::A) {
        err << "haldren-calc: --write-best: no array holds within every limit at the design point "
               "and at both corners (rank 1 is in tier "
            << tierText(best.tier()) << ": " << printableText(whyText(best))
            << "); nothing was written\n";
        return kExitNoRobustArray;
    }
    Project best = project;
    const auto applied = applyArray(best, result.candidates.front().array, catalogue);
    const bool document = isProjectDocumentName(path);
    const auto saved = !applied   ? Result<void>(applied.error())
                       : document ? saveProjectDocument(path, best, catalogue)
                                  : saveProjectFile(path, toFileData(best));
    if (!saved) {
        err << "haldren-calc: --write-best: " << printableText(saved.error().message) << '\n';
        return kExitExportFailed;
    }
    // A name without ".hdp" gets it, as the window's save gives it; the user learns where the
    // project went.
    if (const std::filesystem::path written =
            document ? std::filesystem::path(path) : projectFileName(path);
        written != path)
        err << "haldren-calc: --write-best: wrote " << printableText(written.string()) << '\n';
    return kExitOk;
}

} // namespace

int runOptimise(const CliOptions &options, std::ostream &out, std::ostream &err) {
    const std::string &file = options.files.front();
    const auto opened = openAndCalculate(file, options.catalogue());
    if (!opened) {
        err << printableText(opened.error().message) << '\n';
        return kExitInvalidInput;
    }
    printDataFileWarnings(err, file, opened->calculation.inputs);
    const Project &project = opened->project;
    if (passCountOf(project.design) != 1) {
        err << printableText(file) << ": " << kSinglePassOnlyMessage << '\n';
        return kExitInvalidInput;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto result = optimise(project, searchOptions(options, project), opened->catalogue);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!result) {
        const bool modelError = result.error().message.find("membrane model") == 0;
        err << "haldren-calc: " << (modelError ? "--models: " : "")
            << printableText(result.error().message) << '\n';
        return kExitInvalidInput;
    }
    const OptimiseRequest &request = options.optimiseRequest;
    const std::size_t shown = std::min(request.top, result->candidates.size());
    if (options.json)
        out << optimiseJson(file, *result, shown, seconds) << '\n';
    else
        printTable(out, file, *result, shown, seconds);
    if (!result->nothingFound.empty()) {
        err << "haldren-calc: " << printableText(file) << ": "
            << printableText(result->nothingFound) << '\n';
        return kExitInvalidInput;
    }
    if (!request.writeBest)
        return kExitOk;
    return writeBest(project, *result, *request.writeBest, opened->catalogue, err);
}

} // namespace haldren
