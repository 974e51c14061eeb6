#pragma once
// The example projects opened and computed as the window does, for tests of every kind.

#include "project/project.hpp"
#include "source_paths.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace haldren::testing {

/// The example `name` opened and calculated; a test cannot go on without it, so a file that
/// does not open stops the test program with its message.
inline OpenedCalculation openedExample(const std::string &name) {
    auto c = openAndCalculate(exampleFile(name), kDataFolder);
    if (!c) {
        std::fprintf(stderr, "%s\n", c.error().message.c_str());
        std::abort();
    }
    return std::move(c.value());
}

} // namespace haldren::testing
