/*
 * Handles the design page's reactions to a unit-set choice, pass and stage counts, vessel and
 * element counts, membrane selection and key presses. Each reaction changes DesignPageTexts, and
 * many also change the DesignEditorState. Several paths end in a shared recompute:
 * showSelectedPass shows the selector's pass and recounts element totals, while area, model or
 * unit changes end in refreshFlux. Errors come back in the Reaction. refreshPassArea and
 * applyCatalogueSelection make their changes through atomically; the other handlers write to the
 * page directly. diagramName builds a picture name from a pass's stage count and its ticked loops.
 */
#include "design/design_rules.hpp"
#include "design/design_rules_parts.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/model_lookup.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_rules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace haldren {
using namespace design_rule_parts;

// ---- Unit sets ----

void applyUnitSetCaptions(DesignPageTexts &page, UnitSet set) {
    // Sets the unit set and its three captions only; no field value is converted here.
    page.unitSet = set;
    page.flowUnitLabel = info(set).flowUnitText;
    page.pressureUnitLabel = info(set).pressureUnitText;
    page.fluxUnitLabel = info(set).fluxUnitText;
}

Reaction chooseUnitSet(DesignPageTexts &page, DesignEditorState &editor, UnitSet set) {
    // The click: the ratios from the unit the flow fields hold now to the chosen set.
    if (const auto from = unitSetOfFlowText(page.flowUnitLabel)) {
        // The ratios run from the set that the flow caption names now to the chosen set. If the
        // caption is not recognised, the editor's pending ratios keep their earlier values, and
        // those values are still applied below.
        editor.pendingFlowRatio = kFlowRatio[static_cast<int>(*from)][static_cast<int>(set)];
        editor.pendingPressureRatio =
            kPressureRatio[static_cast<int>(*from)][static_cast<int>(set)];
    }
    // The change: captions first, then every field in a fixed order.
    applyUnitSetCaptions(page, set);
    // Every flow field, then every pressure field, each in the order of the page's rows.
    for (const auto &[quantity, ratio] :
         {std::pair{Quantity::Flow, editor.pendingFlowRatio},
          std::pair{Quantity::Pressure, editor.pendingPressureRatio}})
        for (const df::FieldRow &row : df::rows()) {
            // Each row whose rule has the current quantity is multiplied by its ratio and
            // rewritten with two decimals. A row that fails to read ends the loop, with the
            // captions and all earlier rows already converted.
            if (row.rule->quantity != quantity)
                continue;
            std::string &text = row.textIn(page);
            const auto v = readNumber(row.name, text);
            if (!v)
                return v.error();
            text = fmt::dotTwo(static_cast<double>(*v) * ratio);
        }
    // Runs after the captions have changed, so the flux factor follows the new flow caption.
    for (int p = 0; p < kMaxPasses; ++p)
        if (const auto r = refreshFlux(page, p); !r)
            return r;
    return kNothingToShow;
}

// ---- Passes and stages ----

int passCountOf(const DesignPageTexts &page) {
    // Only text that parses to 2 gives two passes; anything else counts as one.
    return parseInteger(page.passCount) == 2 ? 2 : 1;
}

Reaction changePassCount(DesignPageTexts &page, DesignEditorState &editor, int count,
                         const Catalogue &catalogue) {
    // Clamped to 1..kMaxPasses before it is stored as text.
    page.passCount = std::to_string(std::clamp(count, 1, kMaxPasses));
    return passCountChanged(page, editor, catalogue);
}

