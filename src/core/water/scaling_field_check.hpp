#pragma once

#include "common/number_text.hpp"

#include <optional>
#include <string>

namespace haldren {

/// What the leaving or Enter rule of a scaling-page field decided.
struct ScalingFieldCheck {
    std::string text;      ///< the field's text after the rule
    std::string message;   ///< notice to show (modal); empty when none
    bool moveFocus = true; ///< on Enter, the focus moves on to the next control
    /// The text did not read as a number: the rule stopped, `text` is the field as it was.
    std::optional<ConversionError> error;
};

} // namespace haldren
