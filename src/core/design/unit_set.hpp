#pragma once

#include "common/single.hpp"
#include "common/units.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace haldren {

/// The four display unit sets of flows and pressures, by list index. The engine itself works
/// in gpm, psi and gfd; concentrations and temperatures are never converted.
enum class UnitSet { GpdPsi = 0, GpmPsi = 1, M3hBar = 2, M3dBar = 3 };
inline constexpr int kUnitSetCount = 4;
inline constexpr UnitSet kDefaultUnitSet = UnitSet::GpmPsi;

/// Display flow units per gpm: gpd 1440, gpm 1, m3/h the display factor 0.2268, m3/d 24 times
/// that. The unit sets show results and convert the flow fields with these.
constexpr double flowUnitsPerGpm(UnitSet u) {
    switch (u) {
    case UnitSet::GpdPsi:
        return units::kMinutesPerDay;
    case UnitSet::GpmPsi:
        return 1;
    case UnitSet::M3hBar:
        return units::kDisplayM3hPerGpm;
    case UnitSet::M3dBar:
        return units::kDisplayM3hPerGpm * units::kHoursPerDay;
    }
    return 1;
}

/// psi per display pressure unit: 1 for the psi sets, 14.5 for the bar sets. The pressure
/// fields convert with this.
constexpr double psiPerPressureUnit(UnitSet u) {
    return u == UnitSet::M3hBar || u == UnitSet::M3dBar ? units::kPsiPerBar : 1;
}

/// Display pressure units per psi as results are shown: 1, or the printed bar factor 0.0689655.
constexpr double shownPressureUnitsPerPsi(UnitSet u) {
    return u == UnitSet::M3hBar || u == UnitSet::M3dBar ? units::kDisplayBarPerPsi : 1;
}

/// Flux numerator per display flow unit, divided by the area in ft2: gpd per ft2 is gfd, gpm
/// x 1440 likewise; m3/h x 1000 L / 0.0929 m2 per ft2 is L/h-m2, and m3/d the same per hour.
constexpr double fluxPerFlowUnit(UnitSet u) {
    constexpr double litresPerSquareMetre =
        units::kLitresPerCubicMetre / units::kSquareMetresPerSquareFoot;
    switch (u) {
    case UnitSet::GpdPsi:
        return 1;
    case UnitSet::GpmPsi:
        return units::kMinutesPerDay;
    case UnitSet::M3hBar:
        return litresPerSquareMetre;
    case UnitSet::M3dBar:
        return litresPerSquareMetre / units::kHoursPerDay;
    }
    return 1;
}

struct UnitSetInfo {
    std::string_view listText;
    std::string_view flowUnitText;
    std::string_view pressureUnitText;
    std::string_view fluxUnitText;
    float flowFactor;     ///< display units per gpm, for engine results
    float pressureFactor; ///< display units per psi, for engine results
    float fluxFactor;     ///< permeate flow in display units -> flux numerator over ft2
};

/// One unit set: its texts and its factors, held in single precision.
constexpr UnitSetInfo unitSetInfo(UnitSet u, std::string_view listText,
                                  std::string_view flowUnitText, std::string_view pressureUnitText,
                                  std::string_view fluxUnitText) {
    return {listText,
            flowUnitText,
            pressureUnitText,
            fluxUnitText,
            single(flowUnitsPerGpm(u)),
            single(shownPressureUnitsPerPsi(u)),
            single(fluxPerFlowUnit(u))};
}

// clang-format off
inline constexpr std::array<UnitSetInfo, kUnitSetCount> kUnitSets{{
    //          set              list text                  flow    press  flux
    unitSetInfo(UnitSet::GpdPsi, "Flow:gpd;Pressure: psi",  "gpd",  "psi", "gfd"),
    unitSetInfo(UnitSet::GpmPsi, "Flow:gpm;Pressure: psi",  "gpm",  "psi", "gfd"),
    unitSetInfo(UnitSet::M3hBar, "Flow:m3/h;Pressure: bar", "m3/h", "bar", "L/h-m2"),
    unitSetInfo(UnitSet::M3dBar, "Flow:m3/d;Pressure: bar", "m3/d", "bar", "L/h-m2"),
}};
// clang-format on

/// Ratios applied to the fields when the unit set changes, [from row][to column].
using UnitRatios = std::array<std::array<float, kUnitSetCount>, kUnitSetCount>;

/// Flow ratios: units of `to` per unit of `from`, from the flow units per gpm.
constexpr UnitRatios flowRatios() {
    UnitRatios r{};
    for (int from = 0; from < kUnitSetCount; ++from)
        for (int to = 0; to < kUnitSetCount; ++to)
            r[from][to] = single(flowUnitsPerGpm(static_cast<UnitSet>(to)) /
                                 flowUnitsPerGpm(static_cast<UnitSet>(from)));
    return r;
}

/// Pressure ratios: units of `to` per unit of `from`, from psi per unit (1 / 14.5 psi -> bar,
/// not the printed bar factor).
constexpr UnitRatios pressureRatios() {
    UnitRatios r{};
    for (int from = 0; from < kUnitSetCount; ++from)
        for (int to = 0; to < kUnitSetCount; ++to)
            r[from][to] = single(psiPerPressureUnit(static_cast<UnitSet>(from)) /
                                 psiPerPressureUnit(static_cast<UnitSet>(to)));
    return r;
}

/// Flow ratio applied to every flow field when the set changes [from row][to column].
inline constexpr UnitRatios kFlowRatio = flowRatios();

/// Pressure ratio applied to every pressure field [from row][to column].
inline constexpr UnitRatios kPressureRatio = pressureRatios();

constexpr const UnitSetInfo &info(UnitSet u) {
    return kUnitSets[static_cast<int>(u)];
}

/// The unit set whose flow unit text is `flowUnitText` ("gpd", "gpm", "m3/h", "m3/d").
std::optional<UnitSet> unitSetOfFlowText(std::string_view flowUnitText);

/// Flux factor chosen by the flow unit text: "gpd" 1, "gpm" 1440, "m3/h" 10764.263,
/// "m3/d" 448.51096 (`fluxPerFlowUnit` in single precision); nothing for any other text.
std::optional<float> fluxFactorOfFlowText(std::string_view flowUnitText);

/// Engine-unit input conversion: a flow typed in the display unit of `set` -> gpm.
/// gpd /24/60, gpm as is, m3/h x 4.40296, m3/d x 0.18345 (the input factors of the units
/// header, not the display factors above).
double flowToGpm(UnitSet set, double displayFlow);
/// A pressure typed in the display unit of `set` -> psi (bar x 14.5).
double pressureToPsi(UnitSet set, double displayPressure);

} // namespace haldren
