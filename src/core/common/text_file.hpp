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

/// Writes lines with CR LF ends through a temporary file in the same folder that replaces the
/// target only when complete, so a failed write never destroys the previous file.
Result<bool> writeTextLinesAtomically(const std::filesystem::path &path,
                                      const std::vector<std::string> &lines);

/// The folder holding the running executable ("." when it cannot be told).
std::filesystem::path executableFolder();

} // namespace haldren
