#include "common/text_encoding.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace haldren {
namespace {

/// Windows-1252 bytes 0x80 to 0x9F as code points; the five undefined bytes keep their own
/// number.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kHexDigits[] = "0123456789ABCDEF";

/// One step through a UTF-8 text: the code point at a position and its length in bytes. An
/// invalid sequence has `valid` false and `length` covering the longest start of a sequence
/// found there (at least one byte), which is what a reader replaces or shows as bytes.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 1;
    bool valid = false;
};

CodePoint codePointAt(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t following = 0;
    char32_t value = 0;
    // The range the second byte must lie in: narrower after E0, ED, F0 and F4, which excludes
    // overlong forms, surrogates and code points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < following; ++k) {
        if (at + length >= s.size())
            return {0, length, false};
        const auto b = static_cast<unsigned char>(s[at + length]);
        if (b < low || b > high)
            return {0, length, false};
        value = (value << 6) | (b & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {value, length, true};
}

void appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// The Windows-1252 byte of a code point; -1 when it has none.
int windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t b = 0; b < kWindows1252High.size(); ++b)
        if (kWindows1252High[b] == cp)
            return static_cast<int>(0x80 + b);
    return -1;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void appendHexByte(std::string &out, unsigned value) {
    out += "\\x";
    out += kHexDigits[(value >> 4) & 0x0F];
    out += kHexDigits[value & 0x0F];
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = codePointAt(text, at);
        if (!cp.valid)
            return false;
        at += cp.length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0x9F)
            appendUtf8(out, kWindows1252High[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

std::string decodeFileLine(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return windows1252ToUtf8(bytes);
}

std::string encodeFileLine(std::string_view text) {
    if (isAscii(text) || !isValidUtf8(text))
        return std::string(text);
    std::string single;
    single.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = codePointAt(text, at);
        const int byte = windows1252Byte(cp.value);
        if (byte < 0)
            return std::string(text);
        single += static_cast<char>(byte);
        at += cp.length;
    }
    // Bytes that read as UTF-8 would come back as other letters ("Ã©" as "é").
    if (isValidUtf8(single))
        return std::string(text);
    return single;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = codePointAt(text, at);
        if (cp.valid)
            out.append(text.substr(at, cp.length));
        else
            out += "\xEF\xBF\xBD";
        at += cp.length;
    }
    return out;
}

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = codePointAt(text, at);
        if (!cp.valid) {
            for (std::size_t k = 0; k < cp.length; ++k)
                appendHexByte(out, static_cast<unsigned char>(text[at + k]));
        } else if (cp.value < 0x20 || cp.value == 0x7F || (cp.value >= 0x80 && cp.value <= 0x9F)) {
            appendHexByte(out, static_cast<unsigned>(cp.value));
        } else {
            out.append(text.substr(at, cp.length));
        }
        at += cp.length;
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](unsigned char x, unsigned char y) { return fold(x) == fold(y); });
}

} // namespace haldren
