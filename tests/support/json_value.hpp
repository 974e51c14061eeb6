#pragma once
// A small JSON reader for the tests: enough to read back what the program writes and to
// compare two documents value by value.

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace haldren::testing {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObject>>
        v;
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    const double *number() const { return std::get_if<double>(&v); }
    const std::string *text() const { return std::get_if<std::string>(&v); }
    const JsonArray *array() const {
        const auto *a = std::get_if<std::shared_ptr<JsonArray>>(&v);
        return a ? a->get() : nullptr;
    }
    const JsonObject *object() const {
        const auto *o = std::get_if<std::shared_ptr<JsonObject>>(&v);
        return o ? o->get() : nullptr;
    }
    const JsonValue *at(const std::string &key) const {
        const JsonObject *o = object();
        if (!o)
            return nullptr;
        const auto it = o->find(key);
        return it == o->end() ? nullptr : &it->second;
    }
};

/// Reads one JSON document; nothing when the text is not valid JSON (trailing blanks allowed).
inline std::optional<JsonValue> parseJson(std::string_view text) {
    struct Reader {
        std::string_view s;
        std::size_t i = 0;
        bool ok = true;

        void blanks() {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
                ++i;
        }
        bool take(char c) {
            blanks();
            if (i < s.size() && s[i] == c) {
                ++i;
                return true;
            }
            return false;
        }
        bool word(std::string_view w) {
            if (s.substr(i, w.size()) != w)
                return false;
            i += w.size();
            return true;
        }
        static void utf8(std::string &out, unsigned cp) {
            if (cp < 0x80) {
                out += char(cp);
            } else if (cp < 0x800) {
                out += char(0xC0 | (cp >> 6));
                out += char(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                out += char(0xE0 | (cp >> 12));
                out += char(0x80 | ((cp >> 6) & 0x3F));
                out += char(0x80 | (cp & 0x3F));
            } else {
                out += char(0xF0 | (cp >> 18));
                out += char(0x80 | ((cp >> 12) & 0x3F));
                out += char(0x80 | ((cp >> 6) & 0x3F));
                out += char(0x80 | (cp & 0x3F));
            }
        }
        std::optional<std::string> string() {
            if (!take('"'))
                return std::nullopt;
            std::string out;
            while (i < s.size() && s[i] != '"') {
                const char c = s[i++];
                if (static_cast<unsigned char>(c) < 0x20)
                    return std::nullopt;
                if (c != '\\') {
                    out += c;
                    continue;
                }
                if (i >= s.size())
                    return std::nullopt;
                const char e = s[i++];
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    if (i + 4 > s.size())
                        return std::nullopt;
                    unsigned cp = std::strtoul(std::string(s.substr(i, 4)).c_str(), nullptr, 16);
                    i += 4;
                    if (cp >= 0xD800 && cp < 0xDC00 && s.substr(i, 2) == "\\u" &&
                        i + 6 <= s.size()) {
                        const unsigned lo =
                            std::strtoul(std::string(s.substr(i + 2, 4)).c_str(), nullptr, 16);
                        i += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    utf8(out, cp);
                    break;
                }
                default:
                    return std::nullopt;
                }
            }
            if (i >= s.size())
                return std::nullopt;
            ++i;
            return out;
        }
        std::optional<JsonValue> value() {
            blanks();
            if (i >= s.size())
                return std::nullopt;
            const char c = s[i];
            if (c == '{') {
                ++i;
                auto o = std::make_shared<JsonObject>();
                if (!take('}')) {
                    do {
                        auto key = string();
                        if (!key || !take(':'))
                            return std::nullopt;
                        auto v = value();
                        if (!v)
                            return std::nullopt;
                        (*o)[*key] = std::move(*v);
                    } while (take(','));
                    if (!take('}'))
                        return std::nullopt;
                }
                return JsonValue{o};
            }
            if (c == '[') {
                ++i;
                auto a = std::make_shared<JsonArray>();
                if (!take(']')) {
                    do {
                        auto v = value();
                        if (!v)
                            return std::nullopt;
                        a->push_back(std::move(*v));
                    } while (take(','));
                    if (!take(']'))
                        return std::nullopt;
                }
                return JsonValue{a};
            }
            if (c == '"') {
                auto t = string();
                if (!t)
                    return std::nullopt;
                return JsonValue{*t};
            }
            if (word("null"))
                return JsonValue{nullptr};
            if (word("true"))
                return JsonValue{true};
            if (word("false"))
                return JsonValue{false};
            // from_chars reads "." whatever the locale; it takes no leading "+", as JSON.
            double d = 0;
            const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), d);
            if (ec != std::errc() || (c != '-' && (c < '0' || c > '9')))
                return std::nullopt;
            i = static_cast<std::size_t>(end - s.data());
            return JsonValue{d};
        }
    };
    Reader r{text};
    auto v = r.value();
    r.blanks();
    if (!v || r.i != text.size())
        return std::nullopt;
    return v;
}

} // namespace haldren::testing
