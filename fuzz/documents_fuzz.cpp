// User elements and cost files written and read back (see fuzzDocuments).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("documents_fuzz", haldren::fuzz::fuzzDocuments, data, size);
}
