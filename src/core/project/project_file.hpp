#pragma once

#include "common/result.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

inline constexpr int kProjectFileLines = 118;

/// The lines of a project file: the 118 lines as they stand in the file (each checked against
/// the rule of what it holds when read), and line 119 when the file has one. What each line
/// holds is the table of `projectFileTable()`.
struct ProjectFileData {
    std::vector<std::string> lines = std::vector<std::string>(kProjectFileLines);
    std::optional<std::string> extraMessage; // 119

    /// Line `n`, from 1.
    const std::string &line(int n) const { return lines.at(static_cast<std::size_t>(n) - 1); }
    std::string &line(int n) { return lines.at(static_cast<std::size_t>(n) - 1); }
    bool operator==(const ProjectFileData &) const = default;
};

/// The solute order of lines 12 to 26, as indexes of `Solute`.
extern const std::array<int, 15> kProjectSoluteOrder;

/// The lines of a project file (without line ends).
std::vector<std::string> projectFileLines(const ProjectFileData &data);

/// Reads and checks the lines of a project file. A file that ends early, or a line that breaks
/// the rule of the field it holds (the values typing into that field accepts), is an error
/// naming the line and the field's label; nothing of the file is returned then. Line 119, when
/// present and not empty, is kept; later lines are ignored.
Result<ProjectFileData> parseProjectFile(const std::vector<std::string> &lines);

/// The name a project is saved under: unchanged when its upper-cased form contains ".HDP",
/// else with ".hdp" appended.
std::filesystem::path projectFileName(const std::filesystem::path &name);

/// Writes a project file through a temporary file, so a failed save leaves the old one.
Result<void> saveProjectFile(const std::filesystem::path &name, const ProjectFileData &data);

/// Opens a project file: "The File not Exist" when it is missing; every other error names the
/// file once.
Result<ProjectFileData> openProjectFile(const std::filesystem::path &name);

inline constexpr const char *kFileNotExistMessage = "The File not Exist";

} // namespace haldren
