#pragma once

#include "common/result.hpp"
#include "design/catalogue.hpp"
#include "optimise/array_choice.hpp"
#include "optimise/candidate.hpp"
#include "optimise/candidate_table.hpp"
#include "optimise/enumerate.hpp"
#include "optimise/limit_breach.hpp"
#include "optimise/options.hpp"
#include "optimise/ranking.hpp"
#include "optimise/search.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace haldren {

// The array optimiser: single-pass arrays listed around an opened project within a flux window
// (`enumerate`), those certain to break a limit rejected from the pass balance alone
// (`prefilter`), every other one estimated (`estimate`) and those that can still reach the
// exact top computed on a copy of the project whose array was set through the design page's
// rules and calculated as the "Calculation" button does (`search`, `evaluate`), each within its
// limits checked at two operating corners as it is computed, then ranked by tier and key
// (`ranking`).

/// A warning every array of a search shares: a solubility message of the scaling page, which
/// only the pre-treatment or the recovery changes.
struct SharedWarning {
    std::string text;
    std::string changedBy = "pre-treatment or recovery";
};

struct OptimiseResult {
    std::vector<Candidate> candidates; ///< ranked
    std::size_t enumerated = 0;
    std::size_t prefiltered = 0; ///< rejected by the prefilter
    optimiser::RuleTally prefilterTally;
    /// Not computed in full: even at its margins, its estimate, or that of an array with at least
    /// as many vessels in every stage, ranks it below the exact top.
    std::size_t passedOver = 0;
    /// Of those, passed over once a corner computed in full failed (`optimiser::SearchResult`).
    std::size_t passedOverOnACorner = 0;
    /// Estimated again, sharply, before their full calculations (`optimiser::SearchResult`).
    std::size_t sharpened = 0;
    /// Passed over unestimated on a dominator's corner breach (`optimiser::SearchResult`).
    std::size_t passedOverOnACornerFloor = 0;
    /// Passed over unestimated on a breach of a stage before a vessel fewer
    /// (`optimiser::SearchResult`).
    std::size_t passedOverOnAStageFloor = 0;
    /// Estimated, and the families estimated whole (`optimiser::SearchResult`).
    std::size_t estimated = 0;
    std::size_t disorderedFamilies = 0;
    /// Computed (or known from their estimate): the candidates, and those not kept.
    std::size_t computed = 0;
    /// Computed but not kept (past `OptimiseOptions::keep`), by tier a to e.
    std::array<std::size_t, 5> notKept{};
    /// False when a computed array's figures lay further from its estimate than the margins
    /// allow; every array was then computed in full.
    bool estimatesHeld = true;
    bool cancelled = false;
    std::vector<OperatingCase> corners; ///< the corners checked
    optimiser::RankOrder order;
    double designFluxGfd = 0; ///< the flux the window is taken around
    RealRange fluxWindow;
    std::size_t fourInchLeftOut = 0; ///< 4-inch models not searched: the plant is too large
    /// The models the stages of mixed arrays took (`OptimiseOptions::mixedModels`); empty when
    /// none were searched.
    std::vector<std::string> mixedModels;
    std::vector<SharedWarning> sharedWarnings;
    /// What the user should know of the search: a recycle loop not carried to the arrays, the
    /// 4-inch models left out.
    std::vector<std::string> notes;
    /// Why no array ended normally at the design point (none enumerated, every one rejected by
    /// the prefilter or ending abnormally), with the numbers; empty when one did, or cancelled.
    std::string nothingFound;
    /// The arrays computed of each tier, those not kept included.
    std::size_t inTier(Tier tier) const;
};

/// The heading of the warnings every array of a search shares, told once above its list.
inline constexpr const char *kSharedWarningsHeading =
    "Warnings every array shares (changed by the pre-treatment or the recovery)";

/// The candidates of each tier with what the tier means: "a 3 (within every limit at the
/// design point and both corners), b 0 (corners not checked), ...".
std::string tierCountsText(const OptimiseResult &result);

/// "35 C, fouling 0.85": a corner as lists and reasons name it.
std::string cornerText(float temperature, float foulingFactor);

/// Runs the search on `project` (opened and shown on the design page). A cancel request is
/// seen between arrays, their listing included: the search stops and returns what it had,
/// ranked.
Result<OptimiseResult> optimise(const Project &project, const OptimiseOptions &options,
                                const Catalogue &catalogue, const OptimiseProgress &progress = {},
                                const std::atomic<bool> *cancel = nullptr);

} // namespace haldren
