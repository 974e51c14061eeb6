#pragma once

#include "design/membrane_catalogue.hpp"
#include "engine/run_inputs.hpp"
#include "results/result_tables.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// A user element a calculation computed with: its name as the stages give it, its base model
/// and the factors on the base's fits.
struct UserElementUse {
    std::string name;
    UserElementFactors factors;
};

/// The user elements of the stages in use of every pass of `inputs`, each once (letter case
/// ignored), in pass and stage order; none for a design of catalogue models only.
std::vector<UserElementUse> userElementsUsed(const RunInputs &inputs);

/// What the report and the text output say under their results when the design uses user
/// elements: this table and `kUserElementsNote`.
TextTable userElementsTable(const std::vector<UserElementUse> &used);
inline constexpr std::string_view kUserElementsNote =
    "A user element computes with the fits of its base model: the water factor multiplies its "
    "water permeability, the salt factor the salt passage of every solute alike, so the "
    "rejection of each solute keeps the shape of the base model's.";

/// The "userElements" member of the JSON outputs: [{"name", "base", "waterFactor",
/// "saltFactor"}].
std::string userElementsJson(const std::vector<UserElementUse> &used);

} // namespace haldren
