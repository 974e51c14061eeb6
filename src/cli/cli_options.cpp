#include "cli/cli_options.hpp"

#include "cli/cost_file.hpp"
#include "cli/usage.hpp"
#include "common/number_text.hpp"
#include "common/parallel_for.hpp"
#include "common/text_encoding.hpp"

#include "haldren_version.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>

namespace haldren {
namespace {

/// Why an option's value is refused; nothing when it was taken.
using Refusal = std::optional<std::string>;

/// "L-H" or "V" as two numbers; the error names the option.
Refusal readRange(const std::string &option, const std::string &text, double &low, double &high,
                  bool whole) {
    const std::size_t dash = text.find('-', 1);
    const std::string lowText = text.substr(0, dash);
    const std::string highText = dash == std::string::npos ? lowText : text.substr(dash + 1);
    for (const auto &[part, value] : {std::pair{&lowText, &low}, std::pair{&highText, &high}}) {
        std::optional<double> v;
        if (!whole)
            v = parseNumber(*part);
        else if (const auto n = parseInteger(*part))
            v = static_cast<double>(*n);
        if (!v || !std::isfinite(*v))
            return option + ": \"" + text + "\" is not a " + (whole ? "whole number" : "number") +
                   " or a range L-H";
        *value = *v;
    }
    if (low > high)
        return option + ": \"" + text + "\" runs backwards";
    return std::nullopt;
}

// What each option does with its value, in the order of the rows below. Every one takes the
// options, the option as given (for its messages) and its value (empty for a switch).

/// Sets a switch of the options.
template <bool CliOptions::*flag>
Refusal setFlag(CliOptions &o, const std::string &, const std::string &) {
    o.*flag = true;
    return std::nullopt;
}

Refusal setDataFolder(CliOptions &o, const std::string &, const std::string &value) {
    o.dataFolder = value;
    return std::nullopt;
}

constexpr const char *extensionOf(ReportFormat format) {
    switch (format) {
    case ReportFormat::Pdf:
        return "pdf";
    case ReportFormat::Html:
        return "html";
    case ReportFormat::Jpeg:
        break;
    }
    return "jpg";
}

template <ReportFormat format>
Refusal addReport(CliOptions &o, const std::string &option, const std::string &value) {
    o.exports.push_back({format, option, extensionOf(format), value});
    return std::nullopt;
}

Refusal addCsv(CliOptions &o, const std::string &option, const std::string &value) {
    o.exports.push_back({std::nullopt, option, "", value});
    return std::nullopt;
}

/// Adds the values of one "--cases KEY=V1,V2,..."; given twice, the lists combine, and the
/// combined list is checked as one.
Refusal addCases(CliOptions &o, const std::string &, const std::string &text) {
    CaseSpec &plan = o.cases ? *o.cases : o.cases.emplace();
    const std::size_t equals = text.find('=');
    const std::string key = text.substr(0, equals);
    const bool temperatures = key == "temperature";
    if (!temperatures && key != "fouling")
        return "unknown --cases key \"" + key + "\" (temperature or fouling)";
    const std::string needsValues = "--cases " + key + " needs values: " + key + "=V1,V2,...";
    if (equals == std::string::npos)
        return needsValues;
    std::vector<float> &values = temperatures ? plan.temperatures : plan.foulingFactors;
    std::string typed;
    for (const float v : values)
        typed += shortestText(v) + ",";
    typed += text.substr(equals + 1);
    if (text.find_first_not_of(" \t", equals + 1) == std::string::npos)
        return needsValues;
    auto read =
        readCaseList(typed, temperatures ? CaseList::Temperatures : CaseList::FoulingFactors);
    if (!read)
        return "--cases " + key + ": " + read.error().message;
    values = std::move(*read);
    return std::nullopt;
}

/// The most --max-arrays takes: ten times the default, a search of some gigabytes.
constexpr long long kMostArraysAsked = 50'000'000;

/// A whole number from `least` to `most` (--top, --robust: 100000; --threads).
template <class Count>
Refusal readCount(const std::string &option, const std::string &value, long long least,
                  Count &count, long long most = 100000) {
    const auto v = parseInteger(value);
    if (!v || *v < least || *v > most)
        return option + ": \"" + value + "\" is not a whole number from " + std::to_string(least) +
               " to " + std::to_string(most);
    count = static_cast<Count>(*v);
    return std::nullopt;
}

/// --max-arrays N: the most arrays the search enumerates, 1 to 50,000,000.
Refusal readMaxArrays(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 1, o.optimiseRequest.options.maxArrays, kMostArraysAsked);
}

Refusal readTop(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 1, o.optimiseRequest.top);
}

