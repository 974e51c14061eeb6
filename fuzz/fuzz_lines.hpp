#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Splits fuzzer input into lines the way the text-file reader does (LF ends, CR dropped).
inline std::vector<std::string> fuzzLines(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
