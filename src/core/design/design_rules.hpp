#pragma once

#include "common/reaction.hpp"
#include "common/result.hpp"
#include "design/catalogue.hpp"
#include "design/design_page.hpp"
#include "design/unit_set.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// The rules of the "Design System" page as operations on its texts. Each operation is the
// reaction to one event of the page (a list choice, a box click, a field left, a button); the
// window calls it from that event's handler and then shows the texts, and the project-file
// reader calls the same operations to let an opened design settle exactly as a user's edits
// would.
//
// Passes and stages are 0-based here: passIndex 0 is pass 1, stageIndex 0 is stage 1.
//
// Values are read back from the texts as displayed and rounded to single precision when read;
// formulas are evaluated in double. Writing a text by program runs that field's own change
// rule at once, but only when the new text differs from the old one, as the toolkit fires
// change events; the operations run those cascades, so the texts they leave are end states.
// A public operation itself always runs its reaction when called.
//
// Failures come back as errors. A text that is not a number names its field; a division by
// zero in the flow and flux rules ends the reaction with every field as it was; a missing or
// malformed data file names the file.

/// Texts the page shows, each defined once (those kept verbatim with their misspellings are in
/// design/design_page.hpp). The recovery and temperature limit messages are shared with the
/// scaling and analysis pages: `kRecoveryLimitMessage` (water/scaling_page.hpp) and
/// `kTemperatureLimitMessage` (water/analysis_page.hpp).
inline constexpr std::string_view kPumpEfficiencyLimitMessage =
    "the limits of Pump Efficiency 1%~100%";

/// Pass and stage selector items.
inline constexpr std::string_view kPassItems[kMaxPasses] = {"1 pass", "2 pass"};
inline constexpr std::string_view kStageItems[kMaxStages] = {"1 stage", "2 stage", "3 stage",
                                                             "4 stage"};

/// Texts a field takes when it is left empty, refused or switched off.
inline constexpr std::string_view kDefaultRecoveryText = "15";
inline constexpr std::string_view kEmptyTemperatureText = "25.0";
inline constexpr std::string_view kRefusedTemperatureText = "25";
inline constexpr std::string_view kDefaultFoulingFactorText = "0.85";
inline constexpr std::string_view kDefaultCountText = "1";
inline constexpr std::string_view kUntickedLoopFlowText = "0.0";
inline constexpr std::string_view kEmptyRecycleFlowText = ".00";
inline constexpr std::string_view kDefaultPumpEfficiencyText = "80";

/// The state of the page's editor that a project file does not hold: the selectors, the title,
/// which panels and boxes are shown, the diagram and the pending unit-set ratios. A
/// default-constructed state is the page as it opens (one pass, one stage).
struct DesignEditorState {
    std::vector<std::string> passItems{std::string(kPassItems[0])};   ///< passselectbox
    int selectedPass = 0;                                             ///< index into passItems
    std::vector<std::string> stageItems{std::string(kStageItems[0])}; ///< stageselect_box
    int selectedStage = 0;                                            ///< index into stageItems
    std::string title = "1 pass 1 stage";                             ///< passtitle
    /// The (pass, stage) whose count panel (Panel11...) and pressure panel (P11...) are shown.
    int panelPass = 0;
    int panelStage = 0;
    /// Pass-2 parts shown only with two passes: its stage-count panel, its flow column, its
    /// loop panel (CheckBox5, CheckBox6) and its element total Edit59 with its label.
    bool pass2Shown = false;
    bool pass1SameModelBoxShown = true;  ///< CheckBox3
    bool pass2SameModelBoxShown = false; ///< CheckBox7 and the same-back-pressure box CheckBox8
    std::string diagram = "1stage.jpg";  ///< Image1: the file in BMP/
    /// Ratios set when a unit set is clicked and applied by the change that follows.
    float pendingFlowRatio = 1;
    float pendingPressureRatio = 1;

    bool operator==(const DesignEditorState &) const = default;
};

// ---- Unit sets -------------------------------------------------------------------------------

/// A unit set chosen in ComboboxUnitset. The ratios from the unit in `flowUnitLabel` to `set`
/// are taken (kept from the last choice when the label names no flow unit); the captions take
/// the new units; every flow field (EditQf1, EditQp1, EditQf2, EditQp2, the three recycle
/// flows) and every pressure field (Edtfeedp, Edtfeedp2, Edit42..Edit53, Edit54..Edit57) is
/// multiplied by its ratio and written ".00", hidden ones too; then the flux of both passes is
/// refreshed. A field that is not a number stops the conversion there: the fields before it
/// keep their new texts and the captions show the new units.
Reaction chooseUnitSet(DesignPageTexts &page, DesignEditorState &editor, UnitSet set);
/// The captions of `set` and the list index, converting nothing (an opened project file holds
/// its values in its own unit set).
void applyUnitSetCaptions(DesignPageTexts &page, UnitSet set);

