#pragma once

// A second opinion on scaling beside the correlations of the scaling calculation: the
// saturation of each scalant computed thermodynamically, with activity coefficients and the
// activity of water by Pitzer's equations (parameters: pitzer_data.hpp), the carbonate, sulphate,
// silicate and magnesium species solved at the stream's pH.

#include "common/result.hpp"

#include <array>
#include <cstddef>

namespace haldren {

/// The ions a stream is given by, each in mg/L (silica as SiO2).
enum class ThermodynamicIon { Na, K, Mg, Ca, Sr, Ba, Cl, SO4, SiO2 };
inline constexpr std::size_t kThermodynamicIonCount = 9;

/// The minerals whose saturation is computed.
enum class Mineral { Calcite, Gypsum, Barite, Celestite, AmorphousSilica };
inline constexpr std::size_t kMineralCount = 5;

/// One stream as the model takes it. Fluoride, nitrate, ammonium and boron are left out; the
/// density is 1 kg/L, so the water of a litre is 1 kg less the mass of the solutes given (the
/// alkalinity counted as HCO3).
struct ThermodynamicStream {
    std::array<double, kThermodynamicIonCount> mgL{}; ///< by `ThermodynamicIon`
    /// [meq/L] the alkalinity at the stream's pH: HCO3 + 2 CO3 with the other species that take
    /// up acid (OH, the magnesium carbonate and hydroxide complexes, the silicate ions), less H+
    /// and HSO4.
    double alkalinityMeqL = 0;
    double ph = 7;
    double temperatureC = 25;
};

/// What the model gives of one stream.
struct ThermodynamicResult {
    double ionicStrength = 0; ///< [mol/kg water]
    /// log10 of the ion activity product over the solubility product, by `Mineral`
    std::array<double, kMineralCount> saturationIndex{};
    /// 100 x 10^saturationIndex [%]
    std::array<double, kMineralCount> saturationPercent{};
    double waterActivity = 1;
    /// [bar] -R T ln(water activity) / the molar volume of water
    double osmoticPressureBar = 0;
};

/// Streams whose water per litre (1 kg less the solutes) is below this [kg] are not computed.
inline constexpr double kLeastWaterKgPerLitre = 0.5;

/// The thermodynamic figures of `stream`; an error naming the reason for a stream the model does
/// not compute (too little water per litre, a value out of range, no solution found).
Result<ThermodynamicResult> thermodynamicScaling(const ThermodynamicStream &stream);

} // namespace haldren
