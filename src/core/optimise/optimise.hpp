#pragma once

#include "common/result.hpp"
#include "optimise/array_choice.hpp"
#include "optimise/candidate.hpp"
#include "optimise/candidate_table.hpp"
#include "optimise/enumerate.hpp"
#include "optimise/limit_breach.hpp"
#include "optimise/options.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace haldren {

// The array optimiser: single-pass arrays enumerated around an opened project (`enumerate`),
// those certain to break a limit rejected from the pass balance alone (`prefilter`), every
// other one estimated (`estimate`) and those that can still reach the exact top computed on a
// copy of the project whose array was set through the design page's rules and calculated as the
// "Calculation" button does (`search`, `evaluate`), then ranked (`ranking`) and the top ones
// checked at two operating corners.

struct OptimiseResult {
    std::vector<Candidate> candidates; ///< ranked
    std::vector<RejectedArray> rejected;
    /// Arrays estimated but not computed in full: even at its margins, the estimate ranks them
    /// below the exact top.
    std::vector<RejectedArray> passedOver;
    std::size_t enumerated = 0;
    /// False when a computed array's figures lay further from its estimate than the margins
    /// allow; every array was then computed in full.
    bool estimatesHeld = true;
    bool cancelled = false;
    std::vector<OperatingCase> corners; ///< the corners checked
};

/// Runs the search on `project` (opened and shown on the design page). A cancel request is
/// seen between candidates: the search stops and returns the candidates done, ranked.
Result<OptimiseResult> optimise(const Project &project, const OptimiseOptions &options,
                                const std::filesystem::path &dataFolder,
                                const OptimiseProgress &progress = {},
                                const std::atomic<bool> *cancel = nullptr);

} // namespace haldren
