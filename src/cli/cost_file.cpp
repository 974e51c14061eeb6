#include "cli/cost_file.hpp"

#include "costs/cost_json.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace haldren {

Result<std::vector<CostSetting>> readCostFile(const std::filesystem::path &file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return Error{"is a folder, not a cost file"};
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return Error{"cannot be read (" + ec.message() + ")"};
    if (size > kMaxCostFileBytes)
        return Error{"is larger than a cost file can be (" + std::to_string(kMaxCostFileBytes) +
                     " bytes)"};
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof())
        return Error{"cannot be read"};
    return costSettingsOfJson(text);
}

} // namespace haldren
