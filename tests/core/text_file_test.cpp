// Reading project and data files: line ends, the size and line-length limits, and errors that
// tell a missing file from a folder, an unreadable file and one too large; lines written that
// read back as the same lines.
#include "common/text_file.hpp"

#include "../support/folder_test.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace haldren;
namespace fs = std::filesystem;

namespace {

class TextFileTest : public haldren::testing::FolderTest {
protected:
    fs::path put(const std::string &name, const std::string &bytes) const {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

std::string lineOf(std::size_t length) {
    return std::string(length, 'a');
}

} // namespace

TEST_F(TextFileTest, SplitsLinesAtEitherLineEnd) {
    struct Case {
        const char *what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"no end after the last", "a\r\nb", {"a", "b"}},
        {"empty lines kept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"empty file", "", {}},
        {"byte-order mark dropped",
         "\xEF\xBB\xBFName\r\n\xEF\xBB\xBF\r\n",
         {"Name", "\xEF\xBB\xBF"}},
    };
    for (const Case &c : cases) {
        const auto read = readTextLines(put("lines.txt", c.bytes));
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.error().message;
        EXPECT_EQ(read->lines, c.lines) << c.what;
    }
}

TEST_F(TextFileTest, LinesWrittenReadBackAsTheSameLines) {
    // The first line begins with U+FEFF, which in the file's first bytes is a byte-order mark.
    const std::vector<std::string> lines = {"\xEF\xBB\xBFName", "Kl\xC3\xA4ranlage \xE2\x82\xAC",
                                            "", "\xEF\xBB\xBF"};
    const fs::path path = folder_ / "written.txt";
    ASSERT_TRUE(writeTextLinesAtomically(path, lines).ok());
    const auto read = readTextLines(path);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->lines, lines);
}

TEST_F(TextFileTest, SizeAndLineLengthLimits) {
    const std::size_t cap = kMaxTextFileBytes;
    const std::size_t longest = kMaxTextLineLength;
    // A file exactly at the limit: lines of 1023 characters and CR LF ends, the rest padding.
    std::string atCap;
    while (atCap.size() + 1025 <= cap)
        atCap += lineOf(1023) + "\r\n";
    atCap += std::string(cap - atCap.size(), 'b');

    struct Case {
        const char *what;
        std::string bytes;
        const char *mustMention; ///< nullptr: read
    };
    std::string line12;
    for (int k = 1; k <= 11; ++k)
        line12 += "x\r\n";
    const Case cases[] = {
        {"at the size limit", atCap, nullptr},
        {"one byte over", atCap + "c", "is too large"},
        {"ten megabytes of line ends", std::string(10 * cap, '\n'), "is too large"},
        {"longest line", lineOf(longest) + "\r\n", nullptr},
        {"longest line, LF", lineOf(longest) + "\n", nullptr},
        {"longest line, last, no end", "x\r\n" + lineOf(longest), nullptr},
        {"line 12 one too long", line12 + lineOf(longest + 1) + "\r\nx\r\n",
         "Line 12 is longer than 4096 characters"},
        {"line 12 too long, LF", line12 + lineOf(longest + 1) + "\n",
         "Line 12 is longer than 4096 characters"},
        {"long last line without end", line12 + lineOf(longest + 1),
         "Line 12 is longer than 4096 characters"},
        {"one line of half the limit", lineOf(cap / 2), "Line 1 is longer than 4096 characters"},
    };
    for (const Case &c : cases) {
        const fs::path path = put("plant.hdp", c.bytes);
        const auto read = readTextLines(path);
        if (!c.mustMention) {
            EXPECT_TRUE(read.ok()) << c.what << ": " << read.error().message;
            continue;
        }
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_NE(read.error().message.find(path.string()), std::string::npos)
            << c.what << ": " << read.error().message;
        EXPECT_NE(read.error().message.find(c.mustMention), std::string::npos)
            << c.what << ": " << read.error().message;
    }
}

// Text a user may hand over by mistake is named as what it is: UTF-16 (with a byte-order mark of
// either order, or without one, by the NUL bytes of its letters), and lines ended by CR alone.
TEST_F(TextFileTest, Utf16AndCrOnlyFilesAreNamedAsSuch) {
    const std::string utf16le = std::string("N\0a\0m\0e\0\r\0\n\0", 12);
    const struct {
        const char *name;
        std::string bytes;
        const char *told;
    } cases[] = {
        {"le.hdp", "\xFF\xFE" + utf16le, " is UTF-16 text: save it as UTF-8"},
        {"be.hdp", std::string("\xFE\xFF\0N\0a", 6), " is UTF-16 text"},
        {"bare.hdp", utf16le, " is UTF-16 text"},
        {"cr.hdp", "Plant\r2026-12-14\rDesigner\r", " ends its lines with CR alone"},
        {"long-cr.hdp", std::string(3000, 'a') + "\r" + std::string(3000, 'b'),
         " ends its lines with CR alone"},
    };
    for (const auto &c : cases) {
        const auto read = readTextLines(put(c.name, c.bytes));
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.error().message.rfind((folder_ / c.name).string() + c.told, 0), 0u)
            << read.error().message;
    }
    // A CR at the end of the last line, with no line feed anywhere, is an ordinary line end.
    const auto one = readTextLines(put("one.hdp", "Plant\r"));
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->lines, std::vector<std::string>{"Plant"});
}

TEST_F(TextFileTest, MissingFolderAndUnreadableAreToldApart) {
    fs::create_directories(folder_ / "plant.hdp");
    struct Case {
        fs::path path;
        std::string message;
    };
    const Case cases[] = {
        {folder_ / "nowhere.hdp", "File not found: " + (folder_ / "nowhere.hdp").string()},
        {folder_ / "plant.hdp", (folder_ / "plant.hdp").string() + " is a folder"},
        {folder_, folder_.string() + " is a folder"},
    };
    for (const Case &c : cases) {
        const auto read = readTextLines(c.path);
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_EQ(read.error().message, c.message);
    }
}

// A file its reader may not read. The superuser reads any file, so the reading is done by a
// child process that gives up being the superuser first.
TEST_F(TextFileTest, UnreadableFileGivesTheSystemsReason) {
    const fs::path path = put("private.hdp", "Well 4\r\n");
    ::chmod(path.c_str(), 0);
    ::chmod(folder_.c_str(), 0755);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                std::_Exit(2);
            const auto read = readTextLines(path);
            std::fputs(read ? "read it" : read.error().message.c_str(), stderr);
            std::_Exit(read ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "private\\.hdp cannot be read: Permission denied");
}
