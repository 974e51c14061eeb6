#pragma once

#include "common/result.hpp"
#include "common/text_file.hpp"
#include "design/catalogue.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/user_elements.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// The models a design can name: those of the catalogue dat/membrane.dat, then the user elements
// of the catalogue's user-elements file. A name the catalogue holds is always the catalogue's
// model.

/// The record of `designation` (letter case ignored): the catalogue's, else the user element's
/// as a catalogue record of its own (its datasheet flow and rejection, area, size and spacer)
/// with the fits key of its base and `user` set. A designation that reads as a number is refused
/// as the model field refuses it; one found nowhere is an error naming the catalogue and the
/// user-elements file that would hold it.
Result<MembraneRecord> lookUpModel(const Catalogue &catalogue, std::string_view designation);

/// The user element `element` as a catalogue record, its base read from `catalogue`: an error
/// names the element's file and line when the catalogue does not hold its base.
Result<MembraneRecord> userElementRecord(const UserElement &element, const TextLines &catalogue);

/// The five limits of `record` from the lines of a limit file: a catalogue model's own, a user
/// element's those of its base with the maximum feed pressure replaced when it gives one.
Result<ElementLimits> lookUpLimits(const TextLines &limitFile, const MembraneRecord &record);

/// The names a design can choose from, in the order the selection dialog lists them.
struct ModelNames {
    std::vector<std::string> catalogue; ///< the catalogue's, in its order
    std::vector<std::string> user;      ///< the user elements', in their file's order
};
/// The names of every model; the user elements are left out (and `userError` says why) when
/// their file cannot be read, so the catalogue's can still be chosen.
struct ModelList {
    ModelNames names;
    std::string userError;
};
Result<ModelList> modelList(const Catalogue &catalogue);

} // namespace haldren
