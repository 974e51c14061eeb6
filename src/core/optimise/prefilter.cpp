#include "optimise/prefilter.hpp"

#include "engine/osmotic_pressure.hpp"

#include <algorithm>

namespace haldren::optimiser {
namespace {

// The flows the prefilter compares come from the pass's balance alone, so a small margin keeps
// the engine's own rounding out of it.
constexpr double kPrefilterMargin = 0.02;
// The largest share of the feed's salts the prefilter lets a membrane pass.
constexpr double kMostPassage = 0.1;

LimitBreach certain(LimitKind kind, int stage, double value, double limit) {
    return {kind, LimitSource::Prefilter, stage, value, limit, {}};
}

} // namespace

double leastConcentrateOsmotic(const Concentrations &feed, const PassInputs &pass) {
    const double r = pass.recovery;
    if (!(r < 1))
        return 0;
    Concentrations least = feed;
    for (float &c : least)
        c = static_cast<float>(c * (1 - kMostPassage * r) / (1 - r));
    return evaluateOsmoticPressure(least, pass.temperature);
}

// The concentrate's osmotic pressure against the pressure limit; stage 1 takes the whole feed
// and the last stage passes the whole concentrate; every stage's feed and concentrate lie
// between the two; some element makes at least the mean element permeate. Where the stages'
// models differ, the pass-wide rules take the most lenient of their limits.
std::vector<LimitBreach> prefilter(const ArrayChoice &a, std::span<const ElementLimits> stageLimits,
                                   double feed, double permeate, double concentrateOsmotic) {
    std::vector<LimitBreach> why;
    const int n = static_cast<int>(a.stages.size());
    float mostPressure = 0, mostPermeate = 0;
    for (int s = 0; s < n; ++s) {
        mostPressure = std::max(mostPressure, stageLimits[s].maxFeedPressure);
        mostPermeate = std::max(mostPermeate, stageLimits[s].maxPermeateFlow);
    }
    // The feed pressure must at least overcome the osmotic pressure at the concentrate end.
    if (concentrateOsmotic > mostPressure * (1 + kPrefilterMargin))
        why.push_back(
            certain(LimitKind::ConcentrateOsmoticPressure, n, concentrateOsmotic, mostPressure));
    const double concentrate = feed - permeate;
    for (int s = 0; s < n; ++s) {
        const ElementLimits &l = stageLimits[s];
        const double vessels = a.stages[s].vessels;
        const double leastFeed = (s == 0 ? feed : concentrate) / vessels;
        if (leastFeed > l.maxFeedFlow * (1 + kPrefilterMargin))
            why.push_back(certain(LimitKind::FeedFlowPerVessel, s + 1, leastFeed, l.maxFeedFlow));
        const double mostConcentrate = (s == n - 1 ? concentrate : feed) / vessels;
        if (mostConcentrate < l.minConcentrateFlow * (1 - kPrefilterMargin))
            why.push_back(certain(LimitKind::ConcentrateFlowPerVessel, s + 1, mostConcentrate,
                                  l.minConcentrateFlow));
    }
    const double mean = permeate / elementCount(a);
    if (mean > mostPermeate * (1 + kPrefilterMargin))
        why.push_back(certain(LimitKind::MeanElementPermeateFlow, 0, mean, mostPermeate));
    return why;
}

} // namespace haldren::optimiser
