#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace haldren {

/// A plain text data file read as lines (CR LF or LF; the line ends are dropped).
struct TextLines {
    std::filesystem::path path;
    std::vector<std::string> lines;
};

/// Reads a whole text file. A missing or unreadable file is an error naming its path.
Result<TextLines> readTextLines(const std::filesystem::path &path);

/// Writes lines with CR LF ends, all or nothing as `writeFileAtomically` writes: a failed
/// write leaves the previous file as it was.
Result<bool> writeTextLinesAtomically(const std::filesystem::path &path,
                                      const std::vector<std::string> &lines);

/// The folder holding the running executable ("." when it cannot be told).
std::filesystem::path executableFolder();

} // namespace haldren
