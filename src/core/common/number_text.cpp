#include "common/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace haldren {
namespace {

std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as significant digits and a point position: value = 0.d1d2d3... x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros; empty means zero
    int point = 0;
};

// The value's decimal form to 15 significant digits, the precision a double carries reliably.
Decimal toDecimal(double value) {
    Decimal d;
    if (value == 0.0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: "d.dddddddddddddde+XX"
    std::string s(buf);
    const auto ePos = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, ePos - 2);
    d.point = std::stoi(s.substr(ePos + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundTo(Decimal &d, int keep) {
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
}

char digitAt(const Decimal &d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string scientific(const Decimal &d) {
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out += d.digits.substr(1);
    }
    out += 'E';
    out += std::to_string(d.point - 1);
    return out;
}

// Fixed notation of an already rounded decimal.
std::string fixedText(const Decimal &d, int decimals, bool leadingZero) {
    std::string out;
    if (d.negative && !d.digits.empty())
        out += '-';
    if (d.point > 0) {
        for (int i = 0; i < d.point; ++i)
            out += digitAt(d, i);
    } else if (leadingZero || decimals == 0) {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i)
            out += digitAt(d, d.point + i);
    }
    return out;
}

std::string pattern(double value, int decimals, bool leadingZero) {
    Decimal d = toDecimal(value);
    roundTo(d, d.point + decimals);
    return fixedText(d, decimals, leadingZero);
}

} // namespace

namespace {

// The digits from `i` on; how many.
std::size_t skipDigits(std::string_view text, std::size_t &i) {
    const std::size_t from = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - from;
}

// A sign at `i`, skipped.
void skipSign(std::string_view text, std::size_t &i) {
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
}

// Whether `text` is a decimal number as the fields take it: a sign, digits with a point, and an
// exponent. from_chars would also take "inf", "nan" and hex forms.
bool decimalGrammar(std::string_view text) {
    std::size_t i = 0;
    skipSign(text, i);
    std::size_t digits = skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipDigits(text, i);
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        skipSign(text, i);
        if (skipDigits(text, i) == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

std::optional<double> parseNumber(std::string_view text) {
    text = trimBlanks(text);
    if (!decimalGrammar(text))
        return std::nullopt;
    const std::size_t mantissaStart = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    double value = 0;
    const char *first = text.data() + mantissaStart;
    const char *last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return mantissaStart > 0 && text[0] == '-' ? -value : value;
}

std::optional<long long> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // One sign at most: from_chars would read the second sign of "--2" itself.
    if (text.empty() || !isDigit(text[0]))
        return std::nullopt;
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (magnitude > kMax + (negative ? 1 : 0))
        return std::nullopt;
    if (negative)
        return magnitude == kMax + 1 ? std::numeric_limits<long long>::min()
                                     : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

std::string ConversionError::message() const {
    std::string name = label.empty() ? field : label;
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return "'" + text + "' is not a valid number (" + name + ")";
}

std::string shortestText(float value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

namespace fmt {
namespace {

// A value that could not be computed (a logarithm of zero, a division by zero) is never shown
// as a number: "0.00" would read as an exact result.
std::optional<std::string> notApplicable(double value) {
    if (std::isfinite(value))
        return std::nullopt;
    return std::string(kNotApplicableText);
}

std::string pattern(double value, int decimals, bool leadingZero) {
    if (auto na = notApplicable(value))
        return *na;
    return haldren::pattern(value, decimals, leadingZero);
}

} // namespace

std::string dotTwo(double value) {
    return pattern(value, 2, false);
}
std::string dotOne(double value) {
    return pattern(value, 1, false);
}
std::string whole(double value) {
    return pattern(value, 0, true);
}
std::string zeroOne(double value) {
    return pattern(value, 1, true);
}
std::string zeroTwo(double value) {
    return pattern(value, 2, true);
}

std::string fixed(double value, int precision, int decimals) {
    if (auto na = notApplicable(value))
        return *na;
    Decimal d = toDecimal(value);
    if (d.point > precision) {
        roundTo(d, precision);
        return scientific(d);
    }
    roundTo(d, std::min(precision, d.point + decimals));
    return fixedText(d, decimals, true);
}

std::string fixed8(double value, int decimals) {
    return fixed(value, 8, decimals);
}
std::string fixed3sig2(double value) {
    return fixed(value, 3, 2);
}

std::string general(double value) {
    if (auto na = notApplicable(value))
        return *na;
    Decimal d = toDecimal(value);
    if (d.digits.empty())
        return "0";
    if (d.point < -3 || d.point > 15)
        return scientific(d);
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
    return fixedText(d, decimals, true);
}

std::string computed(double value, int decimals) {
    if (!std::isfinite(value))
        return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

} // namespace fmt
} // namespace haldren
