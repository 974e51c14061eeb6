#include "cli/cli.hpp"

#include "common/atomic_file.hpp"
#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/text_encoding.hpp"
#include "design/membrane_catalogue.hpp"
#include "optimise/optimise.hpp"
#include "project/operating_cases.hpp"
#include "project/page_fields.hpp"
#include "project/project.hpp"
#include "project/report_extras.hpp"
#include "results/result_csv.hpp"
#include "results/result_tables.hpp"

#include "haldren_version.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace haldren {
namespace {

constexpr const char *kUsage =
    R"(Usage: haldren-calc [--json] [--data DIR] [--cases KEY=V1,V2,...] [--profiles]
                    [--scaling-chart] PROJECT.hdp...
       haldren-calc --optimise [--json] [OPTIMISER OPTIONS] PROJECT.hdp

Computes HALDREN RO project files as the "Calculation" button of the program does: each
project is opened (with the scaling calculation of its saved option), the "Design System"
page is shown (which recomputes the scaling columns) and the design is calculated. The
result tables are printed as aligned text, one project after the other.

Options:
  --json       print one JSON document per project instead of text:
               {"file", "status": "ok" | "abnormal-permeate" | "error", "message",
                "tables": {...}, "passes": [...]}
  --data DIR   read the membrane catalogue and limit files from DIR
               (default: the dat folder beside this program, else that of its
               installation, ../share/haldren/dat from the program's folder)
  --pdf FILE   also write the printed report (the A4 pages of the preview) to FILE as PDF
  --html FILE  also write it as HTML, its page-header picture beside it as NAME-header.png
  --jpeg FILE  also write it as JPEG, one image per page: for FILE = DIR/NAME.jpg the pages
               are DIR/NAME-1.jpg, DIR/NAME-2.jpg, ...
  --csv DIR    also write every result table as a CSV file in DIR, named after its JSON key
               (projectInformation.csv, systemSummary1.csv, ..., warnings1.csv, scaling.csv):
               RFC 4180, UTF-8, CRLF line ends, a warning list one line per row
  --cases KEY=V1,V2,...
               also compute each project at other operating conditions, KEY "temperature"
               (C, as typed into the analysis page: above 0, at most 40) or "fouling" (the
               fouling factor of every pass); given twice, the lists combine, every
               temperature with every fouling factor ("--cases temperature=5,25,35
               --cases fouling=1,0.85": six cases). The cases are computed in parallel and
               printed after the project's tables as a "Case Comparison" table; --json adds
               "cases": [{"temperature", "foulingFactor", "status", "message",
               "feedPressurePsi": [...], "permeateTds", "powerKw", "specificEnergyKwhM3",
               "warnings": [...]}]. A case that cannot be computed shows its message in its row.
               With --pdf, --html or --jpeg the report gets a "Case Comparison" page after
               its own pages: the table and each case's warnings.
  --profiles   add "Element Profiles" pages to the --pdf, --html and --jpeg reports: feed
               pressure and net driving pressure, flux against the element permeate-flow
               limit, permeate TDS and the polarisation factor of every element, per pass
  --scaling-chart
               add a "Scaling by Recovery" page to those reports: the concentrate's LSI (or
               Stiff & Davis from 10,000 mg/L) and saturations from 0 to 95 % recovery, with
               and without the pre-treatment, against the limits of the scaling messages.
               Needs individual solutes; in TDS-only mode a message says so and the page is
               left out
  --optimise   search single-pass arrays for the one project given instead of computing it:
               1 to 3 stages, 4 to 8 elements per vessel, every model of the catalogue, the
               stage-1 vessels from those that put the mean element permeate flow at the
               model's limit to those at half of it, later stages tapered by 1.2 to 3.
               Arrays certain to break a limit of the limit file are rejected first (the
               prefilter). Every other array is set through the design page's rules on a
               copy of the project and estimated (the same element steps, the feed pressure
               found by secant steps); only those whose estimate, with its margins, could
               still reach the listed ranks are computed as "Calculation" does, so the
               listed ranks are exactly those of computing every array; the others are
               passed over. The arrays are ranked: within every
               limit first, by energy per m3, permeate TDS and element count; then those with
               warnings, fewest first; then those that did not compute. The top ones are also
               computed at the coldest temperature with the lowest fouling factor and at the
               warmest with the highest (5 and 35 C, the design's fouling factor and 0.85 of
               it, or those of --cases). --json prints {"file", "evaluated", "prefiltered",
               "passedOver", "seconds", "candidates": [{"rank", "stages": [{"vessels",
               "elementsPerVessel", "model"}], "status", "message", "feedPressurePsi",
               "permeateTds", "powerKw", "specificEnergyKwhM3", "elements", "warnings",
               "why": [{"limit", "stage", "value", "limitValue", "unit"}], "withinLimits",
               "robust": [{"temperature", "foulingFactor", "withinLimits",
               "feedPressurePsi", "permeateTds", "why"}] or null}]}. With --optimise:
    --top N               list the N best arrays (default 20)
    --all                 compute every array in full, none passed over on its estimate
    --models A,B,...      search these models only
    --stages L-H          stage counts (default 1-3, at most 4)
    --elements L-H        elements per vessel (default 4-8)
    --taper L-H           vessels of a stage over those of the next (default 1.2-3)
    --max-permeate-tds X  arrays above X mg/L go with the warned ones
    --robust N            check the N best at the corners (default 10)
    --rank-worst          rank the checked arrays by their worst corner
    --threads N           compute on N threads (default: one per core)
    --write-best FILE     save the best array as a project file
               A two-pass project is refused (exit status 2).
  --help       show this text
  --version    print the program's version

With several projects, each FILE must either contain "{name}", which stands for the project
file's name without folder and extension (reports/{name}.pdf), or name a folder (an existing
one, or one ending in "/", which is created), where each report is written as NAME.pdf,
NAME.html or NAME.jpg. With one project these forms work too. Existing files are overwritten.
No report is written for a project whose calculation did not end normally. The report needs
no display: without one, the program draws on Qt's offscreen platform.

With several projects, --csv DIR must likewise contain "{name}" or name a folder, in which each
project's files go to a sub-folder NAME; with one project DIR itself holds them. A project's
CSV files are written all or none: when one cannot be written, none is, and the exit status is
4 as for a report.

Exit status: 0 when every project computed; 3 when a calculation ended with the abnormal
permeate message; 2 when a file could not be read or holds invalid input (the message names
the file and line); 4 when a report could not be written. Every project is processed either
way; the highest status is returned.
)";

