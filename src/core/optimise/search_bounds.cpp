#include "optimise/search_state.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

namespace haldren::optimiser::detail {

std::vector<std::size_t> Search::sampleOf(const std::vector<std::uint32_t> &down) const {
    std::vector<std::size_t> sample;
    const auto group = [&](std::uint32_t k) {
        const PackedArray &a = survivors_[k].array;
        return std::make_tuple(vesselTotal(a), a.stages, a.elementsPerVessel, a.model);
    };
    for (std::size_t from = 0; from < down.size();) {
        std::size_t to = from + 1;
        while (to < down.size() && group(down[to]) == group(down[from]))
            ++to;
        sample.push_back(down[from + (to - from) / 2]);
        from = to;
    }
    return sample;
}

void Search::boundAndEstimate(std::vector<std::uint32_t>::const_iterator from,
                              std::vector<std::uint32_t>::const_iterator to) {
    const Candidate *last = lastExact();
    std::vector<std::size_t> chosen, outside;
    std::size_t skipped = 0;
    for (auto k = from; k != to; ++k) {
        Survivor &s = survivors_[*k];
        const Floor f = floorOf(s.array);
        s.floorPressurePsi = f.pressurePsi;
        s.floorLeadPermeateBreach = f.leadPermeateBreach;
        s.floorCornerLeadBreaches = f.cornerLeadPermeateBreaches;
        s.floorStageMask = f.stageBreaches;
        if (s.estimated) {
            if (!withinFloor(s))
                outside.push_back(*k);
        } else if (held_ && last && floorsMeasured(s.array) && !s.familyDisordered &&
                   ranksAfter(floorBound(s), *last, order_)) {
            ++skipped;
        } else {
            chosen.push_back(*k);
        }
    }
    if (skipped > 0)
        tell(nullptr, skipped);
    estimateThese(chosen);
    // Ranked by tier, while the exact top is not of tier (a), the corners of those within their
    // limits at the design point are estimated now rather than when they are about to be
    // computed: a breach of stage 1's element permeate flow at a corner then bounds the arrays
    // they dominate, which are bounded next, to tier (c) at best, and those their keys rank
    // below the exact top are passed over unestimated. (A seawater plant's arrays all break it
    // in warm water.) Below a top of tier (a), their keys decide first: only those they rank
    // within it are estimated at the corners now, and only while most arrays tried at a corner
    // failed there (salty well water in warm water: `mostFailAtACorner`), since they are
    // estimated there before they are computed anyway.
    const Candidate *now = lastExact();
    if (tiered() && !(now && rankTier(*now, order_) == Tier::A)) {
        estimateCorners(chosen);
    } else if (tiered() && mostFailAtACorner()) {
        std::vector<std::size_t> within;
        for (std::size_t k : chosen)
            if (!ranksAfter(boundOf(survivors_[k]), *now, order_))
                within.push_back(k);
        estimateCorners(within);
    }
    for (std::size_t k : chosen)
        if (survivors_[k].estimated && !withinFloor(survivors_[k]))
            outside.push_back(k);
    for (std::size_t k : outside)
        disorder(k);
}

void Search::disorder(std::size_t k) {
    const auto family = [](const Survivor &s) {
        return std::make_tuple(s.array.stages, s.array.elementsPerVessel, s.array.model);
    };
    const auto [first, last] = std::equal_range(
        survivors_.begin(), survivors_.end(), survivors_[k],
        [&](const Survivor &x, const Survivor &y) { return family(x) < family(y); });
    if (first->familyDisordered)
        return;
    ++result_.disorderedFamilies;
    const int total = vesselTotal(survivors_[k].array);
    std::vector<std::size_t> passed;
    for (auto s = first; s != last; ++s) {
        s->familyDisordered = true;
        if (!s->estimated && vesselTotal(s->array) >= total)
            passed.push_back(static_cast<std::size_t>(s - survivors_.begin()));
    }
    addSteps(passed.size());
    estimateThese(passed);
}

Floor Search::floorOf(const PackedArray &a) const {
    Floor f;
    for (int stage = 0; stage < a.stages; ++stage) {
        PackedArray larger = a;
        ++larger.vessels[stage];
        const Survivor *at = survivorWith(larger);
        if (!at)
            continue;
        const Survivor &d = *at;
        for (const float p : {d.pressurePsi, d.floorPressurePsi})
            if (!(f.pressurePsi >= p))
                f.pressurePsi = std::isnan(p) ? f.pressurePsi : p;
        f.leadPermeateBreach =
            f.leadPermeateBreach || d.floorLeadPermeateBreach || d.leadPermeateBeyondSpread;
        f.cornerLeadPermeateBreaches |= d.floorCornerLeadBreaches | d.cornerLeadBreaches;
        f.stageBreaches |= (d.beyondSpreadMask | d.floorStageMask) &
                           kStagesBefore[static_cast<std::size_t>(stage)];
    }
    return f;
}

const Survivor *Search::survivorWith(const PackedArray &a) const {
    const auto at = std::lower_bound(survivors_.begin(), survivors_.end(), a,
                                     [](const Survivor &s, const PackedArray &x) {
                                         return familyOrder(s.array) < familyOrder(x);
                                     });
    return at == survivors_.end() || familyOrder(at->array) != familyOrder(a) ? nullptr : &*at;
}

bool Search::withinFloor(const Survivor &s) const {
    if (s.status != CaseStatus::Ok)
        return true;
    if (s.floorPressurePsi - kDominanceSlackPsi > s.pressurePsi)
        return false;
    if ((s.floorCornerLeadBreaches & s.cornerLeadClear) != 0)
        return false;
    return (floorMask(s) & ~s.certainMask) == 0;
}

bool Search::floorCornerBreach(const Survivor &s) const {
    return s.floorCornerLeadBreaches != 0 && floorsMeasured(s.array) && !s.familyDisordered;
}

std::uint32_t Search::floorMask(const Survivor &s) {
    return s.floorStageMask | (s.floorLeadPermeateBreach ? kLeadPermeateBit : 0u);
}

Bound Search::floorBound(const Survivor &s) const {
    const std::uint32_t breaches = floorMask(s);
    const bool breach = breaches != 0;
    double key = -std::numeric_limits<double>::infinity();
    const ArrayMembrane membrane = space_.membraneOf(s.array);
    if (order_.key == RankKey::Elements)
        key = membrane.elements;
    else if (figures_)
        // Without a dominator's estimate, its cost at no feed pressure at all: its membrane,
        // its vessels and the rest of the plant alone.
        key = leastKeyAt(order_.key, *figures_, membrane,
                         std::isnan(s.floorPressurePsi)
                             ? 0
                             : double(s.floorPressurePsi) - kDominanceSlackPsi -
                                   estimatePressureMarginPsi(s.floorPressurePsi),
                         options_.costs);
    return {breach, static_cast<std::size_t>(std::popcount(breaches)), key, floorCornerBreach(s)};
}

Bound Search::boundOf(const Survivor &s) const {
    if (s.status == CaseStatus::Ok)
        return {s.certainMask != 0, static_cast<std::size_t>(std::popcount(s.certainMask)),
                s.leastKey, s.cornerBreach || floorCornerBreach(s)};
    if (!floorsMeasured(s.array) || s.familyDisordered)
        return {false, 0, -std::numeric_limits<double>::infinity()};
    return floorBound(s);
}

Estimate Search::estimateOf(std::size_t k) const {
    const Survivor &s = survivors_[k];
    Estimate e;
    e.status = s.status;
    e.leastKey = s.leastKey;
    e.cornerBreach = s.cornerBreach || floorCornerBreach(s);
    for (int kind = 0; kind <= kWarningKinds; ++kind)
        for (int stage = 0; stage <= kMaxStages; ++stage) {
            LimitBreach b;
            b.kind = static_cast<LimitKind>(kind);
            b.stage = stage;
            if (s.certainMask & bitOf(b))
                e.certain.push_back(b);
        }
    return e;
}

} // namespace haldren::optimiser::detail
