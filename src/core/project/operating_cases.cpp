/*
 * Runs the design over a grid of operating temperatures and fouling factors. Typed lists are
 * split, checked against the field rules and paired by operatingCases into every temperature and
 * fouling-factor combination. Each case is typed into its own project copy by replaying page
 * changes and field reactions, then calculated. runOperatingCases spreads the cases over threads,
 * and each case writes only its own result slot. Values a case did not compute stay NaN, and
 * caseComparisonTable lays the results out one row per case, with pressure columns for the most
 * passes any case computed.
 */
#include "project/operating_cases.hpp"

#include "common/number_text.hpp"
#include "common/parallel_for.hpp"
#include "common/single.hpp"
#include "design/design_fields.hpp"
#include "project/page_fields.hpp"
#include "project/project_costs.hpp"
#include "water/analysis_fields.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace haldren {
namespace {

// NaN marks a value the case did not compute.
constexpr float kNotComputed = std::numeric_limits<float>::quiet_NaN();

// A field text that is not a number gives NaN instead of 0, so a blank design field is not
// reported as a real value.
float shownValue(const std::string &text) {
    const auto v = parseNumber(text);
    return v ? single(*v) : kNotComputed;
}

// A reaction that stopped or refused the value typed: the case cannot go on.

// The temperature typed into the analysis page and left, copied on to the other pages; then
// the scaling page visited as the window does, its option's calculation pressed, and the design
// page shown again.
std::optional<std::string> typeTemperature(Project &p, float temperature) {
    // The analysis page is made current first, so the temperature reactions run while it is the
    // current page.
    changePage(p, Page::WaterAnalysis);
    // shortestText gives the temperature as short text. The change reaction reaches the other
    // pages before the leave step runs.
    const Reaction changed = changeTemperature(p.analysis, shortestText(temperature));
    applyToOtherPages(p, Page::WaterAnalysis, changed);
    const Reaction left = leaveTemperature(p.analysis, LeaveBy::FocusChange);
    // A refused temperature stops the case before the scaling page is visited; the leave reaction
    // is applied to the other pages only when the value is accepted.
    if (auto why = left.refusal())
        return why;
    applyToOtherPages(p, Page::WaterAnalysis, left);
    changePage(p, Page::Scaling);
    // The scaling calculation runs only if changePage actually made the scaling page current.
    if (p.page == Page::Scaling) {
        Reaction scaled;
        // Only pH adjustment and softening have a calculation here; any other option leaves scaled
        // as a default Reaction.
        if (p.scaling.option == ScalingOption::AdjustedPh)
            scaled = calculateAdjustedPh(p.scaling);
        else if (p.scaling.option == ScalingOption::Softening)
            scaled = calculateSoftening(p.scaling);
        // Only an error from the scaling calculation stops the case; nothing else from that
        // reaction is used here.
        if (scaled.error)
            return scaled.error->message;
    }
    changePage(p, Page::DesignSystem);
    return std::nullopt;
}

std::optional<std::string> typeFoulingFactor(Project &p, float foulingFactor) {
    // Every pass up to the design's pass count gets the same value. The first pass that refuses it
    // ends the loop, and earlier passes keep the value already typed.
    for (int pass = 0; pass < passCountOf(p.design); ++pass) {
        p.design.passes[pass].foulingFactor = shortestText(foulingFactor);
        if (auto why = leaveFoulingFactor(p.design, pass).refusal())
            return why;
    }
    return std::nullopt;
}

} // namespace

