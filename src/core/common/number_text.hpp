#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace haldren {

/// Reads a number typed by a user or stored in a file. "." is the only decimal separator,
/// whatever the locale. Accepts surrounding blanks, an optional sign, digits with at most one
/// ".", and an optional exponent ("1.5E3"). Returns nothing for text that is not a number:
/// an empty text, a lone ".", letters.
std::optional<double> parseNumber(std::string_view text);

/// Reads a whole number (optional sign, digits, surrounding blanks).
std::optional<long long> parseInteger(std::string_view text);

/// A single-precision value as a user types it: the shortest text that reads back to it
/// ("0.85", "35", "1e+39"); empty when it has none.
std::string shortestText(float value);

/// The error a reaction reports when a text does not convert.
struct ConversionError {
    std::string field; ///< control name of the field, file line or value that failed
    std::string text;  ///< the text that did not convert
    std::string label; ///< the field's label as the user sees it; empty: `field` names it
    /// "'abc' is not a valid number (pH)": the label without its closing colon.
    std::string message() const;
};

/// What a field or cell shows where a value does not apply or could not be computed.
inline constexpr std::string_view kNotApplicableText = "n.a";

/// Display patterns. A value that is not finite shows as `kNotApplicableText`, never as a
/// number. All round half away from zero on the value's decimal form to 15
/// significant digits, so 12.345 shows as 12.35 although its binary double lies just below.
/// A result that rounds to zero is shown without a minus sign.
namespace fmt {

/// ".00": two decimals, no digit before the point below 1 (0.5 -> ".50", 0 -> ".00").
std::string dotTwo(double value);
/// ".0": one decimal, no digit before the point below 1.
std::string dotOne(double value);
/// "0": whole number.
std::string whole(double value);
/// "0.0": one decimal with a leading zero.
std::string zeroOne(double value);
/// "0.00": two decimals with a leading zero.
std::string zeroTwo(double value);
/// Fixed notation with `decimals` decimals after rounding to `precision` significant digits;
/// the decimals are padded with zeros. A value with more integer digits than `precision` is
/// shown in scientific notation ("1.2345678E+9").
std::string fixed(double value, int precision, int decimals);
/// Fixed with n decimals after rounding to 8 significant digits (result tables).
std::string fixed8(double value, int decimals);
/// Fixed with two decimals and at most three significant digits (7.5 -> "7.50").
std::string fixed3sig2(double value);
/// Shortest general text with up to 15 significant digits ("365", "0.5", "1E-6").
std::string general(double value);
/// A computed figure of a comparison table with `decimals` decimals ("%.*f"); "-" where it was
/// not computed (not finite).
std::string computed(double value, int decimals);

} // namespace fmt
} // namespace haldren
