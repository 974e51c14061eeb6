#pragma once

#include "design/catalogue.hpp"
#include "engine/element_fit.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// What the window does with user elements, on the catalogue it was given: propose a base for a
// datasheet, fit a datasheet, show the fit of a stored element, and offer the feed spacers a
// record may name. The engine's fitting stays behind these.

/// The catalogue models a datasheet of `size` tested at `testPressurePsi` can be based on, the
/// ones like it first (`baseModelChoice`).
Result<BaseModelChoice> suggestedBaseModels(const Catalogue &catalogue, const std::string &size,
                                            double testPressurePsi);

/// The factors of `sheet` fitted on its base (`fitUserElement`).
Result<ElementFit> fitDatasheet(const UserElement &sheet, const Catalogue &catalogue);

/// The figures of a stored element with its own factors (`storedFit`).
Result<ElementFit> fitOfStoredElement(const UserElement &element, const Catalogue &catalogue);

/// The kind of a model as the selection dialog's "Type" column names it: "seawater" for a model
/// whose water permeability follows a seawater curve, "brackish" for any other, and for a user
/// element (its `base` given) "user element, based on EM-120".
std::string modelTypeText(std::string_view model, std::string_view base = {});

/// The feed spacer codes with a pressure drop of their own, in table order.
std::vector<std::string_view> feedSpacerCodes();

} // namespace haldren
