#pragma once

// What the project document's reading and writing share: the JSON type, the keys of the lines
// that are not fields, the members a document knows and the fields only a document holds.
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "project/file_lines.hpp"
#include "project/page_fields.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace haldren::document_parts {

using Json = nlohmann::json;

namespace df = design_fields;
namespace fn = field_names;

// Where the lines of the file stand in the document, besides "fields" (a line holding a field's
// text, under its control name).
inline constexpr std::string_view kMessageKey = "memo1";
inline constexpr std::string_view kMessageShownKey = "memo1.visible";

/// The members a version-1 document holds; every other one is kept as it was.
inline const std::set<std::string> &knownMembers() {
    static const std::set<std::string> known{
        "format",  "version",        "fields",       "checks", "lists",          "areas",
        "message", "scalingMessage", "userElements", "costs",  "operatingCases", "optimiser"};
    return known;
}
inline constexpr std::array<std::string_view, 3> kKeyedObjects{"fields", "checks", "lists"};

/// The input fields of the pages whose text no line of the file holds, but for those in
/// `skip`: the project document keeps each under its control name.
inline std::vector<PageField> documentOnlyFields(const std::set<std::string> &skip) {
    static const std::vector<PageField> rows = [] {
        std::set<std::string> lines;
        for (const FileLine &row : projectFileTable())
            lines.insert(row.key);
        std::vector<PageField> out;
        for (const auto &table : {analysisPageFields(), scalingPageFields(), designPageFields()})
            for (const PageField &f : table)
                if (f.keys != FieldKeys::None && f.text && !f.view && !lines.count(f.name))
                    out.push_back(f);
        return out;
    }();
    std::vector<PageField> out;
    for (const PageField &f : rows)
        if (!skip.count(f.name))
            out.push_back(f);
    return out;
}

} // namespace haldren::document_parts