/// An export asked for on the command line: a report's format and the FILE given, or the CSV
/// tables and their DIR.
struct ExportRequest {
    std::optional<ReportFormat> format; ///< none: the CSV tables
    const char *option;
    const char *extension; ///< a report's file extension; "" for the CSV folder
    std::string pattern;
};

constexpr std::string_view kNamePlaceholder = "{name}";

bool namesFolder(const std::string &pattern) {
    return (!pattern.empty() && (pattern.back() == '/' || pattern.back() == '\\')) ||
           std::filesystem::is_directory(pattern);
}

/// The file a request writes for the project `projectFile`; for the CSV tables, their folder.
std::filesystem::path exportPath(const ExportRequest &request, const std::string &projectFile) {
    const std::string name = std::filesystem::path(projectFile).stem().string();
    std::string path = request.pattern;
    if (path.find(kNamePlaceholder) != std::string::npos) {
        for (std::size_t at = path.find(kNamePlaceholder); at != std::string::npos;
             at = path.find(kNamePlaceholder, at + name.size()))
            path.replace(at, kNamePlaceholder.size(), name);
        return path;
    }
    if (namesFolder(path))
        return std::filesystem::path(path) /
               (request.format ? name + "." + request.extension : name);
    return path;
}

struct Outcome {
    int exit = kExitOk;
    std::string status = "ok";
    std::string message;
    std::optional<OpenedCalculation> computed;    ///< when the project opened and computed
    std::optional<std::vector<CaseResult>> cases; ///< when --cases asked for them
};

// A stored single value as the shortest text that reads back to it; JSON has no NaN or
// infinity, so those become null.
std::string number(float v) {
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("null");
}

