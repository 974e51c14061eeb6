#pragma once

#include "costs/cost_model.hpp"
#include "project/project.hpp"

namespace haldren {

/// The figures of a calculation that ended normally as the cost model takes them: the flows,
/// pressures, vessels and membrane area of each pass, the pump efficiency and printed power,
/// the pass-1 feed's osmotic pressure at its temperature, and the scaling page's chemicals (the
/// dose of "User adjusted pH values", antiscalant or softening).
PlantFigures plantFigures(const Project &project, const Calculation &calculation);

/// True for the two seawater entries of the water-type list.
bool isSeawaterType(int waterType);

/// The cost inputs of `project`: its own, else the defaults; and the energy-recovery device it
/// chose, else a pressure exchanger for a seawater type and none for any other.
CostInputs costInputsOf(const Project &project);

/// Whether a pressure exchanger's mixing is counted by computing the design again on the
/// blended feed (`ExchangerMixing`), or left out, as a search ranking many arrays leaves it.
enum class MixingCount { Counted, LeftOut };

/// What the calculated design costs with `inputs`.
CostResult projectCosts(const Project &project, const Calculation &calculation,
                        const CostInputs &inputs, MixingCount mixing = MixingCount::Counted);

} // namespace haldren
