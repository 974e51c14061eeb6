#include "design/user_elements.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "common/text_file.hpp"
#include "design/design_fields.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>

namespace haldren {
namespace {

constexpr std::string_view kSizes[] = {"4040", "8040"};

// What the record's lines hold and what each accepts. The limits are those of real elements
// with room to spare: elements are rated below 1,500 psi (as the calculation bounds pressures),
// their tests run below 100,000 mg/L NaCl and from 1 to 50 % element recovery (below 1 % the
// test's feed flow would be a hundred times its permeate and more), and none gives 100,000 gpd.
// The line of each value is its place in the record: lines 0 to 7 are those of a catalogue
// record (line 6 is kept empty of meaning, as there), line 7 names the base model where the
// catalogue names the fits.
// clang-format off
constexpr FieldRange kFactors{kLeastFactor, kMostFactor};
using E = UserElement;
using In = UserElementInput;
constexpr UserElementField kFields[] = {
    {"name",                {"Name", FieldKind::ModelName, {}, false},                               0, In::Required, &E::name},
    {"base",                {"Base model", FieldKind::ModelName, {}, false},                         7, In::Required, &E::base},
    {"areaFt2",             {"Area (ft2)", FieldKind::Area, {0, 10000, true}, false},                3, In::Required, nullptr, &E::areaFt2},
    {"size",                {"Size", FieldKind::Text, {}, false},                                    4, In::Optional, &E::size, nullptr, kSizes},
    {"spacer",              {"Feed spacer", FieldKind::Text, {}, false},                             5, In::Optional, &E::spacer},
    {"testNaclMgL",         {"Test NaCl (mg/L)", FieldKind::Number, {0, 100000, true}, false},       10, In::Required, nullptr, &E::testNaclMgL},
    {"testPressurePsi",     {"Test pressure (psi)", FieldKind::Number, {0, 1500, true}, false},      11, In::Required, nullptr, &E::testPressurePsi},
    {"testTemperatureC",    {"Test temperature (C)", FieldKind::Number, design_fields::kTemperature.range, false}, 12, In::Required, nullptr, &E::testTemperatureC},
    {"testRecoveryPercent", {"Test recovery (%)", FieldKind::Number, {1, 50, false, true}, false},   13, In::Required, nullptr, &E::testRecoveryPercent},
    {"testPh",              {"Test pH", FieldKind::Number, {0, 14}, false},                          14, In::Optional, nullptr, &E::testPh},
    {"flowGpd",             {"Permeate flow (gpd)", FieldKind::Number, {0, 100000, true}, false},    1, In::Required, nullptr, &E::flowGpd},
    {"rejectionPercent",    {"Salt rejection (%)", FieldKind::Number, {0, 100, true, true}, false},  2, In::Required, nullptr, &E::rejectionPercent},
    {"maxPressurePsi",      {"Maximum pressure (psi)", FieldKind::Number, {0, 1500, true}, true},    15, In::Optional, nullptr, &E::maxPressurePsi},
    {"waterFactor",         {"Water factor", FieldKind::Number, kFactors, false},                    8, In::Fitted, nullptr, &E::waterFactor},
    {"saltFactor",          {"Salt factor", FieldKind::Number, kFactors, false},                     9, In::Fitted, nullptr, &E::saltFactor},
};
// clang-format on
static_assert(std::size(kFields) == kUserElementRecordLines - 1, "every line but the reserved");

constexpr std::size_t kReservedLine = 6;
constexpr std::string_view kReservedText = "0";

// The records of the file last read, kept with the lines they were read from: a design looks its
// models up on nearly every reaction, and the array search on every array.
struct ParsedFile {
    std::mutex mutex;
    std::shared_ptr<const TextLines> lines;
    std::vector<UserElement> elements;
};

ParsedFile &parsedFile() {
    static ParsedFile parsed;
    return parsed;
}

// The folder of `file`, made when missing.
Result<void> makeFolderOf(const std::filesystem::path &file) {
    if (!file.has_parent_path())
        return {};
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return Error{"Cannot create the folder " + file.parent_path().string() + ": " +
                     error.message()};
    return {};
}

} // namespace

UserElement newUserElement() {
    UserElement e;
    e.areaFt2 = 400;
    e.size = "8040";
    e.spacer = "34";
    e.testNaclMgL = 2000;
    e.testPressurePsi = 225;
    e.testTemperatureC = 25;
    e.testRecoveryPercent = 15;
    e.testPh = 7;
    return e;
}

std::span<const UserElementField> userElementFields() {
    return kFields;
}

const UserElementField *userElementField(std::string_view key) {
    for (const UserElementField &f : kFields)
        if (f.key == key)
            return &f;
    return nullptr;
}

std::optional<std::string> userElementFieldRefusal(const UserElementField &field,
                                                   std::string_view text) {
    const std::string label(field.rule.label);
    if (!field.choices.empty()) {
        if (std::find(field.choices.begin(), field.choices.end(), text) != field.choices.end())
            return std::nullopt;
        return label + " must be " + joinedChoices(field.choices) + ", not " + quotedText(text);
    }
    if (field.rule.kind == FieldKind::Text && text.empty())
        return label + " must not be empty";
    if (const auto breach = ruleBreach(field.rule, text))
        return label + " " + *breach;
    return std::nullopt;
}

Result<void> setUserElementField(UserElement &element, const UserElementField &field,
                                 std::string_view typed) {
    // Held as a line of the file reads back: bytes that are not UTF-8 (a command line's, say)
    // taken as Windows-1252, so the element saved is the element read again.
    const std::string text = decodeFileLine(typed);
    if (auto refused = userElementFieldRefusal(field, text))
        return Error{std::move(*refused)};
    if (field.text)
        element.*field.text = text;
    else
        element.*field.number = text.empty() ? 0.0f : single(*parseNumber(text));
    return {};
}

std::string userElementFieldText(const UserElement &element, const UserElementField &field) {
    if (field.text)
        return element.*field.text;
    const float value = element.*field.number;
    return field.rule.emptyAllowed && value == 0 ? std::string() : shortestText(value);
}

std::optional<std::string> userElementNameRefusal(std::string_view name,
                                                  const TextLines &catalogue) {
    const std::string label(kFields[0].rule.label);
    if (name.empty())
        return label + " must not be empty";
    if (name.find_first_of(",=") != std::string_view::npos)
        return label + " must not hold \",\" or \"=\", not " + quotedText(name);
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return label + " must not hold a control character";
    if (name.front() == ' ' || name.back() == ' ')
        return label + " must not begin or end with a blank, not " + quotedText(name);
    if (const auto breach = ruleBreach(kFields[0].rule, name))
        return label + " " + *breach;
    if (const auto at = findRecord(catalogue.lines, name, kCatalogueRecordLines))
        return label + " " + quotedText(name) + " is the model " + catalogue.lines[*at] +
               " of the catalogue " + catalogue.path.string() +
               "; a user element needs a name of its own";
    return std::nullopt;
}

Result<std::vector<UserElement>> readUserElements(const TextLines &file) {
    // The last line of a record may be empty (no maximum pressure of its own): only empty lines
    // beyond the last whole record are passed over.
    std::size_t used = file.lines.size();
    while (used % kUserElementRecordLines != 0 && file.lines[used - 1].empty())
        --used;
    std::vector<UserElement> elements;
    for (std::size_t at = 0; at < used; at += kUserElementRecordLines) {
        if (at + kUserElementRecordLines > used)
            return Error{linePlace(file.path, used) + ": the record of " +
                         quotedText(file.lines[at]) + " ends early (a user element has " +
                         std::to_string(kUserElementRecordLines) + " lines)"};
        UserElement e;
        e.file = file.path;
        e.line = at;
        for (const UserElementField &f : kFields) {
            const std::string &text = file.lines[at + f.line];
            if (auto set = setUserElementField(e, f, text); !set)
                return Error{linePlace(file.path, at + f.line) + ": " + set.error().message};
        }
        if (const auto refused = userElementNameRefusal(e.name, TextLines{}))
            return Error{linePlace(file.path, at) + ": " + *refused};
        if (const UserElement *twice = findUserElement(elements, e.name))
            return Error{linePlace(file.path, at) + ": the user element " + quotedText(e.name) +
                         " is named before, on line " + std::to_string(twice->line + 1)};
        elements.push_back(std::move(e));
    }
    return elements;
}

std::vector<std::string> userElementLines(const std::vector<UserElement> &elements) {
    std::vector<std::string> lines;
    lines.reserve(elements.size() * kUserElementRecordLines);
    for (const UserElement &e : elements) {
        std::array<std::string, kUserElementRecordLines> record;
        record[kReservedLine] = kReservedText;
        for (const UserElementField &f : kFields)
            record[f.line] = userElementFieldText(e, f);
        lines.insert(lines.end(), record.begin(), record.end());
    }
    return lines;
}

Result<std::vector<UserElement>> loadUserElements(const std::filesystem::path &file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error)
        return std::vector<UserElement>{};
    const auto lines = readDataFile(file);
    if (!lines)
        return lines.error();
    ParsedFile &parsed = parsedFile();
    const std::lock_guard lock(parsed.mutex);
    if (parsed.lines != *lines) {
        auto elements = readUserElements(**lines);
        if (!elements)
            return elements.error();
        parsed.lines = *lines;
        parsed.elements = std::move(*elements);
    }
    return parsed.elements;
}

