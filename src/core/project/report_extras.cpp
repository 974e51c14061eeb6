#include "project/report_extras.hpp"

#include "project/project_costs.hpp"

namespace haldren {

ElementProfiles projectProfiles(const Project &project, const Calculation &calculation) {
    return elementProfiles(resultContext(project, calculation.inputs), calculation.result);
}

Result<ScalingByRecovery> projectScalingByRecovery(const Project &project) {
    if (!project.analysis.individualSolutes)
        return Error{std::string(kScalingByRecoveryTdsOnlyMessage)};
    const auto option = static_cast<std::size_t>(project.scaling.option);
    return scalingByRecovery(project.scaling.result, kScalingOptionTexts[option]);
}

CaseComparisonPage caseComparisonPage(const std::vector<CaseResult> &cases) {
    CaseComparisonPage page;
    page.table = caseComparisonTable(cases);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CaseResult &c = cases[i];
        const std::string name = "Case " + std::to_string(i + 1) + " (" +
                                 page.table.cell(0, static_cast<int>(i) + 1) + " C, fouling " +
                                 page.table.cell(1, static_cast<int>(i) + 1) + "):";
        if (c.warnings.empty()) {
            page.warnings.push_back(name + " no warnings");
            continue;
        }
        page.warnings.push_back(name);
        for (const std::string &w : c.warnings)
            page.warnings.push_back("    " + w);
    }
    return page;
}

CostsPage costsPage(const Project &project, const Calculation &calculation,
                    const CostInputs &inputs) {
    const CostResult costs = projectCosts(project, calculation, inputs);
    std::vector<std::string> notes = costNotes(costs);
    return {costTable(costs),      costInputTable(inputs, costs.pumpEfficiency),
            std::move(notes),      costShareTable(costs),
            plantItemTable(costs), plantUnitTable()};
}

void addReportExtras(ReportData &report, const Project &project, const Calculation &calculation,
                     const ReportExtras &extras) {
    if (extras.profiles)
        report.profiles = projectProfiles(project, calculation);
    if (extras.scalingByRecovery)
        if (const auto scaling = projectScalingByRecovery(project))
            report.scalingByRecovery = *scaling;
    if (extras.cases)
        report.caseComparison = caseComparisonPage(*extras.cases);
    if (extras.costs && calculation.result.status == RunStatus::Ok)
        report.costs = costsPage(project, calculation, *extras.costs);
}

} // namespace haldren
