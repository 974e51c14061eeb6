#include "project/project_document.hpp"
#include "project/project_document_parts.hpp"

#include "common/atomic_file.hpp"
#include "common/number_text.hpp"
#include "costs/cost_json.hpp"
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "design/model_lookup.hpp"
#include "project/file_lines.hpp"
#include "project/operating_cases.hpp"
#include "project/page_fields.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <tuple>

namespace haldren {
using namespace document_parts;
namespace {

// ---- Writing ----------------------------------------------------------------------------------

/// The user elements the stages in use of `project` name, each once, in the order of the
/// stages: the project's own copies first, else the user-elements file's.
Result<std::vector<UserElement>> elementsUsed(const Project &project, const Catalogue &catalogue) {
    std::vector<UserElement> used;
    std::optional<std::vector<UserElement>> file;
    const DesignPageTexts &d = project.design;
    for (int pass = 0; pass < passCountOf(d); ++pass) {
        const auto stages = df::stageCountOf(d, pass);
        for (int s = 0; stages && s < *stages; ++s) {
            const std::string &model = d.passes[pass].stages[s].model;
            const auto record = lookUpModel(catalogue, model);
            if (!record)
                return record.error();
            if (!record->user || findUserElement(used, record->model))
                continue;
            const UserElement *element = findUserElement(catalogue.projectElements, model);
            if (!element) {
                if (!file) {
                    auto loaded = loadUserElements(catalogue.userElementsFile);
                    if (!loaded)
                        return loaded.error();
                    file = std::move(*loaded);
                }
                element = findUserElement(*file, model);
            }
            if (element)
                used.push_back(*element);
        }
    }
    return used;
}

Json elementJson(const UserElement &e) {
    Json o = Json::object();
    for (const UserElementField &f : userElementFields())
        o[std::string(f.key)] = userElementFieldText(e, f);
    return o;
}

// Every value, and the energy-recovery device only when the design chose one: without it the
// device follows the water type.
Json costsJson(const CostInputs &inputs) {
    Json o = Json::object();
    for (const std::string_view key : costInputKeys()) {
        if (key == kEnergyRecoveryKey && inputs.recoverySetBy().empty())
            continue;
        const std::string text = costInputText(inputs, key);
        if (const auto number = parseNumber(text); number && key != kEnergyRecoveryKey)
            o[std::string(key)] = *number;
        else
            o[std::string(key)] = text;
    }
    return o;
}

/// `e` as it stands in a record, without where it was read from.
UserElement recordOf(UserElement e) {
    e.file.clear();
    e.line = 0;
    return e;
}

/// A list of case values as the numbers typed (0.85, not the double nearest its float).
Json caseValuesJson(const std::vector<float> &values) {
    Json list = Json::array();
    for (const float v : values)
        list.push_back(parseNumber(shortestText(v)).value_or(v));
    return list;
}

Json casesJson(const CaseSpec &cases) {
    return Json{{"temperatures", caseValuesJson(cases.temperatures)},
                {"foulingFactors", caseValuesJson(cases.foulingFactors)}};
}

} // namespace

bool isProjectDocumentName(const std::filesystem::path &name) {
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".hdpx";
}

Result<ProjectNotices> applyProjectSource(Project &project, const ProjectSource &source,
                                          Catalogue &catalogue) {
    std::vector<std::string> notes;
    if (source.document) {
        catalogue.projectElements = source.document->userElements;
        const auto library = loadUserElements(catalogue.userElementsFile);
        for (const UserElement &own : catalogue.projectElements) {
            const UserElement *mine = library ? findUserElement(*library, own.name) : nullptr;
            if (mine && recordOf(*mine) != recordOf(own))
                notes.push_back("The user element \"" + own.name +
                                "\" is computed with the project's own copy, which differs from "
                                "the one of the same name in " +
                                catalogue.userElementsFile.string() + ".");
        }
    }
    auto applied = applyFileData(project, source.file, catalogue);
    if (!applied)
        return applied;
    project.document = {};
    if (source.document) {
        for (const PageField &row : documentOnlyFields({}))
            if (const auto found = source.document->fields.find(row.name);
                found != source.document->fields.end())
                row.text(project) = found->second;
        for (const PageCheck &check : pageChecks())
            if (const auto found = source.document->checks.find(check.name);
                found != source.document->checks.end())
                check.tick(project, found->second);
        project.document = source.document->extras;
    }
    project.document.scalingMessage = source.file.extraMessage;
    ProjectNotices notices = std::move(applied.value());
    notices.notes.insert(notices.notes.end(), notes.begin(), notes.end());
    return notices;
}

Result<std::string> projectDocumentText(const Project &project, const Catalogue &catalogue) {
    Json doc = Json::object();
    if (!project.document.unknownMembers.empty()) {
        doc = Json::parse(project.document.unknownMembers, nullptr, false);
        if (doc.is_discarded() || !doc.is_object())
            doc = Json::object();
    }
    doc["format"] = kProjectDocumentFormat;
    doc["version"] = kProjectDocumentVersion;
    for (const std::string_view object : kKeyedObjects)
        if (!doc.contains(std::string(object)))
            doc[std::string(object)] = Json::object();
    Json areas = Json::array();
    for (const FileLine &row : projectFileTable()) {
        const std::string text = row.write(project);
        if (row.key == kMessageKey)
            doc["message"]["text"] = text;
        else if (row.key == kMessageShownKey)
            doc["message"]["visible"] = text != "0";
        else if (row.kind == LineKind::Area)
            areas.push_back(double(project.design.passes[row.pass].catalogue[row.stage].area));
        else if (row.kind == LineKind::Box)
            doc["checks"][row.key] = text != "0";
        else if (row.kind == LineKind::Index)
            doc["lists"][row.key] = parseInteger(text).value_or(0);
        else
            doc["fields"][row.key] = text;
    }
    doc["areas"] = std::move(areas);
    Project shown = project; // the rows' texts are reached through a project they may change
    for (const PageField &row : documentOnlyFields({}))
        if (!doc["fields"].contains(row.name))
            doc["fields"][row.name] = row.text(shown);
    for (const PageCheck &check : pageChecks())
        if (!doc["checks"].contains(check.name))
            doc["checks"][check.name] = check.ticked(project);
    doc["scalingMessage"] =
        project.document.scalingMessage ? Json(*project.document.scalingMessage) : Json(nullptr);
    const auto used = elementsUsed(project, catalogue);
    if (!used)
        return used.error();
    doc["userElements"] = Json::array();
    for (const UserElement &e : *used)
        doc["userElements"].push_back(elementJson(e));
    doc["costs"] = project.document.costs ? costsJson(*project.document.costs) : Json(nullptr);
    doc["operatingCases"] =
        project.document.cases ? casesJson(*project.document.cases) : Json(nullptr);
    doc["optimiser"] = Json::object();
    for (const auto &[key, value] : project.document.optimiserSettings)
        doc["optimiser"][key] = value;
    // Text that is not UTF-8 (a project name typed in another code page) is written with U+FFFD
    // in its place rather than refused.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Result<void> saveProjectDocument(const std::filesystem::path &name, const Project &project,
                                 const Catalogue &catalogue) {
    const auto text = projectDocumentText(project, catalogue);
    if (!text)
        return text.error();
    return writeFileAtomically(name, *text);
}

std::vector<std::string> leftOutOfProjectFile(const Project &project, const Catalogue &catalogue) {
    std::vector<std::string> left;
    if (const auto used = elementsUsed(project, catalogue))
        for (const UserElement &e : *used)
            left.push_back("the record of the user element \"" + e.name + "\"");
    if (const auto &costs = project.document.costs;
        costs && (*costs != CostInputs{} || !costs->recoverySetBy().empty()))
        left.push_back("the design's own cost inputs and energy-recovery device");
    if (project.document.cases)
        left.push_back("its operating cases");
    if (!project.document.optimiserSettings.empty())
        left.push_back("its array optimiser settings");
    return left;
}

std::string leftOutText(const std::vector<std::string> &left) {
    std::string text;
    for (std::size_t i = 0; i < left.size(); ++i)
        text += (i == 0 ? "" : i + 1 == left.size() ? " and " : ", ") + left[i];
    return text;
}

} // namespace haldren
