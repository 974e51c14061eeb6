#pragma once

#include "common/reaction.hpp"
#include "water/analysis_page.hpp"

#include <string>
#include <string_view>

namespace haldren {

// The rules of the "Water Analysis" page: one operation per event of the page, on its texts
// (`AnalysisPageTexts`).

/// Mass fraction of sodium in sodium chloride: a TDS taken as NaCl is split by it.
inline constexpr double kNaFractionOfNaCl = 0.393235;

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
/// text. B and SiO2 go to `changeBoronOrSilica`. A text of this field that does not convert
/// stops the rule; another field's text that does not convert leaves the sums and the TDS as
/// they were and is named in a status-bar message (they follow once it is corrected).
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

/// A project file's TDS line, read back after its solute lines with individual solutes on. The
/// solutes' reactions wrote their sum in the form of the last solute read ("0.00" after B or
/// SiO2), while the window that saved the file showed it in the form of the field typed last
/// ("0.0" after an mg/L field, whole after ppm or meq/L). A saved text that is the solutes' sum
/// in one of those forms is the TDS the design was saved and computed with, and is kept, so the
/// design reopens as it was saved; any other text (a file edited by hand) leaves the sum.
void keepSavedTds(AnalysisPageTexts &page, const std::string &savedTds);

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
