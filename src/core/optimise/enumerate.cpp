#include "optimise/enumerate.hpp"

#include "common/data_file_cache.hpp"
#include "common/field_rule.hpp"
#include "design/design_fields.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/model_lookup.hpp"
#include "optimise/prefilter.hpp"

#include <algorithm>
#include <cmath>
#include <map>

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
        // The catalogue's models, and the user elements when named.
        const auto record = lookUpModel(dataFolder, name);
        if (!record)
            return record.error();
        const auto limits = lookUpLimits(**limitLines, *record);
        if (!limits)
            return limits.error();
        // A model named twice (in any spelling of its letters) is searched once.
        const bool named = std::any_of(models.begin(), models.end(), [&](const ModelLimits &m) {
            return m.model == record->model;
        });
        if (!named)
            models.push_back({record->model, *limits});
    }
    return models;
}

// Stage 1's vessel counts for `epv` elements a vessel of a model of element permeate limit
// `limit` (above 0, as the limit file holds it): from those that put the mean element permeate
// flow (the whole permeate over its elements) at the limit to those that put it at half of it,
// each end taken to the nearest whole count outside. The counts are clamped to what a stage
// holds while still doubles: a tiny limit asks for more vessels than an int holds, and such a
// model is still searched (and set aside by the prefilter), not dropped. Empty when nothing can
// be searched.
std::pair<int, int> firstStageVessels(double permeate, double limit, int epv) {
    if (!(permeate > 0))
        return {1, 0};
    const auto clamped = [](double vessels) {
        return static_cast<int>(std::clamp(vessels, 1.0, double(kMostVessels)));
    };
    return {clamped(std::floor(permeate / (limit * epv))),
            clamped(std::ceil(2 * permeate / (limit * epv)))};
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

// How many arrays of `stages` stages follow a stage of `from` vessels (itself included), every
// count remembered so that a large search is counted without listing it.
class TaperCount {
public:
    explicit TaperCount(const RealRange &taper) : taper_(taper) {}

    std::uintmax_t arrays(int stages, int from) {
        if (stages <= 1)
            return 1;
        const auto key = std::make_pair(stages, from);
        if (const auto known = counted_.find(key); known != counted_.end())
            return known->second;
        std::uintmax_t n = 0;
        for (int v : taperedCounts(from, taper_))
            n += arrays(stages - 1, v);
        counted_.emplace(key, n);
        return n;
    }

private:
    const RealRange &taper_;
    std::map<std::pair<int, int>, std::uintmax_t> counted_;
};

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
                                  const std::filesystem::path &dataFolder,
                                  const std::atomic<bool> *cancel) {
    if (auto why = rangeError(o))
        return *why;
    const auto models = modelsOf(o, basis.waterType, dataFolder);
    if (!models)
        return models.error();
    const double feed = basis.pass.feedFlow;
    const double permeate = basis.pass.permeateFlow;
    // Counted before anything is listed, so a search too large to hold is refused at once.
    TaperCount count(o.taper);
    std::uintmax_t total = 0;
    for (int stages = o.stages.low; stages <= o.stages.high; ++stages)
        for (int epv = o.elementsPerVessel.low; epv <= o.elementsPerVessel.high; ++epv)
            for (const ModelLimits &m : *models) {
                const auto [fewest, most] =
                    firstStageVessels(permeate, m.limits.maxPermeateFlow, epv);
                for (int v1 = fewest; v1 <= most; ++v1)
                    total += count.arrays(stages, v1);
            }
    if (total > o.maxArrays)
        return Error{"the search would enumerate " + std::to_string(total) +
                     " arrays, more than the " + std::to_string(o.maxArrays) +
                     " it takes; narrow it with fewer models, stages or elements per vessel, or "
                     "a narrower taper"};
    Enumeration e;
    e.arrays.reserve(static_cast<std::size_t>(total));
    e.prefilter.reserve(static_cast<std::size_t>(total));
    for (int stages = o.stages.low; stages <= o.stages.high; ++stages)
        for (int epv = o.elementsPerVessel.low; epv <= o.elementsPerVessel.high; ++epv)
            for (const ModelLimits &m : *models) {
                const auto [fewest, most] =
                    firstStageVessels(permeate, m.limits.maxPermeateFlow, epv);
                for (int v1 = fewest; v1 <= most; ++v1) {
                    if (cancel && cancel->load())
                        return e;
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
