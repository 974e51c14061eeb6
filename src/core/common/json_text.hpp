#pragma once

#include <string>
#include <string_view>

namespace haldren {

/// `text` as a JSON string literal, quotes included, always valid UTF-8. Quotes and
/// backslashes are escaped, control characters (below 0x20, 0x7F and U+0080 to U+009F) are
/// written as escapes, other UTF-8 characters are copied as they are, and any byte sequence
/// that is not UTF-8 becomes U+FFFD.
std::string jsonQuoted(std::string_view text);

/// A stored single value as the shortest JSON number that reads back to it. JSON has no NaN or
/// infinity, so those become null.
std::string jsonNumber(float value);
/// The outputs write every value as the single it is shown as: a double is cast by the caller,
/// so that no digit of the wider type slips into a document.
std::string jsonNumber(double value) = delete;

/// "true" or "false".
inline std::string jsonBool(bool value) {
    return value ? "true" : "false";
}

/// A JSON array written one element at a time, the commas placed between the elements.
class JsonArrayText {
public:
    /// Adds an element given as JSON text.
    JsonArrayText &add(std::string_view json);
    /// The array, closed.
    std::string text() const { return text_ + ']'; }

private:
    std::string text_ = "[";
};

/// A JSON object written one member at a time, the commas placed between the members.
class JsonObjectText {
public:
    /// Adds the member `key` with its value given as JSON text.
    JsonObjectText &add(std::string_view key, std::string_view json);
    /// The object, closed.
    std::string text() const { return text_ + '}'; }

private:
    std::string text_ = "{";
};

/// `items` as a JSON array, each element the JSON text `write(item)`.
template <class Items, class Write> std::string jsonArray(const Items &items, Write write) {
    JsonArrayText array;
    for (const auto &item : items)
        array.add(write(item));
    return array.text();
}

/// Texts as a JSON array of strings.
template <class Texts> std::string jsonStrings(const Texts &texts) {
    return jsonArray(texts, [](std::string_view text) { return jsonQuoted(text); });
}

/// Singles as a JSON array of numbers.
template <class Numbers> std::string jsonNumbers(const Numbers &numbers) {
    return jsonArray(numbers, [](float value) { return jsonNumber(value); });
}

} // namespace haldren
