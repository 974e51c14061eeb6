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
    Solute::Na,  Solute::Ca,  Solute::Mg,   Solute::K, Solute::Ba,  Solute::Sr,  Solute::NH4,
    Solute::B,   Solute::Cl,  Solute::CO3,  Solute::HCO3, Solute::F, Solute::NO3, Solute::SO4,
    Solute::SiO2};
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


/// Control name of a solute field: "ca1_edt" (mg/L), "ca2_edt" (ppm), "ca3_edt" (meq/L).
std::string soluteFieldName(Solute s, ConcentrationUnit u);

/// Whether the user can type in a solute field. Only with individual solutes, only in the entry
/// unit's column; CO3 never (it shows what a project file brought); B and SiO2 only while the
/// unit is mg/L. The sums, the balance and the split panel are never typeable; temperature and
/// pH always are.
bool isSoluteFieldEditable(const AnalysisPageTexts &page, Solute s, ConcentrationUnit u);
/// The TDS field is typed in TDS-only mode and computed with individual solutes.
bool isTdsEditable(const AnalysisPageTexts &page);

/// "Specify Individual Solutes" switched on: the entry unit becomes mg/L, the sums are
/// recomputed from the meq/L fields and the TDS from the mg/L fields ("0"). Nothing happens
/// when the mode is already on.
Reaction enterIndividualSolutes(AnalysisPageTexts &page);
/// Switched off: TDS := Na + Cl of the split panel ("0.0"), which splits it again; the sums come
/// from the panel. Asks the window to empty the scaling and pass-1 message lists.
Reaction enterTdsOnly(AnalysisPageTexts &page);
/// A unit button selected. Only decides which column can be typed in; converts nothing.
void setEntryUnit(AnalysisPageTexts &page, ConcentrationUnit unit);

/// A solute field's text became `text`. In the entry unit's column: an empty field becomes
/// ".00", otherwise the two sister fields are converted (absolute values, ".00"); in any column
/// the sums ("0.0") and the TDS are then recomputed, the TDS with one decimal after an mg/L
/// field and none after a ppm or meq/L field. In TDS-only mode the hidden fields only keep the
/// text. B and SiO2 go to `changeBoronOrSilica`.
Reaction changeSoluteField(AnalysisPageTexts &page, Solute s, ConcentrationUnit u,
                              std::string_view text);
/// The B or SiO2 field's text became `text`: empty becomes ".00" and nothing else; otherwise the
/// TDS is recomputed with two decimals.
Reaction changeBoronOrSilica(AnalysisPageTexts &page, Solute s, std::string_view text);
/// The SiO2 field was left: an empty field becomes ".00".
Reaction leaveSilica(AnalysisPageTexts &page);

/// The TDS text became `text`. In TDS-only mode a non-empty TDS is split as NaCl into the
/// panel, and the sums take the panel's meq/L texts.
Reaction changeTds(AnalysisPageTexts &page, std::string_view text);
/// The TDS field was left: an empty field becomes "2000.0" (and is split).
Reaction leaveTds(AnalysisPageTexts &page);

/// "Auto Balance", with individual solutes only: adds the displayed imbalance as Cl (cations
/// in excess) or Na (anions in excess), then recomputes the sums and the TDS ("0.0"). A
/// balance that shows as 0.0 changes nothing.
Reaction autoBalance(AnalysisPageTexts &page);

/// The temperature text became `text`; a change is copied on (see `Reaction`).
Reaction changeTemperature(AnalysisPageTexts &page, std::string_view text);

/// How a field is left: by moving the focus or by pressing Enter in it.
enum class LeaveBy { FocusChange, Enter };

/// Temperature left: empty becomes "25"; a value not above 0 or above 40 shows
/// "Temperature Limits:0~40 C" and becomes "25". Enter copies the text on again.
Reaction leaveTemperature(AnalysisPageTexts &page, LeaveBy how);
/// pH left: empty becomes "7.5"; a value below 0 or above 14 shows "Limits of pH:0~14" and
/// becomes "7.5".
Reaction leavePh(AnalysisPageTexts &page);

} // namespace haldren
