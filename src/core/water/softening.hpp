#pragma once

#include "common/reaction.hpp"
#include "water/scaling.hpp"

#include <array>
#include <string_view>

namespace haldren {

/// Sodium-cycle softener: mg/L of Na released per mg/L of an ion removed (twice the molar mass
/// of Na over the molar mass of the ion, as rounded here).
struct ExchangeFactor {
    Solute removed;
    double sodiumFactor;
};

// clang-format off
inline constexpr std::array<ExchangeFactor, 4> kSofteningExchange{{
    // ion         Na factor
    {Solute::Ca,  1.15},
    {Solute::Mg,  1.917},
    {Solute::Ba,  0.335},
    {Solute::Sr,  0.5251},
}};
// clang-format on

/// Residual of an ion whose leakage is not below the raw value [mg/L].
inline constexpr float kSofteningResidual = 0.00001f;
/// Ba and Sr left by the softener [mg/L].
inline constexpr float kSofteningBaSrResidual = 0.0000001f;

/// "Scale Calculation" of the softening, at the stored T and R: the AdjustedFeed stream takes
/// Na, Ca, Mg, Ba and Sr of the softened Feed stream for the leakages [mg/L] as typed (the
/// exchange term of an ion whose leakage is not below its raw value is zero or negative); pH,
/// TDS, CO2 and every other solute stay as the stream holds them. Then the concentrate and
/// columns 2..3.
void softenFeed(ScalingResult &result, float caLeakage, float mgLeakage);

inline constexpr std::string_view kDefaultLeakageText = "0.1";

/// Enter in, or leaving, a leakage field (`ion` is Ca or Mg): empty becomes "0.1"; a value above
/// the raw-water value [mg/L] gives "Ca of Raw water:12.0 mg/L" (Mg alike) and resets "0.1".
/// A text that does not convert stops the rule and stays.
Reaction checkLeakage(std::string &text, Solute ion, float rawValue);

} // namespace haldren
