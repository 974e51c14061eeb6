#pragma once

#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "water/solute.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace haldren::analysis_fields {

// The fields of the "Water Analysis" page and its project box: the label each shows and the
// values it accepts. The page's leaving rules and the project-file reader both use them.

// clang-format off
inline constexpr FieldRule kProjectName{"Project Name:", FieldKind::Text};
inline constexpr FieldRule kDate{"Date:", FieldKind::Text};
inline constexpr FieldRule kDesigner{"Designed By:", FieldKind::Text};
inline constexpr FieldRule kCompany{"Company:", FieldKind::Text};
inline constexpr FieldRule kBalanceMessage{"Messages", FieldKind::Text};
inline constexpr FieldRule kBalanceMessageShown{"Messages (shown)", FieldKind::Box};
inline constexpr FieldRule kWaterType{"Water Type:", FieldKind::Index, {0, 8}, false};
inline constexpr FieldRule kIndividualSolutes{"Specify Individual Solutes", FieldKind::Box};
inline constexpr FieldRule kTds{"TDS (mg/L):", FieldKind::Number};
/// Above 0 and at most 40: "Temperature Limits:0~40 C".
inline constexpr FieldRule kTemperature{"Temperature (C):", FieldKind::Number, {0, 40, true}};
/// 0 to 14: "Limits of pH:0~14".
inline constexpr FieldRule kPh{"pH:", FieldKind::Number, {0, 14}};
/// The mg/L fields of the solutes, by `Solute`.
inline constexpr std::array<FieldRule, kSoluteCount> kSoluteMgL{{
    {"Na (mg/L)"}, {"Ca (mg/L)"}, {"Mg (mg/L)"}, {"K (mg/L)"}, {"Ba (mg/L)"}, {"Sr (mg/L)"},
    {"NH4 (mg/L)"}, {"Cl (mg/L)"}, {"CO3 (mg/L)"}, {"HCO3 (mg/L)"}, {"F (mg/L)"},
    {"NO3 (mg/L)"}, {"SO4 (mg/L)"}, {"B (mg/L)"}, {"SiO2 (mg/L)"}}};
/// Na and Cl of the TDS split panel.
inline constexpr FieldRule kSplitNa{"Na of the TDS split (mg/L)", FieldKind::Number};
inline constexpr FieldRule kSplitCl{"Cl of the TDS split (mg/L)", FieldKind::Number};
// clang-format on

/// One text field of the page: its control name, its rule and its label (a solute's in the unit
/// of its column: "Na (ppm as CaCO3)").
struct FieldRow {
    std::string name;
    const FieldRule *rule = nullptr;
    std::string label;
};

/// The project box, the TDS, temperature and pH, the TDS split and every solute field in every
/// unit column.
const std::vector<FieldRow> &rows();

/// The row of the control `controlName`; nullptr when the page has no such field.
const FieldRow *rowOf(std::string_view controlName);

/// The label of a field of the page by its control name ("TDS_edt", "na1_edt", "Edit61", ...),
/// with the unit of a solute column; empty for a name the page does not have.
std::string labelOf(std::string_view controlName);

/// A text of the field `controlName` that does not convert, named by its label.
ConversionError notConverted(std::string_view controlName, std::string text);

} // namespace haldren::analysis_fields
