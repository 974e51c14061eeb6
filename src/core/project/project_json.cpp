#include "project/project_json.hpp"

#include "common/json_text.hpp"
#include "costs/cost_json.hpp"
#include "project/page_fields.hpp"
#include "results/result_tables.hpp"
#include "results/run_json.hpp"
#include "results/user_elements_used.hpp"
#include "water/thermodynamic_scaling.hpp"

#include <cmath>
#include <optional>
#include <vector>

namespace haldren {
namespace {

// Every field of the three pages as the window shows it, by control name. The fields resolve
// their texts on a project they may write, hence the copy.
std::string fieldsJson(Project shown) {
    JsonObjectText fields;
    for (const auto &table : {analysisPageFields(), scalingPageFields(), designPageFields()})
        for (const PageField &f : table)
            if (f.text)
                fields.add(f.name, jsonQuoted(f.text(shown)));
    return fields.text();
}

// Every check box of the three pages, by control name.
std::string checksJson(const Project &project) {
    JsonObjectText checks;
    for (const PageCheck &c : pageChecks())
        checks.add(c.name, jsonBool(c.ticked(project)));
    return checks.text();
}

std::string scalingGridJson(const ScalingGrid &grid) {
    return jsonArray(grid, [](const auto &row) { return jsonStrings(row); });
}

// The concentrate at the design's recovery where it differs from the scaling page's; null
// otherwise.
std::string scalingAtDesignRecoveryJson(const Project &project) {
    const auto at = scalingAtDesignRecovery(project);
    if (!at)
        return "null";
    return JsonObjectText()
        .add("recoveryPercent", jsonNumber(at->recoveryPercent))
        .add("rows", jsonArray(at->rows(), [](const auto &row) { return jsonStrings(row); }))
        .add("messages", jsonStrings(at->messages))
        .text();
}

// The tables, with the scaling grid after them when the project names its solutes, and the
// scaling at the design's recovery.
std::string tablesJson(const OpenedCalculation &computed,
                       const std::optional<ThermodynamicColumns> &thermodynamic) {
    std::vector<JsonMember> more;
    const Project &project = computed.project;
    if (project.analysis.individualSolutes)
        more.emplace_back("scaling", scalingGridJson(project.scaling.grid));
    more.emplace_back("scalingAtDesignRecovery", scalingAtDesignRecoveryJson(project));
    // The thermodynamic saturation as the tables print it (its numbers are in
    // "scalingThermodynamic").
    more.emplace_back("scalingThermodynamic",
                      thermodynamic ? jsonArray(thermodynamic->tableRows(),
                                                [](const auto &row) { return jsonStrings(row); })
                                    : std::string("null"));
    return tablesToJson(computed.calculation.tables, more);
}

// The thermodynamic figures of the scaling page's three streams; null in TDS-only mode. A
// column the model does not compute has nulls and its note.
std::string thermodynamicJson(const std::optional<ThermodynamicColumns> &thermodynamic) {
    if (!thermodynamic)
        return "null";
    static constexpr const char *kColumns[] = {"Feed", "Adjusted Feed", "Concentrate"};
    const ThermodynamicColumns &t = *thermodynamic;
    const auto number = [](const std::optional<ThermodynamicResult> &r, auto value) {
        if (!r)
            return std::string("null");
        const double v = value(*r);
        return std::isfinite(v) ? jsonNumber(static_cast<float>(v)) : std::string("null");
    };
    std::vector<std::string> columns;
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const auto &r = t.columns[k];
        JsonObjectText si, percent;
        for (std::size_t m = 0; m < kMineralCount; ++m) {
            si.add(kMineralKeys[m],
                   number(r, [m](const ThermodynamicResult &x) { return x.saturationIndex[m]; }));
            percent.add(kMineralKeys[m], number(r, [m](const ThermodynamicResult &x) {
                            return x.saturationPercent[m];
                        }));
        }
        JsonObjectText column;
        column.add("column", jsonQuoted(kColumns[k]))
            .add("ionicStrength",
                 number(r, [](const ThermodynamicResult &x) { return x.ionicStrength; }))
            .add("saturationIndex", si.text())
            .add("saturationPercent", percent.text())
            .add("waterActivity",
                 number(r, [](const ThermodynamicResult &x) { return x.waterActivity; }))
            .add("osmoticPressureBar",
                 number(r, [](const ThermodynamicResult &x) { return x.osmoticPressureBar; }));
        if (!t.notes[k].empty())
            column.add("note", jsonQuoted(t.notes[k]));
        columns.push_back(column.text());
    }
    return JsonObjectText()
        .add("model", jsonQuoted(kThermodynamicModelName))
        .add("columns", jsonArray(columns, [](const std::string &c) { return c; }))
        .text();
}

std::string caseJson(const CaseResult &c) {
    return JsonObjectText()
        .add("temperature", jsonNumber(c.temperature))
        .add("foulingFactor", jsonNumber(c.foulingFactor))
        .add("status", jsonQuoted(caseStatusText(c.status)))
        .add("message", jsonQuoted(c.message))
        .add("feedPressurePsi", jsonNumbers(c.feedPressurePsi))
        .add("systemFeedPressurePsi",
             jsonArray(c.systemFeedPressurePsi,
                       [](double psi) { return jsonNumber(static_cast<float>(psi)); }))
        .add("permeateTds", jsonNumber(c.permeateTds))
        .add("powerKw", jsonNumber(c.powerKw))
        .add("specificEnergyKwhM3", jsonNumber(static_cast<float>(c.specificEnergyKwhM3)))
        .add("specificEnergyWithRecoveryKwhM3",
             jsonNumber(static_cast<float>(c.specificEnergyWithRecoveryKwhM3)))
        .add("lcowPerM3", jsonNumber(static_cast<float>(c.lcowPerM3)))
        .add("warnings", jsonStrings(c.warnings))
        .text();
}

} // namespace

