#include "optimise/estimate.hpp"

#include "optimise/dominance.hpp"
#include "optimise/evaluate.hpp"
#include "project/project_costs.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace haldren::optimiser {
namespace {

// An estimate stands in for the full calculation only within these margins. Over about 11,000
// arrays (the examples' default searches and plants of 20 to 2000 gpm, brackish and seawater),
// the estimated feed pressure lay within 2 psi of the computed one (the specific energy follows
// it in proportion) and the permeate TDS within 1 %. A breach is taken as certain only when the
// estimate is past its limit by more than the estimate can lie on that side: where the computed
// value lay within a quarter of its limit, each stage's worst element value of the estimate lay
// above the computed one (below it, for the concentrate flow) by at most a share of the limit of
// 1.0 % (feed flow), 2.5 % (concentrate flow), 1.8 % (element permeate flow), 3.3 % (element
// recovery) and 0 % (feed pressure). The margins are about twice that, and every search checks
// them again on the arrays it computes in full. The benchmark BM_estimateErrors measures these
// differences again. Salty feeds at high pressure lie further off: a 500 gpm plant of
// 45,000 mg/L at 40 % was estimated 4.5 psi above its calculation at 980 psi, so the pressure
// margin grows with the pressure above 667 psi (`estimatePressureMarginPsi`). The seawater plant
// of 2000 gpm, whose searches mostly start too low and end a few steps after their last raised
// start, came to 3 psi and 1.7 % (element permeate flow) once an estimate near its start runs as
// the search itself (5.5 psi and 6.7 % before: the search had carried its element values over
// two iterations, the estimate over six). An estimate that ran as the search throughout is the
// full calculation's pass 1 and needs no margin (`sameAsSearch`).
constexpr double kTdsMargin = 0.03;
constexpr double kLimitMargins[kWarningKinds] = {0.02, 0.05, 0.04, 0.07, 0.01};
// A sharp estimate's (`kSharpBackOffSteps`), about twice the most seen (benchmark
// BM_estimateErrors, the sharp captures): over the seawater example's 2,535 arrays and every
// tenth of an 800 gpm seawater plant's, 1.0 % (element permeate flow), 1.3 % (element recovery),
// 0.07 % (concentrate flow, permeate TDS) and 0 (feed pressure, 1 psi); every 40th of a 2000 gpm
// plant's, 0.5 % and 0.5 %, and 1 psi and 0.08 % (TDS) where the estimate's start was not raised.
constexpr double kSharpTdsMargin = 0.01;
constexpr double kSharpLimitMargins[kWarningKinds] = {0.01, 0.01, 0.02, 0.03, 0.005};

// Stage 1's element permeate flow: what a dominating array's breach tells of those it dominates.
bool isLeadPermeate(const LimitBreach &b) {
    return b.kind == LimitKind::ElementPermeateFlow && b.stage == 1;
}

// `exact`: the estimate is the full calculation's pass 1 (`sameAsSearch`), which has no margin.
bool beyondMargin(const LimitBreach &b, bool exact, double spread = 0, bool sharp = false) {
    const double margin = (exact ? 0 : estimateMargin(b.kind, sharp)) + spread;
    if (isLeastLimit(b.kind))
        return b.value < b.limitValue * (1 - margin);
    return b.value > b.limitValue * (1 + margin);
}

// The cost of water of the estimated run at its least feed pressure: the pump's power, and so
// the energy, is in proportion to the feed pressure; the concentrate's pressure drops with it.
double leastCost(PlantFigures plant, double pressureShare, double margin, const CostInputs &costs) {
    PassFigures &pass = plant.passes.front();
    pass.feedPressurePsi = std::max(0.0, pass.feedPressurePsi - margin);
    pass.concentratePressurePsi = std::max(0.0, pass.concentratePressurePsi - margin);
    plant.pass1PowerKw *= pressureShare;
    return roIslandLcowPerM3(plant, costs);
}

// The estimate of an array whose run stopped (or could not start) where the full calculation
// stops too: its candidate is known.
Estimate knownEstimate(std::size_t index, const ArrayChoice &array, const Computed &computed,
                       const std::optional<double> &maxPermeateTds) {
    Estimate e;
    e.status = CaseStatus::Error;
    e.known = candidateOf(index, array, computed, maxPermeateTds);
    return e;
}

// An estimate that ran as the search throughout is pass 1 of the full calculation, element for
// element: of a one-pass design, its breaches, feed pressure, energy and permeate are the full
// calculation's own.
bool sameAsSearch(const PassEstimate &run, const RunInputs &inputs) {
    return run.followed && inputs.passCount == 1;
}

} // namespace

double estimateMargin(LimitKind kind, bool sharp) {
    const auto k = static_cast<std::size_t>(kind);
    if (sharp)
        return k < std::size(kSharpLimitMargins) ? kSharpLimitMargins[k] : kSharpTdsMargin;
    return k < std::size(kLimitMargins) ? kLimitMargins[k] : kTdsMargin;
}

