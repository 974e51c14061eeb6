#pragma once

#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "water/scaling_page.hpp"

#include <string_view>
#include <vector>

namespace haldren::scaling_fields {

// The fields of the "Scaling" page: the label each shows and the values it accepts. The page's
// leaving rules and the project-file reader both use them.

// clang-format off
inline constexpr FieldRule kOption{"Scaling Calculation options", FieldKind::Index, {0, 3}, false};
/// 0 up to below 100: "The limits of recovery: 1%~100%" (0 gives a concentrate equal to the
/// adjusted feed).
inline constexpr FieldRule kRecovery{"Recovery(%):", FieldKind::Number, {0, 100, false, true}};
/// Above 0 and at most 40: "Temperature Limits:0~40 C".
inline constexpr FieldRule kTemperature{"Temp(C):", FieldKind::Number, {0, 40, true}};
/// -1 when the list's text was typed and no item is selected.
inline constexpr FieldRule kChemical{kDosingChemicalCaption, FieldKind::Index, {-1, 2}, false};
/// 0 to 14, as the analysis pH: "Limits of pH:0~14".
inline constexpr FieldRule kTargetPh{"Target pH:", FieldKind::Number, {0, 14}};
inline constexpr FieldRule kCaLeakage{"Ca Leakage:", FieldKind::Number};
inline constexpr FieldRule kMgLeakage{"Mg Leakage:", FieldKind::Number};
// clang-format on

/// One text field of the page: its control name and its rule.
struct FieldRow {
    std::string_view name;
    const FieldRule *rule = nullptr;
};

/// The recovery, temperature, target pH and leakage fields (Edit7 .. Edit11).
const std::vector<FieldRow> &rows();

/// The row of the control `controlName`; nullptr when the page has no such field.
const FieldRow *rowOf(std::string_view controlName);

/// A text of the field `controlName` (Edit7 .. Edit11) that does not convert, named by its
/// label; a field of the analysis page read by the scaling page is named by that page's label.
ConversionError notConverted(std::string_view controlName, std::string text);

} // namespace haldren::scaling_fields
