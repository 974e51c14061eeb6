#include "fuzz_entries.hpp"

#include "cli/cli.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/project_file.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

namespace haldren::fuzz {
namespace {

// Splits the input into lines the way the text-file reader does (LF ends, a CR before it is
// dropped, a last line without LF counts).
std::vector<std::string> inputLines(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> lines;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            if (b == 0xE0)
                lo = 0xA0; // no overlong forms
            if (b == 0xED)
                hi = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (s.size() - i <= n)
            return false; // the sequence is cut off
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
                return false;
        }
        i += n + 1;
    }
    return true;
}

// A small JSON reader that only tells whether the text is one well-formed value.
class JsonCheck {
public:
    explicit JsonCheck(std::string_view text) : s_(text) {}

    bool document() {
        space();
        if (!value(0))
            return false;
        space();
        return i_ == s_.size();
    }

private:
    static constexpr int kMaxDepth = 64;

    bool value(int depth) {
        if (depth > kMaxDepth || i_ >= s_.size())
            return false;
        switch (s_[i_]) {
        case '{':
            return members(depth);
        case '[':
            return elements(depth);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }
    bool members(int depth) {
        ++i_;
        space();
        if (eat('}'))
            return true;
        do {
            space();
            if (i_ >= s_.size() || s_[i_] != '"' || !string())
                return false;
            space();
            if (!eat(':'))
                return false;
            space();
            if (!value(depth + 1))
                return false;
            space();
        } while (eat(','));
        return eat('}');
    }
    bool elements(int depth) {
        ++i_;
        space();
        if (eat(']'))
            return true;
        do {
            space();
            if (!value(depth + 1))
                return false;
            space();
        } while (eat(','));
        return eat(']');
    }
    bool string() {
        ++i_;
        while (i_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (i_ >= s_.size())
                    return false;
                const char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k)
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_++])))
                            return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool number() {
        eat('-');
        if (!eat('0') && !digits())
            return false;
        if (eat('.') && !digits())
            return false;
        if (eat('e') || eat('E')) {
            if (!eat('+'))
                eat('-');
            if (!digits())
                return false;
        }
        return true;
    }
    bool digits() {
        const std::size_t start = i_;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
            ++i_;
        return i_ > start;
    }
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w)
            return false;
        i_ += w.size();
        return true;
    }
    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void space() {
        while (i_ < s_.size() && std::string_view(" \t\r\n").find(s_[i_]) != std::string_view::npos)
            ++i_;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A word of the output that a non-finite number printed as text would make ("nan", "-nan",
// "inf", "infgpm"); "Information" is the only word of the program's own that starts so.
std::string nonFiniteWord(const std::string &lowerText) {
    for (std::size_t i = 0; i < lowerText.size();) {
        if (!isLetter(lowerText[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < lowerText.size() && isLetter(lowerText[end]))
            ++end;
        const std::string_view w(lowerText.data() + i, end - i);
        if ((w.rfind("nan", 0) == 0 || w.rfind("inf", 0) == 0) && w != "information")
            return std::string(w);
        i = end;
    }
    return {};
}

const char *statusOf(int exit) {
    switch (exit) {
    case kExitOk:
        return "ok";
    case kExitAbnormalPermeate:
        return "abnormal-permeate";
    case kExitInvalidInput:
        return "error";
    default:
        return nullptr;
    }
}

} // namespace

std::string fuzzProjectFile(const std::uint8_t *data, std::size_t size) {
    const auto parsed = parseProjectFile(inputLines(data, size));
    if (!parsed)
        return {};
    const auto written = projectFileLines(*parsed);
    const auto again = parseProjectFile(written);
    if (!again)
        return "a project file the reader accepted does not read back after writing: " +
               again.error().message;
    if (projectFileLines(*again) != written)
        return "a project file written and read back writes different lines";
    return {};
}

std::string fuzzDataFiles(const std::uint8_t *data, std::size_t size) {
    const TextLines file{"fuzz.dat", inputLines(data, size)};
    const std::string designation = file.lines.empty() ? "EM-115" : file.lines.front();
    if (const auto r = readMembraneRecord(file, designation))
        (void)sizeCodeOf(*r, file.path);
    (void)readElementLimits(file, designation);
    (void)readElementLimits(file, "em-115");
    (void)catalogueRows(file.lines, 37);
    return {};
}

std::string fuzzPipeline(const std::uint8_t *data, std::size_t size) {
    static const std::filesystem::path dataFolder =
        std::filesystem::path(HALDREN_SOURCE_DIR) / "data" / "dat";
    std::ostringstream out, err;
    const int exit = runCliOnLines("fuzz.hdp", inputLines(data, size), dataFolder, true, out, err);
    const char *status = statusOf(exit);
    if (!status)
        return "exit status " + std::to_string(exit);
    const std::string json = out.str();
    if (!isValidUtf8(json))
        return "the output is not valid UTF-8";
    if (json.empty() || json.back() != '\n' || !JsonCheck(json).document())
        return "the output is not one JSON document";
    const std::string head = std::string("{\"file\":\"fuzz.hdp\",\"status\":\"") + status + '"';
    if (json.rfind(head, 0) != 0)
        return "the output does not start with " + head;
    const std::string input = lowered(std::string_view(reinterpret_cast<const char *>(data), size));
    if (input.find("nan") == std::string::npos && input.find("inf") == std::string::npos)
        if (const std::string w = nonFiniteWord(lowered(json)); !w.empty())
            return "the output holds \"" + w + "\"";
    return {};
}

} // namespace haldren::fuzz
