#include "design/design_rules.hpp"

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
namespace {

namespace fn = field_names;
namespace df = design_fields;

const Reaction kNothingToShow{};

Reaction show(Shown shown, std::string_view text) {
    return Reaction::notice(std::string(text), shown);
}

Error divisionByZero(const std::string &what) {
    return Error{"Division by zero: " + what + " is 0"};
}

std::string named(std::string_view what, std::string_view field) {
    return std::string(what) + " (" + df::labelOf(field) + ")";
}

using df::notANumber;
using df::readInteger;
using df::readNumber;
using df::stageCountOf;

// Element counts are whole numbers the calculation reads as int.
constexpr long long kMaxElementCount = std::numeric_limits<int>::max();

Error tooManyElements(std::string_view field) {
    return Error{"The number of elements is too large (" + df::labelOf(field) + ")"};
}

// Runs a reaction on a copy of the page and keeps the copy only when the reaction succeeds, so
// a failing reaction changes no field.
template <class Rule> Reaction atomically(DesignPageTexts &page, Rule reaction) {
    DesignPageTexts work = page;
    Reaction result = reaction(work);
    if (result)
        page = std::move(work);
    return result;
}

// Three decimals of a balanced flow or recovery. The value is kept in single precision, so its
// decimal form is first cut to the seven significant digits a single carries; flows of ten
// million and more keep all their integer digits.
std::string threeDecimals(double value) {
    const float kept = single(value);
    return fmt::fixed(kept, std::fabs(kept) < 1e7f ? 7 : 15, 3);
}

// ---- Editor view ----

std::string passText(int passIndex) {
    return std::string(kPassItems[passIndex]);
}

// The pass an item of the pass selector stands for: "2 pass" is pass 2, any other pass 1.
int passOfSelector(const DesignEditorState &editor) {
    const int i = editor.selectedPass;
    if (i >= 0 && i < static_cast<int>(editor.passItems.size()) &&
        editor.passItems[i] == kPassItems[1])
        return 1;
    return 0;
}

// Rebuilds the stage selector for `stageCount` stages of `passIndex`, selects stage 1 and shows
// that pass's panels, same-model box and diagram.
Result<void> showPassView(const DesignPageTexts &page, DesignEditorState &editor, int passIndex) {
    const auto n = stageCountOf(page, passIndex);
    if (!n)
        return n.error();
    editor.stageItems.assign(std::begin(kStageItems), std::begin(kStageItems) + *n);
    editor.selectedStage = 0;
    editor.title = passText(passIndex) + " " + editor.stageItems[0];
    editor.panelPass = passIndex;
    editor.panelStage = 0;
    editor.pass1SameModelBoxShown = passIndex == 0;
    editor.pass2SameModelBoxShown = passIndex == 1;
    const auto diagram = diagramName(page, passIndex);
    if (!diagram)
        return diagram.error();
    editor.diagram = *diagram;
    return {};
}

// Writes a pass element total (Edit58, Edit59) as the sum of the stage totals in use; a changed
// text runs its change reaction, the area and flux refresh.
Reaction updatePassElementTotal(DesignPageTexts &page, int passIndex, const Catalogue &catalogue) {
    const auto n = stageCountOf(page, passIndex);
    if (!n)
        return n.error();
    long long sum = 0;
    for (int s = 0; s < *n; ++s) {
        const auto total = readInteger(fn::kElementTotal[passIndex][s],
                                       page.passes[passIndex].stages[s].elementTotal);
        if (!total)
            return total.error();
        if (*total > kMaxElementCount - sum)
            return tooManyElements(fn::kPassElementTotal[passIndex]);
        sum += *total;
    }
    const std::string text = std::to_string(sum);
    if (text == page.passes[passIndex].elementTotal)
        return kNothingToShow;
    page.passes[passIndex].elementTotal = text;
    return refreshPassArea(page, passIndex, catalogue);
}

Reaction recomputeElementTotals(DesignPageTexts &page, const Catalogue &catalogue) {
    for (int p = 0; p < kMaxPasses; ++p) {
        const auto r = updatePassElementTotal(page, p, catalogue);
        if (!r)
            return r;
    }
    return kNothingToShow;
}

// ---- Flows ----

// The fields balanceFlows works on, in the mode's order.
struct BalanceFields {
    std::string *a;
    std::string_view aName;
    std::string *b;
    std::string_view bName;
    std::string *c;
    std::string_view cName;
};

BalanceFields balanceFields(PassTexts &pass, int p, BalanceMode mode) {
    if (mode == BalanceMode::Multiply)
        return {&pass.feedFlow,   fn::kFeedFlow[p],   &pass.recovery,
                fn::kRecovery[p], &pass.permeateFlow, fn::kPermeateFlow[p]};
    return {&pass.permeateFlow, fn::kPermeateFlow[p], &pass.recovery,
            fn::kRecovery[p],   &pass.feedFlow,       fn::kFeedFlow[p]};
}

} // namespace

