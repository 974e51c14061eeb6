#include "optimise/ranking.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace haldren::optimiser {

int groupOf(const Candidate &c) {
    if (c.status != CaseStatus::Ok)
        return 2;
    return c.why.empty() ? 0 : 1;
}

bool ranksBefore(const Candidate &a, const Candidate &b) {
    const int ga = groupOf(a), gb = groupOf(b);
    if (ga != gb)
        return ga < gb;
    if (ga == 2)
        return a.index < b.index;
    const auto key = [](const Candidate &c) {
        return std::make_tuple(c.why.size(), c.specificEnergyKwhM3, c.permeateTds, c.elements,
                               c.index);
    };
    return key(a) < key(b);
}

bool ranksBeforeAtWorstCorner(const Candidate &a, const Candidate &b) {
    const auto key = [](const Candidate &c) {
        std::size_t outside = 0;
        double energy = -std::numeric_limits<double>::infinity();
        float tds = -std::numeric_limits<float>::infinity();
        for (const CornerResult &r : c.robust) {
            outside += !r.withinLimits;
            energy = std::isfinite(r.specificEnergyKwhM3) ? std::max(energy, r.specificEnergyKwhM3)
                                                          : std::numeric_limits<double>::infinity();
            tds = std::isfinite(r.permeateTds) ? std::max(tds, r.permeateTds)
                                               : std::numeric_limits<float>::infinity();
        }
        return std::make_tuple(groupOf(c), outside, energy, tds, c.elements, c.index);
    };
    return key(a) < key(b);
}

bool ranksAfter(const Bound &b, const Candidate &c) {
    const int group = groupOf(c);
    if (b.group != group)
        return b.group > group;
    if (group == 2)
        return false;
    return std::make_tuple(b.warnings, b.energy) >
           std::make_tuple(c.why.size(), c.specificEnergyKwhM3);
}

} // namespace haldren::optimiser
