#include "optimise/estimate.hpp"

#include "optimise/evaluate.hpp"

#include <algorithm>
#include <iterator>

namespace haldren::optimiser {
namespace {

// An estimate stands in for the full calculation only within these margins. Over every array of
// the examples' default searches, the estimated feed pressure lay within 2.5 psi of the computed
// one (the specific energy follows it in proportion), the permeate TDS within 1 %, and each
// stage's worst element value within a share of its limit of 1 % (feed flow), 6.4 %
// (concentrate flow), 4.7 % (element permeate flow), 7.2 % (element recovery) and 0.3 % (feed
// pressure). The margins are about twice that, and every search checks them again on the
// arrays it computes in full.
constexpr double kPressureMargin = 5; // [psi]
constexpr double kTdsMargin = 0.03;
constexpr double kLimitMargins[kWarningKinds] = {0.02, 0.10, 0.10, 0.15, 0.01};

double marginOf(LimitKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    return k < std::size(kLimitMargins) ? kLimitMargins[k] : kTdsMargin;
}

bool beyondMargin(const LimitBreach &b) {
    const double margin = marginOf(b.kind);
    if (isLeastLimit(b.kind))
        return b.value < b.limitValue * (1 - margin);
    return b.value > b.limitValue * (1 + margin);
}

} // namespace

Estimate estimateArray(std::size_t index, const Project &base, const ArrayChoice &array,
                       const std::filesystem::path &dataFolder,
                       const std::optional<double> &maxPermeateTds) {
    Estimate e;
    // What stops before the search's second iteration stops the full calculation the same way:
    // that candidate is known as it is.
    const auto known = [&](Computed c) {
        e.status = CaseStatus::Error;
        e.known = candidateOf(index, array, c, maxPermeateTds);
        return e;
    };
    Project p = base;
    if (const auto applied = applyArray(p, array, dataFolder); !applied)
        return known({std::nullopt, applied.error().message});
    auto inputs = calculationInputs(p, dataFolder);
    if (!inputs)
        return known({std::nullopt, inputs.error().message});
    PassEstimate run = estimatePass1Run(*inputs);
    if (run.exact)
        return known({Calculation{std::move(*inputs), std::move(run.run), {}}, {}});
    if (run.run.status != RunStatus::Ok || run.run.passes.empty())
        return e;
    e.status = CaseStatus::Ok;
    const PassResult &pass = run.run.passes.front();
    e.energy = specificEnergyKwhM3(pass);
    // The power, and so the energy, is in proportion to the feed pressure.
    e.leastEnergy = e.energy * std::max(0.0, 1 - kPressureMargin / pass.feedPressure);
    for (LimitBreach &b : breachesOf(inputs->passes[0], pass, maxPermeateTds))
        if (beyondMargin(b))
            e.certain.push_back(std::move(b));
    return e;
}

Bound boundOf(const Estimate &e) {
    return {e.certain.empty() ? 0 : 1, e.certain.size(), e.leastEnergy};
}

bool estimateHeld(const Estimate &e, const Candidate &c) {
    if (e.status != CaseStatus::Ok || c.status != CaseStatus::Ok)
        return true;
    if (!(c.specificEnergyKwhM3 >= boundOf(e).energy))
        return false;
    return std::all_of(e.certain.begin(), e.certain.end(), [&](const LimitBreach &b) {
        return std::any_of(c.why.begin(), c.why.end(), [&](const LimitBreach &r) {
            return r.kind == b.kind && r.stage == b.stage;
        });
    });
}

std::vector<LimitBreach> passedOverWhy(const Estimate &e, const Candidate &last) {
    const Bound b = boundOf(e);
    std::vector<LimitBreach> why;
    if (b.group == groupOf(last) && b.warnings == last.why.size())
        why.push_back({LimitKind::SpecificEnergy, LimitSource::Estimate, 0, e.energy,
                       last.specificEnergyKwhM3});
    else
        for (const LimitBreach &c : e.certain)
            why.push_back({c.kind, LimitSource::Estimate, c.stage, c.value, c.limitValue});
    return why;
}

} // namespace haldren::optimiser
