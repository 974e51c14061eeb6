#include "cli/cost_file.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

namespace haldren {

Result<void> readCostFile(const std::filesystem::path &file, CostInputs &inputs) {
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
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Error{"is not a JSON object of cost inputs"};
    CostInputs read = inputs;
    for (const auto &[key, value] : doc.items()) {
        std::string typed;
        if (value.is_string())
            typed = value.get<std::string>();
        else if (value.is_number())
            typed = value.dump();
        else
            return Error{"\"" + key + "\" must be a number or a text"};
        if (auto set = setCostInput(read, key, typed); !set)
            return set.error();
    }
    inputs = read;
    return {};
}

} // namespace haldren
