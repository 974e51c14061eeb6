#pragma once

#include "common/result.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// A project or data file holds a few kilobytes; anything beyond these is not one of ours and
/// is refused before it is read whole.
inline constexpr std::uintmax_t kMaxTextFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxTextLineLength = 4096; ///< bytes, without the line end
/// Bytes read for a text file that are not text this program reads, told from `start`, the file's
/// first bytes (a block of the reader's): UTF-16 (a byte-order mark of it, or a NUL beside a
/// byte that is none, as an ASCII letter in UTF-16 is), or lines ended by CR alone (a CR
/// inside and no line feed). Nothing for anything else.
std::optional<Error> misreadText(const std::filesystem::path &path, std::string_view start);

/// The most characters a field of the window takes: at 4 bytes a character at most, a line of
/// them always fits `kMaxTextLineLength`.
inline constexpr std::size_t kMaxTypedCharacters = kMaxTextLineLength / 4;

/// A plain text data file read as lines (CR LF or LF; the line ends are dropped).
struct TextLines {
    std::filesystem::path path;
    std::vector<std::string> lines;
};

/// Reads a text file line by line. Each line is UTF-8 when it is valid UTF-8 and is otherwise
/// read as Windows-1252, so that `lines` holds UTF-8 throughout; a UTF-8 byte-order mark at
/// the start is dropped. Errors name the file: one that is missing, a folder, unreadable (with
/// the system's reason), larger than `kMaxTextFileBytes`, or with a line longer than
/// `kMaxTextLineLength` (naming the line).
Result<TextLines> readTextLines(const std::filesystem::path &path);

/// Writes lines with CR LF ends, each in the form `readTextLines` reads back as the same text
/// (Windows-1252 where that is unambiguous, else UTF-8), all or nothing as
/// `writeFileAtomically` writes: a failed write leaves the previous file as it was.
Result<void> writeTextLinesAtomically(const std::filesystem::path &path,
                                      const std::vector<std::string> &lines);

/// The folder holding the running executable ("." when it cannot be told).
std::filesystem::path executableFolder();

} // namespace haldren
