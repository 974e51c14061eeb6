#pragma once

#include <string>
#include <vector>

namespace haldren {

/// The warning for files that are named as an export names its files but are not part of it,
/// as an earlier export of the same name left them: `files` as shown, in order. Three or more
/// files numbered one after the other (`consecutive`) are shown as the first and the last:
/// "r-3.jpg ... r-8.jpg are from an earlier export and are not part of this one". Empty when
/// there are no files.
std::string earlierFilesWarning(const std::vector<std::string> &files, bool consecutive = false);

} // namespace haldren
