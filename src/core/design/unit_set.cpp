#include "design/unit_set.hpp"

#include "common/units.hpp"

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
    case UnitSet::GpdPsi: return displayFlow / units::kHoursPerDay / units::kMinutesPerHour;
    case UnitSet::GpmPsi: return displayFlow;
    case UnitSet::M3hBar: return displayFlow * units::kInputGpmPerM3h;
    case UnitSet::M3dBar: return displayFlow * units::kInputGpmPerM3d;
    }
    return displayFlow;
}

double pressureToPsi(UnitSet set, double displayPressure) {
    switch (set) {
    case UnitSet::GpdPsi:
    case UnitSet::GpmPsi: return displayPressure;
    case UnitSet::M3hBar:
    case UnitSet::M3dBar: return displayPressure * units::kPsiPerBar;
    }
    return displayPressure;
}

} // namespace haldren
