// The text reader on whole files, their size and line limits and decoding (see fuzzTextFile).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("text_file_fuzz", haldren::fuzz::fuzzTextFile, data, size);
}
