#pragma once

#include "costs/cost_model.hpp"
#include "optimise/enumerate.hpp"
#include "optimise/limit_breach.hpp"
#include "optimise/options.hpp"

#include <limits>

namespace haldren::optimiser {

// One array dominates another of the same model, elements per vessel and stage count when it has
// at least as many vessels in every stage: more membrane for the same feed and permeate. Its
// feed pressure is then no higher, and no element of its stage 1 makes more permeate. So an
// array's estimate bounds every array it dominates, which the search need not estimate when that
// bound already ranks it below the exact top.
//
// Over the default searches of the brackish plant of 2000 gpm (336,000 pairs one vessel apart),
// the estimate of the dominated array lay at most 0.8 psi below the dominating one's feed
// pressure, and its stage-1 element permeate flow at most 2.7 % of the limit below; the margins
// hold that. Every search checks them again on each array it does estimate, and estimates every
// array of a family in which one lies outside them. That is the rule on seawater: the searches
// of a 2000 gpm plant start too low and are raised 10 psi at a time, and where they end depends
// on that path, so a dominated array lay up to 20.5 psi below its dominator (1.26 million pairs);
// its families are out of order and their arrays estimated one by one. The benchmark
// BM_dominanceSpread measures these again. Estimated at a corner, a breach of stage 1's element
// permeate flow bounds the arrays dominated likewise, at that corner.
//
// A vessel fewer in a later stage raises the feed pressure while the stages before it keep their
// vessels: they make more of the permeate, so their element permeate flow and recovery rise and
// their concentrate flow falls. A breach of those limits in a
// stage by more than the estimate's margin and the spread so bounds every array with a vessel
// fewer in a stage after it. Over the same searches and the hard plants of the benchmark (surface
// water at 85 %, well water of 5,000 and 15,000 mg/L; 1.18 million such pairs), the dominated
// array's estimate lay up to 30 % of the limit on the sound side (surface water at 85 %), yet its
// full calculation broke the limit in every pair but two: its estimate, not the order, was off.
// The two are a family of the 2000 gpm seawater plant out of the order of its feed pressures
// (the dominated array 4 psi below), which the lead element's rule meets there too. An estimated
// array is checked against it as against its floor's pressure.

/// Whether the floors of `a`'s family were measured: 4 to 8 elements per vessel and 1 to 3
/// stages, the default search's. Outside them, estimates can lie far from the full calculation
/// (one of 1-element vessels was estimated 73 psi above it), and an array is bounded by its own
/// estimate alone.
bool floorsMeasured(const PackedArray &a);

/// [psi] how far a dominated array's estimated feed pressure may lie below its dominator's.
inline constexpr double kDominanceSlackPsi = 1;
/// The share of the limit by which a dominated array's stage-1 element permeate flow may lie
/// below its dominator's.
inline constexpr double kDominanceSpread = 0.035;

/// What the estimates of the arrays dominating one tell of it.
struct Floor {
    /// [psi] the highest estimated feed pressure among them; not a number when none ended
    /// normally
    float pressurePsi = std::numeric_limits<float>::quiet_NaN();
    /// One of them breaks the stage-1 element permeate flow by more than the estimate's margin and
    /// the spread together, so the array breaks it too.
    bool leadPermeateBreach = false;
    /// By corner, a bit where one of them breaks it there by as much, estimated at that corner.
    std::uint8_t cornerLeadPermeateBreaches = 0;
    /// The breaches (`bitOf`) one of them has a vessel more in a later stage than: of a stage
    /// before the one it has the vessel more in.
    std::uint32_t stageBreaches = 0;
};

/// Whether a breach of limit `kind` in a stage passes to the arrays with a vessel fewer in a
/// later stage: element permeate flow, element recovery and concentrate flow.
bool passesToLaterStages(LimitKind kind);

/// The least value of ranking key `key` an array of membrane `m` can take at a feed pressure of
/// at least `pressurePsi`, the rest of the plant as in `plant` (an estimate's figures of the
/// same search, of any of its arrays); minus infinity for the permeate TDS, which a pressure
/// does not bound.
double leastKeyAt(RankKey key, const PlantFigures &plant, const ArrayMembrane &m,
                  double pressurePsi, const CostInputs &costs);

} // namespace haldren::optimiser