std::string passesJson(const RunResult &run) {
    std::ostringstream o;
    o << '[';
    for (std::size_t p = 0; p < run.passes.size(); ++p) {
        const PassResult &pass = run.passes[p];
        if (p)
            o << ',';
        o << "{\"feedPressurePsi\":" << number(pass.feedPressure)
          << ",\"permeateTds\":" << number(pass.permTds)
          << ",\"concentrateTds\":" << number(pass.concTds);
        if (p == 0)
            o << ",\"powerKw\":" << number(pass.powerKw) << ",\"specificEnergyKwhM3\":"
              << number(static_cast<float>(specificEnergyKwhM3(pass)));
        o << ",\"iterations\":" << pass.iterations << ",\"elements\":[";
        bool first = true;
        for (std::size_t s = 0; s < pass.stages.size(); ++s)
            for (std::size_t e = 0; e < pass.stages[s].elements.size(); ++e) {
                const ElementState &el = pass.stages[s].elements[e];
                o << (first ? "" : ",") << "{\"stage\":" << s + 1 << ",\"position\":" << e + 1
                  << ",\"feedFlowGpm\":" << number(el.feedFlow)
                  << ",\"feedPressurePsi\":" << number(el.feedPressure)
                  << ",\"pressureDropPsi\":" << number(el.pressureDrop)
                  << ",\"permFlowGpm\":" << number(el.permFlow)
                  << ",\"concFlowGpm\":" << number(el.concFlow)
                  << ",\"recovery\":" << number(el.recovery)
                  << ",\"feedTds\":" << number(el.feedTds) << ",\"permTds\":" << number(el.permTds)
                  << ",\"concTds\":" << number(el.concTds) << ",\"ndpPsi\":" << number(el.ndp)
                  << ",\"cpFactor\":" << number(el.cpFactor) << '}';
                first = false;
            }
        o << "]}";
    }
    o << ']';
    return o.str();
}

// Every field of the three pages as the window shows it, by control name.
std::string fieldsJson(Project shown) {
    std::string out = "{";
    bool first = true;
    for (const auto &table : {analysisPageFields(), scalingPageFields(), designPageFields()})
        for (const PageField &f : table) {
            if (!f.text)
                continue;
            out += (first ? "" : ",") + jsonQuoted(f.name) + ":" + jsonQuoted(f.text(shown));
            first = false;
        }
    return out + "}";
}

// Every check box of the three pages, by control name.
std::string checksJson(const Project &project) {
    std::string out = "{";
    bool first = true;
    for (const PageCheck &c : pageChecks()) {
        out +=
            (first ? "" : ",") + jsonQuoted(c.name) + ":" + (c.ticked(project) ? "true" : "false");
        first = false;
    }
    return out + "}";
}

constexpr const char *kScalingKey = "scaling";

std::string scalingGridJson(const ScalingGrid &grid) {
    std::ostringstream o;
    o << '[';
    for (std::size_t r = 0; r < grid.size(); ++r) {
        o << (r ? ",[" : "[");
        for (std::size_t c = 0; c < grid[r].size(); ++c)
            o << (c ? "," : "") << jsonQuoted(grid[r][c]);
        o << ']';
    }
    o << ']';
    return o.str();
}

// The CSV files of one computed project: its tables, and the scaling grid when the project
// names its solutes, as the JSON output holds them.
std::vector<CsvFile> csvFiles(const OpenedCalculation &computed) {
    return reportCsv(reportData(computed.project, computed.calculation));
}

// Writes `files` into `folder` all or none, making the folder first; the folders made for them
// are removed again when the files cannot be written. Returns the error message, or nothing.
std::string writeCsvFiles(const std::filesystem::path &folder, const std::vector<CsvFile> &files) {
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
    const Result<bool> written = writeFilesAtomically(contents);
    if (written)
        return {};
    for (const std::filesystem::path &p : made)
        if (std::filesystem::is_directory(p, ec))
            std::filesystem::remove(p, ec); // only when empty again
    return written.error().message;
}

std::string numbersJson(const std::vector<float> &values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + number(values[i]);
    return out + "]";
}

