#include "common/field_rule.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "common/text_file.hpp"

#include <cmath>

namespace haldren {
namespace {

// The bytes `text` takes in a line of its file, as the writer encodes it.
std::size_t fileBytes(std::string_view text) {
    return text.size() > kMaxTextLineLength / 3 ? encodeFileLine(text).size() : text.size();
}

// A text longer than a line of the files that keep it: refused before it is kept, so the file
// stays readable.
std::string tooLong(std::string_view text) {
    return "holds at most " + std::to_string(kMaxTextLineLength) +
           " bytes of text (a line of its file), not " + std::to_string(fileBytes(text)) + ": " +
           quotedText(text);
}

// Why `text` cannot be one line of its file: a line feed in it (a CR inside a line reads back as
// it is), or more bytes than a line holds.
std::optional<std::string> notALine(std::string_view text) {
    if (text.find('\n') != std::string_view::npos)
        return "must not hold a line break, not " + quotedText(text);
    if (fileBytes(text) > kMaxTextLineLength)
        return tooLong(text);
    return std::nullopt;
}

// "from 1 to 9999", "above 0 and at most 40", "0 or more"; empty for a range without ends.
// An end of a range as the user would type it: a fraction that is a single-precision value (the
// values are compared as such) in its shortest text, 0.01 rather than 0.00999999977648258.
std::string endText(double v) {
    const float f = static_cast<float>(v);
    return v != std::floor(v) && static_cast<double>(f) == v ? shortestText(f) : fmt::general(v);
}

std::string rangeText(const FieldRange &r) {
    if (r.min == -kNoUpperLimit && r.max == kNoUpperLimit)
        return {};
    const std::string lo = endText(r.min);
    if (r.max == kNoUpperLimit)
        return r.minOpen ? "above " + lo : lo + " or more";
    const std::string hi = endText(r.max);
    if (!r.minOpen && !r.maxOpen)
        return "from " + lo + " to " + hi;
    return (r.minOpen ? "above " + lo : "at least " + lo) + " and " +
           (r.maxOpen ? "below " + hi : "at most " + hi);
}

} // namespace

std::string fieldLabel(const FieldRule &rule, int pass, int stage) {
    std::string label(rule.label);
    if (pass >= 0 && stage >= 0)
        label +=
            " (pass " + std::to_string(pass + 1) + ", stage " + std::to_string(stage + 1) + ")";
    else if (pass >= 0)
        label += " (pass " + std::to_string(pass + 1) + ")";
    return label;
}

std::string joinedChoices(std::span<const std::string_view> choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i)
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string(choices[i]);
    return text;
}

std::string quotedText(std::string_view text) {
    constexpr std::size_t kShown = 80;
    if (text.size() <= kShown)
        return "\"" + std::string(text) + "\"";
    // Cut at a character boundary so the message stays valid UTF-8.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

std::string acceptedValues(const FieldRule &rule) {
    const std::string range = rangeText(rule.range);
    const std::string within = range.empty() ? std::string() : " " + range;
    switch (rule.kind) {
    case FieldKind::Text:
    case FieldKind::ModelName:
        return {};
    case FieldKind::Box:
        return "-1 or 0";
    case FieldKind::Count:
    case FieldKind::Index:
        return "a whole number" + within;
    case FieldKind::Number:
    case FieldKind::Area:
        break;
    }
    return "a number" + within;
}

std::optional<std::string> ruleBreach(const FieldRule &rule, std::string_view text) {
    const auto breach = [&](const std::string &what) {
        return "must be " + what + ", not " + quotedText(text);
    };
    if (rule.kind == FieldKind::Text)
        return notALine(text); // any text that keeps to one line of its file
    if (text.empty()) {
        if (rule.emptyAllowed && rule.kind != FieldKind::Index && rule.kind != FieldKind::Box &&
            rule.kind != FieldKind::Area)
            return std::nullopt;
        return std::string("must not be empty");
    }
    switch (rule.kind) {
    case FieldKind::Box:
        if (!parseInteger(text))
            return breach(acceptedValues(rule));
        return std::nullopt;
    case FieldKind::Count:
    case FieldKind::Index: {
        const auto v = parseInteger(text);
        if (!v || !rule.range.contains(static_cast<double>(*v)))
            return breach(acceptedValues(rule));
        return std::nullopt;
    }
    case FieldKind::Number:
    case FieldKind::Area: {
        const auto v = parseNumber(text);
        if (!v || !rule.range.contains(single(*v)))
            return breach(acceptedValues(rule));
        return std::nullopt;
    }
    case FieldKind::ModelName:
        if (const auto why = notALine(text))
            return why;
        if (parseNumber(text))
            return "must be a model name, not the number " + quotedText(text);
        return std::nullopt;
    case FieldKind::Text:
        break;
    }
    return std::nullopt;
}

} // namespace haldren
