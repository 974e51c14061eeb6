/*
 * Turns an ArrayChoice, which lists stages of vessels times elements per vessel with a model each,
 * into the first pass of a design. It does this four ways: as run inputs copied from a template,
 * as text, as an element total, and as edits to the project's design page. applyArray drives the
 * design rules in the order a user would, and each rule's refusal returns at once as an Error.
 * Edits made before a refusal stay in the project.
 */
#include "optimise/array_choice.hpp"

#include "design/design_fields.hpp"
#include "design/design_rules.hpp"

#include <algorithm>
#include <optional>

namespace haldren {
namespace {

// A rule applied as a user would apply it; its refusal stops the array.
std::optional<Error> refusal(const Reaction &r) {
    if (auto why = r.refusal())
        return Error{std::move(*why)};
    return std::nullopt;
}

} // namespace

RunInputs withCountsOf(const RunInputs &shape, const ArrayChoice &array) {
    RunInputs in = shape;
    PassInputs &pass = in.passes[0];
    // The pass total is rebuilt from the chosen stages. Stages past the array's size keep the
    // template's values. For example, 4x6 and 2x6 give stage totals 24 and 12, and a pass total of
    // 36.
    pass.elementTotal = 0;
    for (std::size_t s = 0; s < array.stages.size(); ++s) {
        StageInputs &stage = pass.stages[s];
        stage.vessels = array.stages[s].vessels;
        stage.elementsPerVessel = array.stages[s].elementsPerVessel;
        stage.elementTotal = static_cast<float>(stage.vessels * stage.elementsPerVessel);
        pass.elementTotal += stage.vessels * stage.elementsPerVessel;
    }
    return in;
}

std::string arrayText(const ArrayChoice &array) {
    std::string text;
    // Stages are joined with " + ", so two stages read as "2x6 M + 1x6 M".
    for (const StageChoice &s : array.stages)
        text += (text.empty() ? "" : " + ") + std::to_string(s.vessels) + "x" +
                std::to_string(s.elementsPerVessel) + " " + s.model;
    return text;
}

int elementCount(const ArrayChoice &a) {
    int n = 0;
    for (const StageChoice &s : a.stages)
        n += s.vessels * s.elementsPerVessel;
    return n;
}

Result<void> applyArray(Project &p, const ArrayChoice &array, const Catalogue &catalogue) {
    const int n = static_cast<int>(array.stages.size());
    if (n < 1 || n > kMaxStages)
        return Error{"an array holds 1 to 4 stages"};
    DesignPageTexts &d = p.design;
    PassTexts &pass = d.passes[0];
    const auto before = design_fields::stageCountOf(d, 0);
    if (!before)
        return before.error();
    // This is read before the stage count changes, so that stages added later inherit the old last
    // stage's back pressure.
    const std::string lastBackPressure = pass.stages[*before - 1].backPressure;
    if (d.pass1ToPass1.ticked)
        if (auto e = refusal(setLoop(d, p.editor, Loop::Pass1ToPass1, false, catalogue)))
            return *e;
    if (p.editor.selectedPass != 0)
        if (auto e = refusal(choosePass(d, p.editor, 0, catalogue)))
            return *e;
    if (auto e = refusal(changeStageCount(d, p.editor, 0, n, catalogue)))
        return *e;
    // Stages of different models: the box that gives every stage one model is unticked first.
    const bool mixed = std::any_of(array.stages.begin(), array.stages.end(), [&](const auto &s) {
        return s.model != array.stages.front().model;
    });
    if (mixed)
        setSameModel(d, p.editor, 0, false);
    // Each stage is chosen first so that the catalogue selection lands on that stage.
    for (int s = 0; s < n; ++s) {
        chooseStage(p.editor, s);
        if (auto e =
                refusal(applyCatalogueSelection(d, p.editor, array.stages[s].model, catalogue)))
            return *e;
    }
    for (int s = 0; s < n; ++s) {
        StageTexts &st = pass.stages[s];
        st.vessels = std::to_string(array.stages[s].vessels);
        // Each count is written as text and then its field is left, which lets the rule check and
        // commit it.
        if (auto e = refusal(leaveCountField(d, 0, s, CountField::Vessels, catalogue)))
            return *e;
        st.elementsPerVessel = std::to_string(array.stages[s].elementsPerVessel);
        if (auto e = refusal(leaveCountField(d, 0, s, CountField::ElementsPerVessel, catalogue)))
            return *e;
        if (s >= *before)
            st.backPressure = lastBackPressure;
        if (s > 0)
            st.boosterPressure = "0.0";
    }
    // Stage 0 is selected again once every stage is set.
    chooseStage(p.editor, 0);
    return {};
}

} // namespace haldren
