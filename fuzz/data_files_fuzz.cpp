// The catalogue and limit-file readers on arbitrary text (see fuzzDataFiles).
#include "fuzz_entries.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (const std::string broken = haldren::fuzz::fuzzDataFiles(data, size); !broken.empty()) {
        std::fprintf(stderr, "data_files_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
