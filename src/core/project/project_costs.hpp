#pragma once

#include "costs/cost_model.hpp"
#include "project/project.hpp"

namespace haldren {

/// The figures of a calculation that ended normally as the cost model takes them: the flows,
/// pressures, vessels and membrane area of each pass, the pump efficiency and printed power,
/// the pass-1 feed's osmotic pressure at its temperature, and the scaling page's chemicals (the
/// dose of "User adjusted pH values", antiscalant or softening).
PlantFigures plantFigures(const Project &project, const Calculation &calculation);

/// What the calculated design costs with `inputs`.
CostResult projectCosts(const Project &project, const Calculation &calculation,
                        const CostInputs &inputs);

} // namespace haldren
