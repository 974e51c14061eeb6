#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace haldren {

/// The four display unit sets of flows and pressures, by list index. The engine itself works
/// in gpm, psi and gfd; concentrations and temperatures are never converted.
enum class UnitSet { GpdPsi = 0, GpmPsi = 1, M3hBar = 2, M3dBar = 3 };
inline constexpr int kUnitSetCount = 4;
inline constexpr UnitSet kDefaultUnitSet = UnitSet::GpmPsi;

struct UnitSetInfo {
    std::string_view listText;
    std::string_view flowUnitText;
    std::string_view pressureUnitText;
    std::string_view fluxUnitText;
    float flowFactor;     ///< display units per gpm, for engine results
    float pressureFactor; ///< display units per psi, for engine results
    float fluxFactor;     ///< permeate flow in display units -> flux numerator over ft2
};

// clang-format off
inline constexpr std::array<UnitSetInfo, kUnitSetCount> kUnitSets{{
    // list text                   flow    press  flux      flowF   pressF      fluxF
    {"Flow:gpd;Pressure: psi",  "gpd",  "psi", "gfd",    1440,   1,          1},
    {"Flow:gpm;Pressure: psi",  "gpm",  "psi", "gfd",    1,      1,          1440},
    {"Flow:m3/h;Pressure: bar", "m3/h", "bar", "L/h-m2", 0.2268f, 0.0689655f, 10764.263f},
    {"Flow:m3/d;Pressure: bar", "m3/d", "bar", "L/h-m2", 5.4432f, 0.0689655f, 448.51096f},
}};

/// Flow ratio applied to every flow field when the set changes [from row][to column].
inline constexpr float kFlowRatio[kUnitSetCount][kUnitSetCount] = {
    //  gpd          gpm            m3/h          m3/d
    {1,          0.00069444446f, 0.0001575f,    0.00378f},     // from gpd
    {1440,       1,              0.2268f,       5.4432f},      // from gpm
    {6349.2065f, 4.409171f,      1,             24},           // from m3/h
    {264.55026f, 0.18371546f,    0.041666668f,  1},            // from m3/d
};

/// Pressure ratio applied to every pressure field [from row][to column].
inline constexpr float kPressureRatio[kUnitSetCount][kUnitSetCount] = {
    //  psi   psi   bar          bar
    {1,     1,    0.06896552f, 0.06896552f}, // from gpd (psi)
    {1,     1,    0.06896552f, 0.06896552f}, // from gpm (psi)
    {14.5f, 14.5f, 1,          1},           // from m3/h (bar)
    {14.5f, 14.5f, 1,          1},           // from m3/d (bar)
};
// clang-format on

constexpr const UnitSetInfo &info(UnitSet u) { return kUnitSets[static_cast<int>(u)]; }

/// The unit set whose flow unit text is `flowUnitText` ("gpd", "gpm", "m3/h", "m3/d").
std::optional<UnitSet> unitSetOfFlowText(std::string_view flowUnitText);

/// Flux factor chosen by the flow unit text: "gpd" 1, "gpm" 1440, "m3/h" 10764.263,
/// "m3/d" 448.51096; nothing for any other text.
std::optional<float> fluxFactorOfFlowText(std::string_view flowUnitText);

/// Engine-unit input conversion: a flow typed in the display unit of `set` -> gpm.
/// gpd /24/60, gpm as is, m3/h x 4.40296, m3/d x 0.18345.
double flowToGpm(UnitSet set, double displayFlow);
/// A pressure typed in the display unit of `set` -> psi (bar x 14.5).
double pressureToPsi(UnitSet set, double displayPressure);

} // namespace haldren
