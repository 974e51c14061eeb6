#pragma once

#include "common/number_text.hpp"
#include "common/reaction.hpp"
#include "water/solute.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace haldren {

// The "Water Analysis" page as texts and rules, without a window. The window shows these texts
// and calls one operation per event; every rule of the page lives here.
//
// Values are read back from the texts as displayed (rounded to single precision when read),
// formulas are evaluated in double, and every result is rounded to single precision before it
// is formatted. Writing a text by program runs that field's own change rule at once, but only
// when the new text differs from the old one, as the toolkit fires change events; the
// operations below run those cascades, so the texts they leave are the end states.

/// Texts the page shows, each defined once.
inline constexpr std::string_view kBalanceWarningText = " Warning:Ions out of Balance.";
inline constexpr std::string_view kNoMessageText = "Nothing";
inline constexpr std::string_view kTemperatureLimitMessage = "Temperature Limits:0~40 C";
inline constexpr std::string_view kPhLimitMessage = "Limits of pH:0~14";

/// Control names of the single fields (the solute fields: `soluteFieldName`).
inline constexpr std::string_view kTdsFieldName = "TDS_edt";
inline constexpr std::string_view kTemperatureFieldName = "temperature_edt";
inline constexpr std::string_view kPhFieldName = "PH1_edt";
inline constexpr std::string_view kCationSumFieldName = "Edit4";
inline constexpr std::string_view kAnionSumFieldName = "Edit5";
inline constexpr std::string_view kBalanceFieldName = "Edit6";

/// Defaults a field takes when it is left empty or refused.
inline constexpr std::string_view kDefaultTemperatureText = "25";
inline constexpr std::string_view kDefaultPhText = "7.5";
inline constexpr std::string_view kDefaultTdsText = "2000.0";
inline constexpr std::string_view kEmptySoluteText = ".00";

/// The solute rows in the page's tab order within a unit column: the left block (the cations and
/// boron), then the right block (the anions and silica).
inline constexpr std::array<Solute, kSoluteCount> kSoluteTabOrder{
    Solute::Na,   Solute::Ca,  Solute::Mg,  Solute::K,   Solute::Ba,
    Solute::Sr,   Solute::NH4, Solute::B,   Solute::Cl,  Solute::CO3,
    Solute::HCO3, Solute::F,   Solute::NO3, Solute::SO4, Solute::SiO2};
/// How many of them the left block holds.
inline constexpr std::size_t kLeftBlockRows = 8;

/// The texts of one solute row, indexed by `ConcentrationUnit` (mg/L, ppm as CaCO3, meq/L).
using UnitTexts = std::array<std::string, 3>;

/// Every field text of the page, plus the state of its check box, unit buttons, water-type list
/// and message box. A default-constructed record is the page as it opens.
struct AnalysisPageTexts {
    /// Solute fields of the "Ionic Analysis" group by `Solute`, then by unit. B and SiO2 have
    /// only an mg/L field (`b1_edt`, `sio21_edt`); their other two hold the fixed "n.a".
    std::array<UnitTexts, kSoluteCount> solute;
    /// Na and Cl rows of the read-only TDS split panel (`Panel2`); its other fields are fixed.
    UnitTexts panelNa{"786.47", "1714.50", "34.19"};
    UnitTexts panelCl{"1213.53", "1711.08", "34.23"};
    std::string tds = "2000";         ///< `TDS_edt` [mg/L]
    std::string temperature = "25";   ///< `temperature_edt` [deg C]
    std::string ph = "7.5";           ///< `PH1_edt`
    std::string cationSum = "34.2";   ///< `Edit4` [meq/L]
    std::string anionSum = "34.2";    ///< `Edit5` [meq/L]
    std::string balance = "0.0";      ///< `Edit6` [meq/L], cation sum minus anion sum
    std::string memo{kNoMessageText}; ///< `memo1`, the page's one-line message
    bool memoVisible = false;
    int waterType = 0;              ///< index into `kWaterTypeTexts`
    bool individualSolutes = false; ///< "Specify Individual Solutes" (`CheckBox1`)
    ConcentrationUnit entryUnit = ConcentrationUnit::MgPerLitre; ///< `R1`, `r2`, `R3`

    AnalysisPageTexts();

    std::string &text(Solute s, ConcentrationUnit u) {
        return solute[index(s)][static_cast<std::size_t>(u)];
    }
    const std::string &text(Solute s, ConcentrationUnit u) const {
        return solute[index(s)][static_cast<std::size_t>(u)];
    }

    bool operator==(const AnalysisPageTexts &) const = default;
};

} // namespace haldren