// ---- Unit sets ----

void applyUnitSetCaptions(DesignPageTexts &page, UnitSet set) {
    page.unitSet = set;
    page.flowUnitLabel = info(set).flowUnitText;
    page.pressureUnitLabel = info(set).pressureUnitText;
    page.fluxUnitLabel = info(set).fluxUnitText;
}

Reaction chooseUnitSet(DesignPageTexts &page, DesignEditorState &editor, UnitSet set) {
    // The click: the ratios from the unit the flow fields hold now to the chosen set.
    if (const auto from = unitSetOfFlowText(page.flowUnitLabel)) {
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
            if (row.rule->quantity != quantity)
                continue;
            std::string &text = row.textIn(page);
            const auto v = readNumber(row.name, text);
            if (!v)
                return v.error();
            text = fmt::dotTwo(static_cast<double>(*v) * ratio);
        }
    for (int p = 0; p < kMaxPasses; ++p)
        if (const auto r = refreshFlux(page, p); !r)
            return r;
    return kNothingToShow;
}

// ---- Passes and stages ----

int passCountOf(const DesignPageTexts &page) {
    return parseInteger(page.passCount) == 2 ? 2 : 1;
}

Reaction changePassCount(DesignPageTexts &page, DesignEditorState &editor, int count,
                         const Catalogue &catalogue) {
    page.passCount = std::to_string(std::clamp(count, 1, kMaxPasses));
    return passCountChanged(page, editor, catalogue);
}

