#pragma once

#include "common/number_text.hpp"
#include "water/analysis_page.hpp"
#include "water/ph_adjustment.hpp"
#include "water/scaling.hpp"
#include "water/softening.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// The pre-treatment chosen on the scaling page (`adjustfeedoption`), by list index.
/// Antiscalant dosing adds no chemistry: its adjusted feed is the raw feed.
enum class ScalingOption { NoChemicals = 0, AdjustedPh = 1, Softening = 2, Antiscalant = 3 };

// Texts of the page kept exactly as users know them, misspellings included. Do not correct
// them.
inline constexpr std::string_view kDosingChemicalCaption = "Dosing Chemcial";

inline constexpr std::string_view kScalingOptionsCaption = "Scaling Calculation options";
inline constexpr std::array<std::string_view, 4> kScalingOptionTexts{
    "No chemicals added", "User adjusted pH values", "Ion exchange softening",
    "Dosing Antiscalants"};

/// Result grid `sgrd`: 4 columns by 13 rows, row 0 fixed, indexed [row][column].
inline constexpr int kScalingGridRows = 13;
inline constexpr int kScalingGridColumns = 4;
using ScalingGrid = std::array<std::array<std::string, kScalingGridColumns>, kScalingGridRows>;
inline constexpr std::array<int, kScalingGridColumns> kScalingGridColumnWidths{182, 81, 114, 97};
/// Row 0: the column captions (column 0's is three blanks).
inline constexpr std::array<std::string_view, kScalingGridColumns> kScalingColumnCaptions{
    "   ", "Feed", "Adjusted Feed", "Concentrate"};
/// Column 0: the row captions of rows 1..12 (row 0's is the column caption above).
inline constexpr std::array<std::string_view, kScalingGridRows> kScalingRowCaptions{
    "   ",
    "pH",
    "TDS",
    "HCO3",
    "CO3",
    "CO2",
    "LSI",
    "Stiff&Davis Index",
    "CaSO4 Saturation %",
    "BaSO4 Saturation %",
    "SrSO4 Saturation %",
    "CaF2 Saturation %",
    "SiO2 Saturation %",
};

inline constexpr std::string_view kNoScalingMessageLine = "       -None-";
inline constexpr std::string_view kScalingRefusalCaption = "Warning Messages";
inline constexpr std::string_view kScalingRefusalText =
    "A complete feed water analysis is required for scaling calculation";
inline constexpr std::string_view kRecoveryLimitMessage = "The limits of recovery: 1%~100%";

inline constexpr std::string_view kDefaultScalingRecoveryText = "15";
inline constexpr std::string_view kDefaultTargetPhText = "7.5";

/// Everything the scaling page shows and keeps. A default-constructed record is the page as the
/// main window creates it.
struct ScalingPage {
    ScalingOption option = ScalingOption::NoChemicals;     ///< `adjustfeedoption`
    std::string recoveryText{kDefaultScalingRecoveryText}; ///< `Edit7` [%]
    std::string temperatureText{kDefaultTemperatureText};  ///< `Edit8` [deg C]
    std::string targetPhText{kDefaultTargetPhText};        ///< `Edit9`
    std::string targetPhOnEntry{kDefaultTargetPhText};     ///< `Edit9` when it last got the focus
    /// Chemical list `ComboBox1`: the selected item, none when its text was typed.
    std::optional<DosingChemical> chemical = DosingChemical::H2SO4;
    /// The item last chosen, which a typed text the list refuses brings back.
    DosingChemical chemicalChosen = DosingChemical::H2SO4;
    std::string chemicalText{kDosingChemicals[0].item}; ///< the list's text
    std::string caLeakageText{kDefaultLeakageText};     ///< `Edit10` [mg/L]
    std::string mgLeakageText{kDefaultLeakageText};     ///< `Edit11` [mg/L]
    bool adjustPhGroupVisible = false;                  ///< `adjustphgbox`
    bool softeningGroupVisible = false;                 ///< `ionchangegbox`
    ScalingGrid grid{};                                 ///< `sgrd`, blank until a page change
    std::vector<std::string> messages{std::string(kNoScalingMessageLine)}; ///< `memo2` lines
    bool messagesRed = false;                                              ///< `memo2` text colour
    float permeateCo2 = 0; ///< [mg/L] concentrate CO2 kept by the page change for the reports
    ScalingResult result;  ///< the three streams

    bool operator==(const ScalingPage &) const = default;
};

} // namespace haldren
