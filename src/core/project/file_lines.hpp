#pragma once

#include "common/field_rule.hpp"
#include "design/catalogue.hpp"
#include "project/project.hpp"

#include <functional>
#include <string>
#include <vector>

namespace haldren {

// The project file as one table: a row per line, in the order of the file, giving where the
// line's value lives in the project, the rule a read line must keep, the key the named project
// document keeps it under, and what reading it sets off. The file's writer, its reader and the
// project's taking and giving of a file all walk this one table.

/// How a line's value is written.
enum class LineKind {
    Text,  ///< a field's text as shown
    Index, ///< a list index, a decimal integer
    Box,   ///< a check box or visibility, "-1" or "0"
    Area,  ///< an element area [ft2], general floating-point text
};

class Reactions;

/// What reading one line works on: the project, the whole file (a later step may need an earlier
/// line), the reactions so far, and the catalogue the models are looked up in.
struct FileReading {
    Project &project;
    const ProjectFileData &file;
    Reactions &reactions;
    const Catalogue &catalogue;
};

struct FileLine {
    int line = 0;    ///< 1 to 118
    std::string key; ///< the control name, or a name of its own for a line that holds none
    LineKind kind = LineKind::Text;
    /// The rule the line keeps, with the pass and stage its label names (-1: none).
    const FieldRule *rule = nullptr;
    int pass = -1;
    int stage = -1;
    /// The line as written from the project.
    std::function<std::string(const Project &)> write;
    /// Takes the line into the project as reading the file does: the value, and the reaction a
    /// user's change would run when the value differs; then any step that follows the line.
    std::function<void(FileReading &, const std::string &)> read;
};

/// The 118 lines, in the order of the file.
const std::vector<FileLine> &projectFileTable();

/// The row of `line` (1 to 118).
const FileLine &fileLine(int line);

} // namespace haldren
