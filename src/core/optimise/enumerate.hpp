#pragma once

#include "common/result.hpp"
#include "optimise/array_choice.hpp"
#include "optimise/limit_breach.hpp"
#include "optimise/options.hpp"

#include <atomic>
#include <filesystem>
#include <vector>

namespace haldren {

/// The arrays `options` enumerates for `project`, in enumeration order, each with the reasons
/// the prefilter gives against it (none: it is computed). An error when the project is not a
/// single-pass design, when its pass cannot be read, or a model is not in the catalogue.
struct Enumeration {
    std::vector<ArrayChoice> arrays;
    std::vector<std::vector<LimitBreach>> prefilter;
};
Result<Enumeration> enumerateArrays(const Project &project, const OptimiseOptions &options,
                                    const std::filesystem::path &dataFolder);

/// The message for a project the optimiser does not take.
inline constexpr const char *kSinglePassOnlyMessage =
    "The optimiser works on single-pass designs for now; this project has 2 passes.";

namespace optimiser {

/// What a search reads once from the opened project.
struct Basis {
    Project project; ///< shown on the design page
    PassInputs pass; ///< pass 1 in engine units
    int waterType = 0;
    /// [psi] the least osmotic pressure the final concentrate can have (`prefilter`)
    double concentrateOsmotic = 0;
};

Result<Basis> basisOf(const Project &project, const std::filesystem::path &dataFolder);

/// The arrays of `options` around `basis`, each judged by the prefilter. They are counted
/// first: more than `options.maxArrays` is an error with the count and the options that narrow
/// it, before anything is held. A model named twice is searched once. A cancel request stops
/// the listing; what was listed is returned.
Result<Enumeration> enumerateFrom(const Basis &basis, const OptimiseOptions &options,
                                  const std::filesystem::path &dataFolder,
                                  const std::atomic<bool> *cancel = nullptr);

} // namespace optimiser
} // namespace haldren
