/*
 * Gives each candidate a tier and orders candidates: by tier, then by how many limits break at the
 * design point, then by the ranking key with fixed tie-breakers. `ranksAfter` weighs an estimate's
 * bound against a computed candidate with the same tier and key rules, so a search can pass over
 * an array that cannot rank before it.
 */
#include "optimise/ranking.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

namespace haldren {

// Tier A gives "a", and each later tier the next letter, up to "e".
std::string tierText(Tier tier) {
    return std::string(1, static_cast<char>('a' + static_cast<int>(tier)));
}

// Only breaches at the design point with a measured kind count; corner breaches and kinds without
// a value do not.
std::size_t Candidate::designBreaches() const {
    return static_cast<std::size_t>(std::count_if(why.begin(), why.end(), [](const LimitBreach &b) {
        return b.corner.empty() && hasValue(b.kind);
    }));
}

// Status is checked first, so an abnormal run is tier e whatever its breaches. Design breaches
// come before corners, and no computed corners means b.
Tier Candidate::tier() const {
    if (status != CaseStatus::Ok)
        return Tier::E;
    if (designBreaches() > 0)
        return Tier::D;
    if (robust.empty())
        return Tier::B;
    return std::all_of(robust.begin(), robust.end(),
                       [](const CornerResult &r) { return r.withinLimits; })
               ? Tier::A
               : Tier::C;
}

bool Candidate::withinLimits() const {
    return tier() == Tier::A;
}

std::optional<RankKey> rankKeyOf(std::string_view text) {
    for (std::size_t k = 0; k < kRankKeyTexts.size(); ++k)
        if (kRankKeyTexts[k] == text)
            return static_cast<RankKey>(k);
    return std::nullopt;
}

namespace optimiser {
// A NaN key would break the tuple comparison's ordering, so it is sent to +infinity and ranks
// last.
double orderable(double v) {
    return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
}

double keyOf(const Candidate &c, RankKey key) {
    switch (key) {
    case RankKey::Cost:
        return c.lcowPerM3;
    case RankKey::Energy:
        return c.specificEnergyKwhM3;
    case RankKey::Tds:
        return c.permeateTds;
    case RankKey::Elements:
        return c.elements;
    }
    // Reached only for a value outside the enum; the NaN then ranks last through `orderable`.
    return std::numeric_limits<double>::quiet_NaN();
}

Tier rankTier(const Candidate &c, const RankOrder &order) {
    const Tier t = c.tier();
    // Corners do not move ranks when ranking at the design point only, so tiers a, b and c rank
    // together as a.
    return order.designPointOnly && t < Tier::D ? Tier::A : t;
}

bool ranksBefore(const Candidate &a, const Candidate &b, const RankOrder &order) {
    const Tier ta = rankTier(a, order), tb = rankTier(b, order);
    if (ta != tb)
        return ta < tb;
    // Arrays that ended abnormally have no figures to compare, so they keep their enumeration
    // order.
    if (ta == Tier::E)
        return a.index < b.index;
    if (a.designBreaches() != b.designBreaches())
        return a.designBreaches() < b.designBreaches();
    return keyRanksBefore(a, b, order.key);
}

// Equal keys fall back to energy, then permeate TDS, then element count, then index.
bool keyRanksBefore(const Candidate &a, const Candidate &b, RankKey key) {
    const auto ordered = [&](const Candidate &c) {
        return std::make_tuple(orderable(keyOf(c, key)), orderable(c.specificEnergyKwhM3),
                               orderable(c.permeateTds), c.elements, c.index);
    };
    return ordered(a) < ordered(b);
}

// Tells whether the bound surely ranks after `c`. For example, a bound with a corner breach,
// outside design-point-only ranking, is tier c at best, so it ranks after a tier-a candidate.
// Against a tier-e candidate it never does; an equal key does not count as after.
bool ranksAfter(const Bound &b, const Candidate &c, const RankOrder &order) {
    const Tier t = rankTier(c, order);
    if (t == Tier::E)
        return false;
    const Tier best = b.breach                                   ? Tier::D
                      : b.cornerBreach && !order.designPointOnly ? Tier::C
                                                                 : Tier::A;
    if (best != t)
        return best > t;
    if (t == Tier::D && b.breaches != c.designBreaches())
        return b.breaches > c.designBreaches();
    return b.key > orderable(keyOf(c, order.key));
}

} // namespace optimiser
} // namespace haldren