/// --robust N: the top arrays checked at the corners when ranked at the design point.
Refusal readRobust(CliOptions &o, const std::string &option, const std::string &value) {
    o.optimiseRequest.robustGiven = true;
    return readCount(option, value, 0, o.optimiseRequest.options.robustCount);
}

Refusal readThreads(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 1, o.optimiseRequest.options.threads, kMaxThreads);
}

/// --costs-file FILE: read where it stands among the options; every --cost is applied after
/// all of them (`applyCostSettings`).
Refusal setCostsFile(CliOptions &o, const std::string &option, const std::string &value) {
    auto read = readCostFile(value, o.costInputs);
    if (!read)
        return option + " " + value + ": " + read.error().message;
    return std::nullopt;
}

/// --cost KEY=VALUE: one cost input, applied after every --costs-file.
Refusal addCost(CliOptions &o, const std::string &option, const std::string &value) {
    if (value.find('=') == std::string::npos)
        return option + " needs KEY=VALUE, not \"" + value + "\"";
    o.costSettings.push_back(value);
    return std::nullopt;
}

/// The --cost values over the inputs of the defaults and the cost file.
Refusal applyCostSettings(CliOptions &o) {
    for (const std::string &setting : o.costSettings) {
        const std::size_t equals = setting.find('=');
        if (auto set =
                setCostInput(o.costInputs, setting.substr(0, equals), setting.substr(equals + 1));
            !set)
            return "--cost: " + set.error().message;
    }
    return std::nullopt;
}

Refusal setEveryArray(CliOptions &o, const std::string &, const std::string &) {
    o.optimiseRequest.everyArray = true;
    return std::nullopt;
}

/// --rank-worst ranked the checked arrays by their worst corner; the tiers now do more.
Refusal refuseRankWorst(CliOptions &, const std::string &option, const std::string &) {
    return option + " is no longer needed: an array that ends abnormally or breaks a limit at a "
                    "corner now ranks below every array that holds at both corners";
}

Refusal setDesignPoint(CliOptions &o, const std::string &, const std::string &) {
    o.optimiseRequest.options.designPointOnly = true;
    return std::nullopt;
}

/// --rank cost|energy|tds|elements
Refusal readRankKey(CliOptions &o, const std::string &option, const std::string &value) {
    const auto key = rankKeyOf(value);
    if (!key)
        return option + ": \"" + printableText(value) + "\" is not cost, energy, tds or elements";
    o.optimiseRequest.options.rankBy = *key;
    return std::nullopt;
}

/// --flux-window L-H: shares of the design flux, above 0.
Refusal readFluxWindow(CliOptions &o, const std::string &option, const std::string &value) {
    double low = 0, high = 0;
    if (auto why = readRange(option, value, low, high, false))
        return why;
    if (!(low > 0) || !std::isfinite(high))
        return option + ": \"" + value + "\" must be shares of the design flux above 0";
    o.optimiseRequest.options.fluxWindow = {low, high};
    return std::nullopt;
}

/// --design-flux GFD: the flux the window is taken around, instead of the water type's.
Refusal readDesignFlux(CliOptions &o, const std::string &option, const std::string &value) {
    const auto v = parseNumber(value);
    if (!v || !std::isfinite(*v) || *v <= 0 || *v > 1000)
        return option + ": \"" + value + "\" is not a flux in gfd above 0 and at most 1000";
    o.optimiseRequest.options.designFluxGfd = *v;
    return std::nullopt;
}

/// "A,B,...": the models searched.
Refusal readModels(CliOptions &o, const std::string &option, const std::string &value) {
    std::vector<std::string> &models = o.optimiseRequest.options.models;
    models.clear();
    for (std::size_t at = 0;;) {
        const std::size_t comma = value.find(',', at);
        const std::string model = value.substr(at, comma - at);
        if (model.empty())
            return option + ": an empty model name in \"" + value + "\"";
        models.push_back(model);
        if (comma == std::string::npos)
            return std::nullopt;
        at = comma + 1;
    }
}

