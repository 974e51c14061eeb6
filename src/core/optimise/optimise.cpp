#include "optimise/optimise.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "common/parallel_for.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/ranking.hpp"
#include "optimise/search.hpp"

#include <algorithm>
#include <string>

namespace haldren {
namespace {

using namespace optimiser;

// The two corners: the coldest water with the cleanest membranes, the warmest with the
// design's fouling.
std::vector<OperatingCase> cornersOf(const OptimiseOptions &o, float designFouling) {
    std::vector<float> t = o.cornerTemperatures;
    std::vector<float> f = o.cornerFoulingFactors;
    if (t.empty())
        t = {5, 35};
    if (f.empty())
        f = {designFouling, std::stof(shortestText(static_cast<float>(0.85 * designFouling)))};
    const auto [tLow, tHigh] = std::minmax_element(t.begin(), t.end());
    const auto [fLow, fHigh] = std::minmax_element(f.begin(), f.end());
    return {{*tLow, *fLow}, {*tHigh, *fHigh}};
}

// The top `options.robustCount` candidates computed again at every corner.
void checkCorners(OptimiseResult &result, const Basis &basis, const OptimiseOptions &options,
                  const std::filesystem::path &dataFolder, const std::atomic<bool> *cancel) {
    result.corners = cornersOf(options, basis.pass.foulingFactor);
    const std::size_t checked = std::min(options.robustCount, result.candidates.size());
    const std::size_t corners = result.corners.size();
    for (std::size_t r = 0; r < checked; ++r)
        result.candidates[r].robust.resize(corners);
    parallelFor(
        checked * corners, options.threads,
        [&](std::size_t k) {
            Candidate &c = result.candidates[k / corners];
            const OperatingCase &corner = result.corners[k % corners];
            c.robust[k % corners] =
                cornerOf(corner, computeArray(basis.project, c.array, dataFolder, &corner),
                         options.maxPermeateTds);
        },
        cancel);
    if (options.rankByWorstCorner && !(cancel && cancel->load()))
        std::sort(result.candidates.begin(),
                  result.candidates.begin() + static_cast<std::ptrdiff_t>(checked),
                  ranksBeforeAtWorstCorner);
}

} // namespace

bool Candidate::withinLimits() const {
    if (status != CaseStatus::Ok || !why.empty())
        return false;
    return std::all_of(robust.begin(), robust.end(),
                       [](const CornerResult &r) { return r.withinLimits; });
}

Result<OptimiseResult> optimise(const Project &project, const OptimiseOptions &options,
                                const std::filesystem::path &dataFolder,
                                const OptimiseProgress &progress, const std::atomic<bool> *cancel) {
    const DataFilesHeld dataFilesAsTheyAre;
    const auto basis = basisOf(project, dataFolder);
    if (!basis)
        return basis.error();
    auto enumeration = enumerateFrom(*basis, options, dataFolder, cancel);
    if (!enumeration)
        return enumeration.error();
    OptimiseResult result;
    result.enumerated = enumeration->arrays.size();
    if (cancel && cancel->load()) {
        result.cancelled = true;
        return result;
    }
    std::vector<std::size_t> survivors;
    for (std::size_t i = 0; i < enumeration->arrays.size(); ++i) {
        if (enumeration->prefilter[i].empty())
            survivors.push_back(i);
        else
            result.rejected.push_back(
                {i, enumeration->arrays[i], std::move(enumeration->prefilter[i])});
    }

    SearchResult searched = searchArrays(*basis, *enumeration, std::move(survivors), options,
                                         dataFolder, progress, cancel);
    result.candidates = std::move(searched.candidates);
    result.passedOver = std::move(searched.passedOver);
    result.estimatesHeld = searched.estimatesHeld;
    result.cancelled = cancel && cancel->load();
    std::sort(result.candidates.begin(), result.candidates.end(), ranksBefore);
    if (result.cancelled)
        return result;
    checkCorners(result, *basis, options, dataFolder, cancel);
    result.cancelled = cancel && cancel->load();
    return result;
}

} // namespace haldren
