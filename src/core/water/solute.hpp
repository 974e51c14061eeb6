#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace haldren {

/// The fifteen solutes of a feed-water analysis, in the order every solute array uses.
/// Na..NH4 are cations, Cl..SO4 anions; B and SiO2 are uncharged.
enum class Solute { Na, Ca, Mg, K, Ba, Sr, NH4, Cl, CO3, HCO3, F, NO3, SO4, B, SiO2 };

inline constexpr std::size_t kSoluteCount = 15;
/// The thirteen charged solutes (Na..SO4), which have ppm-as-CaCO3 and meq/L views.
inline constexpr std::size_t kChargedCount = 13;

constexpr std::size_t index(Solute s) {
    return static_cast<std::size_t>(s);
}

/// A concentration for every solute [mg/L], indexed by `Solute`.
using Concentrations = std::array<float, kSoluteCount>;

/// Constants of one solute, from the ion's atomic weights and charge, rounded as the system has
/// always used them and used as written. The molar mass is held in two roundings on purpose,
/// each where results have always depended on it.
struct SoluteInfo {
    std::string_view label; ///< caption on the analysis page, "Na:"
    int fieldTag;           ///< tag of the mg/L entry field (101..113); 0 for B and SiO2
    int charge;             ///< ionic charge z
    double molarMass;       ///< [g/mol] meq/L conversions and the osmotic pressure's moles
    double caco3Factor;     ///< mg/L -> ppm as CaCO3, about 50 |z| / M; 0 where there is none
    /// [g/mol] coarser: ionic strength, ion products, the permeate's charge balance and the ion
    /// a dosing chemical adds; 0 for boron
    double ionicMolarMass;
    double tdsFactor; ///< weight in the TDS sum (boron counted as boric acid, 61.8 / 10.8)
};

// clang-format off
inline constexpr std::array<SoluteInfo, kSoluteCount> kSoluteInfo{{
    // label     tag  z   molarMass caco3  ionicMass tdsFactor
    {"Na:",    101, +1,  23,      2.18,  23,     1},
    {"Ca:",    102, +2,  40.08,   2.5,   40,     1},
    {"Mg:",    103, +2,  24.31,   4.12,  24,     1},
    {"K:",     104, +1,  39.1,    1.28,  39,     1},
    {"Ba:",    105, +2,  137.34,  0.73,  137.3,  1},
    {"Sr:",    106, +2,  87.62,   1.14,  87.6,   1},
    {"NH4:",   107, +1,  18.04,   2.78,  18,     1},
    {"Cl:",    108, -1,  35.45,   1.41,  35.5,   1},
    {"CO3:",   109, -2,  60.01,   1.67,  60,     1},
    {"HCO3:",  110, -1,  61,      0.82,  61,     1},
    {"F:",     111, -1,  19,      2.66,  19,     1},
    {"NO3:",   112, -1,  62,      0.81,  62,     1},
    {"SO4:",   113, -2,  96,      1.04,  96,     1},
    {"B:",       0,  0,  10.8,    0,     0,      5.72},
    {"SiO2:",    0,  0,  60,      0,     60,     1},
}};
// clang-format on

constexpr const SoluteInfo &info(Solute s) {
    return kSoluteInfo[index(s)];
}
constexpr bool isCation(Solute s) {
    return info(s).charge > 0;
}
constexpr bool isAnion(Solute s) {
    return info(s).charge < 0;
}

/// The three units in which charged solutes can be typed. mg/L is the stored unit.
enum class ConcentrationUnit { MgPerLitre, PpmAsCaCO3, MeqPerLitre };

constexpr std::string_view caption(ConcentrationUnit u) {
    switch (u) {
    case ConcentrationUnit::MgPerLitre:
        return "mg/L";
    case ConcentrationUnit::PpmAsCaCO3:
        return "ppmCaCO3";
    case ConcentrationUnit::MeqPerLitre:
        return "meq/L";
    }
    return "";
}

/// The nine feed-water classes; the index selects the design-limit file.
enum class WaterType {
    RoPermeate,
    WellWater,
    TapWater,
    SurfaceSdi3,
    SurfaceSdi5,
    WastewaterMfUf,
    WastewaterConventional,
    SeawaterMfUf,
    SeawaterConventional,
};
inline constexpr int kWaterTypeCount = 9;

inline constexpr std::array<std::string_view, kWaterTypeCount> kWaterTypeTexts{
    "RO Permeate SDI < 1",
    "Well Water SDI < 3",
    "Tap Water SDI < 3",
    "Surface Supply SDI < 3",
    "Surface Supply SDI < 5",
    "Wasterwater (MF/UF) SDI<3",
    "Wasterwater (Conventional) SDI<5",
    "Seawater (MF/UF) SDI<3",
    "Seawater (Conventional) SDI<5",
};

constexpr std::string_view text(WaterType w) {
    return kWaterTypeTexts[static_cast<int>(w)];
}

/// One feed-water analysis as the analysis page holds it.
struct WaterAnalysis {
    Concentrations concentration{}; ///< [mg/L] never negative
    float tds = 0;                  ///< [mg/L] as shown in the TDS field
    float ph = 7.5f;                ///< [pH]
    float temperature = 25;         ///< [deg C]
    bool individualSolutes = false;
    ConcentrationUnit entryUnit = ConcentrationUnit::MgPerLitre;
    WaterType waterType = WaterType::RoPermeate;
};

/// One charged solute's value in all three units: mg/L, ppm as CaCO3, meq/L. Signed as
/// computed (an anion's meq/L comes out negative); the page shows absolute values.
struct EntryTriple {
    float mgPerLitre;
    float ppmAsCaCO3;
    float meqPerLitre;
};

/// The three views of a value typed in `unit` for a charged solute. The typed value is first
/// rounded to single precision, and so are the intermediate mg/L values.
EntryTriple convertEntry(Solute s, ConcentrationUnit unit, double value);

/// TDS [mg/L]: the fifteen concentrations, boron weighted 5.72, summed in single precision.
float tdsOf(const Concentrations &mgPerLitre);

/// Charge sums [meq/L] of displayed meq/L values (index by `Solute`; B and SiO2 ignored).
float cationSum(const std::array<float, kChargedCount> &meqPerLitre);
float anionSum(const std::array<float, kChargedCount> &meqPerLitre);
/// Cation sum minus anion sum, both as displayed; positive means excess cations.
float balance(float cationSumShown, float anionSumShown);

/// Field-tag lookups: tag % 100 selects the solute (1 = Na .. 13 = SO4), the hundreds digit
/// the unit (1 mg/L, 2 ppm as CaCO3, 3 meq/L).
std::optional<Solute> soluteOfTag(int tag);
std::optional<ConcentrationUnit> unitOfTag(int tag);
int tagOf(Solute s, ConcentrationUnit u);

} // namespace haldren
