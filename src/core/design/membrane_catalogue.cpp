#include "design/membrane_catalogue.hpp"

#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"

#include <algorithm>
#include <system_error>

namespace haldren {
namespace {

std::string where(const TextLines &file, std::size_t index) {
    return file.path.string() + ", line " + std::to_string(index + 1);
}

// Finds the record and checks that the file holds all its lines.
Result<std::size_t> locate(const TextLines &file, std::string_view designation,
                           std::size_t recordLines) {
    const auto at = findRecord(file.lines, designation);
    if (!at)
        return Error{"Membrane model \"" + std::string(designation) + "\" not found in " +
                     file.path.string()};
    if (*at + recordLines > file.lines.size())
        return Error{"Record of \"" + std::string(designation) +
                     "\" ends early: " + where(file, file.lines.size()) + " is missing"};
    return *at;
}

Result<float> numberAt(const TextLines &file, std::size_t index, std::string_view what) {
    const auto value = parseNumber(file.lines[index]);
    if (!value)
        return Error{where(file, index) + ": " + std::string(what) + " " +
                     quotedText(file.lines[index]) + " is not a number"};
    return single(*value);
}

} // namespace

std::filesystem::path dataRootFor(const std::filesystem::path &executableFolder) {
    std::error_code ignored;
    if (std::filesystem::is_directory(executableFolder / "dat", ignored))
        return executableFolder;
    const auto installed = (executableFolder / ".." / "share" / "haldren").lexically_normal();
    if (std::filesystem::is_directory(installed / "dat", ignored))
        return installed;
    return executableFolder;
}

std::filesystem::path dataRoot() {
    return dataRootFor(executableFolder());
}

std::filesystem::path defaultDataFolder() {
    return dataRoot() / "dat";
}

std::filesystem::path catalogueFile(const std::filesystem::path &dataFolder) {
    return dataFolder / "membrane.dat";
}

std::filesystem::path limitFile(const std::filesystem::path &dataFolder, int waterTypeIndex) {
    return dataFolder / (std::to_string(waterTypeIndex) + ".dat");
}

std::vector<std::string> catalogueModelNames(const std::vector<std::string> &lines) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < lines.size(); at += kCatalogueRecordLines)
        if (!lines[at].empty())
            names.push_back(lines[at]);
    return names;
}

std::optional<std::size_t> findRecord(const std::vector<std::string> &lines,
                                      std::string_view designation) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (equalsIgnoringCase(lines[i], designation))
            return i;
    return std::nullopt;
}

Result<MembraneRecord> readMembraneRecord(const TextLines &catalogue,
                                          std::string_view designation) {
    const auto at = locate(catalogue, designation, kCatalogueRecordLines);
    if (!at)
        return at.error();
    const std::size_t i = *at;
    MembraneRecord r;
    r.model = catalogue.lines[i];
    const std::pair<float MembraneRecord::*, std::string_view> numbers[] = {
        {&MembraneRecord::nominalFlow, "nominal flow"},
        {&MembraneRecord::nominalRejection, "nominal rejection"},
        {&MembraneRecord::area, "area"},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        const auto v = numberAt(catalogue, i + 1 + k, numbers[k].second);
        if (!v)
            return v.error();
        r.*numbers[k].first = *v;
    }
    r.size = catalogue.lines[i + 4];
    r.spacer = catalogue.lines[i + 5];
    r.reserved = catalogue.lines[i + 6];
    r.performanceKey = catalogue.lines[i + 7];
    return r;
}

Result<ElementLimits> readElementLimits(const TextLines &file, std::string_view designation) {
    const auto at = locate(file, designation, kLimitRecordLines);
    if (!at)
        return at.error();
    ElementLimits l;
    const std::pair<float ElementLimits::*, std::string_view> fields[] = {
        {&ElementLimits::maxFeedFlow, "maximum feed flow"},
        {&ElementLimits::minConcentrateFlow, "minimum concentrate flow"},
        {&ElementLimits::maxPermeateFlow, "maximum permeate flow"},
        {&ElementLimits::maxRecovery, "maximum recovery"},
        {&ElementLimits::maxFeedPressure, "maximum feed pressure"},
    };
    for (std::size_t k = 0; k < 5; ++k) {
        const auto v = numberAt(file, *at + 1 + k, fields[k].second);
        if (!v)
            return v.error();
        l.*fields[k].first = *v;
    }
    return l;
}

Result<int> sizeCodeOf(const MembraneRecord &stage1Model, const std::filesystem::path &file) {
    return sizeCodeOf(stage1Model.size, stage1Model.model, file);
}

Result<int> sizeCodeOf(const std::string &size, const std::string &model,
                       const std::filesystem::path &file) {
    const auto value = parseInteger(size);
    if (!value)
        return Error{file.string() + ": size \"" + size + "\" of model \"" + model +
                     "\" is not an integer"};
    return *value == 8040 ? 2 : 1;
}

std::vector<std::array<std::string, kCatalogueRecordLines>>
catalogueRows(const std::vector<std::string> &lines, std::size_t rowCount) {
    std::vector<std::array<std::string, kCatalogueRecordLines>> rows(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r)
        for (std::size_t c = 0; c < kCatalogueRecordLines; ++c) {
            const std::size_t i = r * kCatalogueRecordLines + c;
            if (i < lines.size())
                rows[r][c] = lines[i];
        }
    return rows;
}

} // namespace haldren