namespace {

/// A value as typed, without the blanks around it.
std::string trimmed(std::string_view text) {
    // Only spaces and tabs count as blanks, and an all-blank text gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

/// The values of a typed list with the text each was typed as.
Result<std::vector<std::pair<std::string_view, double>>> splitCaseValues(std::string_view text) {
    std::vector<std::pair<std::string_view, double>> values;
    // An all-blank text gives an empty list, not an error.
    if (text.find_first_not_of(" \t") == std::string_view::npos)
        return values;
    for (std::size_t at = 0;;) {
        // Each value is the text up to the next comma; with no comma left, npos makes substr take
        // the rest. So "10, 20" gives "10" and then " 20".
        const std::size_t comma = text.find(',', at);
        const std::string_view value = text.substr(at, comma - at);
        const auto v = parseNumber(value);
        // Parsed infinities and NaN are refused just like text that is not a number.
        if (!v || !std::isfinite(*v))
            return Error{"\"" + std::string(value) + "\" is not a number"};
        // The typed text is kept beside the number so that an error can quote the value as the
        // user wrote it.
        values.emplace_back(value, *v);
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    return values;
}

} // namespace

Result<std::vector<float>> parseCaseValues(std::string_view text) {
    auto split = splitCaseValues(text);
    if (!split)
        return split.error();
    std::vector<float> values;
    for (const auto &[typed, value] : *split)
        values.push_back(single(value));
    return values;
}

Result<std::vector<float>> readCaseList(std::string_view text, CaseList list) {
    auto split = splitCaseValues(text);
    if (!split)
        return split.error();
    // The count is checked before any value, so 13 values fail on the count even if one of them is
    // also out of range.
    if (split->size() > kMaxCaseValues)
        return Error{"at most " + std::to_string(kMaxCaseValues) + " values, not " +
                     std::to_string(split->size())};
    const FieldRule &rule = list == CaseList::Temperatures ? analysis_fields::kTemperature
                                                           : design_fields::kFoulingFactor;
    std::vector<float> values;
    for (const auto &[typed, value] : *split) {
        // The value must be in range both as a double and after narrowing to float, so rounding to
        // float cannot hide a value on the wrong side of a bound.
        if (!rule.range.contains(single(value)) || !rule.range.contains(value)) {
            std::string label(rule.label);
            // A trailing colon on the field label is dropped before the label goes into the
            // message.
            if (!label.empty() && label.back() == ':')
                label.pop_back();
            return Error{"\"" + trimmed(typed) + "\" is refused: " + label + " takes " +
                         acceptedValues(rule)};
        }
        values.push_back(single(value));
    }
    return values;
}

std::vector<OperatingCase> operatingCases(const CaseSpec &plan) {
    std::vector<std::optional<float>> temperatures(plan.temperatures.begin(),
                                                   plan.temperatures.end());
    std::vector<std::optional<float>> foulingFactors(plan.foulingFactors.begin(),
                                                     plan.foulingFactors.end());
    // An empty list becomes one empty entry, which keeps the design's value. So an empty plan
    // still gives one case, and 3 temperatures with no fouling factors give 3 cases.
    if (temperatures.empty())
        temperatures.emplace_back();
    if (foulingFactors.empty())
        foulingFactors.emplace_back();
    std::vector<OperatingCase> cases;
    // Temperature is the outer loop: temperatures {20, 25} with factors {0.8, 1} give (20, 0.8),
    // (20, 1), (25, 0.8), (25, 1).
    for (const auto &t : temperatures)
        for (const auto &f : foulingFactors)
            cases.push_back({t, f});
    return cases;
}

std::string_view caseStatusText(CaseStatus status) {
    switch (status) {
    case CaseStatus::Ok:
        return "ok";
    case CaseStatus::AbnormalPermeate:
        return "abnormal-permeate";
    case CaseStatus::Error:
        // Error falls through to the final return, which also covers any value outside the enum.
        break;
    }
    return "error";
}

Result<void> typeOperatingCase(Project &p, const OperatingCase &c) {
    // The temperature is typed before the fouling factor, and the first refusal returns without
    // typing the rest.
    if (c.temperature)
        if (auto why = typeTemperature(p, *c.temperature))
            return Error{*why};
    if (c.foulingFactor)
        if (auto why = typeFoulingFactor(p, *c.foulingFactor))
            return Error{*why};
    return {};
}

Result<Calculation> calculateOperatingCase(Project &p, const OperatingCase &c,
                                           const Catalogue &catalogue) {
    if (const auto typed = typeOperatingCase(p, c); !typed)
        return typed.error();
    return calculate(p, catalogue);
}

CaseResult runOperatingCase(const Project &project, const OperatingCase &c,
                            const Catalogue &catalogue, const CostInputs &costs) {
    // The case works on its own copy, so the caller's project is never changed and parallel cases
    // share no project.
    Project p = project;
    CaseResult r;
    // A case without its own value reports pass 1's shown design value, which is NaN if that text
    // is not a number.
    r.temperature = c.temperature.value_or(shownValue(p.design.passes[0].temperature));
    r.foulingFactor = c.foulingFactor.value_or(shownValue(p.design.passes[0].foulingFactor));
    // Every number starts as NaN, so each early return leaves uncomputed values marked as such.
    r.permeateTds = r.powerKw = kNotComputed;
    r.specificEnergyKwhM3 = r.specificEnergyWithRecoveryKwhM3 = r.lcowPerM3 =
        std::numeric_limits<double>::quiet_NaN();
    // Marks the result as an error and returns a copy with whatever fields are already filled,
    // such as the temperature and fouling factor.
    const auto stop = [&r](std::string message) {
        r.status = CaseStatus::Error;
        r.message = std::move(message);
        return r;
    };
    auto calculation = calculateOperatingCase(p, c, catalogue);
    if (!calculation)
        return stop(calculation.error().message);
    const RunResult &run = calculation->result;
    // A run that is not Ok is recorded but not returned at once; the values of its computed passes
    // are still collected below.
    if (run.status != RunStatus::Ok) {
        r.status = run.status == RunStatus::AbnormalPermeate ? CaseStatus::AbnormalPermeate
                                                             : CaseStatus::Error;
        r.message = run.message;
    }
    // With no computed pass, every number stays NaN.
    if (run.passes.empty())
        return r;
    // Inside this loop p is a pass index (0 for pass 1) and hides the project copy, which p names
    // again after the loop.
    for (std::size_t p = 0; p < run.passes.size(); ++p) {
        r.feedPressurePsi.push_back(run.passes[p].feedPressure);
        r.systemFeedPressurePsi.push_back(
            systemFeedPressurePsi(run.passes[p], static_cast<int>(p)));
    }
    // Permeate TDS comes from the last computed pass, while power and specific energy come from
    // the first.
    r.permeateTds = run.passes.back().permTds;
    r.powerKw = run.passes.front().powerKw;
    r.specificEnergyKwhM3 = specificEnergyKwhM3(run.passes.front());
    // Costs are priced only for a fully Ok run, so an abnormal-permeate case keeps NaN for
    // recovered energy and LCOW.
    if (run.status == RunStatus::Ok) {
        const CostResult priced = projectCosts(p, *calculation, costs);
        r.specificEnergyWithRecoveryKwhM3 = priced.specificEnergyKwhM3;
        r.lcowPerM3 = priced.lcowPerM3;
    }
    // Warnings are collected whatever the run status.
    r.warnings = warningLines(calculation->tables);
    return r;
}

std::vector<CaseResult> runOperatingCases(const Project &project, const CaseSpec &plan,
                                          const Catalogue &catalogue, unsigned threads,
                                          const CostInputs &costs) {
    const std::vector<OperatingCase> cases = operatingCases(plan);
    // The results are sized up front so that each thread writes only its own index, and their
    // order matches the cases whatever order the threads finish in.
    std::vector<CaseResult> results(cases.size());
    parallelFor(cases.size(), threads, [&](std::size_t i) {
        results[i] = runOperatingCase(project, cases[i], catalogue, costs);
    });
    return results;
}

TextTable caseComparisonTable(const std::vector<CaseResult> &cases) {
    // The column count follows the case with the most computed passes, at least 1, so every row
    // has the same width.
    std::size_t passes = 1;
    for (const CaseResult &c : cases)
        passes = std::max(passes, c.feedPressurePsi.size());
    TextTable t;
    t.title = "Case Comparison";
    std::vector<std::string> heading{"Temperature (C)", "Fouling Factor", "Status"};
    // Each pass gets two pressure columns, the system one before stage 1's.
    for (std::size_t p = 0; p < passes; ++p)
        for (const std::string_view label : {kSystemFeedPressureLabel, kStage1FeedPressureLabel})
            heading.push_back(std::string(label) + " pass " + std::to_string(p + 1) + " (psi)");
    for (const char *h :
         {"Permeate TDS (mg/L)", "Power (kW)", "Specific Energy (kWh/m3)",
          "Specific Energy with Recovery (kWh/m3)", "LCOW ($/m3)", "Warnings", "Message"})
        heading.emplace_back(h);
    // With one pass there are 3 + 2 + 7 = 12 columns.
    t.columns = static_cast<int>(heading.size());
    t.rows.push_back(std::move(heading));
    for (const CaseResult &c : cases) {
        std::vector<std::string> row{shortestText(c.temperature), shortestText(c.foulingFactor),
                                     std::string(caseStatusText(c.status))};
        for (std::size_t p = 0; p < passes; ++p) {
            // A case with fewer passes than the widest one gets "-" in the pass columns it lacks.
            const bool computed = p < c.feedPressurePsi.size();
            row.push_back(computed ? pressureText(c.systemFeedPressurePsi[p]) : "-");
            row.push_back(computed ? pressureText(c.feedPressurePsi[p]) : "-");
        }
        row.push_back(fmt::computed(c.permeateTds, 2));
        row.push_back(fmt::computed(c.powerKw, 2));
        row.push_back(fmt::computed(c.specificEnergyKwhM3, 3));
        row.push_back(fmt::computed(c.specificEnergyWithRecoveryKwhM3, 3));
        row.push_back(fmt::computed(c.lcowPerM3, 3));
        // Only the number of warnings is shown, not the warning lines.
        row.push_back(std::to_string(c.warnings.size()));
        row.push_back(c.message);
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace haldren
