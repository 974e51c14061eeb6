#pragma once

#include "common/field_rule.hpp"
#include "common/result.hpp"
#include "design/design_page.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace haldren::design_fields {

// The fields of the "Design System" page: the label each shows and the values it accepts. The
// page's leaving rules, the calculation's reading of the page and the project-file reader all
// use them. A per-stage or per-pass field is named with its place, for example
// "Number of Pressure Vessels in stage: (pass 1, stage 2)" (`fieldLabel`).

/// Vessels of one stage. No plant train needs more; the bound keeps a mistyped count from
/// computing (and every element total within an int).
inline constexpr int kMaxVessels = 9999;
/// Elements in series in one vessel: the positions the element tables have room for.
inline constexpr int kMaxElementsPerVessel = 15;
inline constexpr int kMaxStageElements = kMaxVessels * kMaxElementsPerVessel;

/// Limit messages of the counts, in the style of the page's other limit messages.
inline constexpr std::string_view kVesselsLimitMessage = "Pressure Vessels Limits:1~9999";
inline constexpr std::string_view kElementsPerVesselLimitMessage =
    "Elements per Vessel Limits:1~15";

// clang-format off
inline constexpr FieldRule kVessels{"Number of Pressure Vessels in stage:", FieldKind::Count, {1, kMaxVessels}};
inline constexpr FieldRule kElementsPerVessel{"Number of Elements in Each Vessel:", FieldKind::Count, {1, kMaxElementsPerVessel}};
inline constexpr FieldRule kStageElementTotal{"Total Number of Elements in Stage:", FieldKind::Count, {1, kMaxStageElements}, false};
inline constexpr FieldRule kModel{"Membrane Element:", FieldKind::ModelName};
inline constexpr FieldRule kBackPressure{"Permeate Back Pressure:", FieldKind::Number, {}, true, Quantity::Pressure};
inline constexpr FieldRule kBoosterPressure{"Booster Pressure:", FieldKind::Number, {}, true, Quantity::Pressure};
/// Stored per stage from the catalogue [ft2 per element].
inline constexpr FieldRule kElementArea{"Element area (ft2)", FieldKind::Area, {0, kNoUpperLimit, true}, false};
inline constexpr FieldRule kPassElementTotal[2]{
    {"Total Number of Elements in 1 Pass", FieldKind::Count, {1, 4.0 * kMaxStageElements}, false},
    {"Total Number of Elements in 2 Pass", FieldKind::Count, {1, 4.0 * kMaxStageElements}, false}};
inline constexpr FieldRule kUnitSet{"Unit set", FieldKind::Index, {0, 3}, false};
inline constexpr FieldRule kStageCount[2]{{"Stages of Pass 1:", FieldKind::Index, {1, 4}, false},
                                         {"Stages of Pass 2:", FieldKind::Index, {1, 4}, false}};
inline constexpr FieldRule kPassCount{"Number of Passes:", FieldKind::Index, {1, 2}, false};
inline constexpr FieldRule kFeedFlow{"Feed Flow:", FieldKind::Number, {}, true, Quantity::Flow};
/// At least 1 and below 100: "The limits of recovery: 1%~100%", for both passes.
inline constexpr FieldRule kRecovery{"Recovery:", FieldKind::Number, {1, 100, false, true}};
inline constexpr FieldRule kPermeateFlow{"PermeateFlow:", FieldKind::Number, {}, true, Quantity::Flow};
inline constexpr FieldRule kFlux{"System Flux:", FieldKind::Number, {}, true, Quantity::Flux};
/// The feed pressure the last run found, per pass.
inline constexpr FieldRule kFeedPressure[2]{{"Feed Pressure of Pass 1:", FieldKind::Number, {}, true, Quantity::Pressure},
                                            {"Feed Pressure of Pass 2:", FieldKind::Number, {}, true, Quantity::Pressure}};
