#pragma once

#include "common/result.hpp"
#include "design/catalogue.hpp"
#include "project/project.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// The project document (.hdpx): a named, versioned JSON document beside the 118-line file. It
// holds everything that file holds, keyed by the control names of the fields (as the command
// line's JSON "fields" and "checks" name them), and what a design needs beyond it: every other
// input of the pages (the pump efficiency, say), the scaling message of line 119, the user elements
// the design names (their whole records, so it opens where they were never fitted), and its own
// cost inputs. Its members this program does not know are kept and written back.
//
//   {"format": "haldren-project", "version": 1,
//    "fields": {control: text, ...}, "checks": {control: true | false, ...},
//    "lists": {control: index, ...}, "areas": [8 numbers, in the file's order],
//    "message": {"text": ..., "visible": true | false}, "scalingMessage": text | null,
//    "userElements": [{key: text, ...}], "costs": {key: value, ...} | null,
//    "operatingCases": {"temperatures": [...], "foulingFactors": [...]} | null,
//    "optimiser": {setting: text, ...}}

inline constexpr std::string_view kProjectDocumentFormat = "haldren-project";
/// The version this program writes; it reads it and every older one.
inline constexpr int kProjectDocumentVersion = 1;
/// The largest document read [bytes]: far above any design, and refused before it is read.
inline constexpr std::uintmax_t kMaxProjectDocumentBytes = 16 * 1024 * 1024;

/// Whether `name` names a project document: its final extension is ".hdpx", letter case
/// ignored. Every other name is a 118-line project file.
bool isProjectDocumentName(const std::filesystem::path &name);

/// A design as read from either format: the lines a 118-line file holds, and what a document
/// adds.
struct ProjectSource {
    ProjectFileData file;
    /// Read from a document: the inputs of the pages the 118-line file does not keep (the pump
    /// efficiency, say) by control name, the user elements it carries and its extras.
    struct Document {
        std::map<std::string, std::string> fields;
        std::map<std::string, bool> checks;
        std::vector<UserElement> userElements;
        ProjectDocumentExtras extras;
    };
    std::optional<Document> document;
};

/// A document's text read and checked: its format and version (a newer version is refused
/// naming it; an older one is brought up to this one), every member's type, and every value
/// against the rule of its field. An error names the key ("fields.EditQf1") or the line and
/// column of the text.
Result<ProjectSource> parseProjectDocument(std::string_view text);

/// Reads a design from `name` in the format its name says (`isProjectDocumentName`); a document
/// is refused above `kMaxProjectDocumentBytes`. Errors name the file once, as
/// `openProjectFile`'s do.
Result<ProjectSource> openProjectSource(const std::filesystem::path &name);

/// Applies a design read from either format through the same reactions as `applyFileData`; a
/// document's user elements become the project's own in `catalogue` (each one that differs from
/// the user-elements file's element of the same name is used, and a notice says so), then its
/// pump efficiency and extras are taken.
Result<ProjectNotices> applyProjectSource(Project &project, const ProjectSource &source,
                                          Catalogue &catalogue);

/// The document of `project`: everything its 118-line file holds, the pump efficiency, the user
/// elements its stages in use name (their records from `catalogue`), its own cost inputs when
/// it has them, and the unknown members it was opened with.
Result<std::string> projectDocumentText(const Project &project, const Catalogue &catalogue);

/// Writes the document of `project` to `name` through a temporary file, as a project file is
/// written. `name` is used as it is.
Result<void> saveProjectDocument(const std::filesystem::path &name, const Project &project,
                                 const Catalogue &catalogue);

/// What a 118-line file cannot keep of `project`: its user elements, cost inputs of its own
/// other than the defaults, its operating cases and optimiser settings; empty when it keeps
/// everything.
std::vector<std::string> leftOutOfProjectFile(const Project &project, const Catalogue &catalogue);
/// Those items in words: "a, b and c".
std::string leftOutText(const std::vector<std::string> &left);

} // namespace haldren
