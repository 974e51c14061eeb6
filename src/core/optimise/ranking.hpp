#pragma once

#include "optimise/candidate.hpp"

#include <cstddef>

namespace haldren::optimiser {

// The order of the ranked list: first the arrays within every limit, by energy per m3, permeate
// TDS and element count; then those with warnings, fewest first; then those that did not
// compute, in enumeration order.

/// 0: within every limit; 1: warned (or above the TDS limit); 2: ended abnormally or in error.
int groupOf(const Candidate &c);

/// The order of the ranking; the enumeration order breaks the last tie.
bool ranksBefore(const Candidate &a, const Candidate &b);

/// The worst corner first: the corners outside a limit, then the highest energy and TDS there.
bool ranksBeforeAtWorstCorner(const Candidate &a, const Candidate &b);

/// The best rank an array can still take: its group, its warning count and its least energy.
struct Bound {
    int group = 0;
    std::size_t warnings = 0;
    double energy = 0;
};

/// Whether an array within `b` ranks after `c` whatever its full calculation gives.
bool ranksAfter(const Bound &b, const Candidate &c);

} // namespace haldren::optimiser