/// Above 0 and at most 40: "Temperature Limits:0~40 C".
inline constexpr FieldRule kTemperature{"Feed Temp:", FieldKind::Number, {0, 40, true}};
/// Above 0 and at most 1: "FoulingFactor:0.1~1.0 " (values below 0.1 are accepted; 0 would
/// leave the membrane without any permeability).
inline constexpr FieldRule kFoulingFactor{"Fouling Factor", FieldKind::Number, {0, 1, true}};
inline constexpr FieldRule kSameBackPressure{"Same Back Pressure for all stages", FieldKind::Box};
inline constexpr FieldRule kSameModel{kSameModelCaption, FieldKind::Box};
inline constexpr FieldRule kLoop11{"Pass 1 Concentrate to Pass 1 Feed", FieldKind::Box};
inline constexpr FieldRule kLoop21{"Pass 2 Concentrate to Pass 1 Feed", FieldKind::Box};
inline constexpr FieldRule kLoop22{"Pass 2 Concentrate to Pass 2 Feed", FieldKind::Box};
inline constexpr FieldRule kLoop11Flow{"Recycle Flow: (Pass 1 Concentrate to Pass 1 Feed)", FieldKind::Number, {}, true, Quantity::Flow};
inline constexpr FieldRule kLoop21Flow{"Recycle Flow: (Pass 2 Concentrate to Pass 1 Feed)", FieldKind::Number, {}, true, Quantity::Flow};
inline constexpr FieldRule kLoop22Flow{"Recycle Flow: (Pass 2 Concentrate to Pass 2 Feed)", FieldKind::Number, {}, true, Quantity::Flow};
/// 1 to 100: "the limits of Pump Efficiency 1%~100%".
inline constexpr FieldRule kPumpEfficiency{"Pump Efficiency", FieldKind::Number, {1, 100}};
// clang-format on

/// One field of the page: its control name, its rule (label, values accepted, quantity), the
/// pass and stage it belongs to (-1: none) and its text in the page's record. Everything else
/// about the field follows from its row: its label in messages, its conversion when the unit set
/// changes, its widget's caption.
struct FieldRow {
    std::string_view name;
    const FieldRule *rule = nullptr;
    int pass = -1;
    int stage = -1;
    std::string &(*text)(DesignPageTexts &page, int pass, int stage) = nullptr;
    /// Whether the label names the place: false where the rule is the pass's own ("Stages of
    /// Pass 1:").
    bool placeInLabel = true;

    std::string &textIn(DesignPageTexts &page) const { return text(page, pass, stage); }
    /// The label with the field's place: "Feed Flow: (pass 1)".
    std::string label() const {
        return placeInLabel ? fieldLabel(*rule, pass, stage) : fieldLabel(*rule);
    }
};

/// Every text field of the page, both passes and all stages. The flow rows come first, then the
/// pressure rows, each in the order the unit-set change converts them.
const std::vector<FieldRow> &rows();

/// The row of the control `controlName`; nullptr when the page has no such field.
const FieldRow *rowOf(std::string_view controlName);

/// The label of a field of the page by its control name, with its place ("Feed Flow: (pass 1)",
/// "Number of Pressure Vessels in stage: (pass 1, stage 2)"); the name itself when the page has
/// no such field.
std::string labelOf(std::string_view controlName);

/// The error of a field whose text is not a number: "'abc' is not a valid number (Feed Flow)".
Error notANumber(std::string_view controlName, const std::string &text);

/// The number a field's text holds, in single precision as the field stores it.
Result<float> readNumber(std::string_view controlName, const std::string &text);

/// The whole number a field's text holds.
Result<long long> readInteger(std::string_view controlName, const std::string &text);

/// The stage count of pass `pass` (0-based); an error naming the field when it is not a whole
/// number from 1 to 4.
Result<int> stageCountOf(const DesignPageTexts &page, int pass);

} // namespace haldren::design_fields
