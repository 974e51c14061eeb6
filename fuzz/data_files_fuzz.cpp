// Feeds arbitrary text to the catalogue and limit-file readers.
#include "design/membrane_catalogue.hpp"
#include "fuzz_lines.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    haldren::TextLines file{"fuzz.dat", fuzzLines(data, size)};
    const std::string designation = file.lines.empty() ? "EM-115" : file.lines.front();
    if (const auto r = haldren::readMembraneRecord(file, designation))
        (void)haldren::sizeCodeOf(*r, file.path);
    (void)haldren::readElementLimits(file, designation);
    (void)haldren::readElementLimits(file, "em-115");
    (void)haldren::catalogueRows(file.lines, 37);
    return 0;
}