Estimate estimateArray(std::size_t index, const Project &base, const ArrayChoice &array,
                       const Catalogue &catalogue, const std::optional<double> &maxPermeateTds,
                       RankKey key, const CostInputs &costs) {
    Project p = base;
    if (const auto applied = applyArray(p, array, catalogue); !applied)
        return knownEstimate(index, array, {std::nullopt, applied.error().message}, maxPermeateTds);
    auto inputs = calculationInputs(p, catalogue);
    if (!inputs)
        return knownEstimate(index, array, {std::nullopt, inputs.error().message}, maxPermeateTds);
    return estimateInputs(index, base, array, std::move(*inputs), maxPermeateTds, key, costs);
}

Estimate estimateInputs(std::size_t index, const Project &base, const ArrayChoice &array,
                        RunInputs inputs, const std::optional<double> &maxPermeateTds, RankKey key,
                        const CostInputs &costs, bool sharp) {
    PassEstimate run = estimatePass1Run(inputs, sharp ? kSharpBackOffSteps : 0);
    // What stops before the search's second iteration stops the full calculation the same way:
    // that candidate is known as it is.
    if (run.exact)
        return knownEstimate(index, array,
                             {Calculation{std::move(inputs), std::move(run.run), {}}, {}},
                             maxPermeateTds);
    Estimate e;
    if (run.run.status != RunStatus::Ok || run.run.passes.empty())
        return e;
    e.status = CaseStatus::Ok;
    const PassResult &pass = run.run.passes.front();
    const bool exact = sameAsSearch(run, inputs);
    // A sharp estimate whose start was raised keeps the plain feed-pressure and TDS margins: the
    // full search, raised further on its own path, can end elsewhere (`kSharpPressureMarginPsi`).
    const bool sharpFigures = sharp && pass.restarts == 0;
    // The power, and so the energy, is in proportion to the feed pressure.
    const double pressureMargin = exact          ? 0
                                  : sharpFigures ? kSharpPressureMarginPsi
                                                 : estimatePressureMarginPsi(pass.feedPressure);
    e.searchSteps = static_cast<int>(
        std::lround(std::fabs(double(pass.feedPressure) - pass.startFeedPressure) / kPass1StepPsi));
    const double pressureShare = std::max(0.0, 1 - pressureMargin / pass.feedPressure);
    switch (key) {
    case RankKey::Energy:
        e.leastKey = specificEnergyKwhM3(pass) * pressureShare;
        break;
    case RankKey::Tds:
        e.leastKey = pass.permTds * (1 - (exact ? 0 : sharpFigures ? kSharpTdsMargin : kTdsMargin));
        break;
    case RankKey::Elements:
        e.leastKey = elementCount(array);
        break;
    case RankKey::Cost:
        break;
    }
    e.feedPressurePsi = pass.feedPressure;
    for (LimitBreach &b : breachesOf(inputs.passes[0], pass, maxPermeateTds)) {
        e.leadPermeateBeyondSpread =
            e.leadPermeateBeyondSpread ||
            (isLeadPermeate(b) && beyondMargin(b, exact, kDominanceSpread));
        if (passesToLaterStages(b.kind) && beyondMargin(b, exact, kDominanceSpread))
            e.beyondSpread.push_back(b);
        if (beyondMargin(b, exact, 0, sharp))
            e.certain.push_back(std::move(b));
    }
    // The costs read the analysis and scaling pages, which no array changes.
    if (key == RankKey::Cost || key == RankKey::Energy)
        e.figures = plantFigures(base, Calculation{std::move(inputs), std::move(run.run), {}});
    if (key == RankKey::Cost)
        e.leastKey = leastCost(*e.figures, pressureShare, pressureMargin, costs);
    return e;
}

CornerEstimate estimateCorner(const RunInputs &inputs,
                              const std::optional<double> &maxPermeateTds) {
    const PassEstimate run = estimatePass1Run(inputs);
    CornerEstimate e;
    if (run.run.status != RunStatus::Ok || run.run.passes.empty()) {
        e.fails = run.exact;
        return e;
    }
    e.endedNormally = true;
    const bool exact = sameAsSearch(run, inputs);
    for (const LimitBreach &b :
         breachesOf(inputs.passes[0], run.run.passes.front(), maxPermeateTds)) {
        const bool certain = beyondMargin(b, exact);
        e.fails = e.fails || certain;
        if (isLeadPermeate(b)) {
            e.leadPermeateCertain = certain;
            e.leadPermeateBeyondSpread = beyondMargin(b, exact, kDominanceSpread);
        }
    }
    return e;
}

Bound boundOf(const Estimate &e) {
    return {!e.certain.empty(), e.certain.size(), e.leastKey, e.cornerBreach};
}

bool estimateHeld(const Estimate &e, const Candidate &c, RankKey key) {
    if (e.status != CaseStatus::Ok || c.status != CaseStatus::Ok)
        return true;
    const double tolerance = key == RankKey::Cost ? kCostTolerancePerM3 : 0;
    if (!(keyOf(c, key) >= e.leastKey - tolerance))
        return false;
    if (e.cornerBreach && !c.robust.empty() && c.tier() == Tier::A)
        return false;
    return std::all_of(e.certain.begin(), e.certain.end(), [&](const LimitBreach &b) {
        return std::any_of(c.why.begin(), c.why.end(), [&](const LimitBreach &r) {
            return r.kind == b.kind && r.stage == b.stage;
        });
    });
}

} // namespace haldren::optimiser
