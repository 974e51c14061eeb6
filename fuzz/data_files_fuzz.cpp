// The catalogue and limit-file readers on arbitrary text (see fuzzDataFiles).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("data_files_fuzz", haldren::fuzz::fuzzDataFiles, data, size);
}