Reaction passCountChanged(DesignPageTexts &page, DesignEditorState &editor,
                          const Catalogue &catalogue) {
    // Any value other than 1 or 2, unreadable text included, changes nothing here, even though
    // passCountOf would read it as one pass.
    const auto passes = parseInteger(page.passCount);
    if (passes == 1) {
        editor.pass2Shown = false;
        // Pass 2 back to one stage and its loops unticked; each of these writes runs the pass
        // selector's reaction, whose lasting part is the recount of the element totals.
        bool recount = false;
        // recount becomes true only when a field really changes, so a page already in this state
        // skips recomputeElementTotals.
        if (page.passes[1].stageCount != "1") {
            page.passes[1].stageCount = "1";
            recount = true;
        }
        for (LoopTexts *loop : {&page.pass2ToPass1, &page.pass2ToPass2})
            if (loop->ticked) {
                loop->ticked = false;
                loop->flow = kUntickedLoopFlowText;
                recount = true;
            }
        editor.passItems = {passText(0)};
        editor.selectedPass = 0;
        if (const auto r = showPassView(page, editor, 0); !r)
            return r.error();
        if (recount)
            return recomputeElementTotals(page, catalogue);
        return kNothingToShow;
    }
    if (passes == 2) {
        editor.pass2Shown = true;
        editor.passItems = {passText(0), passText(1)};
        editor.selectedPass = 0;
        // Pass 2's feed always starts as the text of pass 1's permeate.
        page.passes[1].feedFlow = page.passes[0].permeateFlow;
        // "1 pass" stays selected (a pass-2 view still on show gives way to pass 1), and the
        // diagram shows the two passes at once.
        if (editor.panelPass != 0)
            if (const auto r = showPassView(page, editor, 0); !r)
                return r.error();
        // Uses pass 2's stage count and loops. If that stage count is unreadable, the error comes
        // after the editor has already switched to two passes.
        const auto diagram = diagramName(page, 1);
        if (!diagram)
            return diagram.error();
        editor.diagram = *diagram;
    }
    return kNothingToShow;
}

Reaction showSelectedPass(DesignPageTexts &page, DesignEditorState &editor,
                          const Catalogue &catalogue) {
    if (const auto r = showPassView(page, editor, passOfSelector(editor)); !r)
        return r.error();
    return recomputeElementTotals(page, catalogue);
}

Reaction choosePass(DesignPageTexts &page, DesignEditorState &editor, int passIndex,
                    const Catalogue &catalogue) {
    // Clamped to the passes in the list, so with only one pass listed any index selects pass 1.
    editor.selectedPass = std::clamp(passIndex, 0, static_cast<int>(editor.passItems.size()) - 1);
    return showSelectedPass(page, editor, catalogue);
}

void chooseStage(DesignEditorState &editor, int stageIndex) {
    // Changes editor state only: the title joins the pass text and the stage item, and the panel
    // follows the selector's pass and the chosen stage.
    editor.selectedStage =
        std::clamp(stageIndex, 0, static_cast<int>(editor.stageItems.size()) - 1);
    const int pass = passOfSelector(editor);
    editor.title = passText(pass) + " " + editor.stageItems[editor.selectedStage];
    editor.panelPass = pass;
    editor.panelStage = editor.selectedStage;
}

Reaction changeStageCount(DesignPageTexts &page, DesignEditorState &editor, int passIndex,
                          int count, const Catalogue &catalogue) {
    page.passes[passIndex].stageCount = std::to_string(std::clamp(count, 1, kMaxStages));
    return showSelectedPass(page, editor, catalogue);
}

Reaction changeStageCountText(DesignPageTexts &page, DesignEditorState &editor, int passIndex,
                              std::string_view text, const Catalogue &catalogue) {
    // Clamped as long long before the cast to int, so an entry such as 99999999999 becomes 4 and
    // does not wrap.
    const auto count = readInteger(fn::kStageCount[passIndex], std::string(text));
    if (!count)
        return count.error();
    return changeStageCount(page, editor, passIndex,
                            static_cast<int>(std::clamp<long long>(*count, 1, kMaxStages)),
                            catalogue);
}

