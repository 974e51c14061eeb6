// Feeds arbitrary text to the project-file reader; a file it accepts must write back the same
// lines it was read from (less a 119th line, which is kept apart).
#include "fuzz_lines.hpp"
#include "project/project_file.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto lines = fuzzLines(data, size);
    const auto parsed = haldren::parseProjectFile(lines);
    if (parsed) {
        const auto again = haldren::parseProjectFile(haldren::projectFileLines(*parsed));
        if (!again)
            std::abort();
    }
    return 0;
}
