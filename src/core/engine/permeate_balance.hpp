#pragma once

#include "water/solute.hpp"

namespace haldren {

struct RejectionSet;

/// The ion that closes the charge balance of the permeate, chosen once per pass from the
/// composition of the pass feed.
enum class BalancingIon { Cl, HCO3, NH4FromChloride, NH4, Na, Mg, K };

/// The balancing ion for a pass whose stage-1 feed is `passFeed` [mg/L]; the first matching
/// rule applies, potassium when none does.
BalancingIon chooseBalancingIon(const Concentrations &passFeed);

/// Sets the permeate [mg/L] of Na, Mg, K, NH4, Cl, HCO3 and SO4: six by their rejections from
/// the mean concentrations, the balancing ion so that the permeate is neutral, then every one
/// of the seven that is not at least 0 becomes 0.001 mg/L. Ca, Ba, Sr, CO3, F and NO3 must be
/// set in `permConc` already.
void balancePermeate(BalancingIon ion, const RejectionSet &rej, const Concentrations &avgConc,
                     Concentrations &permConc);

} // namespace haldren
