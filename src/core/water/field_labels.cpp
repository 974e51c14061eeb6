#include "water/analysis_fields.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_fields.hpp"

namespace haldren {

std::string analysis_fields::labelOf(std::string_view name) {
    const std::pair<std::string_view, const FieldRule *> single[] = {
        {kTdsFieldName, &kTds},         {kTemperatureFieldName, &kTemperature},
        {kPhFieldName, &kPh},           {"Edit61", &kSplitNa},
        {"Edit84", &kSplitCl},          {"projectname_edt", &kProjectName},
        {"designedby_edt", &kDesigner}, {"componney_edt", &kCompany},
        {"designdate_edt", &kDate},
    };
    for (const auto &[control, rule] : single)
        if (control == name)
            return std::string(rule->label);
    for (std::size_t i = 0; i < kSoluteCount; ++i)
        for (const auto u : {ConcentrationUnit::MgPerLitre, ConcentrationUnit::PpmAsCaCO3,
                             ConcentrationUnit::MeqPerLitre})
            if (soluteFieldName(static_cast<Solute>(i), u) == name) {
                const std::string_view solute = info(static_cast<Solute>(i)).label;
                return std::string(solute.substr(0, solute.size() - 1)) + " (" +
                       std::string(caption(u)) + ")";
            }
    return {};
}

ConversionError analysis_fields::notConverted(std::string_view name, std::string text) {
    return ConversionError{std::string(name), std::move(text), labelOf(name)};
}

ConversionError scaling_fields::notConverted(std::string_view name, std::string text) {
    const std::pair<std::string_view, const FieldRule *> fields[] = {
        {"Edit7", &kRecovery},   {"Edit8", &kTemperature}, {"Edit9", &kTargetPh},
        {"Edit10", &kCaLeakage}, {"Edit11", &kMgLeakage},
    };
    for (const auto &[control, rule] : fields)
        if (control == name)
            return ConversionError{std::string(name), std::move(text), std::string(rule->label)};
    return analysis_fields::notConverted(name, std::move(text));
}

} // namespace haldren
