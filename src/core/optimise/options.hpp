#pragma once

#include "costs/cost_inputs.hpp"
#include "design/design_fields.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// The most vessels of a stage and elements per vessel a search takes: those the design page's
/// fields accept.
inline constexpr int kMostVessels = static_cast<int>(design_fields::kVessels.range.max);
inline constexpr int kMostElementsPerVessel =
    static_cast<int>(design_fields::kElementsPerVessel.range.max);

/// A whole number range, both ends included.
struct IntRange {
    int low = 0;
    int high = 0;
};

/// A range of real numbers, both ends included.
struct RealRange {
    double low = 0;
    double high = 0;
};

/// The most arrays a search takes unless told otherwise.
inline constexpr std::uintmax_t kDefaultMaxArrays = 5'000'000;

/// What to search.
struct OptimiseOptions {
    IntRange stages{1, 3};
    IntRange elementsPerVessel{4, 8};
    RealRange taper{1.2, 3};         ///< vessels of a stage over those of the next
    std::vector<std::string> models; ///< empty: every model of the catalogue
    /// Candidates above this permeate TDS [mg/L] go with the warned ones.
    std::optional<double> maxPermeateTds;
    std::size_t robustCount = 10;            ///< the top candidates checked at the corners
    std::vector<float> cornerTemperatures;   ///< [C] empty: 5 and 35
    std::vector<float> cornerFoulingFactors; ///< empty: the design's and 0.85 of it
    bool rankByWorstCorner = false;          ///< rank the checked candidates by their worst corner
    unsigned threads = 0;                    ///< 0: one per core
    /// The ranks found exactly (at least `robustCount`): every array is first estimated, and
    /// only those whose estimate, with its margins, could still rank among them are computed
    /// in full, with those whose estimate did not end normally. 0: every array in full.
    std::size_t exactTop = 20;
    /// What the candidates' cost of water is computed with.
    CostInputs costs;
    /// The most arrays a search enumerates: a search of more is refused before it starts,
    /// with its count, so its memory and time stay bounded.
    std::uintmax_t maxArrays = kDefaultMaxArrays;
};

} // namespace haldren
