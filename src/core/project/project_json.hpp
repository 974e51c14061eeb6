#pragma once

#include "costs/cost_model.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"

#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// What became of one project opened and calculated, as the command line reports it.
struct ProjectOutcome {
    CaseStatus status = CaseStatus::Ok;
    std::string message; ///< why the run stopped or ended abnormally; empty when it ended well
    std::optional<OpenedCalculation> computed;    ///< when the project opened and computed
    std::optional<std::vector<CaseResult>> cases; ///< when other operating cases were asked for
    std::optional<CostResult> costs;              ///< when the costs were asked for
    CostInputs costInputs;                        ///< what they were computed with
};

/// The JSON document of one project, `file` naming it: {"file", "status", "message"}, then,
/// when a pass was computed, "tables" (with the scaling grid when the project names its
/// solutes), "passes", "fields" (every field of the three pages as the window shows it, by
/// control name) and "checks" (every check box); when the run computed no pass (abnormal
/// permeate), "fields", "checks" and "tables" with the scaling grid alone; and "cases" when they
/// were computed.
std::string projectJson(const std::string &file, const ProjectOutcome &outcome);

/// The operating cases as the JSON "cases" array.
std::string casesJson(const std::vector<CaseResult> &cases);

} // namespace haldren
