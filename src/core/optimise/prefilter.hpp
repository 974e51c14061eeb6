#pragma once

#include "design/membrane_catalogue.hpp"
#include "engine/run_inputs.hpp"
#include "optimise/array_choice.hpp"
#include "optimise/limit_breach.hpp"

#include <span>
#include <vector>

namespace haldren::optimiser {

// The prefilter judges an array from the pass balance alone, before any calculation, and
// rejects it only when a breach is certain.

/// [psi] The least osmotic pressure the final concentrate of `pass` can have: the membranes
/// pass at most a tenth of the feed's salts, so the concentrate holds at least
/// (1 - 0.1 R) / (1 - R) times the feed's concentrations. 0 at a recovery of 1 or more.
double leastConcentrateOsmotic(const Concentrations &feed, const PassInputs &pass);

/// The certain breaches of `array`, each stage with its model's limits (`stageLimits`, one a
/// stage or more), for a pass of `feed` and `permeate` [gpm] whose concentrate has at least
/// `concentrateOsmotic` [psi].
std::vector<LimitBreach> prefilter(const ArrayChoice &array,
                                   std::span<const ElementLimits> stageLimits, double feed,
                                   double permeate, double concentrateOsmotic);

} // namespace haldren::optimiser
