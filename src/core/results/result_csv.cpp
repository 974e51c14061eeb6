#include "results/result_csv.hpp"

#include "common/text_encoding.hpp"

#include <string_view>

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

CsvFile csvFile(std::string_view key, const CsvRows &rows) {
    return {std::string(key) + ".csv", csvText(rows)};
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
        more.push_back({"scaling", {}});
        for (const auto &row : report.scalingGrid)
            more.back().rows.emplace_back(row.begin(), row.end());
    }
    return tablesToCsv(report.tables, more);
}

} // namespace haldren
