// The command line's arguments, run in-process (see fuzzCli).
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return haldren::fuzz::runFuzzEntry("cli_fuzz", haldren::fuzz::fuzzCli, data, size);
}
