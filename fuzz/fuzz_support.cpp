#include "fuzz_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace haldren::fuzz {
namespace {

// A small JSON reader that only tells whether the text is one well-formed value.
class JsonCheck {
public:
    explicit JsonCheck(std::string_view text) : s_(text) {}

    /// How many well-formed values follow one another to the end, or nothing when the text is
    /// not made of such values.
    std::optional<std::size_t> documents() {
        std::size_t count = 0;
        for (space(); i_ < s_.size(); space()) {
            if (!value(0))
                return std::nullopt;
            ++count;
        }
        return count;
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

/// This process's scratch folder, made on first use and removed when the process ends.
class ProcessFolder {
public:
    ProcessFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("haldren-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ProcessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessFolder(const ProcessFolder &) = delete;
    ProcessFolder &operator=(const ProcessFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

    /// Removes everything in the folder; what cannot be removed stays.
    void empty() const {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(path_, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }

private:
    std::filesystem::path path_;
};

ProcessFolder &processFolder() {
    static ProcessFolder folder;
    return folder;
}

} // namespace

std::uint8_t InputBytes::byte() {
    if (size_ == 0)
        return 0;
    --size_;
    return *data_++;
}

std::size_t InputBytes::pick(std::size_t count) {
    if (count == 0)
        return 0;
    std::size_t v = byte();
    if (count > 256)
        v = v << 8 | byte();
    return v % count;
}

int InputBytes::offset() {
    return static_cast<int>(byte()) - 128;
}

std::string InputBytes::text(std::size_t most) {
    const std::size_t n = std::min(pick(most + 1), size_);
    std::string out(reinterpret_cast<const char *>(data_), n);
    data_ += n;
    size_ -= n;
    return out;
}

std::string InputBytes::rest() {
    std::string out(reinterpret_cast<const char *>(data_), size_);
    data_ += size_;
    size_ = 0;
    return out;
}

ScratchFolder::ScratchFolder()
    : path_(processFolder().path()), previous_(std::filesystem::current_path()) {
    processFolder().empty();
    std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    processFolder().empty();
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

bool isJsonDocument(std::string_view text) {
    return jsonDocuments(text) == std::size_t{1};
}

std::optional<std::size_t> jsonDocuments(std::string_view text) {
    return JsonCheck(text).documents();
}

} // namespace haldren::fuzz
