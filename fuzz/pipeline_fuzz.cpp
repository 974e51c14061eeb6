// The whole command-line pipeline on arbitrary project files (see fuzzPipeline).
#include "fuzz_entries.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (const std::string broken = haldren::fuzz::fuzzPipeline(data, size); !broken.empty()) {
        std::fprintf(stderr, "pipeline_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
