#include "design/design_fields.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"
#include "design/field_names.hpp"

namespace haldren {

std::string design_fields::labelOf(std::string_view name) {
    namespace fn = field_names;
    const std::pair<const fn::StageNames *, const FieldRule *> stages[] = {
        {&fn::kVessels, &kVessels},
        {&fn::kElementsPerVessel, &kElementsPerVessel},
        {&fn::kElementTotal, &kStageElementTotal},
        {&fn::kModel, &kModel},
        {&fn::kBackPressure, &kBackPressure},
        {&fn::kBoosterPressure, &kBoosterPressure},
    };
    for (const auto &[names, rule] : stages)
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 4; ++s)
                if ((*names)[p][s] == name)
                    return fieldLabel(*rule, p, s);
    const std::pair<const std::array<std::string_view, 2> *, const FieldRule *> passes[] = {
        {&fn::kFeedFlow, &kFeedFlow},         {&fn::kRecovery, &kRecovery},
        {&fn::kPermeateFlow, &kPermeateFlow}, {&fn::kFlux, &kFlux},
        {&fn::kTemperature, &kTemperature},   {&fn::kFoulingFactor, &kFoulingFactor},
    };
    for (const auto &[names, rule] : passes)
        for (int p = 0; p < 2; ++p)
            if ((*names)[p] == name)
                return fieldLabel(*rule, p);
    for (int p = 0; p < 2; ++p) {
        if (fn::kStageCount[p] == name)
            return fieldLabel(kStageCount[p]);
        if (fn::kPassElementTotal[p] == name)
            return fieldLabel(kPassElementTotal[p]);
    }
    const std::pair<std::string_view, const FieldRule *> single[] = {
        {fn::kPassCount, &kPassCount},           {fn::kLoop11Flow, &kLoop11Flow},
        {fn::kLoop21Flow, &kLoop21Flow},         {fn::kLoop22Flow, &kLoop22Flow},
        {fn::kPumpEfficiency, &kPumpEfficiency},
    };
    for (const auto &[control, rule] : single)
        if (control == name)
            return fieldLabel(*rule);
    return std::string(name);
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
