#include "cli/cli_option_readers.hpp"

#include "cli/cost_file.hpp"
#include "common/number_text.hpp"
#include "common/parallel_for.hpp"
#include "common/text_encoding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace haldren::cli_readers {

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

Refusal setDataFolder(CliOptions &o, const std::string &, const std::string &value) {
    o.dataFolder = value;
    return std::nullopt;
}

Refusal addCsv(CliOptions &o, const std::string &option, const std::string &value) {
    o.exports.push_back({std::nullopt, option, "", value});
    return std::nullopt;
}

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

Refusal readMaxArrays(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 1, o.optimiseRequest.options.maxArrays, kMostArraysAsked);
}

Refusal readTop(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 1, o.optimiseRequest.top);
}

Refusal readRobust(CliOptions &o, const std::string &option, const std::string &value) {
    o.optimiseRequest.robustGiven = true;
    return readCount(option, value, 0, o.optimiseRequest.options.robustCount);
}

Refusal readMixedModels(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 2, o.optimiseRequest.options.mixedModels,
                     static_cast<long long>(kMostMixedModels));
}

Refusal readThreads(CliOptions &o, const std::string &option, const std::string &value) {
    return readCount(option, value, 1, o.optimiseRequest.options.threads, kMaxThreads);
}

Refusal setCostsFile(CliOptions &o, const std::string &option, const std::string &value) {
    auto read = readCostFile(value);
    if (!read)
        return option + " " + value + ": " + read.error().message;
    for (const CostSetting &s : read.value())
        o.costSettings.push_back({s, value});
    return std::nullopt;
}

Refusal addCost(CliOptions &o, const std::string &option, const std::string &value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos)
        return option + " needs KEY=VALUE, not \"" + value + "\"";
    CostSetting setting{value.substr(0, equals), value.substr(equals + 1)};
    CostInputs check;
    if (auto set = setCostInput(check, setting.key, setting.text); !set)
        return option + ": " + set.error().message;
    o.costSettings.push_back({std::move(setting), std::string(kSetByUser)});
    return std::nullopt;
}

void orderCostSettings(CliOptions &o) {
    std::stable_partition(o.costSettings.begin(), o.costSettings.end(),
                          [](const CostSettingBy &s) { return s.setBy != kSetByUser; });
}

Refusal setEveryArray(CliOptions &o, const std::string &, const std::string &) {
    o.optimiseRequest.everyArray = true;
    return std::nullopt;
}

Refusal refuseRankWorst(CliOptions &, const std::string &option, const std::string &) {
    return option + " is no longer needed: an array that ends abnormally or breaks a limit at a "
                    "corner now ranks below every array that holds at both corners";
}

Refusal setDesignPoint(CliOptions &o, const std::string &, const std::string &) {
    o.optimiseRequest.options.designPointOnly = true;
    return std::nullopt;
}

Refusal readRankKey(CliOptions &o, const std::string &option, const std::string &value) {
    const auto key = rankKeyOf(value);
    if (!key)
        return option + ": \"" + printableText(value) + "\" is not cost, energy, tds or elements";
    o.optimiseRequest.options.rankBy = *key;
    return std::nullopt;
}

Refusal readFluxWindow(CliOptions &o, const std::string &option, const std::string &value) {
    double low = 0, high = 0;
    if (auto why = readRange(option, value, low, high, false))
        return why;
    if (!(low > 0) || !std::isfinite(high))
        return option + ": \"" + value + "\" must be shares of the design flux above 0";
    o.optimiseRequest.options.fluxWindow = {low, high};
    return std::nullopt;
}

Refusal readDesignFlux(CliOptions &o, const std::string &option, const std::string &value) {
    const auto v = parseNumber(value);
    if (!v || !std::isfinite(*v) || *v <= 0 || *v > 1000)
        return option + ": \"" + value + "\" is not a flux in gfd above 0 and at most 1000";
    o.optimiseRequest.options.designFluxGfd = *v;
    return std::nullopt;
}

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

Refusal setSaveAs(CliOptions &o, const std::string &option, const std::string &value) {
    if (value.empty())
        return option + " needs the name of a file, not an empty one";
    o.saveAs = value;
    return std::nullopt;
}

Refusal setWriteBest(CliOptions &o, const std::string &, const std::string &value) {
    o.optimiseRequest.writeBest = value;
    return std::nullopt;
}

} // namespace haldren::cli_readers