/// A range of whole numbers within 1 and `most` (--stages, --elements).
Refusal readWholeRange(const std::string &option, const std::string &value, int most,
                       IntRange &range) {
    double low = 0, high = 0;
    if (auto why = readRange(option, value, low, high, true))
        return why;
    if (low < 1 || high > most)
        return option + ": \"" + value + "\" must lie within 1 and " + std::to_string(most);
    range = {static_cast<int>(low), static_cast<int>(high)};
    return std::nullopt;
}

Refusal readStages(CliOptions &o, const std::string &option, const std::string &value) {
    return readWholeRange(option, value, kMaxStages, o.optimiseRequest.options.stages);
}

Refusal readElements(CliOptions &o, const std::string &option, const std::string &value) {
    return readWholeRange(option, value, kMostElementsPerVessel,
                          o.optimiseRequest.options.elementsPerVessel);
}

Refusal readTaper(CliOptions &o, const std::string &option, const std::string &value) {
    double low = 0, high = 0;
    if (auto why = readRange(option, value, low, high, false))
        return why;
    if (low < 1)
        return option + ": \"" + value + "\" must be at least 1";
    o.optimiseRequest.options.taper = {low, high};
    return std::nullopt;
}

Refusal readMaxTds(CliOptions &o, const std::string &option, const std::string &value) {
    const auto v = parseNumber(value);
    if (!v || !std::isfinite(*v) || *v <= 0)
        return option + ": \"" + value + "\" is not a number above 0";
    o.optimiseRequest.options.maxPermeateTds = *v;
    return std::nullopt;
}

Refusal setUserElements(CliOptions &o, const std::string &, const std::string &value) {
    o.userElementsFile = value;
    return std::nullopt;
}

Refusal setFitElement(CliOptions &o, const std::string &option, const std::string &value) {
    if (o.fitElement)
        return option + " is given twice; fit one element at a time";
    o.fitElement = value;
    return std::nullopt;
}

Refusal setWriteBest(CliOptions &o, const std::string &, const std::string &value) {
    o.optimiseRequest.writeBest = value;
    return std::nullopt;
}

std::string usageText() {
    return kUsage;
}

std::string versionText() {
    return "haldren-calc " + std::string(kVersion) + "\n";
}

/// One option: its names, the value it takes and what it does with it.
struct OptionRow {
    std::string_view name;
    std::string_view alias = {};
    /// The value as the message for a missing one names it ("needs a file"); empty: the option
    /// takes none.
    std::string_view value = {};
    /// Takes the value into the options, or refuses it.
    Refusal (*apply)(CliOptions &, const std::string &option, const std::string &value) = nullptr;
    /// The text printed instead of any calculation (--help, --version).
    std::string (*answer)() = nullptr;
    bool optimiseOnly = false;      ///< refused without --optimise
    bool usageAfterRefusal = false; ///< a refused value is followed by the usage text
};

