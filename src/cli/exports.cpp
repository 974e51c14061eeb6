#include "cli/exports.hpp"

#include "cli/cli.hpp"
#include "common/atomic_file.hpp"
#include "common/text_encoding.hpp"
#include "project/project_costs.hpp"
#include "project/report_extras.hpp"
#include "results/result_csv.hpp"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

namespace haldren {
namespace {

constexpr std::string_view kNamePlaceholder = "{name}";

bool hasPlaceholder(const std::string &pattern) {
    return pattern.find(kNamePlaceholder) != std::string::npos;
}

/// Whether `pattern` names a folder: it ends in a separator or is an existing folder. When the
/// system cannot tell (a name too long, a loop of links, a folder that may not be entered),
/// `error` holds its reason and the answer is no.
bool namesFolder(const std::string &pattern, std::error_code &error) {
    error.clear();
    if (!pattern.empty() && (pattern.back() == '/' || pattern.back() == '\\'))
        return true;
    const std::filesystem::file_status status = std::filesystem::status(pattern, error);
    if (status.type() == std::filesystem::file_type::not_found)
        error.clear();
    return !error && std::filesystem::is_directory(status);
}

/// The file a request writes for the project `projectFile`; for the CSV tables, their folder.
/// Fails, naming the path and the reason, when the system cannot tell whether it is a folder.
Result<std::filesystem::path> exportPath(const ExportRequest &request,
                                         const std::string &projectFile) {
    const std::string name = std::filesystem::path(projectFile).stem().string();
    std::string path = request.pattern;
    if (hasPlaceholder(path)) {
        for (std::size_t at = path.find(kNamePlaceholder); at != std::string::npos;
             at = path.find(kNamePlaceholder, at + name.size()))
            path.replace(at, kNamePlaceholder.size(), name);
        return std::filesystem::path(path);
    }
    std::error_code error;
    if (namesFolder(path, error))
        return std::filesystem::path(path) /
               (request.format ? name + "." + request.extension : name);
    if (error)
        return Error{"Cannot write " + path + ": " + error.message()};
    return std::filesystem::path(path);
}

// Writes `files` into `folder` all or none, making the folder first; the folders made for them
// are removed again when the files cannot be written. The warning names the files of an
// earlier export left beside them.
ExportOutcome writeCsvFiles(const std::filesystem::path &folder,
                            const std::vector<CsvFile> &files) {
    std::error_code ec;
    std::vector<std::filesystem::path> made; // the folders missing, the deepest first
    for (std::filesystem::path p = folder.has_filename() ? folder : folder.parent_path();
         !p.empty() && !std::filesystem::exists(p, ec) && !ec; p = p.parent_path()) {
        made.push_back(p);
        if (p == p.parent_path())
            break;
    }
    std::filesystem::create_directories(folder, ec);
    std::vector<FileContent> contents;
    for (const CsvFile &f : files)
        contents.push_back({folder / f.name, f.bytes});
    const Result<void> written = writeFilesAtomically(contents);
    if (written)
        return {{}, earlierCsvWarning(folder, files)};
    for (const std::filesystem::path &p : made)
        if (std::filesystem::is_directory(p, ec))
            std::filesystem::remove(p, ec); // only when empty again
    return {written.error().message, {}};
}

// The CSV tables of one project, as the JSON output holds them: one project's files go to DIR
// itself unless DIR names each project.
ExportOutcome writeCsv(const CliOptions &options, const ExportRequest &request,
                       const std::string &file, const OpenedCalculation &computed) {
    const bool ownFolder = options.files.size() == 1 && !hasPlaceholder(request.pattern);
    const auto folder =
        ownFolder ? Result(std::filesystem::path(request.pattern)) : exportPath(request, file);
    if (!folder)
        return {folder.error().message, {}};
    std::vector<CsvFile> files = reportCsv(reportData(computed.project, computed.calculation));
    if (options.costs) {
        const CostInputs inputs = options.costInputsFor(computed.project);
        const CostResult costs = projectCosts(computed.project, computed.calculation, inputs);
        files.push_back({"costs.csv", csvText(costCsvTable(costs, inputs).rows)});
    }
    return writeCsvFiles(*folder, files);
}

ExportOutcome writeReport(const CliOptions &options, const ExportRequest &request,
                          const std::string &file, const OpenedCalculation &computed,
                          const std::vector<CaseResult> *cases, ReportExporter &exporter) {
    const auto path = exportPath(request, file);
    if (!path)
        return {path.error().message, {}};
    // A folder that cannot be made is named with its reason by the write that follows.
    std::error_code ignored;
    if (path->has_parent_path())
        std::filesystem::create_directories(path->parent_path(), ignored);
    ReportData report = reportData(computed.project, computed.calculation);
    const CostInputs costs = options.costInputsFor(computed.project);
    addReportExtras(
        report, computed.project, computed.calculation,
        {options.profiles, options.scalingChart, cases, options.costs ? &costs : nullptr});
    return exporter.exportReport(report, *request.format, path->string());
}

} // namespace

std::optional<std::string> exportsRefusal(const CliOptions &options, bool canReport) {
    const auto &exports = options.exports;
    const auto report = std::find_if(exports.begin(), exports.end(),
                                     [](const ExportRequest &e) { return e.format.has_value(); });
    if (!canReport && report != exports.end())
        return "haldren-calc: " + report->option + " is written by the program " +
               std::string(kReportProgram) +
               ", which is not installed: install the package of that name\n";
    // A pattern whose kind the system cannot tell is left to each export, which names the
    // reason.
    std::error_code unknown;
    for (const ExportRequest &request : exports)
        if (options.files.size() > 1 && !hasPlaceholder(request.pattern) &&
            !namesFolder(request.pattern, unknown) && !unknown)
            return "haldren-calc: with several projects, " + request.option + " needs a " +
                   (request.format ? "FILE" : "DIR") + " containing {name} or a folder\n";
    return std::nullopt;
}

int writeExports(const CliOptions &options, const std::string &file,
                 const OpenedCalculation &computed, const std::vector<CaseResult> *cases,
                 ReportExporter *exporter, std::ostream &err) {
    int exit = kExitOk;
    for (const ExportRequest &request : options.exports) {
        const ExportOutcome outcome =
            request.format ? writeReport(options, request, file, computed, cases, *exporter)
                           : writeCsv(options, request, file, computed);
        if (!outcome.error.empty()) {
            err << printableText(outcome.error) << '\n';
            exit = std::max(exit, kExitExportFailed);
        } else if (!outcome.warning.empty()) {
            err << printableText(outcome.warning) << '\n'; // the export itself succeeded
        }
    }
    return exit;
}

} // namespace haldren
