#pragma once

// What the design page's rule files share: their messages, the editor's view of a pass, the flows a
// balance reads and the all-or-nothing change of the page.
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

namespace haldren::design_rule_parts {

namespace fn = field_names;
namespace df = design_fields;

const Reaction kNothingToShow{};

inline Reaction show(Shown shown, std::string_view text) {
    return Reaction::notice(std::string(text), shown);
}

inline Error divisionByZero(const std::string &what) {
    return Error{"Division by zero: " + what + " is 0"};
}

inline std::string named(std::string_view what, std::string_view field) {
    return std::string(what) + " (" + df::labelOf(field) + ")";
}

using df::notANumber;
using df::readInteger;
using df::readNumber;
using df::stageCountOf;

// Element counts are whole numbers the calculation reads as int.
inline constexpr long long kMaxElementCount = std::numeric_limits<int>::max();

inline Error tooManyElements(std::string_view field) {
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
inline std::string threeDecimals(double value) {
    const float kept = single(value);
    return fmt::fixed(kept, std::fabs(kept) < 1e7f ? 7 : 15, 3);
}

// ---- Editor view ----

inline std::string passText(int passIndex) {
    return std::string(kPassItems[passIndex]);
}

// The pass an item of the pass selector stands for: "2 pass" is pass 2, any other pass 1.
inline int passOfSelector(const DesignEditorState &editor) {
    const int i = editor.selectedPass;
    if (i >= 0 && i < static_cast<int>(editor.passItems.size()) &&
        editor.passItems[i] == kPassItems[1])
        return 1;
    return 0;
}

// Rebuilds the stage selector for `stageCount` stages of `passIndex`, selects stage 1 and shows
// that pass's panels, same-model box and diagram.
inline Result<void> showPassView(const DesignPageTexts &page, DesignEditorState &editor,
                                 int passIndex) {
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
inline Reaction updatePassElementTotal(DesignPageTexts &page, int passIndex,
                                       const Catalogue &catalogue) {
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

inline Reaction recomputeElementTotals(DesignPageTexts &page, const Catalogue &catalogue) {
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

inline BalanceFields balanceFields(PassTexts &pass, int p, BalanceMode mode) {
    if (mode == BalanceMode::Multiply)
        return {&pass.feedFlow,   fn::kFeedFlow[p],   &pass.recovery,
                fn::kRecovery[p], &pass.permeateFlow, fn::kPermeateFlow[p]};
    return {&pass.permeateFlow, fn::kPermeateFlow[p], &pass.recovery,
            fn::kRecovery[p],   &pass.feedFlow,       fn::kFeedFlow[p]};
}

} // namespace haldren::design_rule_parts
