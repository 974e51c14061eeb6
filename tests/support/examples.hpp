#pragma once
// The example projects opened and computed as the window does, for tests of every kind.

#include "project/project.hpp"
#include "source_paths.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace haldren::testing {

/// The example `name` opened and calculated; a test cannot go on without it, so a file that
/// does not open stops the test program with its message.
inline OpenedCalculation openedExample(const std::string &name) {
    auto c = openAndCalculate(exampleFile(name), kCatalogue);
    if (!c) {
        std::fprintf(stderr, "%s\n", c.error().message.c_str());
        std::abort();
    }
    return std::move(c.value());
}

/// The file names of every example project ("brackish-2to1.hdp", ...), in name order.
inline std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(kExamplesFolder))
        if (entry.path().extension() == ".hdp")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace haldren::testing
