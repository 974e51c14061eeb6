#include "cli/run_fit_element.hpp"

#include "cli/cli.hpp"
#include "common/json_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "engine/element_fit.hpp"

#include <ostream>
#include <set>
#include <string>

namespace haldren {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::string typedKeys() {
    std::string keys;
    for (const UserElementField &f : userElementFields())
        if (f.input != UserElementInput::Fitted)
            keys += (keys.empty() ? "" : ", ") + std::string(f.key);
    return keys;
}

void printText(std::ostream &out, const UserElement &e, const ElementFit &fit, bool replaced,
               const std::filesystem::path &file) {
    out << printableText(e.name) << ":\n";
    for (const std::string &line : fitSummaryLines(e, fit))
        out << "  " << printableText(line) << '\n';
    out << (replaced ? "Replaced in " : "Added to ") << printableText(file.string()) << '\n';
}

std::string fitJson(const UserElement &e, const ElementFit &fit) {
    return JsonObjectText()
        .add("name", jsonQuoted(e.name))
        .add("base", jsonQuoted(e.base))
        .add("waterFactor", jsonNumber(fit.waterFactor))
        .add("saltFactor", jsonNumber(fit.saltFactor))
        .add("baseFlowGpd", jsonNumber(single(fit.base.flowGpd)))
        .add("baseRejectionPercent", jsonNumber(single(fit.base.rejection * 100)))
        .add("residualFlow", jsonNumber(single(fit.residualFlow)))
        .add("residualRejection", jsonNumber(single(fit.residualRejection)))
        .text();
}

} // namespace

Result<UserElement> readFitSettings(std::string_view settings,
                                    const std::filesystem::path &dataFolder) {
    UserElement e;
    std::set<std::string_view> given;
    for (std::size_t at = 0; at <= settings.size();) {
        const std::size_t comma = std::min(settings.find(',', at), settings.size());
        const std::string_view setting = settings.substr(at, comma - at);
        at = comma + 1;
        const std::size_t equals = setting.find('=');
        const std::string_view key = trimmed(setting.substr(0, equals));
        if (equals == std::string_view::npos)
            return Error{"\"" + std::string(setting) + "\" is no KEY=VALUE setting"};
        const UserElementField *field = userElementField(key);
        if (!field || field->input == UserElementInput::Fitted)
            return Error{"unknown key \"" + std::string(key) + "\" (the keys: " + typedKeys() +
                         ")"};
        if (!given.insert(field->key).second)
            return Error{std::string(key) + " is given twice"};
        if (auto set = setUserElementField(e, *field, trimmed(setting.substr(equals + 1))); !set)
            return Error{std::string(key) + ": " + set.error().message};
    }
    for (const UserElementField &f : userElementFields())
        if (f.input == UserElementInput::Required && !given.count(f.key))
            return Error{"the key " + std::string(f.key) + " (" + std::string(f.rule.label) +
                         ") is missing"};
    if (!given.count("size") || !given.count("spacer")) {
        const auto base = userElementBase(e.base, dataFolder);
        if (!base)
            return base.error();
        if (!given.count("size"))
            e.size = base->size;
        if (!given.count("spacer"))
            e.spacer = base->spacer;
    }
    return e;
}

int runFitElement(const CliOptions &options, std::ostream &out, std::ostream &err) {
    const auto refuse = [&err](const std::string &why, int status) {
        err << "haldren-calc: --fit-element: " << printableText(why) << '\n';
        return status;
    };
    auto sheet = readFitSettings(*options.fitElement, options.dataFolder);
    if (!sheet)
        return refuse(sheet.error().message, kExitInvalidInput);
    const std::filesystem::path file = options.catalogue().userElementsFile;
    const auto fit = fitUserElement(*sheet, options.dataFolder);
    if (!fit)
        return refuse(fit.error().message, kExitInvalidInput);
    // Read, changed and written back under the file's lock: an element another program adds
    // meanwhile is kept.
    const auto lock = lockUserElements(file);
    if (!lock)
        return refuse(lock.error().message, kExitExportFailed);
    auto elements = loadUserElements(file);
    if (!elements)
        return refuse(elements.error().message, kExitInvalidInput);
    UserElement element = std::move(*sheet);
    element.waterFactor = fit->waterFactor;
    element.saltFactor = fit->saltFactor;
    std::vector<UserElement> all = std::move(*elements);
    const bool replaced = putUserElement(all, element);
    if (const auto saved = saveUserElements(file, all); !saved)
        return refuse(saved.error().message, kExitExportFailed);
    if (options.json)
        out << fitJson(element, *fit) << '\n';
    else
        printText(out, element, *fit, replaced, file);
    return kExitOk;
}

} // namespace haldren
