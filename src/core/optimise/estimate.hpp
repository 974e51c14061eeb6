#pragma once

#include "costs/cost_model.hpp"
#include "design/catalogue.hpp"
#include "optimise/candidate.hpp"
#include "optimise/ranking.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace haldren::optimiser {

// An array's estimate (`estimatePass1Run`: the same element steps, the feed pressure found by
// secant steps) and what it tells of the array's rank before the full calculation.

/// What the estimate of an array says of its rank.
struct Estimate {
    CaseStatus status = CaseStatus::Error;
    /// the least value of the ranking key the full calculation can give: the energy or cost of
    /// water at the least feed pressure, the permeate TDS less its margin, the element count
    double leastKey = std::numeric_limits<double>::quiet_NaN();
    /// The breaches so far past their limits that the full calculation breaks them too.
    std::vector<LimitBreach> certain;
    /// The candidate itself, when the estimate stopped where the full calculation stops too.
    std::optional<Candidate> known;
    /// [psi] the estimated feed pressure of a run that ended normally; else not a number.
    float feedPressurePsi = std::numeric_limits<float>::quiet_NaN();
    /// Stage 1's element permeate flow is past its limit by more than this margin and
    /// `kDominanceSpread` together: every array it dominates breaks it too.
    bool leadPermeateBeyondSpread = false;
    /// Its breaches that pass to later stages (`passesToLaterStages`) by more than the margin and
    /// `kDominanceSpread` together: every array with a vessel fewer in a later stage breaks them
    /// too.
    std::vector<LimitBreach> beyondSpread;
    /// The plant's figures of the estimated run, ranked by cost or energy: what `leastKeyAt`
    /// takes.
    std::optional<PlantFigures> figures;
    /// The estimate at a corner ends as the full calculation does, abnormally, or breaks a limit
    /// past its margin there: the array is in tier (c) at best.
    bool cornerBreach = false;
    /// The 0.5 psi steps the full calculation's search walks from its last start to the
    /// estimated feed pressure: what a sharp estimate saves of it.
    int searchSteps = 0;
};

/// A sharp estimate runs as the search over the last this many of its 0.5 psi steps before the
/// secant steps' answer, so that its element values are carried over as the full calculation's
/// are. Over 1,600 arrays computed in full by the searches of seawater of 500 and 800 gpm and
/// well water of 5,000 and 15,000 mg/L, its feed pressure lay within 1 psi of the full
/// calculation's (the plain estimate's: 2 psi) and was the same in 99 %; its stage-1 element
/// permeate flow and recovery within 0.3 % (plain: 1.8 %), its permeate TDS within 0.03 % (plain:
/// 0.5 %). It costs about 50 iterations where those full calculations' searches walk 330 to
/// 490. The benchmark BM_estimateErrors measures it again (its sharp captures).
inline constexpr int kSharpBackOffSteps = 40;
/// [psi] how far a computed feed pressure can lie below a sharp estimate's: twice the most
/// seen. Where the estimate's start was raised (a salty feed's first iterations failed), the
/// full search may be raised further on its own path and end elsewhere: one array of every
/// 40th of a 2000 gpm seawater plant's lay 3 psi and 1.4 % of its permeate TDS below its sharp
/// estimate, so such an estimate keeps the plain margins of both (`estimatePressureMarginPsi`).
inline constexpr double kSharpPressureMarginPsi = 2;

/// The estimate of the array at `index` of the enumeration, set on a copy of `base`, for the
/// ranking key `key` (a cost of water with `costs`).
Estimate estimateArray(std::size_t index, const Project &base, const ArrayChoice &array,
                       const Catalogue &catalogue, const std::optional<double> &maxPermeateTds,
                       RankKey key, const CostInputs &costs);

/// The same from the array's run inputs (`withCountsOf`); `base` gives the costs the pages they
/// read (the analysis and the scaling), which no array changes. `sharp`: a sharp estimate
/// (`kSharpBackOffSteps`), with its narrower margins.
Estimate estimateInputs(std::size_t index, const Project &base, const ArrayChoice &array,
                        RunInputs inputs, const std::optional<double> &maxPermeateTds, RankKey key,
                        const CostInputs &costs, bool sharp = false);

/// [psi] how far a computed feed pressure can lie below its estimate of `pressurePsi` (the
/// margins are set out in estimate.cpp): 4 psi, and 0.6 % of it above 667 psi.
inline double estimatePressureMarginPsi(double pressurePsi) {
    return std::max(4.0, 0.006 * pressurePsi);
}

/// [$/m3] how far a computed cost of water may lie below the least its estimate bounds: an
/// array passed over on a bound could rank at most this much below the last exact rank.
/// Below the cost model's resolution, which prints 0.001.
inline constexpr double kCostTolerancePerM3 = 0.0005;

/// What the estimate of an array at a corner tells.
struct CornerEstimate {
    /// It ends as the full calculation does, abnormally, or breaks a limit past its margin.
    bool fails = false;
    /// It ended normally: its stage-1 element permeate flow is what the two flags below tell.
    bool endedNormally = false;
    /// Stage 1's element permeate flow is past its limit by more than the margin.
    bool leadPermeateCertain = false;
    /// ... by more than the margin and `kDominanceSpread` together: every array it dominates
    /// breaks it at that corner too.
    bool leadPermeateBeyondSpread = false;
};

/// The estimate of `inputs`, an array at a corner.
CornerEstimate estimateCorner(const RunInputs &inputs, const std::optional<double> &maxPermeateTds);

/// The share of its limit by which an estimated value must lie past it for the full calculation to
/// break the limit too (of a sharp estimate: `sharp`).
double estimateMargin(LimitKind kind, bool sharp = false);

/// The best rank an estimated array can take: the breaches it is certain of, its least key.
Bound boundOf(const Estimate &e);

/// Whether a computed array lies where its estimate's bound put it: no less of the ranking key
/// (a cost of water less `kCostTolerancePerM3`), every breach the estimate was certain of broken
/// and, with its corners computed, a corner failing where the estimate was certain of one.
bool estimateHeld(const Estimate &e, const Candidate &c, RankKey key);

} // namespace haldren::optimiser
