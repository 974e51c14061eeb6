// The text reader on whole files (see fuzzTextFile). The lines a file should give are worked out
// here independently of the program: split, line ends and byte-order mark dropped, UTF-8 kept,
// Windows-1252 decoded by its own table.
#include "fuzz_entries.hpp"

#include "fuzz_support.hpp"

#include "common/text_file.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace haldren::fuzz {
namespace {

/// Windows-1252's characters for the bytes 0x80 to 0x9F; the five the code page leaves
/// undefined read as the control character of the same number. Every other byte is the
/// character of its own number.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

/// The reader's block: what it reads first, and tells a file of another kind by.
constexpr std::size_t kReaderBlock = 16384;

/// What the reader should make of a file's bytes (within the size limit): its lines, or the
/// number (from 1) of the first line longer than the limit.
struct ExpectedLines {
    std::vector<std::string> lines;
    std::size_t longLine = 0;
};

ExpectedLines expectedLines(std::string_view bytes) {
    ExpectedLines e;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxTextLineLength) {
            e.longLine = e.lines.size() + 1;
            return e;
        }
        if (e.lines.empty() && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        e.lines.push_back(isValidUtf8(line) ? std::string(line) : fromWindows1252(line));
    }
    return e;
}

/// The file's bytes: the rest of the input, or, when the first input byte's top three bits are
/// all set, the rest followed by long lines up to around the size limit (few lines, so that
/// the reader's work stays small) or the rest repeated to a size of its own up to 32 KiB (two
/// of the reader's blocks), and when they are 110 with a run of one byte around the line limit
/// before or after it. The input alone cannot be that long.
std::string fileBytes(InputBytes &in, std::uint8_t how) {
    const int stretch = how >> 5;
    if (stretch < 6)
        return in.rest();
    const bool second = in.byte() & 1;
    const int delta = in.offset();
    const std::uint8_t b = in.byte();
    std::string out = in.rest();
    if (stretch == 7) {
        const std::size_t size =
            second ? (static_cast<std::size_t>(delta + 128) << 7 | b >> 1)
                   : static_cast<std::size_t>(static_cast<long>(kMaxTextFileBytes) + delta);
        const std::string unit = !second       ? std::string(kMaxTextLineLength - 2, 'x') + "\r\n"
                                 : out.empty() ? std::string("x")
                                               : out;
        if (!second && !out.empty() && out.back() != '\n')
            out += '\n'; // the long lines start lines of their own
        out.reserve(size + unit.size());
        while (out.size() < size)
            out += unit;
        out.resize(size);
        return out;
    }
    const std::string run(static_cast<std::size_t>(static_cast<long>(kMaxTextLineLength) + delta),
                          b == '\n' ? 'x' : static_cast<char>(b));
    return second ? out + run : run + out;
}