std::string casesJson(const std::vector<CaseResult> &cases) {
    std::string out = "[";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CaseResult &c = cases[i];
        out += i ? ",{" : "{";
        out += "\"temperature\":" + number(c.temperature) +
               ",\"foulingFactor\":" + number(c.foulingFactor) +
               ",\"status\":" + jsonQuoted(std::string(caseStatusText(c.status))) +
               ",\"message\":" + jsonQuoted(c.message) +
               ",\"feedPressurePsi\":" + numbersJson(c.feedPressurePsi) +
               ",\"permeateTds\":" + number(c.permeateTds) + ",\"powerKw\":" + number(c.powerKw) +
               ",\"specificEnergyKwhM3\":" + number(static_cast<float>(c.specificEnergyKwhM3)) +
               ",\"warnings\":[";
        for (std::size_t w = 0; w < c.warnings.size(); ++w)
            out += (w ? "," : "") + jsonQuoted(c.warnings[w]);
        out += "]}";
    }
    return out + "]";
}

void printJson(std::ostream &out, const std::string &file, const Outcome &r) {
    out << "{\"file\":" << jsonQuoted(file) << ",\"status\":" << jsonQuoted(r.status)
        << ",\"message\":" << jsonQuoted(r.message);
    if (r.computed && !r.computed->calculation.result.passes.empty()) {
        const Project &project = r.computed->project;
        const Calculation &calculation = r.computed->calculation;
        std::vector<JsonMember> more;
        if (project.analysis.individualSolutes)
            more.emplace_back(kScalingKey, scalingGridJson(project.scaling.grid));
        const std::string tables = tablesToJson(calculation.tables, more);
        out << ",\"tables\":" << tables << ",\"passes\":" << passesJson(calculation.result)
            << ",\"fields\":" << fieldsJson(project) << ",\"checks\":" << checksJson(project);
    }
    if (r.cases)
        out << ",\"cases\":" << casesJson(*r.cases);
    out << "}\n";
}

void printText(std::ostream &out, const std::string &file, const Outcome &r) {
    out << "== " << printableText(file) << " ==\n";
    if (!r.computed || r.computed->calculation.result.passes.empty())
        return;
    const Project &project = r.computed->project;
    if (project.analysis.individualSolutes) {
        // The scaling grid as aligned columns, like the result tables.
        const ScalingGrid &grid = project.scaling.grid;
        std::array<std::size_t, kScalingGridColumns> width{};
        for (const auto &row : grid)
            for (std::size_t c = 0; c < row.size(); ++c)
                width[c] = std::max(width[c], row[c].size());
        out << "Scaling Calculations\n";
        for (const auto &row : grid) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c)
                line += row[c] + std::string(width[c] - row[c].size() + 2, ' ');
            out << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
        }
        out << '\n';
    }
    out << formatTablesAsText(r.computed->calculation.tables);
    if (r.cases)
        out << formatTableAsText(caseComparisonTable(*r.cases));
    out << '\n';
}

/// Adds the values of one "--cases KEY=V1,V2,..." to `plan`; the error names what is wrong.
std::optional<std::string> addCases(CaseSpec &plan, const std::string &text) {
    const std::size_t equals = text.find('=');
    const std::string key = text.substr(0, equals);
    std::vector<float> *values = key == "temperature" ? &plan.temperatures
                                 : key == "fouling"   ? &plan.foulingFactors
                                                      : nullptr;
    if (!values)
        return "unknown --cases key \"" + key + "\" (temperature or fouling)";
    if (equals == std::string::npos)
        return "--cases " + key + " needs values: " + key + "=V1,V2,...";
    auto parsed = parseCaseValues(text.substr(equals + 1));
    if (!parsed)
        return "--cases " + key + ": " + parsed.error().message;
    if (parsed->empty())
        return "--cases " + key + " needs values: " + key + "=V1,V2,...";
    values->insert(values->end(), parsed->begin(), parsed->end());
    return std::nullopt;
}

// What became of one project opened and calculated, named `file` in the messages.
Outcome outcomeOf(const std::string &file, Result<OpenedCalculation> computed) {
    if (!computed)
        return {kExitInvalidInput, "error", computed.error().message, std::nullopt, std::nullopt};
    Outcome r;
    const RunResult &result = computed->calculation.result;
    switch (result.status) {
    case RunStatus::Ok:
        break;
    case RunStatus::AbnormalPermeate:
        r.exit = kExitAbnormalPermeate;
        r.status = "abnormal-permeate";
        r.message = result.message;
        break;
    case RunStatus::Error:
        r.exit = kExitInvalidInput;
        r.status = "error";
        r.message = file + ": " + result.message;
        break;
    }
    r.computed = std::move(*computed);
    return r;
}