// ---- Passes and stages -----------------------------------------------------------------------

/// The passes the page holds: 2 when the pass count `passsetedt` reads 2, else 1.
int passCountOf(const DesignPageTexts &page);

/// The pass count stepped to `count` (kept within 1..2); runs `passCountChanged`.
Reaction changePassCount(DesignPageTexts &page, DesignEditorState &editor, int count,
                         const Catalogue &catalogue);
/// passsetedt changed. "1": pass 2 back to one stage and its two loops unticked, the pass-2
/// parts hidden, the selector holding "1 pass" only, pass 1 stage 1 shown. "2": the pass-2 parts
/// shown, the selector holding both passes with "1 pass" selected, the pass-1 permeate text
/// copied into the pass-2 feed flow, the diagram of the two passes shown. Any other text changes
/// nothing.
Reaction passCountChanged(DesignPageTexts &page, DesignEditorState &editor,
                          const Catalogue &catalogue);

/// A pass's stage count stepped or typed to `count` (kept within 1..4); runs
/// `showSelectedPass`.
Reaction changeStageCount(DesignPageTexts &page, DesignEditorState &editor, int passIndex,
                          int count, const Catalogue &catalogue);
/// The same with the typed text; a text that is not a whole number changes nothing.
Reaction changeStageCountText(DesignPageTexts &page, DesignEditorState &editor, int passIndex,
                              std::string_view text, const Catalogue &catalogue);

/// Another pass chosen in the pass selector (index into `editor.passItems`); runs
/// `showSelectedPass`.
Reaction choosePass(DesignPageTexts &page, DesignEditorState &editor, int passIndex,
                    const Catalogue &catalogue);
/// The reaction of the pass selector, also run by a stage count change and a loop box: the
/// stage selector rebuilt for the selected pass with stage 1 selected, its title, panels,
/// same-model box and diagram; then both pass element totals (Edit58, Edit59) recomputed, each
/// changed total refreshing its pass's areas and flux.
Reaction showSelectedPass(DesignPageTexts &page, DesignEditorState &editor,
                          const Catalogue &catalogue);
/// Another stage chosen in the stage selector: the title and the panels of that stage.
void chooseStage(DesignEditorState &editor, int stageIndex);

/// The two count fields of a stage.
enum class CountField { Vessels, ElementsPerVessel };
/// A vessels or elements-per-vessel field left (or Enter): empty or 0 becomes "1"; a count above
/// its limit (`design_fields`) shows the limit message and becomes "1"; then the stage's element
/// total = vessels x elements per vessel; a changed total runs `stageElementTotalChanged`.
Reaction leaveCountField(DesignPageTexts &page, int passIndex, int stageIndex, CountField field,
                         const Catalogue &catalogue);
/// A stage element total changed (Edit3Change, Edit20Change): the pass's total (Edit58 or
/// Edit59) becomes the sum over its stages in use; a changed total runs `refreshPassArea`.
Reaction stageElementTotalChanged(DesignPageTexts &page, int passIndex, const Catalogue &catalogue);
/// The pass element total changed: the areas of all four stages are read again from the
/// catalogue, then the pass area and flux recomputed. A model missing from the catalogue is an
/// error for a stage in use (nothing changes) and keeps its area for a stage beyond the count.
Reaction refreshPassArea(DesignPageTexts &page, int passIndex, const Catalogue &catalogue);

/// The same-model box of a pass clicked to `ticked`. Ticking copies the model of the stage
/// selected in the stage selector into the other three stages of the pass; unticking copies
/// nothing. Areas are not read again.
void setSameModel(DesignPageTexts &page, const DesignEditorState &editor, int passIndex,
                  bool ticked);

/// The page shown (TabSheet3Show): the catalogue values of all four stages of both passes go
/// back to those of the default model (area 365 ft2 and its limits); model fields stay.
void showDesignPage(DesignPageTexts &page);

/// The configuration diagram for pass `passIndex` with its stage count and the ticked loops:
/// "1stage.jpg".."4stage2.jpg" for pass 1, "2pass1.jpg".."2pass4to2.jpg" for pass 2.
Result<std::string> diagramName(const DesignPageTexts &page, int passIndex);
/// Every diagram a design can show (24 names).
std::vector<std::string> allDiagramNames();

// ---- Flows, recovery and flux ----------------------------------------------------------------

