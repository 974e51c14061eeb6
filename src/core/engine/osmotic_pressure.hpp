#pragma once

#include "water/solute.hpp"

namespace haldren {

/// Osmotic pressure [psi] of a feed-side water of the fifteen concentrations `mgPerLitre`
/// [mg/L, `Solute` order] at temperature `temperature` [deg C]. Ions are paired into 27 neutral
/// salts in a fixed order, each contributing by van 't Hoff with its own osmotic coefficient;
/// leftover ions count by a simple molar rule and boron and silica as neutral molecules.
float evaluateOsmoticPressure(const Concentrations &mgPerLitre, float temperature);

} // namespace haldren
