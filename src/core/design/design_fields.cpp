#include "design/design_fields.hpp"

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

} // namespace haldren
