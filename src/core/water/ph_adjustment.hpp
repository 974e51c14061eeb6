#pragma once

#include "common/reaction.hpp"
#include "water/scaling.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace haldren {

/// The items of the dosing chemical list, by index.
enum class DosingChemical { H2SO4 = 0, HCL = 1, NaOH = 2 };
inline constexpr int kDosingChemicalCount = 3;

/// One dosing chemical. The dose m [mg/L of 100 % chemical] that brings the feed to the target
/// pH solves HCO3_2 / CO2_2 = Q [mg/L over mg/L] with
///   HCO3_2 = HCO3_1 - direction kH m,  CO2_2 = CO2_1 + direction kC m,
/// so m = direction (1 - r) HCO3_1 / (kC Q + kH) with r = 10^(pH2 - pH1) and
/// Q = massRatio 10^(pH2 - 6.3).
///
/// The acids follow the stoichiometry of their reaction with bicarbonate,
///   H2SO4 + 2 HCO3- -> SO4-- + 2 CO2 + 2 H2O,   HCl + HCO3- -> Cl- + CO2 + H2O:
/// kH is the bicarbonate converted (122 / 98 and 61 / 36.5 mg per mg), kC the CO2 formed
/// (2 x 44 / 98 and 44 / 36.5, as 0.898 and 1.205), and Q the equilibrium's molar ratio taken in
/// mg/L (massRatio 61 / 44), on which the column calculation also takes its CO2. So the acid takes
/// off as many meq of bicarbonate as it adds of sulphate or chloride, and the dosed water keeps
/// the charge balance of the feed.
///
/// Caustic soda keeps the factors it has always had, with the molar ratio applied to the mg/L
/// values (massRatio 1): the carbonate ion it forms is not part of the model, and those factors
/// give the dose that a carbonate calculation including it gives. The column calculation then
/// takes the CO2 of its adjusted feed from the equilibrium.
///
/// The chemical's own ion rises by m / molarMass x its ionic molar mass (of the solute table);
/// the TDS changes as the bicarbonate and that ion change.
struct DosingChemicalInfo {
    std::string_view item; ///< text in the chemical list
    double molarMass;      ///< [g/mol] as used for the added ion
    double kH;             ///< [mg per mg chemical] bicarbonate converted (acid) or formed
    double kC;             ///< [mg CO2 per mg chemical] carbon dioxide formed (acid) or consumed
    double massRatio;      ///< [-] HCO3 / CO2 in mg/L over the molar ratio 10^(pH - 6.3)
    int direction;         ///< +1 acid, -1 base
    Solute addedIon;       ///< the ion the chemical brings in
};

// clang-format off
inline constexpr std::array<DosingChemicalInfo, kDosingChemicalCount> kDosingChemicals{{
    // item     M     kH            kC     massRatio  dir ion
    {"H2SO4",  98,   122.0 / 98,   0.898, 61.0 / 44, +1, Solute::SO4},
    {"HCL",    36.5, 61.0 / 36.5,  1.205, 61.0 / 44, +1, Solute::Cl},
    {"NaOH",   40,   1.25,         1.1,   1,         -1, Solute::Na},
}};
// clang-format on

constexpr const DosingChemicalInfo &info(DosingChemical c) {
    return kDosingChemicals[static_cast<int>(c)];
}

/// The chemical whose list text is `item`, if any.
std::optional<DosingChemical> dosingChemicalOfItem(std::string_view item);

/// The dose [mg/L of 100 % chemical] that moves the Feed stream to `targetPh`.
double dosingDose(const ScalingStream &feed, DosingChemical chemical, double targetPh);

/// "Scale Calculation" of the pH adjustment, at the stored T and R. With a chemical: the dose is
/// stored as that chemical's dose and the AdjustedFeed stream is the Feed stream moved to
/// `targetPh` (boron left as it is). Without one (no list item selected) the AdjustedFeed stream
/// stays as it is. Then the concentrate and columns 2..3.
void adjustPh(ScalingResult &result, std::optional<DosingChemical> chemical, float targetPh);

inline constexpr std::string_view kAcidPhAboveFeedMessage =
    "pH value in adjusted feed cannot be higher than original feed on scaling with HCL or H2SO4";
inline constexpr std::string_view kCausticPhBelowFeedMessage =
    "pH value in adjusted feed cannot be lower than original feed on scaling with NaOH";
inline constexpr std::string_view kOperationPhRangeMessage = "Continuous Operation pH Range:3~10";

/// Enter in the target pH field: `text` is the field, `textOnEntry` what it held when it got the
/// focus. An empty field, a target outside 0..14 ("Limits of pH:0~14") or a target on the wrong
/// side of the value on entry gets that value back with two decimals; a target outside 3..10 in
/// the chemical's direction is kept with a notice. The focus moves on; a text that does not
/// convert stops the rule and stays.
Reaction checkTargetPh(std::string &text, std::string_view textOnEntry,
                       std::optional<DosingChemical> chemical);

} // namespace haldren
