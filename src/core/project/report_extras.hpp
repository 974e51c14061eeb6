#pragma once

#include "common/result.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"
#include "results/report_data.hpp"

#include <vector>

namespace haldren {

/// The element profiles of a computed project, in the display units of its design page.
ElementProfiles projectProfiles(const Project &project, const Calculation &calculation);

/// The scaling page's concentrate over the recovery, with its chosen pre-treatment and without;
/// the message `kScalingByRecoveryTdsOnlyMessage` when the analysis gives the TDS only.
Result<ScalingByRecovery> projectScalingByRecovery(const Project &project);

/// The "Case Comparison" page of `cases`: their table and each case's warnings.
CaseComparisonPage caseComparisonPage(const std::vector<CaseResult> &cases);

/// The "Costs and Energy" page of a calculation that ended normally: `costTable` of its costs
/// with `inputs`, then `costInputTable(inputs)`, then the notes on what the figures leave out.
CostsPage costsPage(const Project &project, const Calculation &calculation,
                    const CostInputs &inputs);

/// The extra report pages a user can ask for.
struct ReportExtras {
    bool profiles = false;
    bool scalingByRecovery = false;                 ///< not printed in TDS-only mode
    const std::vector<CaseResult> *cases = nullptr; ///< the Case Comparison page when set
    /// The Costs and Energy page, priced with these inputs, when set and the calculation ended
    /// normally.
    const CostInputs *costs = nullptr;
};

/// `report` with the extra pages asked for added from `project` and `calculation`.
void addReportExtras(ReportData &report, const Project &project, const Calculation &calculation,
                     const ReportExtras &extras);

} // namespace haldren