Reaction passCountChanged(DesignPageTexts &page, DesignEditorState &editor,
                          const Catalogue &catalogue) {
    const auto passes = parseInteger(page.passCount);
    if (passes == 1) {
        editor.pass2Shown = false;
        // Pass 2 back to one stage and its loops unticked; each of these writes runs the pass
        // selector's reaction, whose lasting part is the recount of the element totals.
        bool recount = false;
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
        page.passes[1].feedFlow = page.passes[0].permeateFlow;
        // "1 pass" stays selected (a pass-2 view still on show gives way to pass 1), and the
        // diagram shows the two passes at once.
        if (editor.panelPass != 0)
            if (const auto r = showPassView(page, editor, 0); !r)
                return r.error();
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
    editor.selectedPass = std::clamp(passIndex, 0, static_cast<int>(editor.passItems.size()) - 1);
    return showSelectedPass(page, editor, catalogue);
}

void chooseStage(DesignEditorState &editor, int stageIndex) {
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

    const auto vessels = readInteger(fn::kVessels[passIndex][stageIndex], stage.vessels);
    if (!vessels)
        return vessels.error();
    const auto elements =
        readInteger(fn::kElementsPerVessel[passIndex][stageIndex], stage.elementsPerVessel);
    if (!elements)
        return elements.error();
    if (*vessels > 0 && *elements > kMaxElementCount / *vessels)
        return tooManyElements(fn::kElementTotal[passIndex][stageIndex]);
    const std::string total = std::to_string(*vessels * *elements);
    if (total == stage.elementTotal)
        return refused.value_or(kNothingToShow);
    stage.elementTotal = total;
    const auto changed = stageElementTotalChanged(page, passIndex, catalogue);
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
    const std::string model =
        pass.stages[std::clamp(editor.selectedStage, 0, kMaxStages - 1)].model;
    for (StageTexts &stage : pass.stages)
        stage.model = model;
}

void showDesignPage(DesignPageTexts &page) {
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
    if (passIndex == 0)
        return count + (page.pass1ToPass1.ticked ? "stage2.jpg" : "stage.jpg");
    const bool toPass1 = page.pass2ToPass1.ticked;
    const bool toPass2 = page.pass2ToPass2.ticked;
    const char *loops = toPass1 && toPass2 ? "12" : toPass1 ? "to1" : toPass2 ? "to2" : "";
    return "2pass" + count + loops + ".jpg";
}

std::vector<std::string> allDiagramNames() {
    std::vector<std::string> names;
    DesignPageTexts page;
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

// ---- Flows, recovery and flux ----

Reaction balanceFlows(DesignPageTexts &page, int passIndex, BalanceMode mode) {
    const std::string pass = "pass " + std::to_string(passIndex + 1);
    const auto f = balanceFields(page.passes[passIndex], passIndex, mode);
    const bool multiply = mode == BalanceMode::Multiply;
    if (!f.a->empty() && !f.b->empty()) {
        const auto a = readNumber(f.aName, *f.a);
        if (!a)
            return a.error();
        const auto b = readNumber(f.bName, *f.b);
        if (!b)
            return b.error();
        if (multiply) {
            *f.c = threeDecimals(static_cast<double>(*a) * *b * 0.01);
        } else {
            if (*b == 0)
                return divisionByZero(named("the recovery", f.bName));
            *f.c = threeDecimals(*a / (static_cast<double>(*b) * 0.01));
        }
    } else if (!f.b->empty()) {
        const auto b = readNumber(f.bName, *f.b);
        if (!b)
            return b.error();
        const auto c = readNumber(f.cName, *f.c);
        if (!c)
            return c.error();
        if (multiply) {
            if (*b == 0)
                return divisionByZero(named("the recovery", f.bName));
            *f.a = threeDecimals(*c / (static_cast<double>(*b) * 0.01));
        } else {
            *f.a = threeDecimals(static_cast<double>(*b) * *c * 0.01);
        }
    } else {
        const auto a = readNumber(f.aName, *f.a);
        if (!a)
            return a.error();
        const auto c = readNumber(f.cName, *f.c);
        if (!c)
            return c.error();
        // The recovery: permeate / feed x 100.
        const float permeate = multiply ? *c : *a;
        const float feed = multiply ? *a : *c;
        if (feed == 0)
            return divisionByZero(named("the feed flow", multiply ? f.aName : f.cName));
        *f.b = threeDecimals(static_cast<double>(permeate) / feed * 100);
    }
    return kNothingToShow;
}

Result<float> passActiveArea(const DesignPageTexts &page, int passIndex) {
    const auto n = stageCountOf(page, passIndex);
    if (!n)
        return n.error();
    const PassTexts &pass = page.passes[passIndex];
    double area = 0;
    for (int s = 0; s < *n; ++s) {
        const auto total =
            readInteger(fn::kElementTotal[passIndex][s], pass.stages[s].elementTotal);
        if (!total)
            return total.error();
        area += static_cast<double>(*total) * pass.catalogue[s].area;
    }
    return single(area);
}

Reaction refreshFlux(DesignPageTexts &page, int passIndex) {
    const auto area = passActiveArea(page, passIndex);
    if (!area)
        return area.error();
    const auto factor = fluxFactorOfFlowText(page.flowUnitLabel);
    if (!factor)
        return Error{"\"" + page.flowUnitLabel + "\" is not a flow unit (Label25)"};
    PassTexts &pass = page.passes[passIndex];
    const auto permeate = readNumber(fn::kPermeateFlow[passIndex], pass.permeateFlow);
    if (!permeate)
        return permeate.error();
    if (*area == 0)
        return divisionByZero("the membrane area of pass " + std::to_string(passIndex + 1));
    pass.flux = fmt::zeroOne(single(static_cast<double>(*permeate) * *factor / *area));
    return kNothingToShow;
}

Reaction leaveFeedFlow(DesignPageTexts &page, int passIndex) {
    return atomically(page, [passIndex](DesignPageTexts &work) -> Reaction {
        if (work.passes[passIndex].feedFlow.empty())
            if (const auto r = balanceFlows(work, passIndex, BalanceMode::Divide); !r)
                return r;
        if (const auto r = balanceFlows(work, passIndex, BalanceMode::Multiply); !r)
            return r;
        return refreshFlux(work, passIndex);
    });
}

Reaction leaveRecovery(DesignPageTexts &page, int passIndex) {
    return atomically(page, [passIndex](DesignPageTexts &work) -> Reaction {
        PassTexts &pass = work.passes[passIndex];
        const int p = passIndex;
        // Pass 2 takes the same range as pass 1: a recovery of 100 % or more leaves no
        // concentrate to compute.
        if (pass.recovery.empty() && p == 0)
            pass.recovery = kDefaultRecoveryText;
        // An empty pass-2 recovery follows from its flows below.
        const auto recovery = pass.recovery.empty() ? Result<float>(50.0f)
                                                    : readNumber(fn::kRecovery[p], pass.recovery);
        if (!recovery)
            return recovery.error();
        if (!df::kRecovery.range.contains(*recovery)) {
            const auto permeate = readNumber(fn::kPermeateFlow[p], pass.permeateFlow);
            if (!permeate)
                return permeate.error();
            const auto feed = readNumber(fn::kFeedFlow[p], pass.feedFlow);
            if (!feed)
                return feed.error();
            if (*feed == 0)
                return divisionByZero(named("the feed flow", fn::kFeedFlow[p]));
            pass.recovery = fmt::dotOne(single(static_cast<double>(*permeate) / *feed * 100));
            return show(Shown::MessageBox, kRecoveryLimitMessage);
        }
        if (const auto r = balanceFlows(work, passIndex, BalanceMode::Multiply); !r)
            return r;
        return refreshFlux(work, passIndex);
    });
}

Reaction leavePermeateFlow(DesignPageTexts &page, int passIndex) {
    return atomically(page, [passIndex](DesignPageTexts &work) -> Reaction {
        PassTexts &pass = work.passes[passIndex];
        const BalanceMode mode = passIndex == 1 || !pass.permeateFlow.empty()
                                     ? BalanceMode::Divide
                                     : BalanceMode::Multiply;
        if (const auto r = balanceFlows(work, passIndex, mode); !r)
            return r;
        if (const auto r = refreshFlux(work, passIndex); !r)
            return r;
        if (passIndex == 1)
            return kNothingToShow;
        // Pass 2 is fed by the pass-1 permeate.
        work.passes[1].feedFlow = pass.permeateFlow;
        if (const auto r = balanceFlows(work, 1, BalanceMode::Multiply); !r)
            return r;
        return refreshFlux(work, 1);
    });
}

Reaction leavePassTemperature(DesignPageTexts &page, int passIndex) {
    std::string &text = page.passes[passIndex].temperature;
    const std::string checked = text.empty() ? std::string(kEmptyTemperatureText) : text;
    const auto value = readNumber(fn::kTemperature[passIndex], checked);
    if (!value)
        return value.error();
    if (!df::kTemperature.range.contains(*value)) {
        text = kRefusedTemperatureText;
        return show(Shown::MessageBox, kTemperatureLimitMessage);
    }
    text = checked;
    return kNothingToShow;
}

Reaction leaveFoulingFactor(DesignPageTexts &page, int passIndex) {
    std::string &text = page.passes[passIndex].foulingFactor;
    const std::string checked = text.empty() ? std::string(kDefaultFoulingFactorText) : text;
    const auto value = readNumber(fn::kFoulingFactor[passIndex], checked);
    if (!value)
        return value.error();
    const bool refused = !df::kFoulingFactor.range.contains(*value);
    text = refused ? std::string(kDefaultFoulingFactorText) : checked;
    if (refused)
        return show(Shown::WarningBox, kFoulingFactorLimitMessage);
    return kNothingToShow;
}

// ---- Recirculation loops and pump efficiency ----

LoopTexts &loopTexts(DesignPageTexts &page, Loop loop) {
    return loop == Loop::Pass1ToPass1   ? page.pass1ToPass1
           : loop == Loop::Pass2ToPass1 ? page.pass2ToPass1
                                        : page.pass2ToPass2;
}

const LoopTexts &loopTexts(const DesignPageTexts &page, Loop loop) {
    return loop == Loop::Pass1ToPass1   ? page.pass1ToPass1
           : loop == Loop::Pass2ToPass1 ? page.pass2ToPass1
                                        : page.pass2ToPass2;
}

Reaction setLoop(DesignPageTexts &page, DesignEditorState &editor, Loop loop, bool ticked,
                 const Catalogue &catalogue) {
    LoopTexts &texts = loopTexts(page, loop);
    texts.ticked = ticked;
    if (!ticked)
        texts.flow = kUntickedLoopFlowText;
    return showSelectedPass(page, editor, catalogue);
}

Reaction pressMax(DesignPageTexts &page) {
    if (!page.pass2ToPass1.ticked)
        return kNothingToShow;
    const auto feed = readNumber(fn::kFeedFlow[1], page.passes[1].feedFlow);
    if (!feed)
        return feed.error();
    const auto permeate = readNumber(fn::kPermeateFlow[1], page.passes[1].permeateFlow);
    if (!permeate)
        return permeate.error();
    page.pass2ToPass1.flow = fmt::dotTwo(static_cast<double>(*feed) - *permeate);
    return kNothingToShow;
}

void leaveRecycleFlow(DesignPageTexts &page, Loop loop) {
    LoopTexts &texts = loopTexts(page, loop);
    if (texts.flow.empty())
        texts.flow = kEmptyRecycleFlowText;
}

void setPumpEfficiencyBox(DesignPageTexts &page, bool ticked) {
    page.pumpEfficiencyTicked = ticked;
    if (!ticked)
        page.pumpEfficiency = kDefaultPumpEfficiencyText;
}

Reaction leavePumpEfficiency(DesignPageTexts &page) {
    if (page.pumpEfficiency.empty())
        page.pumpEfficiency = kDefaultPumpEfficiencyText;
    const auto value = readNumber(fn::kPumpEfficiency, page.pumpEfficiency);
    if (!value)
        return value.error();
    if (!df::kPumpEfficiency.range.contains(*value)) {
        page.pumpEfficiency = kDefaultPumpEfficiencyText;
        return show(Shown::MessageBox, kPumpEfficiencyLimitMessage);
    }
    return kNothingToShow;
}

// ---- Membrane selection ----

Reaction applyCatalogueSelection(DesignPageTexts &page, const DesignEditorState &editor,
                                 std::string_view model, const Catalogue &catalogue) {
    if (model.empty())
        return Error{"The selected row holds no membrane model"};
    const auto record = lookUpModel(catalogue, model);
    if (!record)
        return record.error();
    const int passIndex = passOfSelector(editor);
    return atomically(page, [&](DesignPageTexts &work) -> Reaction {
        PassTexts &pass = work.passes[passIndex];
        const int selected = std::clamp(editor.selectedStage, 0, kMaxStages - 1);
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
    if ((key >= '0' && key <= '9') || key == '\b' || key == '\r')
        return KeyVerdict::Accept;
    if (key == '.' && allowPoint)
        return currentText.find('.') == std::string_view::npos ? KeyVerdict::Accept
                                                               : KeyVerdict::Ignore;
    return KeyVerdict::Beep;
}

} // namespace haldren