void writeFile(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string errorOr(const Result<TextLines> &read) {
    return read ? std::string("the lines") : "\"" + read.error().message + "\"";
}

/// Checks what the reader gave for a regular file of `bytes` at `path`.
std::string checkFile(const std::filesystem::path &path, const std::string &bytes,
                      const Result<TextLines> &read) {
    const std::string shown = path.string();
    if (bytes.size() > kMaxTextFileBytes) {
        if (read || read.error().message.rfind(shown + " is too large", 0) != 0)
            return "a file of " + std::to_string(bytes.size()) + " bytes gave " + errorOr(read);
        return {};
    }
    // Text of another kind, told from the reader's first block: UTF-16 (its byte-order mark, or
    // a NUL beside a byte that is none), or lines ended by CR alone (a CR inside, no LF).
    const std::string_view start = std::string_view(bytes).substr(0, kReaderBlock);
    const bool utf16 =
        start.size() >= 2 && (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
                              (start[0] == '\0') != (start[1] == '\0'));
    const std::size_t cr = start.find('\r');
    const bool crOnly = !utf16 && start.find('\n') == std::string_view::npos &&
                        cr != std::string_view::npos && cr + 1 < start.size();
    if (utf16 || crOnly) {
        const std::string named = shown + (utf16 ? " is UTF-16 text" : " ends its lines with CR");
        if (read || read.error().message.rfind(named, 0) != 0)
            return std::string(utf16 ? "a UTF-16" : "a CR-only") + " file gave " + errorOr(read);
        return {};
    }
    const ExpectedLines expected = expectedLines(bytes);
    if (expected.longLine) {
        const std::string named = shown + ": Line " + std::to_string(expected.longLine) + " ";
        if (read || read.error().message.rfind(named, 0) != 0)
            return "a file whose line " + std::to_string(expected.longLine) + " is too long gave " +
                   errorOr(read);
        return {};
    }
    if (!read)
        return "a file within the limits was refused: " + read.error().message;
    if (read->path != path)
        return "the lines name " + read->path.string() + ", not " + shown;
    if (read->lines != expected.lines)
        return "the lines read differ from the file's (" + std::to_string(read->lines.size()) +
               " read, " + std::to_string(expected.lines.size()) + " in the file)";
    return {};
}

/// The lines written back read as the same lines, unless the file written is over the size
/// limit (each line end gains a CR), when it is refused as too large.
std::string checkWrittenBack(const std::filesystem::path &folder,
                             const std::vector<std::string> &lines) {
    const std::filesystem::path again = folder / "again.txt";
    if (const auto written = writeTextLinesAtomically(again, lines); !written)
        return "the lines could not be written back: " + written.error().message;
    const auto reread = readTextLines(again);
    if (std::filesystem::file_size(again) > kMaxTextFileBytes) {
        if (reread)
            return "the lines written back are over the size limit but were read";
        return {};
    }
    if (!reread)
        return "the lines written back are refused: " + reread.error().message;
    if (reread->lines != lines) {
        for (std::size_t i = 0; i < std::min(lines.size(), reread->lines.size()); ++i)
            if (lines[i] != reread->lines[i])
                return "line " + std::to_string(i + 1) + " written back reads differently";
        return "the lines written back read as " + std::to_string(reread->lines.size()) +
               " lines, not " + std::to_string(lines.size());
    }
    return {};
}

} // namespace

std::string fuzzTextFile(const std::uint8_t *data, std::size_t size) {
    static const char *const kNames[] = {"input.txt", "with space.hdp", "\xC3\xBC-\xE2\x82\xAC.dat",
                                         "x"};
    InputBytes in(data, size);
    const std::uint8_t how = in.byte();
    const ScratchFolder scratch;
    const std::filesystem::path path = scratch.path() / kNames[how >> 3 & 3];
    const std::string shown = path.string();
    switch (how & 7) {
    case 5: {
        std::filesystem::create_directory(path);
        const auto read = readTextLines(path);
        if (read || read.error().message != shown + " is a folder")
            return "a folder gave " + errorOr(read);
        return {};
    }
    case 6: {
        const auto read = readTextLines(path);
        if (read || read.error().message != "File not found: " + shown)
            return "a missing file gave " + errorOr(read);
        return {};
    }
    case 7: {
        if (::mkfifo(path.c_str(), 0600) != 0)
            return {}; // no pipes here
        const auto read = readTextLines(path);
        if (read || read.error().message.rfind(shown + " cannot be read: ", 0) != 0)
            return "a pipe gave " + errorOr(read);
        return {};
    }
    default:
        break;
    }
    const std::string bytes = fileBytes(in, how);
    // Kind 4 reads the file through a symbolic link, which the reader follows; its messages
    // name the link as given.
    if ((how & 7) == 4) {
        writeFile(scratch.path() / "linked.txt", bytes);
        std::filesystem::create_symlink("linked.txt", path);
    } else {
        writeFile(path, bytes);
    }
    const auto read = readTextLines(path);
    if (std::string broken = checkFile(path, bytes, read); !broken.empty() || !read)
        return broken;
    return checkWrittenBack(scratch.path(), read->lines);
}

} // namespace haldren::fuzz
