// The project-file reader on arbitrary text (see fuzzProjectFile).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("project_file_fuzz", haldren::fuzz::fuzzProjectFile, data,
                                       size);
}
