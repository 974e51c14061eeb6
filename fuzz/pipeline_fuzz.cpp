// The whole command-line pipeline on arbitrary project files (see fuzzPipeline).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("pipeline_fuzz", haldren::fuzz::fuzzPipeline, data, size);
}
