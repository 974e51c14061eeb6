#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace haldren {

// One rule per input field, kept once: the label the user sees and the values the field
// accepts. The field's leaving rule and the project-file reader both check against it, so
// every file the program saves opens again and no file holds what typing cannot produce.

/// What a field holds.
enum class FieldKind {
    Text,   ///< any text
    Number, ///< a decimal number
    Count,  ///< a whole number
    Index,  ///< a list index or a spinner value (never empty)
    Box,    ///< a check box: "-1" or "0" (any whole number; 0 is false)
    Area,   ///< an element area in general floating-point form (never empty)
    /// A model's designation: any text that does not read as a number, so that it can never
    /// stand for one of the value lines of a data file ("2000" is a nominal flow, not a model).
    ModelName,
};

/// The quantity a field's number measures, where the unit set decides its unit: flows and
/// pressures are converted when the unit set changes, a flux follows them; concentrations are
/// never converted.
enum class Quantity { None, Flow, Pressure, Flux, Concentration };

inline constexpr double kNoUpperLimit = std::numeric_limits<double>::max();

/// The values a number field accepts: min..max, each end included unless marked open.
struct FieldRange {
    double min = 0;
    double max = kNoUpperLimit;
    bool minOpen = false; ///< min itself is refused
    bool maxOpen = false; ///< max itself is refused

    bool contains(double v) const {
        return (minOpen ? v > min : v >= min) && (maxOpen ? v < max : v <= max);
    }
};

struct FieldRule {
    std::string_view label; ///< as the user sees it, for example "Feed Temp:"
    FieldKind kind = FieldKind::Number;
    FieldRange range{};
    /// An empty text is accepted: the field is typed in, and the program saves what the field
    /// holds while it is being edited. Computed fields and indexes are never empty.
    bool emptyAllowed = true;
    Quantity quantity = Quantity::None;
};

/// The label with the place of the field, for example
/// "Number of Pressure Vessels in stage: (pass 1, stage 2)". `pass` and `stage` are 0-based;
/// -1 leaves them out.
std::string fieldLabel(const FieldRule &rule, int pass = -1, int stage = -1);

/// A text shortened for a message: at most 80 characters, then "...".
std::string quotedText(std::string_view text);

/// "a, b or c": the texts a value may take, as a message lists them.
std::string joinedChoices(std::span<const std::string_view> choices);

/// The values a field accepts, as its messages and hints name them: "a whole number from 1 to
/// 9999", "a number above 0 and at most 40", "-1 or 0", "a number" when the range has no ends;
/// empty for a text field or a model name.
std::string acceptedValues(const FieldRule &rule);

/// Why a stored text breaks its rule ("must be a whole number from 1 to 9999, not \"0\""), or
/// nothing when the text is accepted. Numbers are compared as the single-precision value a
/// field reads.
std::optional<std::string> ruleBreach(const FieldRule &rule, std::string_view text);

} // namespace haldren
