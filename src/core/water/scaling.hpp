#pragma once

#include "water/solute.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace haldren {

/// The carbonate equilibrium as the scaling calculation takes it: HCO3 / CO2 [mol over mol]
/// = 10^(pH - 6.3), 6.3 being the first dissociation constant pK1 of carbonic acid.
inline constexpr double kCarbonateEquilibriumPh = 6.3;
/// Molar masses of the equilibrium's two species [g/mol]: CO2, and HCO3 as in the solute table.
inline constexpr double kCarbonDioxideMolarMass = 44;
inline constexpr double kBicarbonateMolarMass = 61;

/// Free CO2 [mg/L] on the carbonate equilibrium of `hco3` [mg/L] at `ph`: the molar ratio
/// 10^(pH - 6.3) taken in mg/L, CO2 = HCO3 x 44 / 61 / 10^(pH - 6.3).
float carbonDioxide(float hco3, float ph);

/// The three streams of the scaling calculation; the numbers are the columns of the grid.
enum class ScalingColumn { Feed = 1, AdjustedFeed = 2, Concentrate = 3 };

/// The four sparingly soluble salts whose saturation is judged.
enum class ScalingSalt { CaSO4, BaSO4, SrSO4, CaF2 };
inline constexpr std::size_t kScalingSaltCount = 4;

/// One stream with its indices. Every value is single precision, as stored.
struct ScalingStream {
    float ph = 0;                   ///< [pH]
    float tds = 0;                  ///< [mg/L]
    Concentrations concentration{}; ///< [mg/L] boron only in Feed and AdjustedFeed
    float co2 = 0;                  ///< [mg/L] free carbon dioxide
    float ionicStrength = 0;        ///< [mol/L]
    float stiffDavisK = 0;          ///< Stiff & Davis constant K
    float lsi = 0;                  ///< Langelier saturation index
    float sdi = 0;                  ///< Stiff & Davis index
    /// Ion products by `ScalingSalt`: sulphates [(mol/L)^2], CaF2 [(mol/L)^3].
    std::array<float, kScalingSaltCount> ionProduct{};
    /// Solubility products corrected for ionic strength and temperature, same units.
    std::array<float, kScalingSaltCount> solubilityProduct{};
    float silicaPhFactor = 1;   ///< pH factor of the silica solubility
    float silicaSolubility = 0; ///< [mg/L]

    float &operator[](Solute s) { return concentration[index(s)]; }
    float operator[](Solute s) const { return concentration[index(s)]; }
    bool operator==(const ScalingStream &) const = default;
};

/// The scaling state kept by the scaling page: the three streams, the temperature and recovery
/// last read, and the last dose of each dosing chemical. A calculation overwrites the columns it
/// computes and leaves the others as they were.
struct ScalingResult {
    std::array<ScalingStream, 3> streams{};
    float temperature = 25;              ///< [deg C] scaling temperature T
    float recovery = 0.15f;              ///< [fraction] R
    std::array<float, 3> chemicalDose{}; ///< [mg/L of 100 % chemical] by `DosingChemical`

    ScalingStream &stream(ScalingColumn c) { return streams[static_cast<std::size_t>(c) - 1]; }
    const ScalingStream &stream(ScalingColumn c) const {
        return streams[static_cast<std::size_t>(c) - 1];
    }
    bool operator==(const ScalingResult &) const = default;
};

/// The analysis values the scaling page reads: the displayed texts of the analysis page as
/// numbers (each rounded to single precision).
struct FeedAnalysisValues {
    float ph = 7.5f;                ///< [pH]
    float tds = 0;                  ///< [mg/L] as shown in the TDS field
    Concentrations concentration{}; ///< [mg/L] the fifteen mg/L fields
};

/// How a load treats the boron of the analysis.
enum class BoronReading {
    Skip,         ///< boron of the streams stays as it was
    Read,         ///< taken as displayed
    ReadAndFloor, ///< taken as displayed, at least 0.00001 mg/L
};

