#pragma once

#include "design/user_elements.hpp"

#include <filesystem>
#include <utility>
#include <vector>

namespace haldren {

/// Where the models a design can name come from, passed to every look-up: the data folder's
/// catalogue (dat/membrane.dat) and limit files, the project's own copies of the user elements it
/// uses (from its project document), and the user-elements file. A look-up reads exactly these,
/// in that order, whoever calls it.
struct Catalogue {
    std::filesystem::path dataFolder;       ///< membrane.dat and 0.dat .. 8.dat
    std::filesystem::path userElementsFile; ///< the user elements, read at each look-up
    /// The user elements the open project carries: used before the file's of the same name.
    std::vector<UserElement> projectElements;

    /// No catalogue, for what looks no model up (the analysis and scaling pages' rules): a
    /// look-up in it fails naming the catalogue file it cannot read.
    Catalogue() = default;
    /// The catalogue of `folder` with the user's own user elements (`defaultUserElementsFile()`),
    /// as the window and the command line take them unless told otherwise.
    explicit Catalogue(std::filesystem::path folder)
        : dataFolder(std::move(folder)), userElementsFile(defaultUserElementsFile()) {}
    Catalogue(std::filesystem::path folder, std::filesystem::path userElements)
        : dataFolder(std::move(folder)), userElementsFile(std::move(userElements)) {}

    bool operator==(const Catalogue &) const = default;
};

} // namespace haldren