Reaction leaveCountField(DesignPageTexts &page, int passIndex, int stageIndex, CountField field,
                         const Catalogue &catalogue) {
    StageTexts &stage = page.passes[passIndex].stages[stageIndex];
    std::string &text = field == CountField::Vessels ? stage.vessels : stage.elementsPerVessel;
    const std::string_view name = field == CountField::Vessels
                                      ? fn::kVessels[passIndex][stageIndex]
                                      : fn::kElementsPerVessel[passIndex][stageIndex];
    if (text.empty())
        text = kDefaultCountText;
    const auto value = readInteger(name, text);
    if (!value)
        return value.error();
    std::optional<Reaction> refused;
    // Zero is replaced with no message. For an out-of-range count, the text is replaced but its
    // message is held until the total has been recomputed.
    if (*value == 0) {
        text = kDefaultCountText;
    } else {
        const FieldRule &rule =
            field == CountField::Vessels ? df::kVessels : df::kElementsPerVessel;
        if (!rule.range.contains(static_cast<double>(*value))) {
            text = kDefaultCountText;
            refused = show(Shown::MessageBox, field == CountField::Vessels
                                                  ? df::kVesselsLimitMessage
                                                  : df::kElementsPerVesselLimitMessage);
        }
    }

    // Both counts are read again from the texts, because either one may have just been reset.
    const auto vessels = readInteger(fn::kVessels[passIndex][stageIndex], stage.vessels);
    if (!vessels)
        return vessels.error();
    const auto elements =
        readInteger(fn::kElementsPerVessel[passIndex][stageIndex], stage.elementsPerVessel);
    if (!elements)
        return elements.error();
    // vessels × elements must not exceed kMaxElementCount; zero vessels need no check because the
    // product is 0.
    if (*vessels > 0 && *elements > kMaxElementCount / *vessels)
        return tooManyElements(fn::kElementTotal[passIndex][stageIndex]);
    const std::string total = std::to_string(*vessels * *elements);
    // An unchanged total skips the pass recount but still returns any refusal.
    if (total == stage.elementTotal)
        return refused.value_or(kNothingToShow);
    stage.elementTotal = total;
    const auto changed = stageElementTotalChanged(page, passIndex, catalogue);
    // After a successful recount, the held refusal message is returned; a failed recount returns
    // its own error instead.
    if (changed && refused)
        return *refused;
    return changed;
}

Reaction stageElementTotalChanged(DesignPageTexts &page, int passIndex,
                                  const Catalogue &catalogue) {
    return updatePassElementTotal(page, passIndex, catalogue);
}

Reaction refreshPassArea(DesignPageTexts &page, int passIndex, const Catalogue &catalogue) {
    return atomically(page, [&](DesignPageTexts &work) -> Reaction {
        const auto n = stageCountOf(work, passIndex);
        if (!n)
            return n.error();
        // An unreadable catalogue is named as it is, before any stage.
        if (const auto lines = readDataFile(catalogueFile(catalogue.dataFolder)); !lines)
            return lines.error();
        PassTexts &pass = work.passes[passIndex];
        // All four slots are looked up, but a model missing from the catalogue is an error only
        // for an active stage; a slot whose lookup fails keeps its old area.
        for (int s = 0; s < kMaxStages; ++s) {
            const auto record = lookUpModel(catalogue, pass.stages[s].model);
            if (record)
                pass.catalogue[s].area = record->area;
            else if (s < *n)
                return Error{df::labelOf(fn::kModel[passIndex][s]) + ": " + record.error().message};
        }
        return refreshFlux(work, passIndex);
    });
}

void setSameModel(DesignPageTexts &page, const DesignEditorState &editor, int passIndex,
                  bool ticked) {
    PassTexts &pass = page.passes[passIndex];
    pass.sameModel = ticked;
    if (!ticked)
        return;
    // Ticking copies the selected stage's model to all four stages, while their catalogue areas
    // stay as they are. Unticking leaves the models unchanged.
    const std::string model =
        pass.stages[std::clamp(editor.selectedStage, 0, kMaxStages - 1)].model;
    for (StageTexts &stage : pass.stages)
        stage.model = model;
}

