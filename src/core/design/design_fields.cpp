#include "design/design_fields.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"
#include "design/field_names.hpp"

namespace haldren {

namespace {

using design_fields::FieldRow;
namespace df = design_fields;
namespace fn = field_names;

std::vector<FieldRow> makeRows() {
    std::vector<FieldRow> rows;
    const auto stageRow = [&rows](std::string_view name, const FieldRule &rule, int p, int s,
                                  std::string &(*text)(DesignPageTexts &, int, int)) {
        rows.push_back({name, &rule, p, s, text});
    };
    const auto passRow = [&rows](std::string_view name, const FieldRule &rule, int p,
                                 std::string &(*text)(DesignPageTexts &, int, int),
                                 bool placeInLabel = true) {
        rows.push_back({name, &rule, p, -1, text, placeInLabel});
    };
    const auto pageRow = [&rows](std::string_view name, const FieldRule &rule,
                                 std::string &(*text)(DesignPageTexts &, int, int)) {
        rows.push_back({name, &rule, -1, -1, text});
    };
    using T = DesignPageTexts;
    // clang-format off
    // The flows, in the order the unit-set change converts them.
    for (int p = 0; p < kMaxPasses; ++p) {
        passRow(fn::kFeedFlow[p], df::kFeedFlow, p, [](T &d, int p, int) -> auto & { return d.passes[p].feedFlow; });
        passRow(fn::kPermeateFlow[p], df::kPermeateFlow, p, [](T &d, int p, int) -> auto & { return d.passes[p].permeateFlow; });
    }
    pageRow(fn::kLoop11Flow, df::kLoop11Flow, [](T &d, int, int) -> auto & { return d.pass1ToPass1.flow; });
    pageRow(fn::kLoop21Flow, df::kLoop21Flow, [](T &d, int, int) -> auto & { return d.pass2ToPass1.flow; });
    pageRow(fn::kLoop22Flow, df::kLoop22Flow, [](T &d, int, int) -> auto & { return d.pass2ToPass2.flow; });
    // The pressures, likewise: the feed pressures, the stages 2 to 4 of each pass, then the
    // stage-1 positions.
    for (int p = 0; p < kMaxPasses; ++p)
        passRow(fn::kFeedPressure[p], df::kFeedPressure[p], p, [](T &d, int p, int) -> auto & { return d.passes[p].feedPressure; }, false);
    const auto pressures = [&](int p, int s) {
        stageRow(fn::kBackPressure[p][s], df::kBackPressure, p, s, [](T &d, int p, int s) -> auto & { return d.passes[p].stages[s].backPressure; });
        stageRow(fn::kBoosterPressure[p][s], df::kBoosterPressure, p, s, [](T &d, int p, int s) -> auto & { return d.passes[p].stages[s].boosterPressure; });
    };
    for (int p = 0; p < kMaxPasses; ++p)
        for (int s = 1; s < kMaxStages; ++s)
            pressures(p, s);
    for (int p = 0; p < kMaxPasses; ++p)
        pressures(p, 0);
    // Everything else.
    for (int p = 0; p < kMaxPasses; ++p) {
        for (int s = 0; s < kMaxStages; ++s) {
            stageRow(fn::kVessels[p][s], df::kVessels, p, s, [](T &d, int p, int s) -> auto & { return d.passes[p].stages[s].vessels; });
            stageRow(fn::kElementsPerVessel[p][s], df::kElementsPerVessel, p, s, [](T &d, int p, int s) -> auto & { return d.passes[p].stages[s].elementsPerVessel; });
            stageRow(fn::kElementTotal[p][s], df::kStageElementTotal, p, s, [](T &d, int p, int s) -> auto & { return d.passes[p].stages[s].elementTotal; });
            stageRow(fn::kModel[p][s], df::kModel, p, s, [](T &d, int p, int s) -> auto & { return d.passes[p].stages[s].model; });
        }
        passRow(fn::kStageCount[p], df::kStageCount[p], p, [](T &d, int p, int) -> auto & { return d.passes[p].stageCount; }, false);
        passRow(fn::kPassElementTotal[p], df::kPassElementTotal[p], p, [](T &d, int p, int) -> auto & { return d.passes[p].elementTotal; }, false);
        passRow(fn::kRecovery[p], df::kRecovery, p, [](T &d, int p, int) -> auto & { return d.passes[p].recovery; });
        passRow(fn::kFlux[p], df::kFlux, p, [](T &d, int p, int) -> auto & { return d.passes[p].flux; });
        passRow(fn::kTemperature[p], df::kTemperature, p, [](T &d, int p, int) -> auto & { return d.passes[p].temperature; });
        passRow(fn::kFoulingFactor[p], df::kFoulingFactor, p, [](T &d, int p, int) -> auto & { return d.passes[p].foulingFactor; });
    }
    pageRow(fn::kPassCount, df::kPassCount, [](T &d, int, int) -> auto & { return d.passCount; });
    pageRow(fn::kPumpEfficiency, df::kPumpEfficiency, [](T &d, int, int) -> auto & { return d.pumpEfficiency; });
    // clang-format on
    return rows;
}

} // namespace

const std::vector<FieldRow> &design_fields::rows() {
    static const std::vector<FieldRow> table = makeRows();
    return table;
}

const FieldRow *design_fields::rowOf(std::string_view name) {
    for (const FieldRow &row : rows())
        if (row.name == name)
            return &row;
    return nullptr;
}

std::string design_fields::labelOf(std::string_view name) {
    const FieldRow *row = rowOf(name);
    return row ? row->label() : std::string(name);
}

Error design_fields::notANumber(std::string_view controlName, const std::string &text) {
    return Error{ConversionError{std::string(controlName), text, labelOf(controlName)}.message()};
}

Result<float> design_fields::readNumber(std::string_view controlName, const std::string &text) {
    const auto v = parseNumber(text);
    if (!v)
        return notANumber(controlName, text);
    return single(*v);
}

Result<long long> design_fields::readInteger(std::string_view controlName,
                                             const std::string &text) {
    const auto v = parseInteger(text);
    if (!v)
        return notANumber(controlName, text);
    return *v;
}

Result<int> design_fields::stageCountOf(const DesignPageTexts &page, int pass) {
    const std::string_view name = field_names::kStageCount[pass];
    const auto n = readInteger(name, page.passes[pass].stageCount);
    if (!n)
        return n.error();
    if (!kStageCount[pass].range.contains(static_cast<double>(*n)))
        return Error{labelOf(name) + " must be 1 to 4"};
    return static_cast<int>(*n);
}

} // namespace haldren
