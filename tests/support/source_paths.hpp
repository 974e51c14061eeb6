#pragma once
// Where the tests find the files of the source tree: the shipped data, the example projects,
// the reviewed reference results and the kept fuzz inputs. Every test names them through here.

#include "design/catalogue.hpp"

#include <filesystem>
#include <string>

namespace haldren::testing {

inline const std::filesystem::path kSourceFolder(HALDREN_SOURCE_DIR);
inline const std::filesystem::path kDataFolder = kSourceFolder / "data" / "dat";
inline const std::filesystem::path kExamplesFolder = kSourceFolder / "examples";
/// The command line's JSON of every example, renewed only on purpose.
inline const std::filesystem::path kReferenceFolder = kSourceFolder / "tests" / "reference";
inline const std::filesystem::path kFuzzFolder = kSourceFolder / "fuzz";
/// The shipped catalogue with no user elements: a test never reads the user's own library. A
/// test of user elements passes a catalogue with its own file.
inline const Catalogue kCatalogue{kDataFolder, kSourceFolder / "tests" / "no-user-elements.dat"};

inline std::filesystem::path exampleFile(const std::string &name) {
    return kExamplesFolder / name;
}

/// A reference result, `name` relative to the reference folder ("optimiser/x.json").
inline std::filesystem::path referenceFile(const std::string &name) {
    return kReferenceFolder / name;
}

} // namespace haldren::testing
