#include "design/unit_set.hpp"

namespace haldren {

std::optional<UnitSet> unitSetOfFlowText(std::string_view flowUnitText) {
    for (int i = 0; i < kUnitSetCount; ++i)
        if (kUnitSets[i].flowUnitText == flowUnitText)
            return static_cast<UnitSet>(i);
    return std::nullopt;
}

std::optional<float> fluxFactorOfFlowText(std::string_view flowUnitText) {
    if (const auto set = unitSetOfFlowText(flowUnitText))
        return info(*set).fluxFactor;
    return std::nullopt;
}

double flowToGpm(UnitSet set, double displayFlow) {
    switch (set) {
    case UnitSet::GpdPsi: return displayFlow / 24 / 60;
    case UnitSet::GpmPsi: return displayFlow;
    case UnitSet::M3hBar: return displayFlow * 4.40296;
    case UnitSet::M3dBar: return displayFlow * 0.18345;
    }
    return displayFlow;
}

double pressureToPsi(UnitSet set, double displayPressure) {
    switch (set) {
    case UnitSet::GpdPsi:
    case UnitSet::GpmPsi: return displayPressure;
    case UnitSet::M3hBar:
    case UnitSet::M3dBar: return displayPressure * 14.5;
    }
    return displayPressure;
}

} // namespace haldren