Result<void> saveUserElements(const std::filesystem::path &file,
                              const std::vector<UserElement> &elements) {
    if (auto made = makeFolderOf(file); !made)
        return made.error();
    // A line the reader would refuse is never written: the file stays readable.
    const std::vector<std::string> lines = userElementLines(elements);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const std::size_t bytes = encodeFileLine(lines[i]).size(); bytes > kMaxTextLineLength)
            return Error{"Cannot write " + file.string() + ": line " + std::to_string(i + 1) +
                         " would hold " + std::to_string(bytes) + " bytes, more than the " +
                         std::to_string(kMaxTextLineLength) + " a line holds"};
    auto written = writeTextLinesAtomically(file, lines);
    forgetDataFile(file);
    return written;
}

Result<FolderLock> lockUserElements(const std::filesystem::path &file) {
    if (auto made = makeFolderOf(file); !made)
        return made.error();
    auto lock = FolderLock::take(file, kFolderLockWait);
    // What another program wrote meanwhile is read again, whatever its time and size.
    forgetDataFile(file);
    return lock;
}

bool putUserElement(std::vector<UserElement> &elements, UserElement element) {
    for (UserElement &e : elements)
        if (equalsIgnoringCase(e.name, element.name)) {
            e = std::move(element);
            return true;
        }
    elements.push_back(std::move(element));
    return false;
}

const UserElement *findUserElement(const std::vector<UserElement> &elements,
                                   std::string_view name) {
    for (const UserElement &e : elements)
        if (equalsIgnoringCase(e.name, name))
            return &e;
    return nullptr;
}

std::filesystem::path defaultUserElementsFile() {
    const std::filesystem::path relative = std::filesystem::path("haldren") / "user-elements.dat";
    // XDG base directories: a relative $XDG_DATA_HOME is to be ignored.
    if (const char *data = std::getenv("XDG_DATA_HOME");
        data && *data && std::filesystem::path(data).is_absolute())
        return std::filesystem::path(data) / relative;
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / relative;
    return relative;
}

} // namespace haldren
