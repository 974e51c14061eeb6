#pragma once

#include <limits>

#include "engine/calculation.hpp"
#include "optimise/candidate.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace haldren::optimiser {

// One array computed in full: set on a copy of the project and calculated as "Calculation"
// does, then read into what a candidate or a corner shows.

/// A copy of the project with the array set and "Calculation" pressed: its calculation, or the
/// message of the error that stopped it.
struct Computed {
    std::optional<Calculation> calculation;
    std::string error;
    /// [$/m3] with the cost inputs given, for a run that ended normally; else not a number.
    double lcowPerM3 = std::numeric_limits<double>::quiet_NaN();
};

/// `array` on a copy of `base`, at `corner` when given, its cost of water with `costs` when
/// given.
Computed computeArray(const Project &base, const ArrayChoice &array,
                      const std::filesystem::path &dataFolder, const OperatingCase *corner,
                      const CostInputs *costs = nullptr);

/// The candidate of the array at `index` of the enumeration.
Candidate candidateOf(std::size_t index, const ArrayChoice &array, const Computed &computed,
                      const std::optional<double> &maxPermeateTds);

/// The array's figures at one corner.
CornerResult cornerOf(const OperatingCase &corner, const Computed &computed,
                      const std::optional<double> &maxPermeateTds);

} // namespace haldren::optimiser
