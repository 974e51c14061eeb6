#include "common/text_file.hpp"

#include "common/atomic_file.hpp"
#include "common/text_encoding.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

namespace haldren {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Error unreadable(const std::filesystem::path &path, int error) {
    return Error{path.string() +
                 " cannot be read: " + std::generic_category().message(error ? error : EIO)};
}

Error tooLarge(const std::filesystem::path &path) {
    return Error{path.string() + " is too large: a project or data file holds at most " +
                 std::to_string(kMaxTextFileBytes) + " bytes"};
}

/// The reader's block: a file of another kind is told from the first.
constexpr std::size_t kReadBlockBytes = 16384;

Error utf16(const std::filesystem::path &path) {
    return Error{path.string() + " is UTF-16 text: save it as UTF-8 (or in the system's 8-bit "
                                 "encoding) to read it"};
}

Error crOnly(const std::filesystem::path &path) {
    return Error{path.string() + " ends its lines with CR alone, as old Mac OS text does: save it "
                                 "with LF or CR LF line ends to read it"};
}

} // namespace

std::optional<Error> misreadText(const std::filesystem::path &path, std::string_view start) {
    if (start.size() >= 2 && (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
                              (start[0] == '\0') != (start[1] == '\0')))
        return utf16(path);
    const std::size_t cr = start.find('\r');
    if (start.find('\n') == std::string_view::npos && cr != std::string_view::npos &&
        cr + 1 < start.size())
        return crOnly(path);
    return std::nullopt;
}

namespace {

Error lineTooLong(const std::filesystem::path &path, std::size_t line) {
    return Error{path.string() + ": Line " + std::to_string(line) + " is longer than " +
                 std::to_string(kMaxTextLineLength) + " characters"};
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

} // namespace

Result<TextLines> readTextLines(const std::filesystem::path &path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return Error{"File not found: " + path.string()};
    if (ec)
        return unreadable(path, ec.value());
    if (std::filesystem::is_directory(status))
        return Error{path.string() + " is a folder"};
    if (!std::filesystem::is_regular_file(status))
        return Error{path.string() + " cannot be read: it is not a regular file"};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxTextFileBytes)
        return tooLarge(path);

    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return unreadable(path, errno);

    TextLines out{path, {}};
    std::string line;
    std::uintmax_t total = 0;

    const auto finishLine = [&]() -> bool {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxTextLineLength)
            return false;
        if (out.lines.empty() && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        out.lines.push_back(decodeFileLine(line));
        line.clear();
        return true;
    };
    // Read in blocks; a line is refused as soon as it is too long for one even with a CR.
    std::array<char, kReadBlockBytes> block;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (total == 0) {
            if (const auto why = misreadText(path, std::string_view(block.data(), got)))
                return *why;
        }
        total += got;
        if (total > kMaxTextFileBytes) // the file grew, or its size was not told
            return tooLarge(path);
        for (std::size_t i = 0; i < got; ++i) {
            if (block[i] == '\n') {
                if (!finishLine())
                    return lineTooLong(path, out.lines.size() + 1);
            } else {
                line += block[i];
                if (line.size() > kMaxTextLineLength + 1)
                    return lineTooLong(path, out.lines.size() + 1);
            }
        }
        if (got < block.size())
            break;
    }
    if (std::ferror(file.get()))
        return unreadable(path, errno);
    if (!line.empty() && !finishLine())
        return lineTooLong(path, out.lines.size() + 1);
    return out;
}

Result<void> writeTextLinesAtomically(const std::filesystem::path &path,
                                      const std::vector<std::string> &lines) {
    std::string bytes;
    for (const auto &line : lines) {
        bytes += encodeFileLine(line);
        bytes += "\r\n";
    }
    // The reader drops a byte-order mark at the start of a file, so a first line that begins
    // with U+FEFF, the character such a mark is made of, gets a mark before it to read back
    // whole; so does one the reader would take for UTF-16 (a NUL beside a letter).
    if (bytes.starts_with(kByteOrderMark) ||
        misreadText(path, std::string_view(bytes).substr(0, kReadBlockBytes)))
        bytes.insert(0, kByteOrderMark);
    return writeFileAtomically(path, bytes);
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::path(".");
    return exe.parent_path();
}

} // namespace haldren
