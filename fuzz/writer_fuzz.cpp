// The file writer's all-or-nothing promise under failing system calls (see fuzzWriter).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("writer_fuzz", haldren::fuzz::fuzzWriter, data, size);
}
