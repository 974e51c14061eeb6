#include "project/user_element_library.hpp"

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

} // namespace haldren
