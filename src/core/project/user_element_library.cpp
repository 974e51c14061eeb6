#include "project/user_element_library.hpp"

#include "engine/permeability.hpp"

#include "engine/pressure_drop.hpp"

namespace haldren {

Result<BaseModelChoice> suggestedBaseModels(const Catalogue &catalogue, const std::string &size,
                                            double testPressurePsi) {
    return baseModelChoice(catalogue.dataFolder, size, testPressurePsi);
}

Result<ElementFit> fitDatasheet(const UserElement &sheet, const Catalogue &catalogue) {
    return fitUserElement(sheet, catalogue.dataFolder);
}

Result<ElementFit> fitOfStoredElement(const UserElement &element, const Catalogue &catalogue) {
    return storedFit(element, catalogue.dataFolder);
}

std::vector<std::string_view> feedSpacerCodes() {
    return knownSpacers();
}

std::string modelTypeText(std::string_view model, std::string_view base) {
    if (!base.empty())
        return "user element, based on " + std::string(base);
    return hasSeawaterPermeability(model) ? "seawater" : "brackish";
}

} // namespace haldren
