/*
 * Fills in the flow, recovery and flux texts of a pass, and checks the temperature, fouling
 * factor, recycle-loop and pump-efficiency fields of the DesignPageTexts record. balanceFlows is
 * the core: it takes three linked texts and fills one of them from the other two, and which one it
 * fills depends on which texts are empty. The leave handlers for feed, recovery and permeate chain
 * balanceFlows with refreshFlux, and refreshFlux divides by the area that passActiveArea builds
 * from element totals and catalogue areas. Those three handlers run their steps on the record that
 * atomically hands in, and a pass-1 permeate edit is carried into pass 2's feed. A refused value
 * in a range-checked field is replaced by a fixed text, and a message box or warning box is shown.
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

// The design page's rules for the flows, recovery and flux of a pass, its recirculation loops
// and the pump efficiency.

namespace haldren {
using namespace design_rule_parts;

// ---- Flows, recovery and flux ----

Reaction balanceFlows(DesignPageTexts &page, int passIndex, BalanceMode mode) {
    const std::string pass = "pass " + std::to_string(passIndex + 1);
    // In Multiply mode a holds the feed and c the permeate, and in Divide mode it is the other way
    // round, as the recovery formula below shows; b is the recovery in percent in both modes.
    const auto f = balanceFields(page.passes[passIndex], passIndex, mode);
    const bool multiply = mode == BalanceMode::Multiply;
    // When a and b are both filled, c is derived and overwrites whatever it held. For example, in
    // Multiply mode a feed of 33.34 at 15 % gives 33.34 × 15 × 0.01 = 5.001.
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
        // When a is empty but b is filled, a is solved back from b and c. For example, in Multiply
        // mode a permeate of 5 at 15 % gives a feed of 5 / 0.15 ≈ 33.333.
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
        // Reached whenever b is empty, whatever a holds; the recovery is then derived from the two
        // flows.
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

// Sums element total × per-element catalogue area over the active stages only, so one element of
// 365 ft2 gives an area of 365. An unreadable element total stops the sum and returns its error.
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
        // The sum is kept in double and narrowed to float only once, by single at the end.
        area += static_cast<double>(*total) * pass.catalogue[s].area;
    }
    return single(area);
}

// Flux is permeate × factor ÷ active area, written with fmt::zeroOne. The factor comes from the
// flow-unit caption, not from the pass.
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
    // The area is checked only after the permeate has been read, so an unreadable permeate is
    // reported before a zero area.
    if (*area == 0)
        return divisionByZero("the membrane area of pass " + std::to_string(passIndex + 1));
    pass.flux = fmt::zeroOne(single(static_cast<double>(*permeate) * *factor / *area));
    return kNothingToShow;
}

Reaction leaveFeedFlow(DesignPageTexts &page, int passIndex) {
    // Every step runs on the work record that atomically hands in, and the first failing Reaction
    // is returned unchanged.
    return atomically(page, [passIndex](DesignPageTexts &work) -> Reaction {
        // An empty feed is first solved back in Divide mode from permeate and recovery. The
        // Multiply step then recomputes the permeate from feed and recovery, or recomputes the
        // recovery if that text is empty.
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
        // For an empty pass-2 recovery the value checked is 50, and the text stays empty so that
        // balanceFlows below can derive it. If the value is out of range, the text is rewritten
        // from the current flows with one decimal, the flows stay as they are, and flux is not
        // refreshed.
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
        // With feed and recovery both filled, the permeate is recomputed and then the flux follows
        // from it.
        if (const auto r = balanceFlows(work, passIndex, BalanceMode::Multiply); !r)
            return r;
        return refreshFlux(work, passIndex);
    });
}

Reaction leavePermeateFlow(DesignPageTexts &page, int passIndex) {
    return atomically(page, [passIndex](DesignPageTexts &work) -> Reaction {
        PassTexts &pass = work.passes[passIndex];
        // For pass 2, or for a filled permeate, the feed is solved back (Divide). An emptied
        // pass-1 permeate is instead recomputed from feed and recovery.
        const BalanceMode mode = passIndex == 1 || !pass.permeateFlow.empty()
                                     ? BalanceMode::Divide
                                     : BalanceMode::Multiply;
        if (const auto r = balanceFlows(work, passIndex, mode); !r)
            return r;
        if (const auto r = refreshFlux(work, passIndex); !r)
            return r;
        // Only a pass-1 edit goes on. Pass 2's feed is overwritten with the new pass-1 permeate,
        // and then pass 2's permeate or recovery and its flux are recomputed.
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
    // An empty field is checked as kEmptyTemperatureText and, if accepted, is stored as that text.
    const std::string checked = text.empty() ? std::string(kEmptyTemperatureText) : text;
    const auto value = readNumber(fn::kTemperature[passIndex], checked);
    if (!value)
        return value.error();
    // A refused value becomes kRefusedTemperatureText, not the default text. An unreadable entry
    // returns an error before the text changes.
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
    // Unlike the temperature, a refused fouling factor falls back to the default text and shows a
    // warning box instead of a message box.
    const bool refused = !df::kFoulingFactor.range.contains(*value);
    text = refused ? std::string(kDefaultFoulingFactorText) : checked;
    if (refused)
        return show(Shown::WarningBox, kFoulingFactorLimitMessage);
    return kNothingToShow;
}

// ---- Recirculation loops and pump efficiency ----

LoopTexts &loopTexts(DesignPageTexts &page, Loop loop) {
    // Any loop other than the first two selects pass2ToPass2.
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
    // Unticking also resets the flow text. The selected pass is then shown again, which recounts
    // the element totals.
    texts.ticked = ticked;
    if (!ticked)
        texts.flow = kUntickedLoopFlowText;
    return showSelectedPass(page, editor, catalogue);
}

// Sets the pass-2-to-pass-1 recycle flow to pass 2's concentrate, feed − permeate; with the
// default texts this gives 5 − 4.25 = 0.75. Does nothing while that loop is unticked.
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
    // Only an emptied field is refilled; any other text is kept without a check.
    if (texts.flow.empty())
        texts.flow = kEmptyRecycleFlowText;
}

void setPumpEfficiencyBox(DesignPageTexts &page, bool ticked) {
    page.pumpEfficiencyTicked = ticked;
    // Unticking puts back the default efficiency text.
    if (!ticked)
        page.pumpEfficiency = kDefaultPumpEfficiencyText;
}

// An empty field is filled with the default before it is read, so only a typed value can be
// refused. A refused value goes back to the default and a message box is shown.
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

} // namespace haldren
