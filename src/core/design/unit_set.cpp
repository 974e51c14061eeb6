#include "design/unit_set.hpp"

#include "common/units.hpp"

namespace haldren {
namespace {

// The derived factors and ratios are, bit for bit, the single-precision values the unit sets
// have always held; stored fields and printed results depend on them.
// clang-format off
constexpr float kHeldFactors[kUnitSetCount][3] = {
    //  flow     pressure    flux
    {1440,    1,          1},          // gpd, psi
    {1,       1,          1440},       // gpm, psi
    {0.2268f, 0.0689655f, 10764.263f}, // m3/h, bar
    {5.4432f, 0.0689655f, 448.51096f}, // m3/d, bar
};

constexpr float kHeldFlowRatio[kUnitSetCount][kUnitSetCount] = {
    //  gpd          gpm            m3/h          m3/d
    {1,          0.00069444446f, 0.0001575f,    0.00378f},     // from gpd
    {1440,       1,              0.2268f,       5.4432f},      // from gpm
    {6349.2065f, 4.409171f,      1,             24},           // from m3/h
    {264.55026f, 0.18371546f,    0.041666668f,  1},            // from m3/d
};

constexpr float kHeldPressureRatio[kUnitSetCount][kUnitSetCount] = {
    //  psi   psi   bar          bar
    {1,     1,    0.06896552f, 0.06896552f}, // from gpd (psi)
    {1,     1,    0.06896552f, 0.06896552f}, // from gpm (psi)
    {14.5f, 14.5f, 1,          1},           // from m3/h (bar)
    {14.5f, 14.5f, 1,          1},           // from m3/d (bar)
};
// clang-format on

constexpr bool factorsAsHeld() {
    for (int u = 0; u < kUnitSetCount; ++u)
        if (kUnitSets[u].flowFactor != kHeldFactors[u][0] ||
            kUnitSets[u].pressureFactor != kHeldFactors[u][1] ||
            kUnitSets[u].fluxFactor != kHeldFactors[u][2])
            return false;
    return true;
}

constexpr bool ratiosAsHeld(const UnitRatios &derived,
                            const float (&held)[kUnitSetCount][kUnitSetCount]) {
    for (int from = 0; from < kUnitSetCount; ++from)
        for (int to = 0; to < kUnitSetCount; ++to)
            if (derived[from][to] != held[from][to])
                return false;
    return true;
}

static_assert(factorsAsHeld());
static_assert(ratiosAsHeld(kFlowRatio, kHeldFlowRatio));
static_assert(ratiosAsHeld(kPressureRatio, kHeldPressureRatio));

} // namespace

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
    case UnitSet::GpdPsi:
        return displayFlow / units::kHoursPerDay / units::kMinutesPerHour;
    case UnitSet::GpmPsi:
        return displayFlow;
    case UnitSet::M3hBar:
        return displayFlow * units::kInputGpmPerM3h;
    case UnitSet::M3dBar:
        return displayFlow * units::kInputGpmPerM3d;
    }
    return displayFlow;
}

double pressureToPsi(UnitSet set, double displayPressure) {
    switch (set) {
    case UnitSet::GpdPsi:
    case UnitSet::GpmPsi:
        return displayPressure;
    case UnitSet::M3hBar:
    case UnitSet::M3dBar:
        return displayPressure * units::kPsiPerBar;
    }
    return displayPressure;
}

} // namespace haldren
