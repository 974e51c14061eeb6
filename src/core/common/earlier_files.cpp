#include "common/earlier_files.hpp"

namespace haldren {

std::string earlierFilesWarning(const std::vector<std::string> &files, bool consecutive) {
    if (files.empty())
        return {};
    std::string named = files.front();
    if (consecutive && files.size() > 2) {
        named += " ... " + files.back();
    } else {
        for (std::size_t k = 1; k < files.size(); ++k)
            named += (k + 1 == files.size() ? " and " : ", ") + files[k];
    }
    return named + (files.size() == 1 ? " is from an earlier export and is not part of this one"
                                      : " are from an earlier export and are not part of this one");
}

} // namespace haldren
