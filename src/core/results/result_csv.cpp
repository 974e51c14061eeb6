#include "results/result_csv.hpp"

#include "common/earlier_files.hpp"
#include "common/text_encoding.hpp"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace haldren {
namespace {

void appendField(std::string &out, std::string_view cell) {
    const std::string text = validUtf8(cell);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

/// The keys under which the scaling grid and the scaling at the design's recovery are written,
/// as in the JSON output.
constexpr std::string_view kScalingKey = "scaling";
constexpr std::string_view kScalingAtDesignRecoveryKey = "scalingAtDesignRecovery";
constexpr std::string_view kScalingThermodynamicKey = "scalingThermodynamic";

std::string csvName(std::string_view key) {
    return std::string(key) + ".csv";
}

CsvFile csvFile(std::string_view key, const CsvRows &rows) {
    return {csvName(key), csvText(rows)};
}

/// Every name a report's CSV files can have: the tables of two passes and the scaling grid.
std::vector<std::string> everyCsvName() {
    ResultTables twoPasses;
    twoPasses.hasPass2 = true;
    std::vector<std::string> names;
    for (const NamedResult &n : namedResults(twoPasses))
        names.push_back(csvName(n.key));
    names.push_back(csvName(kScalingKey));
    names.push_back(csvName(kScalingAtDesignRecoveryKey));
    names.push_back(csvName(kScalingThermodynamicKey));
    return names;
}

} // namespace

std::string csvText(const CsvRows &rows) {
    std::string out;
    for (const auto &row : rows) {
        if (row.size() == 1 && row[0].empty())
            out += "\"\"";
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += ',';
            appendField(out, row[c]);
        }
        out += "\r\n";
    }
    return out;
}

std::vector<CsvFile> tablesToCsv(const ResultTables &tables, const std::vector<NamedRows> &more) {
    std::vector<CsvFile> files;
    for (const NamedResult &n : namedResults(tables)) {
        if (n.table) {
            files.push_back(csvFile(n.key, n.table->rows));
        } else {
            CsvRows lines;
            for (const std::string &line : *n.lines)
                lines.push_back({line});
            files.push_back(csvFile(n.key, lines));
        }
    }
    for (const NamedRows &m : more)
        files.push_back(csvFile(m.key, m.rows));
    return files;
}

std::vector<CsvFile> reportCsv(const ReportData &report) {
    std::vector<NamedRows> more;
    if (report.individualSolutes) {
        more.push_back({std::string(kScalingKey), {}});
        for (const auto &row : report.scalingGrid)
            more.back().rows.emplace_back(row.begin(), row.end());
    }
    if (const auto &at = report.scalingAtDesignRecovery) {
        // Its caption over the value column, as the grid's column captions stand, then the
        // rows and the concentrate's messages.
        more.push_back({std::string(kScalingAtDesignRecoveryKey), {{"   ", at->caption()}}});
        for (const auto &row : at->rows())
            more.back().rows.push_back({row[0], row[1]});
        for (const std::string &line : at->messages)
            more.back().rows.push_back({line});
    }
    if (const auto &t = report.thermodynamic) {
        more.push_back({std::string(kScalingThermodynamicKey), t->tableRows()});
    }
    return tablesToCsv(report.tables, more);
}

std::string earlierCsvWarning(const std::filesystem::path &folder,
                              const std::vector<CsvFile> &files) {
    std::vector<std::string> earlier;
    for (const std::string &name : everyCsvName()) {
        const bool written = std::any_of(files.begin(), files.end(),
                                         [&](const CsvFile &f) { return f.name == name; });
        std::error_code unknown;
        if (!written && std::filesystem::exists(folder / name, unknown))
            earlier.push_back((folder / name).string());
    }
    return earlierFilesWarning(earlier);
}

} // namespace haldren
