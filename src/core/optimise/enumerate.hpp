#pragma once

#include "common/result.hpp"
#include "design/catalogue.hpp"
#include "design/membrane_catalogue.hpp"
#include "optimise/array_choice.hpp"
#include "optimise/limit_breach.hpp"
#include "optimise/options.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace haldren {

/// The message for a project the optimiser does not take.
inline constexpr const char *kSinglePassOnlyMessage =
    "The optimiser works on single-pass designs for now; this project has 2 passes.";

namespace optimiser {

/// What a search reads once from the opened project.
struct Basis {
    Project project; ///< shown on the design page
    PassInputs pass; ///< pass 1 in engine units
    int waterType = 0;
    double feedTds = 0; ///< [mg/L] of the analysis, as the TDS field shows it
    /// [psi] the least osmotic pressure the final concentrate can have (`prefilter`)
    double concentrateOsmotic = 0;
    /// The pass's concentrate recycle loop is ticked with a flow: the arrays are computed
    /// without it.
    bool recycle = false;
    /// The scaling page's solubility messages at the design recovery: every array shares them.
    std::vector<std::string> sharedWarnings;
};

Result<Basis> basisOf(const Project &project, const Catalogue &catalogue);

/// The vessels the stage after one of `from` vessels can have so that `from` over them lies
/// within `taper`, both ends included: whole vessels, at least 1. Empty when `most < least`.
struct Taper {
    int least = 1;
    int most = 0;
};
Taper taperAfter(int from, const RealRange &taper);

/// A model searched, with what the enumeration reads of it.
struct SearchModel {
    std::string model; ///< as the catalogue spells it
    ElementLimits limits;
    double areaFt2 = 0;
    bool fourInch = false;     ///< of catalogue size "4040"
    bool highPressure = false; ///< a seawater element, priced as one
};

/// The membrane of an array: its elements in their vessels and their area, of which the
/// high-pressure (seawater) elements' is priced apart.
struct ArrayMembrane {
    int elements = 0;
    int vessels = 0;
    double areaFt2 = 0;
    double highPressureAreaFt2 = 0;
};

/// The models of an array's stages, as places among the search's models: one model in every
/// stage (`stages` 0, any stage count), or a model a stage for arrays of `stages` stages.
struct ModelSet {
    std::array<std::uint16_t, kMaxStages> stage{};
    std::uint8_t stages = 0;
    bool mixed() const { return stages != 0; }
};

/// An array as a search holds it while it is settled: its stage vessel counts, elements per
/// vessel and the place of its model set among the search's (`ArraySpace::sets`).
struct PackedArray {
    std::array<std::uint16_t, kMaxStages> vessels{};
    std::uint8_t stages = 0;
    std::uint8_t elementsPerVessel = 0;
    std::uint16_t model = 0;
};

/// Every array `options` asks for around `basis`, listed one at a time in a fixed order
/// (stages, elements per vessel, model set, stage-1 vessels, then the tapered stages after it,
/// most vessels first) without being held: those whose membrane area puts the pass's mean flux
/// within the flux window of the design flux, each stage's vessels within the taper of the stage
/// before.
class ArraySpace {
public:
    /// One model in every stage of an array, for each model searched.
    static Result<ArraySpace> of(const Basis &basis, const OptimiseOptions &options,
                                 const Catalogue &catalogue);
    /// The arrays of two stages or more of `uniform` whose stages take their models among
    /// `models` (places among `uniform`'s) with at least two of them: every other assignment of
    /// those models to the stages.
    static ArraySpace mixedOf(const ArraySpace &uniform, const std::vector<std::size_t> &models);

    /// How many arrays the space holds; once past `atMost` the count stops there and says so.
    struct Count {
        std::uintmax_t arrays = 0;
        bool atLeast = false; ///< stopped past `atMost`: the space holds more
    };
    Count count(std::uintmax_t atMost) const;
    /// Counts the space, its walk bounded by twice `maxArrays`: an error with the count and the
    /// options that narrow it when it holds more than `maxArrays` arrays.
    Result<void> countWithin(std::uintmax_t maxArrays);
    /// The flux window searched: the options', else the feed's (`defaultFluxWindow`).
    const RealRange &fluxWindow() const { return *options_.fluxWindow; }
    /// The count `countWithin` took of a space within its limit; 0 before.
    std::uintmax_t counted() const { return counted_; }

    /// Calls `visit` with every array in order until it returns false or a cancel request is
    /// seen; false when stopped.
    bool forEach(const std::function<bool(const PackedArray &)> &visit,
                 const std::atomic<bool> *cancel = nullptr) const;

    ArrayChoice expand(const PackedArray &a) const;
    /// The model of stage `stage` (0 the first) of `a`.
    const SearchModel &model(const PackedArray &a, int stage = 0) const {
        return models_[sets_[a.model].stage[sets_[a.model].mixed() ? stage : 0]];
    }
    const std::vector<SearchModel> &models() const { return models_; }
    const std::vector<ModelSet> &sets() const { return sets_; }
    /// What the prefilter finds against `a` in the pass of `basis`, each stage with its
    /// model's limits.
    std::vector<LimitBreach> prefilterOf(const PackedArray &a, const Basis &basis) const;
    /// The elements, vessels and membrane area of `a`.
    ArrayMembrane membraneOf(const PackedArray &a) const;
    double designFluxGfd() const { return designFlux_; }
    /// The models of size "4040" left out because the permeate flow is above
    /// `kMostPermeateFor4040Gpm` and none was named.
    std::size_t fourInchLeftOut() const { return fourInchLeftOut_; }
    /// The least and most total elements the flux window lets an array of model set `k` have
    /// (of its models' least and largest area, where they differ).
    std::pair<long long, long long> elementWindow(std::size_t k) const;
    /// [ft2] the least and most membrane area the flux window lets an array have.
    RealRange areaWindow() const;

private:
    OptimiseOptions options_;
    std::vector<SearchModel> models_;
    std::vector<ModelSet> sets_;
    double permeateGpd_ = 0;
    double designFlux_ = 0;
    std::size_t fourInchLeftOut_ = 0;
    std::uintmax_t counted_ = 0;
};

/// The arrays of `options` around `basis`, listed whole with the reasons the prefilter gives
/// against each (none: it is computed). For small searches and their checks; a search itself
/// walks its `ArraySpace`.
struct Enumeration {
    std::vector<ArrayChoice> arrays;
    std::vector<std::vector<LimitBreach>> prefilter;
};

/// The space of `options`, counted: an error with the count and the options that narrow it
/// when it holds more than `options.maxArrays` arrays.
Result<ArraySpace> countedSpace(const Basis &basis, const OptimiseOptions &options,
                                const Catalogue &catalogue);

Result<Enumeration> enumerateFrom(const Basis &basis, const OptimiseOptions &options,
                                  const Catalogue &catalogue,
                                  const std::atomic<bool> *cancel = nullptr);

} // namespace optimiser

Result<optimiser::Enumeration>
enumerateArrays(const Project &project, const OptimiseOptions &options, const Catalogue &catalogue);

} // namespace haldren
