#pragma once

// The search's state and its phases, shared by the files that hold them: listing the arrays
// (search.cpp), bounding them by their estimates and those of the arrays dominating them
// (search_bounds.cpp), and estimating and computing them (search_compute.cpp).
#include "optimise/search.hpp"

#include "common/parallel_for.hpp"
#include "optimise/dominance.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/prefilter.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>

namespace haldren::optimiser::detail {

// Arrays computed in full between two looks at the ranks so far. A fixed number, so that which
// arrays are computed does not depend on the thread count.
inline constexpr std::size_t kBatch = 64;

// An array past the prefilter as the search holds it until it is computed or passed over: a
// few bytes, so that millions fit.
struct Survivor {
    double leastKey = 0;
    PackedArray array;
    /// The breaches the estimate is certain of: a bit per limit and stage.
    std::uint32_t certainMask = 0;
    float pressurePsi = std::numeric_limits<float>::quiet_NaN(); ///< of its estimate
    /// [psi] the highest estimated feed pressure among the arrays dominating it (`Floor`)
    float floorPressurePsi = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t index = 0; ///< its place in the enumeration
    /// By corner, a bit where its estimate there ended normally with stage 1's element permeate
    /// flow past its limit by more than the margin and the spread: every array it dominates
    /// breaks it there too (`estimateCorners`).
    std::uint8_t cornerLeadBreaches = 0;
    /// By corner, a bit where its estimate there ended normally without stage 1's element
    /// permeate flow certainly past its limit: what its floor's corner breaches are checked on.
    std::uint8_t cornerLeadClear = 0;
    /// By corner, the arrays dominating it tell it breaks stage 1's element permeate flow there
    /// (`Floor`).
    std::uint8_t floorCornerLeadBreaches = 0;
    /// Its estimate's breaches that pass to later stages (`Estimate::beyondSpread`, `bitOf`).
    std::uint32_t beyondSpreadMask = 0;
    /// The breaches the arrays with a vessel more in a later stage tell it has (`Floor`).
    std::uint32_t floorStageMask = 0;
    CaseStatus status = CaseStatus::Error; ///< of its estimate
    bool estimated : 1 = false;
    bool known : 1 = false;                    ///< its estimate is its candidate
    bool computed : 1 = false;                 ///< in full
    bool leadPermeateBeyondSpread : 1 = false; ///< of its estimate (`Estimate`)
    bool floorLeadPermeateBreach : 1 = false;  ///< from the arrays dominating it (`Floor`)
    /// An estimate of its family lay outside its floor: no floor of the family is used.
    bool familyDisordered : 1 = false;
    bool cornersEstimated : 1 = false; ///< `estimateCorners`
    bool cornerBreach : 1 = false;     ///< of its estimates at the corners (`Estimate`)
    /// A corner computed in full failed (`computeFirstCorner`): `cornerBreach` is certain.
    bool cornerComputedFailed : 1 = false;
    /// Its full calculation's search walks far from its start (`kSharpPaysPastSteps`).
    bool longWalk : 1 = false;
    bool sharpened : 1 = false; ///< `sharpen`
};

// The steps of a full calculation's search past which a sharp estimate pays: it runs
// `kSharpBackOffSteps` and a few more.
inline constexpr int kSharpPaysPastSteps = 2 * kSharpBackOffSteps;

/// The corners whose breaches a survivor's bits hold: a search has two.
inline constexpr std::size_t kCornerBits = 8;

// The arrays of one model, elements per vessel and stage count, by their vessels.
inline auto familyOrder(const PackedArray &a) {
    return std::tie(a.stages, a.elementsPerVessel, a.model, a.vessels);
}

inline int vesselTotal(const PackedArray &a) {
    int total = 0;
    for (int s = 0; s < a.stages; ++s)
        total += a.vessels[s];
    return total;
}

// The bit of limit `kind` at stage `stage` (1-based; 0 for the pass as a whole).
constexpr std::uint32_t bitOf(LimitKind kind, int stage) {
    return 1u << (static_cast<unsigned>(kind) * (kMaxStages + 1) + static_cast<unsigned>(stage));
}
inline std::uint32_t bitOf(const LimitBreach &b) {
    return bitOf(b.kind, b.stage);
}

// By 0-based stage, the bits (`bitOf`) of every limit of the stages before it.
inline constexpr std::array<std::uint32_t, kMaxStages> kStagesBefore = [] {
    std::array<std::uint32_t, kMaxStages> masks{};
    for (int stage = 1; stage < kMaxStages; ++stage) {
        masks[stage] = masks[stage - 1];
        for (int kind = 0; kind <= kWarningKinds; ++kind)
            masks[stage] |= bitOf(static_cast<LimitKind>(kind), stage);
    }
    return masks;
}();

// The bit of stage 1's element permeate flow.
inline constexpr std::uint32_t kLeadPermeateBit = bitOf(LimitKind::ElementPermeateFlow, 1);

static_assert((kWarningKinds + 1) * (kMaxStages + 1) <= 32, "one bit a limit and stage");

class Search {
public:
    Search(const Basis &basis, const ArraySpace &space, const std::vector<OperatingCase> &corners,
           const OptimiseOptions &options, const Catalogue &catalogue,
           const OptimiseProgress &progress, const std::atomic<bool> *cancel,
           std::size_t firstIndex)
        : basis_(basis), space_(space), corners_(corners), options_(options), catalogue_(catalogue),
          progress_(progress), cancel_(cancel), order_{options.rankBy, options.designPointOnly},
          indexBase_(firstIndex), cornerFailures_(corners.size(), 0),
          cornerTries_(corners.size(), 0) {}

