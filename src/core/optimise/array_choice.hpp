#pragma once

#include "common/result.hpp"
#include "design/catalogue.hpp"
#include "project/project.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace haldren {

/// One stage of an array.
struct StageChoice {
    int vessels = 1;
    int elementsPerVessel = 1;
    std::string model;
};

/// An array of pass 1: its stages in flow order (1 to 4).
struct ArrayChoice {
    std::vector<StageChoice> stages;
};

/// Sets the array of pass 1 through the design page's rules, as a user would: the loop of
/// pass 1 unticked, the stage count stepped, the box giving every stage one model unticked when
/// the stages' models differ, the model chosen in the selection dialog for each stage, the vessels
/// and elements per vessel typed and left (element totals, areas and flux follow). Stages added
/// beyond the project's own take the back pressure of its last stage and no booster pressure; the
/// boosters of stages 2 and on are set to 0. Errors name the field or the model.
Result<void> applyArray(Project &project, const ArrayChoice &array, const Catalogue &catalogue);

/// The run inputs of `array` from `shape`, those `applyArray` and `calculationInputs` give another
/// array of the same stage count and the same model in every stage: the arrays differ only in
/// their counts (vessels, elements per vessel and the element totals), so a search reads the
/// design page once per model and stage count instead of once per array.
RunInputs withCountsOf(const RunInputs &shape, const ArrayChoice &array);

/// "2x6 EM-115 + 1x6 EM-115"
std::string arrayText(const ArrayChoice &array);

/// The elements of every stage together.
int elementCount(const ArrayChoice &array);

} // namespace haldren
