// The project-file reader on arbitrary text (see fuzzProjectFile).
#include "fuzz_entries.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (const std::string broken = haldren::fuzz::fuzzProjectFile(data, size); !broken.empty()) {
        std::fprintf(stderr, "project_file_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
