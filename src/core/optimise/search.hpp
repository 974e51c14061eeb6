#pragma once

#include "optimise/candidate.hpp"
#include "optimise/enumerate.hpp"
#include "optimise/options.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace haldren::optimiser {

/// What a search over the arrays past the prefilter found.
struct SearchResult {
    /// The arrays computed in full (or known from their estimate), in enumeration order.
    std::vector<Candidate> candidates;
    /// Those estimated but not computed: even at its margins, the estimate ranks them below the
    /// exact top. In enumeration order.
    std::vector<RejectedArray> passedOver;
    /// False when a computed array's figures lay further from its estimate than the margins
    /// allow; every array was then computed in full.
    bool estimatesHeld = true;
};

/// Computes the arrays `survivors` (places in `enumeration`) on all `options.threads`: every
/// array in full when `options.exactTop` is 0; otherwise every array is estimated, and only
/// those that can still reach the exact top are computed in full, best bound first, in fixed
/// batches so the same arrays are computed whatever the thread count. A cancel request is seen
/// between arrays.
SearchResult searchArrays(const Basis &basis, const Enumeration &enumeration,
                          std::vector<std::size_t> survivors, const OptimiseOptions &options,
                          const std::filesystem::path &dataFolder, const OptimiseProgress &progress,
                          const std::atomic<bool> *cancel);

} // namespace haldren::optimiser
