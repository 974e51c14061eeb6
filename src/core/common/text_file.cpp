#include "common/text_file.hpp"

#include "common/atomic_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace haldren {

Result<TextLines> readTextLines(const std::filesystem::path &path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Error{"File not found: " + path.string()};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"Cannot read file: " + path.string()};
    TextLines out{path, {}};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.lines.push_back(std::move(line));
    }
    if (in.bad())
        return Error{"Cannot read file: " + path.string()};
    return out;
}

Result<bool> writeTextLinesAtomically(const std::filesystem::path &path,
                                      const std::vector<std::string> &lines) {
    std::string bytes;
    for (const auto &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes);
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::path(".");
    return exe.parent_path();
}

} // namespace haldren
