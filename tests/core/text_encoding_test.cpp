// Texts in files from Western Windows systems (Windows-1252) and in UTF-8: what is read, what
// is written, and that whatever is written reads back as the same text.
#include "common/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace haldren;

namespace {

/// Bytes given as hexadecimal pairs, for the texts that are not UTF-8.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values)
        s += static_cast<char>(v);
    return s;
}

std::size_t codePoints(const std::string &utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

TEST(TextEncoding, Utf8IsCheckedStrictly) {
    struct Case {
        const char *what;
        std::string text;
        bool valid;
    };
    // clang-format off
    const Case cases[] = {
        {"ASCII", "Well 4", true},
        {"two bytes", "M\xC3\xBCller", true},
        {"three bytes", "\xE2\x82\xAC" "100", true},
        {"four bytes", "\xF0\x9F\x92\xA7", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"NUL and controls", std::string("a\0\x1F\x7F", 4), true},
        {"lone continuation byte", "a\x80", false},
        {"Windows-1252 letter", "Kl\xE4ranlage", false},
        {"cut short at the end", "\xE2\x82", false},
        {"cut short by a letter", "\xE2\x82x", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.what;
}

TEST(TextEncoding, LinesThatAreNotUtf8AreReadAsWindows1252) {
    struct Case {
        const char *what;
        std::string line;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"ASCII", "Well 4", "Well 4"},
        {"UTF-8 kept", "Kl\xC3\xA4ranlage M\xC3\xBCller", "Kl\xC3\xA4ranlage M\xC3\xBCller"},
        {"Latin letters", "Kl\xE4ranlage M\xFCller", "Kl\xC3\xA4ranlage M\xC3\xBCller"},
        {"euro sign", "\x80" "100", "\xE2\x82\xAC" "100"},
        {"quotes and dash", "\x93x\x94 \x96 \x85", "\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\xA6"},
        {"0x9F and 0xFF", "\x9F\xFF", "\xC5\xB8\xC3\xBF"},
        {"non-breaking space", "a\xA0" "b", "a\xC2\xA0" "b"},
        {"the five undefined bytes", bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}),
         "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"UTF-8 cut short", "M\xC3", "M\xC3\x83"},
        {"UTF-8 and Windows-1252 mixed", "M\xC3\xBCller \xE4", "M\xC3\x83\xC2\xBCller \xC3\xA4"},
    };
    // clang-format on
    for (const Case &c : cases) {
        EXPECT_EQ(decodeFileLine(c.line), c.text) << c.what;
        EXPECT_TRUE(isValidUtf8(decodeFileLine(c.line))) << c.what;
    }
}

// Each text goes out in the form given and comes back as itself.
TEST(TextEncoding, WrittenLinesReadBackAsTheSameText) {
    struct Case {
        const char *what;
        std::string text;
        bool singleByte; ///< written in Windows-1252 rather than UTF-8
    };
    // clang-format off
    const Case cases[] = {
        {"ASCII", "Well 4 / plant (A)", true},
        {"empty", "", true},
        {"German", "Kl\xC3\xA4ranlage M\xC3\xBCller", true},
        {"euro", "\xE2\x82\xAC" "100", true},
        {"typographic quotes", "\xE2\x80\x9E" "Nord\xE2\x80\x9C \xE2\x80\x93 S\xC3\xBC" "d", true},
        {"French and Spanish", "Station d'\xC3\xA9puration, Espa\xC3\xB1" "a", true},
        {"undefined Windows-1252 bytes read earlier", "a\xC2\x81\xC2\x9D" "b", true},
        {"looks like UTF-8 in Windows-1252", "\xC3\x83\xC2\xA9", false},
        {"looks like UTF-8, longer", "Caf\xC3\x83\xC2\xA9 M\xC3\x83\xC2\xBC" "ller", false},
        {"Greek", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", false},
        {"Chinese", "\xE6\xB0\xB4\xE5\xA4\x84\xE7\x90\x86", false},
        {"German with one Greek letter", "M\xC3\xBCller \xCE\xA9", false},
        {"other C1 control", "a\xC2\x85" "b", false},
        {"emoji", "\xF0\x9F\x92\xA7", false},
    };
    // clang-format on
    for (const Case &c : cases) {
        const std::string written = encodeFileLine(c.text);
        if (c.singleByte) {
            EXPECT_EQ(written.size(), codePoints(c.text)) << c.what;
            EXPECT_EQ(windows1252ToUtf8(written), c.text) << c.what;
        } else {
            EXPECT_EQ(written, c.text) << c.what;
        }
        EXPECT_EQ(decodeFileLine(written), c.text) << c.what;
    }
    EXPECT_EQ(encodeFileLine("Kl\xC3\xA4ranlage M\xC3\xBCller"), "Kl\xE4ranlage M\xFCller");
    EXPECT_EQ(encodeFileLine("\xE2\x82\xAC"
                             "100"),
              "\x80"
              "100");
}

TEST(TextEncoding, InvalidSequencesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char *what;
        std::string text;
        std::string valid;
    };
    // clang-format off
    const Case cases[] = {
        {"valid kept", "M\xC3\xBCller \xE2\x82\xAC", "M\xC3\xBCller \xE2\x82\xAC"},
        {"one bad byte", "a\xFF" "b", "a" + fffd + "b"},
        {"Windows-1252 letters", "Kl\xE4ranlage M\xFC", "Kl" + fffd + "ranlage M" + fffd},
        {"sequence cut short: one replacement", "\xE2\x82" "x", fffd + "x"},
        {"cut short at the end", "x\xF0\x9F\x92", "x" + fffd},
        {"surrogate: one per byte", "\xED\xA0\x80", fffd + fffd + fffd},
        {"two continuation bytes", "\x80\x80", fffd + fffd},
    };
    // clang-format on
    for (const Case &c : cases) {
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.what;
        EXPECT_TRUE(isValidUtf8(validUtf8(c.text))) << c.what;
    }
}

TEST(TextEncoding, PrintableTextShowsControlsAsHex) {
    struct Case {
        const char *what;
        std::string text;
        std::string shown;
    };
    // clang-format off
    const Case cases[] = {
        {"plain", "Kl\xC3\xA4ranlage \xE2\x82\xAC", "Kl\xC3\xA4ranlage \xE2\x82\xAC"},
        {"escape sequence", "\x1B[31mred", "\\x1B[31mred"},
        {"tab, line ends, NUL", std::string("a\tb\r\n\0", 6), "a\\x09b\\x0D\\x0A\\x00"},
        {"DEL", "x\x7F", "x\\x7F"},
        {"C1 controls", "\xC2\x9B" "2J\xC2\x81", "\\x9B2J\\x81"},
        {"bytes that are not UTF-8", "M\xFC\xE2\x82", "M\\xFC\\xE2\\x82"},
        {"Chinese kept", "\xE6\xB0\xB4", "\xE6\xB0\xB4"},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(printableText(c.text), c.shown) << c.what;
}
