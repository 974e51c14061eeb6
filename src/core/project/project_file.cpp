#include "project/project_file.hpp"

#include "common/field_rule.hpp"
#include "common/text_file.hpp"
#include "project/file_lines.hpp"
#include "water/solute.hpp"

#include <algorithm>
#include <cctype>

namespace haldren {

const std::array<int, 15> kProjectSoluteOrder{
    int(Solute::Na),   int(Solute::Cl),  int(Solute::Ca),  int(Solute::CO3),  int(Solute::Mg),
    int(Solute::HCO3), int(Solute::K),   int(Solute::F),   int(Solute::Ba),   int(Solute::NO3),
    int(Solute::Sr),   int(Solute::SO4), int(Solute::NH4), int(Solute::SiO2), int(Solute::B)};

std::vector<std::string> projectFileLines(const ProjectFileData &d) {
    std::vector<std::string> lines = d.lines;
    if (d.extraMessage)
        lines.push_back(*d.extraMessage);
    return lines;
}

Result<ProjectFileData> parseProjectFile(const std::vector<std::string> &lines) {
    // Each line is checked against the rule of what it holds, so a file can hold nothing that
    // typing into that field would refuse.
    ProjectFileData d;
    for (const FileLine &row : projectFileTable()) {
        const auto n = static_cast<std::size_t>(row.line);
        const std::string label = fieldLabel(*row.rule, row.pass, row.stage);
        if (n > lines.size())
            return Error{"The file ends at line " + std::to_string(lines.size()) + "; line " +
                         std::to_string(n) + " should hold " + label};
        if (const auto breach = ruleBreach(*row.rule, lines[n - 1]))
            return Error{"Line " + std::to_string(n) + ": " + label + " " + *breach};
        d.line(row.line) = lines[n - 1];
    }
    // Line 119, when the file has one that is not empty; later lines are not read.
    if (lines.size() > kProjectFileLines && !lines[kProjectFileLines].empty())
        d.extraMessage = lines[kProjectFileLines];
    return d;
}

std::filesystem::path projectFileName(const std::filesystem::path &name) {
    std::string upper = name.string();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find(".HDP") != std::string::npos)
        return name;
    std::filesystem::path withExtension = name;
    withExtension += ".hdp";
    return withExtension;
}

Result<void> saveProjectFile(const std::filesystem::path &name, const ProjectFileData &data) {
    ProjectFileData withoutExtra = data;
    withoutExtra.extraMessage.reset();
    return writeTextLinesAtomically(projectFileName(name), projectFileLines(withoutExtra));
}

Result<ProjectFileData> openProjectFile(const std::filesystem::path &name) {
    const auto path = projectFileName(name);
    // Only a file that is not there at all is "The File not Exist"; a folder or a file that
    // cannot be read is told by the reader, naming the file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        return Error{kFileNotExistMessage};
    const auto lines = readTextLines(path);
    if (!lines)
        return lines.error();
    auto data = parseProjectFile(lines->lines);
    if (!data)
        return Error{path.string() + ": " + data.error().message};
    return data;
}

} // namespace haldren