    SearchResult run() {
        list();
        if (cancelled())
            return finish();
        if (options_.exactTop == 0)
            computeEvery();
        else
            computeTheExactTop();
        return finish();
    }

private:
    bool cancelled() const { return cancel_ && cancel_->load(); }
    bool tiered() const { return !options_.designPointOnly; }

    // The walk: the prefilter's rejects are counted, the rest held as survivors, in room taken
    // once for every array counted: growing by doubling would hold up to three times as much
    // for a moment.
    void list();

    // Every survivor in full, in batches, the best kept.
    void computeEvery();

    std::size_t kept() const;

    // Past twice the candidates a search keeps, only the best are kept; the rest are counted by
    // tier, which no later step changes (their corners are computed as they are).
    void keepTheBest(bool strictly = false);

    // The exact top, settled in three steps. First one array of each model, elements per
    // vessel, stage count and vessel total is estimated, and those that can reach the exact top
    // among them are computed: that gives a last exact rank to measure against. Then the arrays
    // are taken from the most vessels down: each is bounded by the estimates of the arrays that
    // dominate it (`dominance.hpp`), and estimated only when that bound does not already rank it
    // below the last exact rank so far. Last, the estimated arrays that can still reach the top
    // are computed from their best possible rank on, in batches; after each batch, the arrays
    // that cannot reach it any more are passed over.
    void computeTheExactTop();

    // The neighbours of the exact top so far, of tier (a) or (c) (a vessel more or less in a
    // stage, or one moved from one stage to another), estimated and, where they can reach it,
    // computed, round after round while new ones are found: costs change little from one array
    // to the next, so the last exact rank soon lies near where it ends, and the sweep passes
    // more over on it. (A seawater plant of 2000 gpm, whose arrays all fail a corner: its
    // sample's top of tier (c) at 0.909 $/m3 comes to 0.825, the search's at 0.785, and the
    // search takes a quarter less time.)
    void refineTop();

    // The survivors not yet estimated next to the exact top's arrays of tiers (a) to (c); `byIndex`
    // finds a survivor by its place in the enumeration (the place, the survivor), sorted.
    std::vector<std::size_t>
    neighboursOfTheTop(const std::vector<std::pair<std::uint32_t, std::uint32_t>> &byIndex) const;

    // The survivor of array `a`, or null when the prefilter set it aside or it is not listed;
    // the survivors sorted by family (`familyOrder`).
    const Survivor *survivorWith(const PackedArray &a) const;

    // One array of each model, elements per vessel, stage count and vessel total: the middle one
    // of `down`'s order.
    std::vector<std::size_t> sampleOf(const std::vector<std::uint32_t> &down) const;

    // The arrays of one vessel total, whose dominators are settled: each takes their floor,
    // and is estimated unless that floor ranks it below the last exact rank so far. An estimate
    // that lies outside its floor shows its family out of the order of its vessels: every array
    // of that family is estimated.
    void boundAndEstimate(std::vector<std::uint32_t>::const_iterator from,
                          std::vector<std::uint32_t>::const_iterator to);

    // The family of survivor `k` is out of the order of its vessels: no floor of it is used, and
    // its arrays passed over on one are estimated.
    void disorder(std::size_t k);

    // What the arrays one vessel larger in a stage tell of `a`: their estimates, or their own
    // floors when they were not estimated.
    Floor floorOf(const PackedArray &a) const;

    // Whether an estimate lies within the floor its dominators set.
    bool withinFloor(const Survivor &s) const;

    // Whether the arrays dominating `s` tell it breaks stage 1's element permeate flow at a
    // corner, while its family keeps the order of its vessels.
    bool floorCornerBreach(const Survivor &s) const;

    // The breaches (`bitOf`) the arrays dominating `s` tell it has.
    static std::uint32_t floorMask(const Survivor &s);

    // The best rank an array can take from its floor alone.
    Bound floorBound(const Survivor &s) const;