void showDesignPage(DesignPageTexts &page) {
    // Every catalogue slot of both passes goes back to the StageCatalogueSlot defaults, except
    // spacer, which keeps its text.
    const StageCatalogueSlot defaults{};
    for (PassTexts &pass : page.passes)
        for (StageCatalogueSlot &slot : pass.catalogue) {
            slot.nominalRejection = defaults.nominalRejection;
            slot.area = defaults.area;
            slot.size = defaults.size;
            slot.performanceKey = defaults.performanceKey;
            slot.limits = defaults.limits;
            slot.user = defaults.user;
        }
}

Result<std::string> diagramName(const DesignPageTexts &page, int passIndex) {
    const auto n = stageCountOf(page, passIndex);
    if (!n)
        return n.error();
    const std::string count = std::to_string(*n);
    // For pass 1 the name is the stage count plus "stage.jpg", or plus "stage2.jpg" when its loop
    // is ticked; for example, 3 stages with the loop give "3stage2.jpg".
    if (passIndex == 0)
        return count + (page.pass1ToPass1.ticked ? "stage2.jpg" : "stage.jpg");
    const bool toPass1 = page.pass2ToPass1.ticked;
    const bool toPass2 = page.pass2ToPass2.ticked;
    // For pass 2, 2 stages with only the loop to pass 1 give "2pass2to1.jpg", both loops give
    // "2pass212.jpg", and no loop gives "2pass2.jpg".
    const char *loops = toPass1 && toPass2 ? "12" : toPass1 ? "to1" : toPass2 ? "to2" : "";
    return "2pass" + count + loops + ".jpg";
}

std::vector<std::string> allDiagramNames() {
    std::vector<std::string> names;
    DesignPageTexts page;
    // Each stage count adds two pass-1 names and four pass-2 names, 24 in all, with both passes
    // set to the same count.
    for (int n = 1; n <= kMaxStages; ++n) {
        page.passes[0].stageCount = page.passes[1].stageCount = std::to_string(n);
        for (const bool loop : {false, true}) {
            page.pass1ToPass1.ticked = loop;
            names.push_back(*diagramName(page, 0));
        }
        for (const bool toPass1 : {false, true})
            for (const bool toPass2 : {false, true}) {
                page.pass2ToPass1.ticked = toPass1;
                page.pass2ToPass2.ticked = toPass2;
                names.push_back(*diagramName(page, 1));
            }
    }
    return names;
}

// ---- Membrane selection ----

Reaction applyCatalogueSelection(DesignPageTexts &page, const DesignEditorState &editor,
                                 std::string_view model, const Catalogue &catalogue) {
    // The model is looked up before atomically starts, so an empty or unknown model leaves the
    // page unchanged.
    if (model.empty())
        return Error{"The selected row holds no membrane model"};
    const auto record = lookUpModel(catalogue, model);
    if (!record)
        return record.error();
    const int passIndex = passOfSelector(editor);
    return atomically(page, [&](DesignPageTexts &work) -> Reaction {
        PassTexts &pass = work.passes[passIndex];
        const int selected = std::clamp(editor.selectedStage, 0, kMaxStages - 1);
        // With sameModel ticked, every stage takes the record's model and area; otherwise only the
        // clamped selected stage does.
        for (int s = 0; s < kMaxStages; ++s)
            if (pass.sameModel || s == selected) {
                pass.stages[s].model = record->model;
                pass.catalogue[s].area = record->area;
            }
        return refreshFlux(work, passIndex);
    });
}

// ---- Keys ----

KeyVerdict acceptsKey(std::string_view currentText, char key, bool allowPoint) {
    // Digits, backspace and Enter are always accepted. A point is accepted only when points are
    // allowed and the text has none yet, so '.' typed into "3.5" is ignored. Any other key beeps,
    // including a point when points are not allowed.
    if ((key >= '0' && key <= '9') || key == '\b' || key == '\r')
        return KeyVerdict::Accept;
    if (key == '.' && allowPoint)
        return currentText.find('.') == std::string_view::npos ? KeyVerdict::Accept
                                                               : KeyVerdict::Ignore;
    return KeyVerdict::Beep;
}

} // namespace haldren
