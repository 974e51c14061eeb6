#pragma once

#include "project/project_costs.hpp"

#include <limits>

#include "design/catalogue.hpp"
#include "engine/calculation.hpp"
#include "optimise/candidate.hpp"

#include <filesystem>
#include <map>
#include <mutex>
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
Computed computeArray(const Project &base, const ArrayChoice &array, const Catalogue &catalogue,
                      const OperatingCase *corner, const CostInputs *costs = nullptr,
                      MixingCount mixing = MixingCount::LeftOut);

/// The arrays of one search computed as `computeArray` computes them, without setting each on the
/// design page: the page is read once per model, stage count and operating point (the design
/// point or a corner), and every array of those takes the run inputs read with its own counts
/// (`withCountsOf`). Of the result tables only the design warnings are made, which is all a
/// candidate shows of them. Safe to call from several threads.
class ArrayRunner {
public:
    ArrayRunner(const Project &base, Catalogue catalogue);

    /// The run inputs of `array` at `corner` (the design point when null), as `applyArray`,
    /// the corner's fields and `calculationInputs` give them; an error when the page refuses
    /// the array's model or stage count.
    Result<RunInputs> inputsOf(const ArrayChoice &array, const OperatingCase *corner);

    /// `array` at `corner` computed in full, its cost of water with `costs` when given.
    Computed compute(const ArrayChoice &array, const OperatingCase *corner,
                     const CostInputs *costs = nullptr);

    const Project &base() const { return base_; }

private:
    const Project &base_;
    Catalogue catalogue_;
    std::mutex mutex_;
    /// By model, stage count and operating point: the inputs read for one array of them.
    std::map<std::string, Result<RunInputs>, std::less<>> shapes_;
};

/// The candidate of the array at `index` of the enumeration.
Candidate candidateOf(std::size_t index, const ArrayChoice &array, const Computed &computed,
                      const std::optional<double> &maxPermeateTds);

/// The array's figures at one corner.
CornerResult cornerOf(const OperatingCase &corner, const Computed &computed,
                      const std::optional<double> &maxPermeateTds);

} // namespace haldren::optimiser
