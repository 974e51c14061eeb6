#include "cli/cli.hpp"

#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/project.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace haldren {
namespace {

constexpr const char *kUsage =
    R"(Usage: haldren-calc [--json] [--data DIR] PROJECT.hdp...

Computes HALDREN RO project files as the "Calculation" button of the program does: each
project is opened (with the scaling calculation of its saved option), the "Design System"
page is shown (which recomputes the scaling columns) and the design is calculated. The
result tables are printed as aligned text, one project after the other.

Options:
  --json       print one JSON document per project instead of text:
               {"file", "status": "ok" | "abnormal-permeate" | "error", "message",
                "tables": {...}, "passes": [...]}
  --data DIR   read the membrane catalogue and limit files from DIR
               (default: the dat folder beside this program)
  --help       show this text

Exit status: 0 when every project computed; 3 when a calculation ended with the abnormal
permeate message; 2 when a file could not be read or holds invalid input (the message names
the file and line). Every project is processed either way; the highest status is returned.
)";

struct Outcome {
    int exit = kExitOk;
    std::string status = "ok";
    std::string message;
    const Project *project = nullptr;
    const Calculation *calculation = nullptr;
};

std::string number(double v) { return fmt::general(static_cast<float>(v)); }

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
            o << ",\"powerKw\":" << number(pass.powerKw);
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
                  << ",\"concTds\":" << number(el.concTds) << '}';
                first = false;
            }
        o << "]}";
    }
    o << ']';
    return o.str();
}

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

void printJson(std::ostream &out, const std::string &file, const Outcome &r) {
    out << "{\"file\":" << jsonQuoted(file) << ",\"status\":" << jsonQuoted(r.status)
        << ",\"message\":" << jsonQuoted(r.message);
    if (r.calculation && !r.calculation->result.passes.empty()) {
        std::string tables = tablesToJson(r.calculation->tables);
        if (r.project->analysis.individualSolutes && tables.size() >= 2) {
            tables.pop_back(); // the closing brace
            tables += ",\"scaling\":" + scalingGridJson(r.project->scaling.grid) + "}";
        }
        out << ",\"tables\":" << tables << ",\"passes\":" << passesJson(r.calculation->result);
    }
    out << "}\n";
}

void printText(std::ostream &out, const std::string &file, const Outcome &r) {
    out << "== " << file << " ==\n";
    if (!r.calculation || r.calculation->result.passes.empty())
        return;
    if (r.project->analysis.individualSolutes) {
        // The scaling grid as aligned columns, like the result tables.
        const ScalingGrid &grid = r.project->scaling.grid;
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
    out << formatTablesAsText(r.calculation->tables) << '\n';
}

// Opens, shows the design page and calculates one project, as a user would in the window.
Outcome computeFile(const std::string &file, const std::filesystem::path &dataFolder,
                    Project &project, Calculation &calculation) {
    Outcome r;
    r.project = &project;
    const auto opened = openProjectFile(file);
    if (!opened)
        return {kExitInvalidInput, "error", file + ": " + opened.error().message, &project, nullptr};
    const auto applied = applyFileData(project, *opened, dataFolder);
    if (!applied)
        return {kExitInvalidInput, "error", file + ": " + applied.error().message, &project,
                nullptr};
    changePage(project, Page::DesignSystem);
    auto calc = calculate(project, dataFolder);
    if (!calc)
        return {kExitInvalidInput, "error", file + ": " + calc.error().message, &project, nullptr};
    calculation = std::move(*calc);
    r.calculation = &calculation;
    switch (calculation.result.status) {
    case RunStatus::Ok: break;
    case RunStatus::AbnormalPermeate:
        r.exit = kExitAbnormalPermeate;
        r.status = "abnormal-permeate";
        r.message = calculation.result.message;
        break;
    case RunStatus::Error:
        r.exit = kExitInvalidInput;
        r.status = "error";
        r.message = file + ": " + calculation.result.message;
        break;
    }
    return r;
}

} // namespace

int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    bool json = false;
    std::filesystem::path dataFolder = defaultDataFolder();
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return kExitOk;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--data") {
            if (++i == args.size()) {
                err << "haldren-calc: --data needs a folder\n" << kUsage;
                return kExitInvalidInput;
            }
            dataFolder = args[i];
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

    int exit = kExitOk;
    for (const std::string &file : files) {
        Project project;
        Calculation calculation;
        const Outcome r = computeFile(file, dataFolder, project, calculation);
        if (!r.message.empty())
            err << r.message << '\n';
        if (json)
            printJson(out, file, r);
        else
            printText(out, file, r);
        exit = std::max(exit, r.exit);
    }
    return exit;
}

} // namespace haldren
