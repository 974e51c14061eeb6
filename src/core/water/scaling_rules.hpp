#pragma once

#include "common/reaction.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_page.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// The rules of the "Scaling" page: one operation per event of the page, on its record
// (`ScalingPage`), and what the calculation takes from it.

/// The value cells of one column of the grid, rows 1..12 (row 0, the caption, left empty), in
/// the grid's number formats.
using ScalingColumnCells = std::array<std::string, kScalingGridRows>;
ScalingColumnCells scalingColumnCells(const ScalingResult &result, ScalingColumn column);

/// The page's adjusted feed concentrated to another recovery than the page's own (the design's),
/// at the page's temperature: the concentrate column's cells as the grid would show them, and
/// the scaling messages of that concentrate.
struct ScalingAtRecovery {
    float recoveryPercent = 0; ///< [%]
    ScalingColumnCells cells{};
    std::vector<std::string> messages;

    /// "Concentrate at the design recovery (75.0 %)".
    std::string caption() const;
    /// The grid's rows 1..12 as (row caption, value) pairs.
    std::vector<std::array<std::string, 2>> rows() const;
    /// The concentrate's CaCO3 index and saturations in one short text for a note beside the
    /// grid: "At the design recovery (75.0 %): LSI 0.68, Stiff&Davis 0.50, CaSO4 2.93 %, ...".
    std::string note() const;
};
ScalingAtRecovery scalingAtRecovery(const ScalingResult &page, float recoveryPercent);

/// The analysis values the scaling page reads: pH, TDS and the fifteen mg/L texts of the
/// analysis page. A text that is not a number is reported with its field's name.
std::optional<ConversionError> readFeedAnalysis(const AnalysisPageTexts &texts,
                                                FeedAnalysisValues &values);

/// Any change of the active page of the main window. In TDS-only mode entering the scaling page
/// is refused with a notice; otherwise (individual solutes on) all three columns are computed
/// with the plain indices, the grid gets its captions and values, the concentrate CO2 is kept
/// as the permeate CO2 and the message list is rebuilt. With no chemicals or antiscalant the
/// feed is reloaded first (boron floored) at the T and R of the page; with dosing or softening
/// the streams, T and R stay as they are.
Reaction pageChanged(ScalingPage &page, const FeedAnalysisValues &analysis, bool individualSolutes,
                     bool enteringScalingPage);

/// An option clicked (also run when a project file is read). Reloads the feed with its boron at
/// the T and R of the page, the adjusted feed equal to it; shows the option's group; with
/// "User adjusted pH values" the target pH becomes the feed pH. Except for antiscalant dosing,
/// which leaves grid and messages as they were, computes columns 2..3 with the plain indices.
Reaction chooseScalingOption(ScalingPage &page, ScalingOption option,
                             const FeedAnalysisValues &analysis);

/// Feed Water "Scale Calculation" (`Button4`): columns 1..3; with no
/// chemicals or antiscalant the feed (with boron, not floored) is reloaded first.
Reaction calculateFeedWater(ScalingPage &page, const FeedAnalysisValues &analysis);

/// "Scale Calculation" of "Adjusted pH values" (`Button2`): `adjustPh` with the selected
/// chemical and the target pH, columns 2..3.
Reaction calculateAdjustedPh(ScalingPage &page);

/// "Scale Calculation" of "Ion exchange softening" (`Button3`): `softenFeed` with the two
/// leakages, columns 2..3.
Reaction calculateSoftening(ScalingPage &page);

/// Enter in, or leaving, the recovery field `Edit7`.
Reaction leaveRecovery(ScalingPage &page);
/// Enter in, or leaving, the temperature field `Edit8`.
Reaction leaveScalingTemperature(ScalingPage &page);
/// The target pH field `Edit9` got the focus: its text is the reference of `confirmTargetPh`.
void focusTargetPh(ScalingPage &page);
/// Enter in the target pH field.
Reaction confirmTargetPh(ScalingPage &page);
/// Enter in, or leaving, a leakage field (`ion` Ca: `Edit10`, Mg: `Edit11`), checked against
/// the raw-water value of the Feed stream.
Reaction leaveLeakage(ScalingPage &page, Solute ion);

/// An item chosen in the chemical list.
void selectChemical(ScalingPage &page, DosingChemical chemical);
/// Text typed into the chemical list: no item is selected.
void typeChemicalText(ScalingPage &page, std::string_view text);

/// The chemical list's message for a typed text that names no item.
inline constexpr std::string_view kChooseChemicalMessage =
    "Choose H2SO4, HCL or NaOH from the list.";

/// The chemical list was left: a typed text that names an item, ignoring case, selects it; any
/// other text is refused with `kChooseChemicalMessage` and the item chosen last comes back. A
/// dose is computed only for an item of the list.
Reaction leaveChemicalList(ScalingPage &page);

/// What the target pH and leakage fields would refuse, said against the Feed stream the page
/// holds now: the message of each field whose text its rule would put back (a target pH on the
/// wrong side of the feed pH for the chosen chemical, a leakage above the raw Ca or Mg). Empty
/// for the other options. The feed can change under these texts when the analysis is edited
/// after they were entered.
std::vector<std::string> refusedPretreatmentInputs(const ScalingPage &page);

/// What the performance calculation takes from the scaling page (individual solutes on).
struct ScalingHandOver {
    Concentrations feedComposition{}; ///< [mg/L] AdjustedFeed stream, boron as last loaded
    float feedTds = 0;                ///< [mg/L] AdjustedFeed TDS
    float feedPh = 0;                 ///< [pH] AdjustedFeed pH
    Concentrations rawComposition{};  ///< [mg/L] Feed stream, reported as raw water
    float rawTds = 0;                 ///< [mg/L]
    float rawPh = 0;                  ///< [pH] the feed pH of the solute passage fits
    std::array<float, 3> co2{};       ///< [mg/L] Feed, AdjustedFeed, Concentrate
    float permeateCo2 = 0;            ///< [mg/L] as kept by the last page change
    /// With "User adjusted pH values" and an item selected: the chemical and its last dose.
    std::optional<DosingChemical> dosedChemical;
    float dose = 0;           ///< [mg/L of 100 % chemical]
    std::string chemicalText; ///< the chemical list's text
    bool softening = false;   ///< "Ion exchange softening" chosen
};

ScalingHandOver scalingHandOver(const ScalingPage &page);

/// The caption of a chemical dose as the report prints it: "Chem.Dose(100%H2SO4)".
std::string chemicalDoseCaption(std::string_view chemicalText);
/// The dose of the last "Scale Calculation" of "Adjusted pH values" as the scaling page shows
/// it beside the target pH, with the report's caption, value and unit
/// ("Chem.Dose(100%H2SO4): 61.38 ppm"); empty unless that option is chosen.
std::string chemicalDoseLine(const ScalingPage &page);

} // namespace haldren
