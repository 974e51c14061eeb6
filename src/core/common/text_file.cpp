#include "common/text_file.hpp"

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
    std::filesystem::path temp = path;
    temp += ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return Error{"Cannot write file: " + path.string()};
        for (const auto &line : lines)
            out << line << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return Error{"Cannot write file: " + path.string()};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Error{"Cannot write file: " + path.string() + " (" + ec.message() + ")"};
    }
    return true;
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::path(".");
    return exe.parent_path();
}

} // namespace haldren