std::string casesJson(const std::vector<CaseResult> &cases) {
    return jsonArray(cases, caseJson);
}

std::string projectJson(const std::string &file, const ProjectOutcome &outcome) {
    JsonObjectText o;
    o.add("file", jsonQuoted(file))
        .add("status", jsonQuoted(caseStatusText(outcome.status)))
        .add("message", jsonQuoted(outcome.message));
    // The thermodynamic figures of the scaling page, computed once for both members they give.
    const auto thermodynamic =
        outcome.computed ? scalingThermodynamic(outcome.computed->project) : std::nullopt;
    if (outcome.computed) {
        // The recovery the scaling was computed at [%]; null in TDS-only mode.
        const auto scaling = scalingRecoveryPercent(outcome.computed->project);
        o.add("scalingRecovery", scaling ? jsonNumber(*scaling) : std::string("null"));
        o.add("scalingThermodynamic", thermodynamicJson(thermodynamic));
    }
    if (const auto &computed = outcome.computed;
        computed && !computed->calculation.result.passes.empty()) {
        o.add("tables", tablesJson(*computed, thermodynamic))
            .add("passes", passesJson(computed->calculation.result))
            .add("fields", fieldsJson(computed->project))
            .add("checks", checksJson(computed->project));
    } else if (computed) {
        // A run that computed no pass still leaves the pages as the window shows them: their
        // fields and boxes, and the scaling grid of a project that names its solutes.
        const Project &project = computed->project;
        if (project.analysis.individualSolutes)
            o.add("tables",
                  JsonObjectText().add("scaling", scalingGridJson(project.scaling.grid)).text());
        o.add("fields", fieldsJson(project)).add("checks", checksJson(project));
    }
    // Only a design that computes with user elements names them: the output of a design of
    // catalogue models stays as it was.
    if (outcome.computed)
        if (const auto used = userElementsUsed(outcome.computed->calculation.inputs); !used.empty())
            o.add("userElements", userElementsJson(used));
    if (outcome.cases)
        o.add("cases", casesJson(*outcome.cases));
    if (outcome.costs)
        o.add("costs", costsJson(*outcome.costs, outcome.costInputs));
    return o.text();
}

} // namespace haldren
