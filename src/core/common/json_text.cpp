#include "common/json_text.hpp"

#include "common/text_encoding.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace haldren {

std::string jsonQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string valid = validUtf8(text);
    std::string out;
    out.reserve(valid.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const char c = valid[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0f];
            } else if (byte == 0xC2 && i + 1 < valid.size() &&
                       static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
                // U+0080 to U+009F, the C1 control characters: C2 80 to C2 9F.
                const auto code = static_cast<unsigned char>(valid[++i]);
                out += "\\u00";
                out += kHex[code >> 4];
                out += kHex[code & 0x0f];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(float value) {
    if (!std::isfinite(value))
        return "null";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("null");
}

JsonArrayText &JsonArrayText::add(std::string_view json) {
    if (text_.size() > 1)
        text_ += ',';
    text_ += json;
    return *this;
}

JsonObjectText &JsonObjectText::add(std::string_view key, std::string_view json) {
    if (text_.size() > 1)
        text_ += ',';
    text_ += jsonQuoted(key);
    text_ += ':';
    text_ += json;
    return *this;
}

} // namespace haldren
