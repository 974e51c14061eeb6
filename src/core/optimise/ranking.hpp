#pragma once

#include "optimise/candidate.hpp"
#include "optimise/options.hpp"

#include <cstddef>

namespace haldren::optimiser {

// The order of the ranked list: by tier (a to e); within tiers (a) to (c) by the ranking key
// (cost of water, energy per m3, permeate TDS or element count), then energy, permeate TDS and
// element count; within tier (d) by the fewest limits broken, then likewise; within tier (e)
// in enumeration order. Ranked at the design point only, tiers (a) to (c) rank as one.

/// How a search orders its arrays.
struct RankOrder {
    RankKey key = RankKey::Cost;
    bool designPointOnly = false;
};

/// The candidate's value of the ranking key (not a number when it has none).
double keyOf(const Candidate &c, RankKey key);

/// The tier the ranking places the candidate in.
Tier rankTier(const Candidate &c, const RankOrder &order);

/// The order of the ranking; the enumeration order breaks the last tie.
bool ranksBefore(const Candidate &a, const Candidate &b, const RankOrder &order);

/// The order within a tier of (a) to (c): whether `a` ranks before `b` were both in one.
bool keyRanksBefore(const Candidate &a, const Candidate &b, RankKey key);

/// The best rank an array can still take before its full calculation: whether it is certain to
/// break a limit at the design point, how many, and the least value of the ranking key.
struct Bound {
    bool breach = false;
    std::size_t breaches = 0;
    double key = 0;
    /// Certain to end abnormally or break a limit at a corner: tier (c) at best.
    bool cornerBreach = false;
};

/// Whether an array within `b` ranks after `c` whatever its full calculation gives (an array
/// that ends abnormally is never known to).
bool ranksAfter(const Bound &b, const Candidate &c, const RankOrder &order);

/// A value that is not a number ranks last.
double orderable(double v);

} // namespace haldren::optimiser
