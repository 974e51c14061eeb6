#include "design/membrane_catalogue.hpp"

#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "design/design_fields.hpp"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace haldren {
namespace {

std::string where(const TextLines &file, std::size_t index) {
    return linePlace(file.path, index);
}

// Finds the record and checks that the file holds all its lines. A designation that reads as a
// number is refused as the model field refuses it.
Result<std::size_t> locate(const TextLines &file, std::string_view designation,
                           std::size_t recordLines) {
    if (const auto breach = ruleBreach(design_fields::kModel, designation))
        return Error{"The membrane model " + *breach};
    const auto at = findRecord(file.lines, designation, recordLines);
    if (!at)
        return Error{"Membrane model \"" + std::string(designation) + "\" not found in " +
                     file.path.string()};
    if (*at + recordLines > file.lines.size())
        return Error{"Record of \"" + std::string(designation) +
                     "\" ends early: " + where(file, file.lines.size()) + " is missing"};
    return *at;
}

// The values of the data files: their meaning in messages ("the element area (ft2) of EM-115")
// and the values the calculation is defined for. The nominal flow is only shown; any finite
// number will do.
// clang-format off
constexpr FieldRule kNominalFlow{"nominal flow (gpd)", FieldKind::Number, {-kNoUpperLimit, kNoUpperLimit}, false};
constexpr FieldRule kNominalRejection{"nominal rejection (%)", FieldKind::Number, {0, 100}, false};
constexpr FieldRule kArea{"element area (ft2)", FieldKind::Area, design_fields::kElementArea.range, false};
constexpr FieldRule kSize{"size", FieldKind::Count, {1, kNoUpperLimit}, false};
// The values a limit can mean: a flow of 0.01 to 10,000 gpm, a recovery of 0.1 to 100 %, a
// pressure of 1 to 10,000 psi. Beyond them a limit flags every element or none.
// The ends as the single-precision values are compared with them: 0.01 typed is accepted.
constexpr FieldRange kLimitFlow{double(0.01f), 10000};
constexpr FieldRange kLimitRecovery{double(0.1f), 100};
constexpr FieldRange kLimitPressure{1, 10000};
constexpr FieldRule kLimitRules[] = {
    {"maximum feed flow per vessel (gpm)", FieldKind::Number, kLimitFlow, false},
    {"minimum concentrate flow per vessel (gpm)", FieldKind::Number, kLimitFlow, false},
    {"maximum element permeate flow (gpm)", FieldKind::Number, kLimitFlow, false},
    {"maximum element recovery (%)", FieldKind::Number, kLimitRecovery, false},
    {"maximum feed pressure (psi)", FieldKind::Number, kLimitPressure, false},
};
// clang-format on

// "<file>, line 4: the element area (ft2) of EM-115 must be a number above 0, not "-5"", or
// nothing when line `index` holds what `rule` accepts.
std::optional<Error> valueRefusal(const TextLines &file, std::size_t index, const FieldRule &rule,
                                  std::string_view model) {
    const auto breach = ruleBreach(rule, file.lines[index]);
    if (!breach)
        return std::nullopt;
    return Error{where(file, index) + ": the " + std::string(rule.label) + " of " +
                 std::string(model) + " " + *breach};
}

Result<float> numberAt(const TextLines &file, std::size_t index, const FieldRule &rule,
                       std::string_view model) {
    if (auto refused = valueRefusal(file, index, rule, model))
        return *refused;
    return single(*parseNumber(file.lines[index]));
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
                                      std::string_view designation, std::size_t recordLines) {
    for (std::size_t i = 0; i < lines.size(); i += recordLines)
        if (equalsIgnoringCase(lines[i], designation))
            return i;
    return std::nullopt;
}

std::string linePlace(const std::filesystem::path &file, std::size_t index) {
    return file.string() + ", line " + std::to_string(index + 1);
}

std::string recordLinePlace(const MembraneRecord &record, std::size_t offset) {
    return linePlace(record.file, record.line + offset);
}

Result<MembraneRecord> readMembraneRecord(const TextLines &catalogue,
                                          std::string_view designation) {
    const auto at = locate(catalogue, designation, kCatalogueRecordLines);
    if (!at)
        return at.error();
    const std::size_t i = *at;
    MembraneRecord r;
    r.model = catalogue.lines[i];
    r.file = catalogue.path;
    r.line = i;
    const std::pair<float MembraneRecord::*, const FieldRule *> numbers[] = {
        {&MembraneRecord::nominalFlow, &kNominalFlow},
        {&MembraneRecord::nominalRejection, &kNominalRejection},
        {&MembraneRecord::area, &kArea},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        const auto v = numberAt(catalogue, i + 1 + k, *numbers[k].second, r.model);
        if (!v)
            return v.error();
        r.*numbers[k].first = *v;
    }
    if (auto refused = valueRefusal(catalogue, i + 4, kSize, r.model))
        return *refused;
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
    float ElementLimits::*const fields[] = {
        &ElementLimits::maxFeedFlow,     &ElementLimits::minConcentrateFlow,
        &ElementLimits::maxPermeateFlow, &ElementLimits::maxRecovery,
        &ElementLimits::maxFeedPressure,
    };
    static_assert(std::size(fields) == std::size(kLimitRules));
    for (std::size_t k = 0; k < std::size(fields); ++k) {
        const auto v = numberAt(file, *at + 1 + k, kLimitRules[k], file.lines[*at]);
        if (!v)
            return v.error();
        l.*fields[k] = *v;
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
