#pragma once

#include "optimise/array_choice.hpp"
#include "optimise/limit_breach.hpp"
#include "project/operating_cases.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace haldren {

/// The array computed again at one operating corner.
struct CornerResult {
    float temperature = 0;
    float foulingFactor = 0;
    CaseStatus status = CaseStatus::Ok;
    bool withinLimits = false;
    float feedPressurePsi = 0;        ///< stage 1's searched pressure
    double systemFeedPressurePsi = 0; ///< the feed pressure the page shows
    float permeateTds = 0;
    double specificEnergyKwhM3 = 0;
    std::string message;
    std::vector<LimitBreach> why;
};

/// One computed array.
struct Candidate {
    std::size_t index = 0; ///< its place in the enumeration
    ArrayChoice array;
    CaseStatus status = CaseStatus::Ok;
    std::string message;              ///< why the run stopped or ended abnormally
    float feedPressurePsi = 0;        ///< stage 1's searched pressure
    double systemFeedPressurePsi = 0; ///< the feed pressure the page shows after Apply
    float permeateTds = 0;
    float powerKw = 0;
    double specificEnergyKwhM3 = 0;
    double lcowPerM3 = 0; ///< [$/m3] with the search's cost inputs; not a number without a run
    int elements = 0;
    std::vector<std::string> warnings; ///< the warning lines of the result tables
    std::vector<LimitBreach> why;      ///< the design limits broken, and the TDS limit
    /// At every corner checked; empty past the checked ranks.
    std::vector<CornerResult> robust;
    /// Within every limit, without warning, and at every corner checked.
    bool withinLimits() const;
};

/// An array the prefilter rejected before any calculation, or one passed over on its estimate.
struct RejectedArray {
    std::size_t index = 0;
    ArrayChoice array;
    std::vector<LimitBreach> why;
};

/// Told of every estimate (`candidate` null) and every candidate computed in full as it
/// finishes (from the worker threads, one call at a time), with the steps done and known to
/// be ahead: one per estimate and per array computed in full.
using OptimiseProgress =
    std::function<void(const Candidate *candidate, std::size_t done, std::size_t total)>;

} // namespace haldren
