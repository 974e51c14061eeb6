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

/// Where a computed array stands, best first: (a) within its limits at the design point and at
/// both corners; (b) within its limits at the design point, its corners not computed; (c) within
/// its limits at the design point, a corner ending abnormally or breaking a limit; (d) a limit
/// broken at the design point; (e) an abnormal end or an error at the design point.
enum class Tier { A, B, C, D, E };

/// "a" to "e", as lists and JSON documents show a tier.
std::string tierText(Tier tier);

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
    double meanFluxGfd = 0; ///< the permeate over the membrane area of every element
    /// The design warning lines of the result tables: the array's own breaches. The scaling
    /// page's solubility messages, which every array of a search shares, are not among them.
    std::vector<std::string> warnings;
    /// The design limits broken at the design point, and the TDS limit; once the search is
    /// settled, also how the design point ended when not normally, every corner's abnormal end
    /// or breach (naming the corner) and "corners not checked".
    std::vector<LimitBreach> why;
    /// At every corner checked; empty when its corners were not computed.
    std::vector<CornerResult> robust;
    /// Within every limit at the design point and at every corner, the corners computed.
    bool withinLimits() const;
    /// The limits broken at the design point (`why` less the corners and the run's end).
    std::size_t designBreaches() const;
    Tier tier() const;
};

/// Told of every estimate and of the arrays passed over without one (`candidate` null), and of
/// every candidate computed in full as it finishes (from the worker threads, one call at a
/// time), with the steps done and known to be ahead: one per array estimated or passed over
/// unestimated, per array computed in full and per corner.
using OptimiseProgress =
    std::function<void(const Candidate *candidate, std::size_t done, std::size_t total)>;

} // namespace haldren
