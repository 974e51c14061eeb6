#pragma once

// The readers of the command line's option values: each takes one option's value into the
// options or says why it is refused, naming the option.
#include "cli/cli_options.hpp"

#include <optional>
#include <string>

namespace haldren::cli_readers {

/// Why an option's value is refused; nothing when it was taken.
using Refusal = std::optional<std::string>;

/// "L-H" or "V" as two numbers; the error names the option.
Refusal readRange(const std::string &option, const std::string &text, double &low, double &high,
                  bool whole);

// What each option does with its value, in the order of the option rows. Every one takes the
// options, the option as given (for its messages) and its value (empty for a switch).
/// Sets a switch of the options.
template <bool CliOptions::*flag>
Refusal setFlag(CliOptions &o, const std::string &, const std::string &) {
    o.*flag = true;
    return std::nullopt;
}

Refusal setDataFolder(CliOptions &o, const std::string &, const std::string &value);

inline constexpr const char *extensionOf(ReportFormat format) {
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

Refusal addCsv(CliOptions &o, const std::string &option, const std::string &value);

/// Adds the values of one "--cases KEY=V1,V2,..."; given twice, the lists combine, and the
/// combined list is checked as one.
Refusal addCases(CliOptions &o, const std::string &, const std::string &text);

/// The most --max-arrays takes: ten times the default, a search of some gigabytes.
inline constexpr long long kMostArraysAsked = 50'000'000;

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
Refusal readMaxArrays(CliOptions &o, const std::string &option, const std::string &value);

Refusal readTop(CliOptions &o, const std::string &option, const std::string &value);

/// --robust N: the top arrays checked at the corners when ranked at the design point.
Refusal readRobust(CliOptions &o, const std::string &option, const std::string &value);

/// --mixed-models N: stages take their own models among the N best, 2 to `kMostMixedModels`.
Refusal readMixedModels(CliOptions &o, const std::string &option, const std::string &value);

Refusal readThreads(CliOptions &o, const std::string &option, const std::string &value);

/// --costs-file FILE: read where it stands among the options; every --cost is set after all
/// of them (`orderCostSettings`).
Refusal setCostsFile(CliOptions &o, const std::string &option, const std::string &value);

/// --cost KEY=VALUE: one cost input, checked here and set after every --costs-file.
Refusal addCost(CliOptions &o, const std::string &option, const std::string &value);

/// Every --cost after every cost file, each kind in the order given.
void orderCostSettings(CliOptions &o);

Refusal setEveryArray(CliOptions &o, const std::string &, const std::string &);

/// --rank-worst ranked the checked arrays by their worst corner; the tiers now do more.
Refusal refuseRankWorst(CliOptions &, const std::string &option, const std::string &);

Refusal setDesignPoint(CliOptions &o, const std::string &, const std::string &);

/// --rank cost|energy|tds|elements
Refusal readRankKey(CliOptions &o, const std::string &option, const std::string &value);

/// --flux-window L-H: shares of the design flux, above 0.
Refusal readFluxWindow(CliOptions &o, const std::string &option, const std::string &value);

/// --design-flux GFD: the flux the window is taken around, instead of the water type's.
Refusal readDesignFlux(CliOptions &o, const std::string &option, const std::string &value);

/// "A,B,...": the models searched.
Refusal readModels(CliOptions &o, const std::string &option, const std::string &value);

/// A range of whole numbers within 1 and `most` (--stages, --elements).
Refusal readWholeRange(const std::string &option, const std::string &value, int most,
                       IntRange &range);

Refusal readStages(CliOptions &o, const std::string &option, const std::string &value);

Refusal readElements(CliOptions &o, const std::string &option, const std::string &value);

Refusal readTaper(CliOptions &o, const std::string &option, const std::string &value);

Refusal readMaxTds(CliOptions &o, const std::string &option, const std::string &value);

Refusal setUserElements(CliOptions &o, const std::string &, const std::string &value);

Refusal setFitElement(CliOptions &o, const std::string &option, const std::string &value);

Refusal setSaveAs(CliOptions &o, const std::string &option, const std::string &value);

Refusal setWriteBest(CliOptions &o, const std::string &, const std::string &value);

} // namespace haldren::cli_readers
