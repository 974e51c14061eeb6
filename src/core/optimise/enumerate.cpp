#include "optimise/enumerate.hpp"

#include "common/data_file_cache.hpp"
#include "common/field_rule.hpp"
#include "design/design_fields.hpp"
#include "design/membrane_catalogue.hpp"
#include "optimise/prefilter.hpp"

#include <algorithm>
#include <cmath>

namespace haldren {
namespace optimiser {
namespace {

struct ModelLimits {
    std::string model; ///< as the catalogue spells it
    ElementLimits limits;
};

Result<std::vector<ModelLimits>> modelsOf(const OptimiseOptions &options, int waterType,
                                          const std::filesystem::path &dataFolder) {
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    if (!catalogue)
        return catalogue.error();
    const auto limitPath = limitFile(dataFolder, waterType);
    const auto limitLines = readDataFile(limitPath);
    if (!limitLines)
        return limitLines.error();
    const std::vector<std::string> names =
        options.models.empty() ? catalogueModelNames((*catalogue)->lines) : options.models;
    std::vector<ModelLimits> models;
    for (const std::string &name : names) {
        if (const auto breach = ruleBreach(design_fields::kModel, name))
            return Error{"membrane model " + *breach};
        if (!findRecord((*catalogue)->lines, name, kCatalogueRecordLines))
            return Error{"membrane model \"" + name + "\" is not in the catalogue " +
                         catalogueFile(dataFolder).string()};
        const auto record = readMembraneRecord(**catalogue, name);
        if (!record)
            return record.error();
        const auto limits = readElementLimits(**limitLines, record->model);
        if (!limits)
            return limits.error();
        models.push_back({record->model, *limits});
    }
    return models;
}

// A stage-1 vessel count within what a stage holds, clamped while still a double: a tiny
// permeate limit asks for more vessels than an int holds, and such a model must still be
// searched (and set aside by the prefilter), not dropped.
int stageOneVessels(double vessels) {
    return static_cast<int>(std::clamp(vessels, 1.0, double(kMostVessels)));
}

// The stage vessel counts after `from` within the taper range: whole vessels, rounded to the
// nearest, at least 1 and never more than `from`, each distinct count once, largest first.
std::vector<int> taperedCounts(int from, const RealRange &taper) {
    const int most = std::min(from, static_cast<int>(std::lround(from / taper.low)));
    const int least = std::max(1, static_cast<int>(std::lround(from / taper.high)));
    std::vector<int> counts;
    for (int v = most; v >= least; --v)
        counts.push_back(v);
    return counts;
}

void addTapered(std::vector<ArrayChoice> &out, ArrayChoice &array, int stages,
                const RealRange &taper) {
    if (static_cast<int>(array.stages.size()) == stages) {
        out.push_back(array);
        return;
    }
    StageChoice next = array.stages.back();
    for (int v : taperedCounts(array.stages.back().vessels, taper)) {
        next.vessels = v;
        array.stages.push_back(next);
        addTapered(out, array, stages, taper);
        array.stages.pop_back();
    }
}

// Why the ranges of `o` cannot be searched, or nothing.
std::optional<Error> rangeError(const OptimiseOptions &o) {
    if (o.stages.low < 1 || o.stages.high > kMaxStages || o.stages.low > o.stages.high)
        return Error{"stages must lie within 1 and " + std::to_string(kMaxStages)};
    if (o.elementsPerVessel.low < 1 || o.elementsPerVessel.high > kMostElementsPerVessel ||
        o.elementsPerVessel.low > o.elementsPerVessel.high)
        return Error{"elements per vessel must lie within 1 and " +
                     std::to_string(kMostElementsPerVessel)};
    if (!(o.taper.low >= 1) || !(o.taper.high >= o.taper.low))
        return Error{"the taper must be at least 1"};
    return std::nullopt;
}

} // namespace

Result<Basis> basisOf(const Project &project, const std::filesystem::path &dataFolder) {
    if (passCountOf(project.design) != 1)
        return Error{kSinglePassOnlyMessage};
    Basis b{project, {}, project.analysis.waterType};
    changePage(b.project, Page::DesignSystem);
    Project read = b.project;
    const auto inputs = calculationInputs(read, dataFolder);
    if (!inputs)
        return inputs.error();
    b.pass = inputs->passes[0];
    b.concentrateOsmotic = leastConcentrateOsmotic(inputs->feed.conc, b.pass);
    return b;
}

Result<Enumeration> enumerateFrom(const Basis &basis, const OptimiseOptions &o,
                                  const std::filesystem::path &dataFolder) {
    if (auto why = rangeError(o))
        return *why;
    const auto models = modelsOf(o, basis.waterType, dataFolder);
    if (!models)
        return models.error();
    const double feed = basis.pass.feedFlow;
    const double permeate = basis.pass.permeateFlow;
    Enumeration e;
    for (int stages = o.stages.low; stages <= o.stages.high; ++stages)
        for (int epv = o.elementsPerVessel.low; epv <= o.elementsPerVessel.high; ++epv)
            for (const ModelLimits &m : *models) {
                // The limit file holds only limits above 0 (`readElementLimits`).
                const double limit = m.limits.maxPermeateFlow;
                if (!(permeate > 0))
                    continue;
                // Stage 1 from the vessels that put its mean element permeate flow (the whole
                // permeate over its elements) at the model's limit to those that put it at half
                // of it, each end taken to the nearest whole count outside.
                const int fewest = stageOneVessels(std::floor(permeate / (limit * epv)));
                const int most = stageOneVessels(std::ceil(2 * permeate / (limit * epv)));
                for (int v1 = fewest; v1 <= most; ++v1) {
                    std::vector<ArrayChoice> arrays;
                    ArrayChoice first{{{v1, epv, m.model}}};
                    addTapered(arrays, first, stages, o.taper);
                    for (ArrayChoice &a : arrays) {
                        e.prefilter.push_back(
                            prefilter(a, m.limits, feed, permeate, basis.concentrateOsmotic));
                        e.arrays.push_back(std::move(a));
                    }
                }
            }
    return e;
}

} // namespace optimiser

Result<Enumeration> enumerateArrays(const Project &project, const OptimiseOptions &options,
                                    const std::filesystem::path &dataFolder) {
    const auto basis = optimiser::basisOf(project, dataFolder);
    if (!basis)
        return basis.error();
    return optimiser::enumerateFrom(*basis, options, dataFolder);
}

} // namespace haldren
