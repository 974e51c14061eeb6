#pragma once

#include "common/result.hpp"

#include <string_view>

namespace haldren {

/// Water permeability A [gfd/psi] of the membrane model `key` (exact, case-sensitive) at the
/// element's mean feed-side osmotic pressure `avgOsmotic` [psi], at the reference temperature
/// (the caller applies the temperature and fouling factors). Single precision.
/// A key that names no model, or a model whose curve has no polynomial data, is an error.
Result<float> evaluatePermeability(std::string_view key, float avgOsmotic);

/// True when `evaluatePermeability` has complete data for `key`.
bool hasPermeabilityModel(std::string_view key);

/// True when the water permeability of `key` follows one of the seawater curves (PD1, PD2,
/// PD3): the high-pressure elements, which are priced as such.
bool hasSeawaterPermeability(std::string_view key);

} // namespace haldren
