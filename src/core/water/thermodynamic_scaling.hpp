#pragma once

// A second opinion on scaling beside the correlations of the scaling calculation: the
// saturation of each scalant computed thermodynamically, with activity coefficients and the
// activity of water by Pitzer's equations (parameters: pitzer_data.hpp), the carbonate, sulphate,
// silicate and magnesium species solved at the stream's pH.

#include "common/result.hpp"
#include "water/scaling.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// The ions a stream is given by, each in mg/L (silica as SiO2).
enum class ThermodynamicIon { Na, K, Mg, Ca, Sr, Ba, Cl, SO4, SiO2 };
inline constexpr std::size_t kThermodynamicIonCount = 9;

/// The molar masses of the ions as given [g/mol], by `ThermodynamicIon`: the database's element
/// masses, sulphate as SO4 and silica as SiO2.
inline constexpr std::array<double, kThermodynamicIonCount> kThermodynamicIonMass = {
    22.9898, 39.0983, 24.305, 40.08, 87.62, 137.33, 35.453, 96.064, 60.0843};
/// [g/mol] HCO3 and CO3 as a stream's alkalinity counts them (`thermodynamicStreamOf`); the
/// alkalinity's own mass is HCO3's.
inline constexpr double kAlkalinityBicarbonateMass = 61.0191;
inline constexpr double kAlkalinityCarbonateMass = 60.0111;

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

/// The model as the outputs name it.
inline constexpr const char *kThermodynamicModelName = "Pitzer (PHREEQC pitzer.dat, 2025-12-03)";
/// The minerals by `Mineral` as JSON and CSV key them, and as the tables name them.
inline constexpr std::array<const char *, kMineralCount> kMineralKeys = {
    "calcite", "gypsum", "barite", "celestite", "amorphousSilica"};
inline constexpr std::array<const char *, kMineralCount> kMineralNames = {
    "Calcite (CaCO3)", "Gypsum (CaSO4)", "Barite (BaSO4)", "Celestite (SrSO4)",
    "Amorphous silica (SiO2)"};

/// A scaling stream as the model takes it: its mg/L, the alkalinity of its HCO3 and CO3
/// (HCO3 / 61.019 + 2 CO3 / 60.011 meq/L), its pH, and the scaling temperature `temperatureC`.
ThermodynamicStream thermodynamicStreamOf(const ScalingStream &stream, float temperatureC);

/// The model's figures of the scaling page's three streams: Feed, Adjusted Feed, Concentrate.
struct ThermodynamicColumns {
    std::array<std::optional<ThermodynamicResult>, 3> columns;
    /// Why a column has no figures, by column; empty where it has them.
    std::array<std::string, 3> notes;

    /// "Thermodynamic saturation (Pitzer)".
    static std::string caption();
    /// A row per figure: its caption, then the three columns' values as the tables show them
    /// ("-" where a column has none): ionic strength, each mineral's saturation index and
    /// percent, water activity, osmotic pressure. The first row holds the column captions.
    std::vector<std::vector<std::string>> rows() const;
    /// The notes of the columns without figures, each naming its column.
    std::vector<std::string> noteLines() const;
    /// The rows, then each note as a row of one cell: the table of the JSON output and its CSV.
    std::vector<std::vector<std::string>> tableRows() const;
};

/// The figures of the three streams of `page` at its temperature.
ThermodynamicColumns thermodynamicColumns(const ScalingResult &page);

/// Where the correlations of the concentrate and its thermodynamic figures tell different
/// stories, a line per salt: one of the two saturations at least 50 % and one more than 1.5 times
/// the other ("SrSO4: 140 % by the correlation, 98 % thermodynamic"), or the LSI and the
/// calcite index more than 0.3 apart ("CaCO3: LSI 1.89 by the correlation, calcite index 1.52
/// thermodynamic"). Nothing where the concentrate has no thermodynamic figures.
std::vector<std::string> scalingDisagreements(const ScalingResult &page,
                                              const ThermodynamicColumns &thermodynamic);

} // namespace haldren