// Prints one project's outcome: its message on `err`, its tables or JSON document on `out`.
void printOutcome(std::ostream &out, std::ostream &err, const std::string &file, const Outcome &r,
                  bool json) {
    // Every line on stderr names its project, so a long batch tells which one failed.
    if (r.exit == kExitAbnormalPermeate)
        err << printableText(file) << ": " << printableText(r.message) << '\n';
    else if (!r.message.empty())
        err << printableText(r.message) << '\n';
    if (json)
        printJson(out, file, r);
    else
        printText(out, file, r);
}

/// What --optimise was given.
struct OptimiseRequest {
    OptimiseOptions options;
    std::size_t top = 20;
    bool everyArray = false; ///< every array computed in full
    std::optional<std::string> writeBest;
};

std::optional<long long> wholeNumber(const std::string &text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

/// "L-H" or "V" as two numbers; the error names the option.
std::optional<std::string> readRange(const std::string &option, const std::string &text,
                                     double &low, double &high, bool whole) {
    const std::size_t dash = text.find('-', 1);
    const std::string lowText = text.substr(0, dash);
    const std::string highText = dash == std::string::npos ? lowText : text.substr(dash + 1);
    for (const auto &[part, value] : {std::pair{&lowText, &low}, std::pair{&highText, &high}}) {
        std::optional<double> v;
        if (!whole)
            v = parseNumber(*part);
        else if (const auto n = wholeNumber(*part))
            v = static_cast<double>(*n);
        if (!v || !std::isfinite(*v))
            return option + ": \"" + text + "\" is not a " + (whole ? "whole number" : "number") +
                   " or a range L-H";
        *value = *v;
    }
    if (low > high)
        return option + ": \"" + text + "\" runs backwards";
    return std::nullopt;
}

std::optional<std::string> readOptimiseOption(OptimiseRequest &r, const std::string &option,
                                              const std::string &value) {
    OptimiseOptions &o = r.options;
    double low = 0, high = 0;
    if (option == "--stages" || option == "--elements") {
        if (auto why = readRange(option, value, low, high, true))
            return why;
        const int most = option == "--stages" ? kMaxStages : 15;
        if (low < 1 || high > most)
            return option + ": \"" + value + "\" must lie within 1 and " + std::to_string(most);
        (option == "--stages" ? o.stages : o.elementsPerVessel) = {static_cast<int>(low),
                                                                   static_cast<int>(high)};
    } else if (option == "--taper") {
        if (auto why = readRange(option, value, low, high, false))
            return why;
        if (low < 1)
            return option + ": \"" + value + "\" must be at least 1";
        o.taper = {low, high};
    } else if (option == "--models") {
        o.models.clear();
        for (std::size_t at = 0;;) {
            const std::size_t comma = value.find(',', at);
            const std::string model = value.substr(at, comma - at);
            if (model.empty())
                return option + ": an empty model name in \"" + value + "\"";
            o.models.push_back(model);
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
    } else if (option == "--max-permeate-tds") {
        const auto v = parseNumber(value);
        if (!v || !std::isfinite(*v) || *v <= 0)
            return option + ": \"" + value + "\" is not a number above 0";
        o.maxPermeateTds = *v;
    } else if (option == "--write-best") {
        r.writeBest = value;
    } else {
        const auto v = wholeNumber(value);
        const long long least = option == "--robust" ? 0 : 1;
        if (!v || *v < least || *v > 100000)
            return option + ": \"" + value + "\" is not a whole number from " +
                   std::to_string(least);
        if (option == "--top")
            r.top = static_cast<std::size_t>(*v);
        else if (option == "--robust")
            o.robustCount = static_cast<std::size_t>(*v);
        else
            o.threads = static_cast<unsigned>(*v);
    }
    return std::nullopt;
}

constexpr std::array<std::string_view, 9> kOptimiseValueOptions = {
    "--top",    "--models",  "--stages",    "--elements", "--taper", "--max-permeate-tds",
    "--robust", "--threads", "--write-best"};

std::string breachesJson(const std::vector<LimitBreach> &why) {
    std::string out = "[";
    for (std::size_t i = 0; i < why.size(); ++i) {
        const LimitBreach &b = why[i];
        out += (i ? ",{" : "{");
        out += "\"limit\":" + jsonQuoted(limitText(b)) +
               ",\"stage\":" + (b.stage ? std::to_string(b.stage) : std::string("null")) +
               ",\"value\":" + number(static_cast<float>(b.value)) +
               ",\"limitValue\":" + number(static_cast<float>(b.limitValue)) +
               ",\"unit\":" + jsonQuoted(limitUnit(b.kind)) + "}";
    }
    return out + "]";
}

std::string candidateJson(std::size_t rank, const Candidate &c) {
    std::string out = "{\"rank\":" + std::to_string(rank) + ",\"stages\":[";
    for (std::size_t s = 0; s < c.array.stages.size(); ++s) {
        const StageChoice &st = c.array.stages[s];
        out += (s ? ",{" : "{");
        out += "\"vessels\":" + std::to_string(st.vessels) +
               ",\"elementsPerVessel\":" + std::to_string(st.elementsPerVessel) +
               ",\"model\":" + jsonQuoted(st.model) + "}";
    }
    out += "],\"status\":" + jsonQuoted(std::string(caseStatusText(c.status))) +
           ",\"message\":" + jsonQuoted(c.message) +
           ",\"feedPressurePsi\":" + number(c.feedPressurePsi) +
           ",\"permeateTds\":" + number(c.permeateTds) + ",\"powerKw\":" + number(c.powerKw) +
           ",\"specificEnergyKwhM3\":" + number(static_cast<float>(c.specificEnergyKwhM3)) +
           ",\"elements\":" + std::to_string(c.elements) + ",\"warnings\":[";
    for (std::size_t w = 0; w < c.warnings.size(); ++w)
        out += (w ? "," : "") + jsonQuoted(c.warnings[w]);
    out += "],\"why\":" + breachesJson(c.why) +
           ",\"withinLimits\":" + (c.withinLimits() ? "true" : "false") + ",\"robust\":";
    if (c.robust.empty())
        return out + "null}";
    out += "[";
    for (std::size_t k = 0; k < c.robust.size(); ++k) {
        const CornerResult &q = c.robust[k];
        out += (k ? ",{" : "{");
        out += "\"temperature\":" + number(q.temperature) +
               ",\"foulingFactor\":" + number(q.foulingFactor) +
               ",\"withinLimits\":" + (q.withinLimits ? "true" : "false") +
               ",\"status\":" + jsonQuoted(std::string(caseStatusText(q.status))) +
               ",\"message\":" + jsonQuoted(q.message) +
               ",\"feedPressurePsi\":" + number(q.feedPressurePsi) +
               ",\"permeateTds\":" + number(q.permeateTds) + ",\"why\":" + breachesJson(q.why) +
               "}";
    }
    return out + "]}";
}

// --optimise on one project: the search, its table or JSON document, and the best array saved
// when asked.
int runOptimise(const std::string &file, const OptimiseRequest &request,
                const std::filesystem::path &dataFolder, bool json, std::ostream &out,
                std::ostream &err) {
    const auto opened = openAndCalculate(file, dataFolder);
    if (!opened) {
        err << printableText(opened.error().message) << '\n';
        return kExitInvalidInput;
    }
    const Project &project = opened->project;
    if (passCountOf(project.design) != 1) {
        err << printableText(file) << ": " << kSinglePassOnlyMessage << '\n';
        return kExitInvalidInput;
    }
    OptimiseOptions options = request.options;
    // The listed ranks are the exact ones.
    options.exactTop = request.everyArray ? 0 : request.top;
    const auto started = std::chrono::steady_clock::now();
    const auto result = optimise(project, options, dataFolder);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!result) {
        const bool modelError = result.error().message.find("membrane model") == 0;
        err << "haldren-calc: " << (modelError ? "--models: " : "")
            << printableText(result.error().message) << '\n';
        return kExitInvalidInput;
    }
    const std::size_t shown = std::min(request.top, result->candidates.size());
    if (json) {
        out << "{\"file\":" << jsonQuoted(file) << ",\"evaluated\":" << result->candidates.size()
            << ",\"prefiltered\":" << result->rejected.size()
            << ",\"passedOver\":" << result->passedOver.size()
            << ",\"seconds\":" << number(static_cast<float>(seconds)) << ",\"candidates\":[";
        for (std::size_t r = 0; r < shown; ++r)
            out << (r ? "," : "") << candidateJson(r + 1, result->candidates[r]);
        out << "]}\n";
    } else {
        TextTable table = candidateTable(std::vector<Candidate>(
            result->candidates.begin(),
            result->candidates.begin() + static_cast<std::ptrdiff_t>(shown)));
        out << "== " << printableText(file) << " ==\n"
            << result->candidates.size() << " arrays computed, " << result->passedOver.size()
            << " passed over on their estimate, " << result->rejected.size()
            << " rejected by the prefilter, in " << seconds << " s\n"
            << formatTableAsText(table);
    }
    if (request.writeBest) {
        if (result->candidates.empty()) {
            err << "haldren-calc: --write-best: no array was computed\n";
            return kExitInvalidInput;
        }
        Project best = project;
        const auto applied = applyArray(best, result->candidates.front().array, dataFolder);
        const auto saved = applied ? saveProjectFile(*request.writeBest, toFileData(best))
                                   : Result<bool>(applied.error());
        if (!saved) {
            err << "haldren-calc: --write-best: " << printableText(saved.error().message) << '\n';
            return kExitExportFailed;
        }
    }
    return kExitOk;
}

} // namespace