constexpr OptionRow kOptionRows[] = {
    {.name = "--help", .alias = "-h", .answer = usageText},
    {.name = "--version", .answer = versionText},
    {.name = "--json", .apply = setFlag<&CliOptions::json>},
    {.name = "--data", .value = "a folder", .apply = setDataFolder},
    {.name = "--pdf", .value = "a file", .apply = addReport<ReportFormat::Pdf>},
    {.name = "--html", .value = "a file", .apply = addReport<ReportFormat::Html>},
    {.name = "--jpeg", .value = "a file", .apply = addReport<ReportFormat::Jpeg>},
    {.name = "--csv", .value = "a folder", .apply = addCsv},
    {.name = "--cases", .value = "KEY=V1,V2,...", .apply = addCases, .usageAfterRefusal = true},
    {.name = "--profiles", .apply = setFlag<&CliOptions::profiles>},
    {.name = "--costs", .apply = setFlag<&CliOptions::costs>},
    {.name = "--costs-file", .value = "a file", .apply = setCostsFile},
    {.name = "--cost", .value = "KEY=VALUE", .apply = addCost},
    {.name = "--scaling-chart", .apply = setFlag<&CliOptions::scalingChart>},
    {.name = "--user-elements", .value = "a file", .apply = setUserElements},
    {.name = "--fit-element", .value = "KEY=VALUE,...", .apply = setFitElement},
    {.name = "--optimise", .apply = setFlag<&CliOptions::optimise>},
    {.name = "--top", .value = "a value", .apply = readTop, .optimiseOnly = true},
    {.name = "--max-arrays", .value = "a value", .apply = readMaxArrays, .optimiseOnly = true},
    {.name = "--all", .apply = setEveryArray, .optimiseOnly = true},
    {.name = "--models", .value = "a value", .apply = readModels, .optimiseOnly = true},
    {.name = "--stages", .value = "a value", .apply = readStages, .optimiseOnly = true},
    {.name = "--elements", .value = "a value", .apply = readElements, .optimiseOnly = true},
    {.name = "--taper", .value = "a value", .apply = readTaper, .optimiseOnly = true},
    {.name = "--max-permeate-tds", .value = "a value", .apply = readMaxTds, .optimiseOnly = true},
    {.name = "--robust", .value = "a value", .apply = readRobust, .optimiseOnly = true},
    {.name = "--rank-worst", .apply = refuseRankWorst, .optimiseOnly = true},
    {.name = "--rank", .value = "a value", .apply = readRankKey, .optimiseOnly = true},
    {.name = "--design-point", .apply = setDesignPoint, .optimiseOnly = true},
    {.name = "--flux-window", .value = "a value", .apply = readFluxWindow, .optimiseOnly = true},
    {.name = "--design-flux", .value = "a value", .apply = readDesignFlux, .optimiseOnly = true},
    {.name = "--threads", .value = "a value", .apply = readThreads, .optimiseOnly = true},
    {.name = "--write-best", .value = "a value", .apply = setWriteBest, .optimiseOnly = true},
};

const OptionRow *findRow(const std::string &argument) {
    const auto row =
        std::find_if(std::begin(kOptionRows), std::end(kOptionRows), [&](const OptionRow &r) {
            return argument == r.name || (!r.alias.empty() && argument == r.alias);
        });
    return row == std::end(kOptionRows) ? nullptr : row;
}

CliRefusal refusal(const std::string &message, bool withUsage) {
    return {"haldren-calc: " + message + "\n" + (withUsage ? kUsage : "")};
}

/// What the options ask as a whole: a datasheet to fit alone, else a project at least, and the
/// optimiser's options only with it, on one project and without exports.
ParsedArguments checked(CliOptions options) {
    if (options.fitElement) {
        if (!options.files.empty() || options.optimise || !options.optimiseOnly.empty() ||
            !options.exports.empty() || options.cases || options.costs || options.profiles ||
            options.scalingChart)
            return refusal("--fit-element takes no project; only --user-elements, --data and "
                           "--json go with it",
                           false);
        return options;
    }
    if (options.files.empty())
        return CliRefusal{kUsage};
    if (!options.optimise && !options.optimiseOnly.empty())
        return refusal(options.optimiseOnly.front() + " needs --optimise", false);
    if (options.optimise && (options.files.size() != 1 || !options.exports.empty()))
        return refusal("--optimise takes one project and no report or CSV export", false);
    if (options.optimiseRequest.robustGiven && !options.optimiseRequest.options.designPointOnly)
        return refusal("--robust applies with --design-point only: ranked by tier, every array "
                       "that can reach the listed ranks is checked at both corners",
                       false);
    return options;
}

} // namespace

ParsedArguments parseArguments(const std::vector<std::string> &args) {
    CliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const OptionRow *row = findRow(a);
        if (!row) {
            // A lone "-" is a file name.
            if (a.size() > 1 && a[0] == '-')
                return refusal("unknown option " + printableText(a), true);
            options.files.push_back(a);
            continue;
        }
        if (row->answer)
            return CliAnswer{row->answer()};
        std::string value;
        if (!row->value.empty()) {
            if (++i == args.size())
                return refusal(a + " needs " + std::string(row->value), true);
            value = args[i];
        }
        if (const auto why = row->apply(options, a, value))
            return refusal(printableText(*why), row->usageAfterRefusal);
        if (row->optimiseOnly)
            options.optimiseOnly.push_back(a);
    }
    if (const auto why = applyCostSettings(options))
        return refusal(printableText(*why), false);
    return checked(std::move(options));
}

} // namespace haldren
