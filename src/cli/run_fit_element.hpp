#pragma once

#include "cli/cli_options.hpp"
#include "common/result.hpp"
#include "design/user_elements.hpp"

#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace haldren {

/// The datasheet of --fit-element from its "KEY=VALUE,..." list: every key of
/// `userElementFields` that is typed, each at most once, the required ones all given; blanks
/// around keys and values are dropped. The size and spacer default to those of the base model
/// in the catalogue of `dataFolder`, the pH to 7, the maximum pressure to the base's. An error
/// names the key and the value.
Result<UserElement> readFitSettings(std::string_view settings,
                                    const std::filesystem::path &dataFolder);

/// --fit-element: fits the datasheet, adds it to the user-elements file in force (or replaces
/// the one of its name) and prints the factors, the remaining difference and the base model's
/// own flow and rejection at the test conditions (JSON with --json). A refused datasheet or an
/// unreadable user-elements file: exit status 2, the reason on standard error, the file left as
/// it was; a file that cannot be written: 4.
int runFitElement(const CliOptions &options, std::ostream &out, std::ostream &err);

} // namespace haldren