/// Fills the Feed stream from the analysis, floors the values that enter a logarithm, sets its
/// CO2 from HCO3 and pH, stores T [deg C] and R [fraction], and copies the Feed stream into the
/// AdjustedFeed stream (boron only when it was read). Indices are not computed here.
void loadFeedColumn(ScalingResult &result, const FeedAnalysisValues &analysis, float temperature,
                    float recovery, BoronReading boron);

/// Concentrates the AdjustedFeed stream by f = 1 / (1 - R) into the Concentrate stream: TDS and
/// every solute but boron times f, pH raised by log10(f), CO2 carried over.
void concentrateStream(ScalingResult &result, float recovery);

/// Stiff & Davis temperature slope a for T [deg C]; nothing outside 0..50.
std::optional<double> stiffDavisSlope(float temperature);

/// The ionic-strength term s of log10(Ksp) at 25 deg C of a salt for I [mol/L]; nothing when
/// no band of the salt covers I (below 0.000001 mol/L).
std::optional<double> solubilityLogTerm(ScalingSalt salt, float ionicStrength);

/// The pH factor of the silica solubility. Outside pH 2..12 the nearest branch is extended:
/// the linear branch below 7, the quadratic one above 7.8.
double silicaPhFactor(float ph);

/// Computes the indices of the columns first..last in ascending order at the stored T. Every
/// command computes them alike, so one water has one set of indices wherever it is shown.
/// The Stiff & Davis constant of a column keeps its previous value outside 0..50 deg C.
void computeScalingColumns(ScalingResult &result, ScalingColumn first, ScalingColumn last);

/// Ion product over corrected solubility product, in percent.
double saturationPercent(const ScalingResult &result, ScalingColumn column, ScalingSalt salt);
/// SiO2 over silica solubility in percent.
double silicaPercent(const ScalingResult &result, ScalingColumn column);

/// The saturation (ion product over solubility product, SiO2 over its solubility) above which
/// a salt is reported; 85 %.
inline constexpr float kSaturationLimit = 0.85f;
/// Concentrate TDS [mg/L] from which the CaCO3 limit is judged by the Stiff & Davis index
/// instead of the Langelier index.
inline constexpr float kStiffDavisFromTds = 10000;

/// The six limits judged on the concentrate, in the order of the warning lines: CaCO3 (LSI, or
/// Stiff & Davis from 10000 mg/L, above 0), CaSO4, BaSO4, SrSO4, CaF2, SiO2 (above 85 %).
enum class ScalingLimit { CaCO3, CaSO4, BaSO4, SrSO4, CaF2, SiO2 };
inline constexpr std::size_t kScalingLimitCount = 6;
/// Which of the six limits `concentrate` exceeds, by `ScalingLimit`.
std::array<bool, kScalingLimitCount> exceededLimits(const ScalingStream &concentrate);

/// Warnings on the concentrate, one line per exceeded limit, in the order CaCO3, CaSO4, BaSO4,
/// SrSO4, CaF2, SiO2.
std::vector<std::string_view> scalingMessages(const ScalingResult &result);

inline constexpr std::string_view kCaCO3LimitMessage =
    " CaCO3 Saturation limits  exceeded ,Antiscalants may be required or change your system "
    "design.";
inline constexpr std::array<std::string_view, kScalingSaltCount> kSaltLimitMessages{
    " CaSO4 Saturation limits  exceeded ,Antiscalants may be required or change your system "
    "design.",
    " BaSO4 Saturation limits  exceeded ,Antiscalants may be required or change your system "
    "design.",
    " SrSO4 Saturation limits  exceeded ,Antiscalants may be required or change your system "
    "design.",
    " CaF2 Saturation limits  exceeded ,Antiscalants may be required or change your system "
    "design.",
};
inline constexpr std::string_view kSiO2LimitMessage =
    " SiO2 Saturation limits  exceeded ,Antiscalants may be required or change your system "
    "design.";

} // namespace haldren
