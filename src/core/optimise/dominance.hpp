#pragma once

#include "costs/cost_model.hpp"
#include "optimise/enumerate.hpp"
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
};

/// The least value of ranking key `key` an array of membrane `m` can take at a feed pressure of
/// at least `pressurePsi`, the rest of the plant as in `plant` (an estimate's figures of the
/// same search, of any of its arrays); minus infinity for the permeate TDS, which a pressure
/// does not bound.
double leastKeyAt(RankKey key, const PlantFigures &plant, const ArrayMembrane &m,
                  double pressurePsi, const CostInputs &costs);

} // namespace haldren::optimiser
