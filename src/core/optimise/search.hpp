#pragma once

#include "design/catalogue.hpp"
#include "optimise/candidate.hpp"
#include "optimise/enumerate.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/options.hpp"
#include "optimise/ranking.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace haldren::optimiser {

/// How often each rule set arrays aside, with the range of the values it judged and of the
/// limits: what tells a user why a search found nothing.
struct RuleCount {
    std::size_t arrays = 0;
    double leastValue = std::numeric_limits<double>::infinity();
    double mostValue = -std::numeric_limits<double>::infinity();
    double leastLimit = std::numeric_limits<double>::infinity();
    double mostLimit = -std::numeric_limits<double>::infinity();
    /// Widens the ranges to take in `b`'s value and limit (the arrays are counted apart).
    void widen(const LimitBreach &b);
    /// Takes in another count: its arrays and its ranges.
    void add(const RuleCount &other);
};
struct RuleTally {
    std::array<RuleCount, static_cast<std::size_t>(LimitKind::CornersNotChecked) + 1> rules{};
    /// Counts each rule an array breaks once.
    void add(const std::vector<LimitBreach> &why);
    /// The rule that set most arrays aside, or none.
    std::optional<LimitKind> most() const;
};

/// What a search found.
struct SearchResult {
    /// The arrays computed in full (or known from their estimate), in no set order.
    std::vector<Candidate> candidates;
    std::size_t enumerated = 0;
    std::size_t prefiltered = 0; ///< set aside by the prefilter
    RuleTally prefilterTally;
    /// Not computed: even at its margins, its estimate, or that of an array that dominates it
    /// (`dominance.hpp`), ranks it below the exact top.
    std::size_t passedOver = 0;
    /// Of those, passed over once a corner computed in full broke a limit there (or ended
    /// abnormally), their design points not computed.
    std::size_t passedOverOnACorner = 0;
    /// Estimated again, sharply, before their full calculations (`estimateInputs`).
    std::size_t sharpened = 0;
    /// Passed over unestimated, their dominators certain to break the lead element's permeate
    /// flow at a corner.
    std::size_t passedOverOnACornerFloor = 0;
    /// Passed over unestimated, their dominators by a vessel in a later stage certain to break
    /// a limit of a stage before it (`passesToLaterStages`).
    std::size_t passedOverOnAStageFloor = 0;
    /// Estimated: the others past the prefilter were passed over on a dominating array's
    /// estimate.
    std::size_t estimated = 0;
    /// Families (model, elements per vessel and stage count) in which an estimate lay outside
    /// the floor its dominators set: every array of them was estimated.
    std::size_t disorderedFamilies = 0;
    /// Computed (or known from their estimate) but not kept: past the most a search keeps, by
    /// tier (a to e).
    std::array<std::size_t, 5> notKept{};
    /// False when a computed array's figures lay further from its estimate than the margins
    /// allow; every array was then computed in full.
    bool estimatesHeld = true;

    /// With mixed models asked for, of a space of one model in every stage: by model, the
    /// least ranking key an array of it can take within every limit at the design point, from
    /// its estimates and its arrays computed; infinity where none is known to. Empty otherwise.
    std::vector<double> leastKeyBySet;

    /// Takes in the result of a search of another space: its candidates and counts.
    void add(SearchResult &&more);
};

/// The corner results of `candidates` at `corners`, computed by `runner` on all
/// `options.threads`; those `known` holds (by candidate, then corner) are taken as they are.
void checkCorners(std::vector<Candidate *> candidates, const std::vector<OperatingCase> &corners,
                  ArrayRunner &runner, const OptimiseOptions &options,
                  const std::atomic<bool> *cancel,
                  std::vector<std::optional<CornerResult>> known = {});

/// Walks `space`, sets aside what the prefilter rejects, and settles the rest on all
/// `options.threads`: every array in full when `options.exactTop` is 0; otherwise each array is
/// bounded by its estimate or that of an array dominating it, and only those that can still
/// reach the exact top are computed in full, best bound first, in fixed batches so the same
/// arrays are computed whatever the thread count.
/// Ranked by tier, every array within its limits at the design point is checked at `corners`
/// as it is computed, and the search stops once the exact top of tier (a) is certain; ranked at
/// the design point only, the corners are left to the caller. A cancel request is seen between
/// arrays, the listing included. The arrays are numbered in the enumeration from `firstIndex`.
SearchResult searchArrays(const Basis &basis, const ArraySpace &space,
                          const std::vector<OperatingCase> &corners, const OptimiseOptions &options,
                          const Catalogue &catalogue, const OptimiseProgress &progress,
                          const std::atomic<bool> *cancel, std::size_t firstIndex = 0);

} // namespace haldren::optimiser
