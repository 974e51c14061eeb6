#include "engine/permeate_balance.hpp"

#include "common/single.hpp"
#include "engine/solute_passage.hpp"

#include <cmath>

namespace haldren {
namespace {

// Equivalents [meq/L] of a permeate concentration, with the rounded ionic molar masses.
double meq(const Concentrations &c, Solute s) {
    return std::abs(info(s).charge) * double(c[index(s)]) / info(s).ionicMolarMass;
}

double sumMeq(const Concentrations &c, std::initializer_list<Solute> ions) {
    double sum = 0;
    for (Solute s : ions)
        sum += meq(c, s);
    return sum;
}

} // namespace

BalancingIon chooseBalancingIon(const Concentrations &f) {
    const double na = f[index(Solute::Na)], mg = f[index(Solute::Mg)], k = f[index(Solute::K)],
                 nh4 = f[index(Solute::NH4)], cl = f[index(Solute::Cl)],
                 hco3 = f[index(Solute::HCO3)], so4 = f[index(Solute::SO4)];
    // The threshold is compared as a stored single value: a feed of exactly 0.001 mg/L
    // chloride takes neither the chloride rules nor the chloride-free ones.
    const double trace = 0.001f;
    if (cl > trace && 3 * cl >= hco3 && 4 * cl > so4)
        return BalancingIon::Cl;
    if (cl > trace && 3 * cl < hco3 && 4 * cl >= so4)
        return BalancingIon::HCO3;
    if (cl > trace && 3 * cl >= hco3 && nh4 > na && 4 * cl < so4)
        return BalancingIon::NH4FromChloride;
    if (cl < trace && nh4 > na && nh4 > k && nh4 > mg)
        return BalancingIon::NH4;
    if (cl < trace && na > nh4 && na > k && na > mg)
        return BalancingIon::Na;
    if (cl < trace && mg > nh4 && mg > k && mg > na)
        return BalancingIon::Mg;
    return BalancingIon::K;
}

void balancePermeate(BalancingIon ion, const RejectionSet &rej, const Concentrations &avg,
                     Concentrations &perm) {
    using S = Solute;
    const auto byRejection = [&](S s, S rejectionOf) {
        perm[index(s)] = single((1 - double(rej.of(rejectionOf))) * avg[index(s)]);
    };
    const S seven[] = {S::Na, S::Mg, S::K, S::NH4, S::Cl, S::HCO3, S::SO4};
    const S balancing = ion == BalancingIon::Cl     ? S::Cl
                        : ion == BalancingIon::HCO3 ? S::HCO3
                        : ion == BalancingIon::Na   ? S::Na
                        : ion == BalancingIon::Mg   ? S::Mg
                        : ion == BalancingIon::K    ? S::K
                                                    : S::NH4;
    // Where ammonium neither balances nor follows a chloride rule, it passes like sodium.
    const bool nh4LikeNa =
        ion == BalancingIon::Na || ion == BalancingIon::Mg || ion == BalancingIon::K;
    for (S s : seven)
        if (s != balancing)
            byRejection(s, s == S::NH4 && nh4LikeNa ? S::Na : s);

    // The balancing ion's own term is left out of its side of the balance; the difference
    // [meq/L] becomes mg/L by the ion's equivalent mass (ionic molar mass over charge), so the
    // permeate is neutral whichever ion closes it.
    perm[index(balancing)] = 0;
    const double cations = sumMeq(perm, {S::Na, S::Ca, S::Mg, S::K, S::Ba, S::Sr, S::NH4});
    const double anions = sumMeq(perm, {S::Cl, S::CO3, S::HCO3, S::F, S::NO3, S::SO4});
    const double excess = isAnion(balancing) ? cations - anions : anions - cations;
    const double value = excess * info(balancing).ionicMolarMass / std::abs(info(balancing).charge);
    perm[index(balancing)] = single(value);

    for (S s : {S::Cl, S::HCO3, S::Na, S::NH4, S::K, S::Mg, S::SO4})
        if (!(perm[index(s)] >= 0))
            perm[index(s)] = 0.001f;
}

} // namespace haldren