/// Multiply: (feed, recovery, permeate), the permeate follows. Divide: (permeate, recovery,
/// feed), the feed follows.
enum class BalanceMode { Multiply, Divide };
/// Keeps permeate = feed x recovery / 100 for one pass. With a and b given, c follows; with a
/// empty, a follows from b and c; with b empty, the recovery follows (permeate / feed x 100).
/// Results are written with three decimals.
Reaction balanceFlows(DesignPageTexts &page, int passIndex, BalanceMode mode);
/// Pass membrane area [ft2]: the sum over the stages in use of element total x element area.
Result<float> passActiveArea(const DesignPageTexts &page, int passIndex);
/// The pass flux (EditFlux1, EditFlux2): permeate x flux factor of the flow unit in
/// `flowUnitLabel` / pass area, with one decimal. Areas are not read again.
Reaction refreshFlux(DesignPageTexts &page, int passIndex);

/// Feed flow left: an empty feed is refilled from permeate and recovery, then the permeate
/// follows, then the flux.
Reaction leaveFeedFlow(DesignPageTexts &page, int passIndex);
/// Recovery left. Pass 1: empty becomes "15". Both passes: 100 or more, or below 1, shows the
/// limit message and the field becomes permeate / feed x 100 (".0"); otherwise the permeate and
/// the flux follow (an empty pass-2 recovery follows from its flows). A pass-1 recovery other
/// than the Scaling page's interrupts nothing: the design and scaling pages say both recoveries
/// in a note, and the report and JSON add the scaling at the design's recovery.
Reaction leaveRecovery(DesignPageTexts &page, int passIndex);
/// Permeate flow left. Pass 1: the feed follows (the permeate, when it is empty), then the flux;
/// then the pass-2 feed takes the pass-1 permeate text and pass 2's permeate and flux follow.
/// Pass 2: the feed follows (or the permeate, when it is empty), then the flux.
Reaction leavePermeateFlow(DesignPageTexts &page, int passIndex);
/// Temperature left: empty becomes "25.0"; not above 0 or above 40 shows the limit message and
/// becomes "25".
Reaction leavePassTemperature(DesignPageTexts &page, int passIndex);
/// Fouling factor left: empty becomes "0.85"; above 1 or not above 0 shows the limit warning
/// and becomes "0.85". Small values above 0 are accepted.
Reaction leaveFoulingFactor(DesignPageTexts &page, int passIndex);

// ---- Recirculation loops and pump efficiency -------------------------------------------------

enum class Loop { Pass1ToPass1, Pass2ToPass1, Pass2ToPass2 };
LoopTexts &loopTexts(DesignPageTexts &page, Loop loop);
const LoopTexts &loopTexts(const DesignPageTexts &page, Loop loop);

/// A loop box clicked to `ticked`. Its recycle-flow field is editable exactly while the box is
/// ticked; unticking sets the flow to "0.0". Then `showSelectedPass` runs (the diagram follows
/// the loops).
Reaction setLoop(DesignPageTexts &page, DesignEditorState &editor, Loop loop, bool ticked,
                 const Catalogue &catalogue);
/// "Max": with the pass-2-to-pass-1 loop ticked its recycle flow becomes pass-2 feed minus
/// pass-2 permeate (".00"); otherwise nothing happens.
Reaction pressMax(DesignPageTexts &page);
/// A recycle-flow field left: empty becomes ".00".
void leaveRecycleFlow(DesignPageTexts &page, Loop loop);
/// The pump-efficiency box clicked: the field is editable exactly while the box is ticked;
/// unticking sets "80".
void setPumpEfficiencyBox(DesignPageTexts &page, bool ticked);
/// The pump-efficiency field left: empty becomes "80"; above 100 or below 1 shows the limit
/// message and becomes "80".
Reaction leavePumpEfficiency(DesignPageTexts &page);

// ---- Membrane selection ----------------------------------------------------------------------

/// "OK" of the selection dialog with `model` in column 0 of the selected row. The record is
/// looked up in the catalogue (letter case ignored); the pass selected in the pass selector
/// receives its designation, as the catalogue spells it, and its area: all four stages when the
/// pass's same-model box is ticked, else the selected stage. Then the pass flux is refreshed.
/// A model not in the catalogue is an error and changes nothing (the dialog stays open).
Reaction applyCatalogueSelection(DesignPageTexts &page, const DesignEditorState &editor,
                                 std::string_view model, const Catalogue &catalogue);

// ---- Keys ------------------------------------------------------------------------------------

/// What a numeric field does with a key: take it, drop it silently (a second "."), or drop it
/// with the beep.
enum class KeyVerdict { Accept, Ignore, Beep };
/// Digits, Backspace ('\b') and Enter ('\r') are taken; "." too when `allowPoint` and the text
/// holds none yet; every other key beeps.
KeyVerdict acceptsKey(std::string_view currentText, char key, bool allowPoint);

} // namespace haldren
