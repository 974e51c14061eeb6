#include "results/result_tables.hpp"

#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "common/units.hpp"
#include "water/scaling_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

// The result tables as text and as JSON: each table laid out in columns of its widest cell, the
// warning lists line by line, and the named results.

namespace haldren {
namespace {

// Display width of a UTF-8 text: one column per code point.
std::size_t displayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

void appendTableText(std::string &out, const TextTable &t) {
    if (!t.title.empty())
        out += t.title + "\n";
    // Rows left empty at the end of a grid carry nothing worth a line.
    int rowCount = t.rowCount();
    while (rowCount > 0 && std::all_of(t.rows[rowCount - 1].begin(), t.rows[rowCount - 1].end(),
                                       [](const std::string &cell) { return cell.empty(); }))
        --rowCount;
    // Cells as shown: a control character in a text (a project name, say) is written as
    // "\xNN" rather than acted on by the terminal.
    std::vector<std::vector<std::string>> shown(rowCount);
    for (int r = 0; r < rowCount; ++r)
        for (const std::string &cell : t.rows[r])
            shown[r].push_back(printableText(cell));
    std::vector<std::size_t> widths(t.columns, 0);
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < t.columns; ++c)
            widths[c] = std::max(widths[c], displayWidth(shown[r][c]));
    for (int r = 0; r < rowCount; ++r) {
        std::string line;
        for (int c = 0; c < t.columns; ++c) {
            const std::string &cell = shown[r][c];
            line += cell;
            if (c + 1 < t.columns)
                line.append(widths[c] - displayWidth(cell) + 2, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    out += "\n";
}

void appendLinesText(std::string &out, const std::vector<std::string> &lines) {
    for (const std::string &line : lines)
        out += printableText(line) + "\n";
    out += "\n";
}

std::string tableJson(const TextTable &t) {
    std::string out = "[";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        out += r == 0 ? "\n    [" : ",\n    [";
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
            if (c > 0)
                out += ", ";
            out += jsonQuoted(t.rows[r][c]);
        }
        out += "]";
    }
    out += t.rows.empty() ? "]" : "\n  ]";
    return out;
}

std::string linesJson(const std::vector<std::string> &lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += jsonQuoted(lines[i]);
    }
    out += lines.empty() ? "]" : "\n  ]";
    return out;
}

} // namespace

std::string formatTablesAsText(const ResultTables &t) {
    std::string out;
    for (const NamedResult &n : namedResults(t)) {
        if (n.table)
            appendTableText(out, *n.table);
        else
            appendLinesText(out, *n.lines);
    }
    return out;
}

std::string formatTableAsText(const TextTable &table) {
    std::string out;
    appendTableText(out, table);
    return out;
}

std::vector<NamedResult> namedResults(const ResultTables &t) {
    std::vector<NamedResult> named{
        {"projectInformation", &t.projectInformation},
        {"systemSummary1", &t.systemSummary1},
        {"array1", &t.array1},
        {"stageSummary1", &t.stageSummary1},
        {"ionicSummary1", &t.ionicSummary1},
        {"arrayDetails1", &t.arrayDetails1},
        {"warnings1", nullptr, &t.warnings1},
    };
    if (t.hasPass2) {
        named.insert(named.end(), {{"systemSummary2", &t.systemSummary2, nullptr, 2},
                                   {"stageSummary2", &t.stageSummary2, nullptr, 2},
                                   {"ionicSummary2", &t.ionicSummary2, nullptr, 2},
                                   {"arrayDetails2", &t.arrayDetails2, nullptr, 2},
                                   {"warnings2", nullptr, &t.warnings2, 2}});
    }
    return named;
}

std::string tablesToJson(const ResultTables &t, const std::vector<JsonMember> &more) {
    std::vector<JsonMember> members;
    for (const NamedResult &n : namedResults(t))
        members.emplace_back(n.key, n.table ? tableJson(*n.table) : linesJson(*n.lines));
    members.insert(members.end(), more.begin(), more.end());
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        out += jsonQuoted(members[i].first) + ": " + members[i].second;
    }
    out += "\n}";
    return out;
}

} // namespace haldren