int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
           ReportExporter *exporter) {
    bool json = false;
    std::filesystem::path dataFolder = defaultDataFolder();
    std::vector<std::string> files;
    std::vector<ExportRequest> exports;
    std::optional<CaseSpec> cases;
    bool profiles = false;
    bool scalingChart = false;
    bool optimiseAsked = false;
    std::vector<std::string> optimiseOnly; // the options given that only --optimise takes
    OptimiseRequest optimiseRequest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--optimise") {
            optimiseAsked = true;
        } else if (a == "--rank-worst") {
            optimiseRequest.options.rankByWorstCorner = true;
            optimiseOnly.push_back(a);
        } else if (a == "--all") {
            optimiseRequest.everyArray = true;
            optimiseOnly.push_back(a);
        } else if (std::find(kOptimiseValueOptions.begin(), kOptimiseValueOptions.end(), a) !=
                   kOptimiseValueOptions.end()) {
            if (++i == args.size()) {
                err << "haldren-calc: " << a << " needs a value\n" << kUsage;
                return kExitInvalidInput;
            }
            if (const auto why = readOptimiseOption(optimiseRequest, a, args[i])) {
                err << "haldren-calc: " << printableText(*why) << "\n";
                return kExitInvalidInput;
            }
            optimiseOnly.push_back(a);
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            return kExitOk;
        } else if (a == "--version") {
            out << "haldren-calc " << kVersion << "\n";
            return kExitOk;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--pdf" || a == "--html" || a == "--jpeg") {
            if (++i == args.size()) {
                err << "haldren-calc: " << a << " needs a file\n" << kUsage;
                return kExitInvalidInput;
            }
            if (a == "--pdf")
                exports.push_back({ReportFormat::Pdf, "--pdf", "pdf", args[i]});
            else if (a == "--html")
                exports.push_back({ReportFormat::Html, "--html", "html", args[i]});
            else
                exports.push_back({ReportFormat::Jpeg, "--jpeg", "jpg", args[i]});
        } else if (a == "--csv") {
            if (++i == args.size()) {
                err << "haldren-calc: --csv needs a folder\n" << kUsage;
                return kExitInvalidInput;
            }
            exports.push_back({std::nullopt, "--csv", "", args[i]});
        } else if (a == "--profiles") {
            profiles = true;
        } else if (a == "--scaling-chart") {
            scalingChart = true;
        } else if (a == "--data") {
            if (++i == args.size()) {
                err << "haldren-calc: --data needs a folder\n" << kUsage;
                return kExitInvalidInput;
            }
            dataFolder = args[i];
        } else if (a == "--cases") {
            if (++i == args.size()) {
                err << "haldren-calc: --cases needs KEY=V1,V2,...\n" << kUsage;
                return kExitInvalidInput;
            }
            if (!cases)
                cases.emplace();
            if (const auto why = addCases(*cases, args[i])) {
                err << "haldren-calc: " << printableText(*why) << "\n" << kUsage;
                return kExitInvalidInput;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            err << "haldren-calc: unknown option " << a << "\n" << kUsage;
            return kExitInvalidInput;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << kUsage;
        return kExitInvalidInput;
    }
    if (!optimiseAsked && !optimiseOnly.empty()) {
        err << "haldren-calc: " << optimiseOnly.front() << " needs --optimise\n";
        return kExitInvalidInput;
    }
    if (optimiseAsked) {
        if (files.size() != 1 || !exports.empty()) {
            err << "haldren-calc: --optimise takes one project and no report or CSV export\n";
            return kExitInvalidInput;
        }
        if (cases) {
            optimiseRequest.options.cornerTemperatures = cases->temperatures;
            optimiseRequest.options.cornerFoulingFactors = cases->foulingFactors;
        }
        return runOptimise(files.front(), optimiseRequest, dataFolder, json, out, err);
    }
    if (!exporter && std::any_of(exports.begin(), exports.end(),
                                 [](const ExportRequest &e) { return e.format.has_value(); })) {
        err << "haldren-calc: report export is not available in this program\n";
        return kExitInvalidInput;
    }
    for (const ExportRequest &request : exports)
        if (files.size() > 1 && request.pattern.find(kNamePlaceholder) == std::string::npos &&
            !namesFolder(request.pattern)) {
            err << "haldren-calc: with several projects, " << request.option << " needs a "
                << (request.format ? "FILE" : "DIR") << " containing {name} or a folder\n";
            return kExitInvalidInput;
        }

    int exit = kExitOk;
    for (const std::string &file : files) {
        Outcome r = outcomeOf(file, openAndCalculate(file, dataFolder));
        if (cases && r.computed)
            r.cases = runOperatingCases(r.computed->project, *cases, dataFolder);
        printOutcome(out, err, file, r, json);
        exit = std::max(exit, r.exit);
        if (scalingChart && r.computed && !r.computed->project.analysis.individualSolutes)
            err << printableText(file) << ": " << kScalingByRecoveryTdsOnlyMessage << '\n';
        if (r.computed && r.computed->calculation.result.status == RunStatus::Ok)
            for (const ExportRequest &request : exports) {
                if (!request.format) {
                    // One project's files go to DIR itself unless DIR names each project.
                    const bool ownFolder =
                        files.size() == 1 &&
                        request.pattern.find(kNamePlaceholder) == std::string::npos;
                    const std::string error =
                        writeCsvFiles(ownFolder ? std::filesystem::path(request.pattern)
                                                : exportPath(request, file),
                                      csvFiles(*r.computed));
                    if (!error.empty()) {
                        err << printableText(error) << '\n';
                        exit = std::max(exit, kExitExportFailed);
                    }
                    continue;
                }
                const std::filesystem::path path = exportPath(request, file);
                std::error_code ignored;
                if (path.has_parent_path())
                    std::filesystem::create_directories(path.parent_path(), ignored);
                ReportData report = reportData(r.computed->project, r.computed->calculation);
                addReportExtras(report, r.computed->project, r.computed->calculation,
                                {profiles, scalingChart, r.cases ? &*r.cases : nullptr});
                const std::string error =
                    exporter->exportReport(report, *request.format, path.string());
                if (!error.empty()) {
                    err << printableText(error) << '\n';
                    exit = std::max(exit, kExitExportFailed);
                }
            }
    }
    return exit;
}

int runCliOnLines(const std::string &name, const std::vector<std::string> &lines,
                  const std::filesystem::path &dataFolder, bool json, std::ostream &out,
                  std::ostream &err) {
    const Result<ProjectFileData> opened = parseProjectFile(lines);
    const Outcome r = outcomeOf(name, opened ? calculateOpened(name, *opened, dataFolder)
                                             : Error{name + ": " + opened.error().message});
    printOutcome(out, err, name, r, json);
    return r.exit;
}

} // namespace haldren
