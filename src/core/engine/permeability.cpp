#include "engine/permeability.hpp"

#include "common/last_lookup.hpp"
#include "common/single.hpp"
#include "engine/permeability_data.hpp"

#include <string>

namespace haldren {
namespace {

using namespace permeability_data;

const Model *findModel(std::string_view key) {
    for (const Model &m : kModels)
        if (m.designation == key)
            return &m;
    return nullptr;
}

} // namespace

bool hasPermeabilityModel(std::string_view key) {
    const Model *m = findModel(key);
    return m != nullptr && !segments(m->curve).empty();
}

bool hasSeawaterPermeability(std::string_view key) {
    const Model *m = findModel(key);
    return m != nullptr &&
           (m->curve == Curve::PD1 || m->curve == Curve::PD2 || m->curve == Curve::PD3);
}

Result<float> evaluatePermeability(std::string_view key, float avgOsmotic) {
    const Model *m = lastLookedUp<Model>(key, [](std::string_view k) { return findModel(k); });
    if (m == nullptr)
        return Error{"No water permeability data for membrane model \"" + std::string(key) + "\""};
    const auto segs = segments(m->curve);
    if (segs.empty())
        return Error{"No water permeability data for membrane model \"" + std::string(key) + "\""};

    // Limits and y compare as single-precision numbers.
    if (avgOsmotic <= static_cast<float>(m->y0))
        return single(m->a0);
    std::size_t i = 0;
    while (i + 1 < segs.size() && !(avgOsmotic <= static_cast<float>(segs[i].hi)))
        ++i;
    const Segment &s = segs[i];
    const double y = avgOsmotic;
    const double poly = s.c0 + y * (s.c1 + y * (s.c2 + y * (s.c3 + y * (s.c4 + y * s.c5))));
    return single(m->k[i] * poly);
}

} // namespace haldren