    // The best rank a survivor can take: from its estimate when it ended normally, else from its
    // floor, while its family keeps the order of its vessels.
    Bound boundOf(const Survivor &s) const;

    // The estimated arrays not yet computed, from their best possible rank on, in batches, until
    // the next cannot reach the exact top.
    void computeUntilSettled();

    // What `estimateHeld` needs of a survivor's estimate.
    Estimate estimateOf(std::size_t k) const;

    // The candidate at the last exact rank among those computed, or null while there are
    // fewer. Ranked by tier, it is of tier (a) once that many hold at both corners; before, an
    // array is passed over only when even its best tier and key rank it below that candidate.
    const Candidate *lastExact() const { return lastOf(false); }

    // The last candidate of the exact top of tier (a), or null while there are fewer of them.
    const Candidate *lastOfTierA() const { return lastOf(true); }

    // The candidate at the last exact rank among those computed (of tier (a) alone, or all), or
    // null while there are fewer, or when every array is computed in full.
    const Candidate *lastOf(bool tierAOnly) const;

    // Progress counts one step per array estimated or passed over unestimated, per array
    // computed in full and per corner; the arrays of a vessel total passed over are told at once.
    void tell(const Candidate *c, std::size_t steps = 1);
    void addSteps(std::size_t steps);

    Estimate estimate(const Survivor &s, bool sharp = false);

    // Ranked by tier, the survivors `ks` about to be computed in full whose estimates put them
    // within their limits at the design point are estimated at the corners too, on all
    // threads: one certain to fail there cannot take tier (a), and is passed over when the
    // exact top is full without it. Those about to be computed, and in the sweep those within
    // their limits at the design point while the exact top is not of tier (a): a breach of
    // stage 1's element permeate flow at a corner bounds the arrays they dominate too.
    void estimateCorners(const std::vector<std::size_t> &ks);

    // The survivors `ks` about to be computed in full that may still take tier (a), and that a
    // failing corner would rank below the exact top (`last`), are computed first at the corner
    // that failed most, on all threads: most arrays of a search that fail there, and one that
    // does is passed over without its design point computed. The corners that hold are kept
    // for `computeInFull`.
    void computeFirstCorner(const std::vector<std::size_t> &ks, const Candidate *last);

    // The survivors `ks` about to be computed in full whose searches walk far are estimated
    // again, sharply, on all threads, once there is an exact top (`last`) to rank them against:
    // their bounds narrow (a breach certain at the sharp estimate's margins, a higher least key),
    // and those then ranked below the exact top are passed over without their full calculations.
    void sharpen(const std::vector<std::size_t> &ks, const Candidate *last);

    // The corners, the one that failed most so far first: one failing corner settles an array,
    // and mostly the same corner fails throughout a search.
    std::vector<std::size_t> cornersByFailures() const;

    // Whether more than `OptimiseOptions::cornerFailuresForTheSweep` of the arrays tried at the
    // corner that failed most so far failed there.
    bool mostFailAtACorner() const;

    // Estimates the survivors `ks` on all threads.
    void estimateThese(const std::vector<std::size_t> &ks);

    // Computes the survivors `ks` in full and appends them, in the order of `ks`; ranked by tier,
    // those within their limits at the design point are checked at the corners too.
    void computeInFull(const std::vector<std::size_t> &ks);

    SearchResult finish();

    const Basis &basis_;
    const ArraySpace &space_;
    const std::vector<OperatingCase> &corners_;
    const OptimiseOptions &options_;
    const Catalogue &catalogue_;
    const OptimiseProgress &progress_;
    const std::atomic<bool> *cancel_;
    const RankOrder order_;
    /// The place in the enumeration of the space's first array.
    const std::size_t indexBase_;
    std::vector<Survivor> survivors_;
    /// The figures of one estimate, ranked by cost: the rest of the plant `leastKeyAt` takes.
    std::optional<PlantFigures> figures_;
    /// The estimates lay within their margins and their floors so far.
    bool held_ = true;
    /// A corner computed in full within its limits (`computeFirstCorner`), by the enumeration
    /// place of its array.
    struct FirstCorner {
        std::size_t index;
        std::size_t corner;
        CornerResult result;
    };
    std::vector<FirstCorner> firstCorners_;
    /// By corner, how many arrays its estimate, or its full calculation, showed certain to fail
    /// there (`estimateCorners`, `computeFirstCorner`).
    std::vector<std::size_t> cornerFailures_;
    /// By corner, how many arrays were estimated or computed there.
    std::vector<std::size_t> cornerTries_;
    ArrayRunner runner_{basis_.project, catalogue_};
    SearchResult result_;
    std::mutex told_;
    std::size_t done_ = 0, total_ = 0;
};

} // namespace haldren::optimiser::detail
