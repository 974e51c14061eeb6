#pragma once

#include "costs/cost_inputs.hpp"
#include "design/design_fields.hpp"
#include "water/solute.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// The most vessels of a stage and elements per vessel a search takes: those the design page's
/// fields accept.
inline constexpr int kMostVessels = static_cast<int>(design_fields::kVessels.range.max);
inline constexpr int kMostElementsPerVessel =
    static_cast<int>(design_fields::kElementsPerVessel.range.max);

/// A whole number range, both ends included.
struct IntRange {
    int low = 0;
    int high = 0;
};

/// A range of real numbers, both ends included.
struct RealRange {
    double low = 0;
    double high = 0;
};

/// The most models `OptimiseOptions::mixedModels` takes.
inline constexpr std::size_t kMostMixedModels = 4;

/// The most arrays a search takes unless told otherwise.
inline constexpr std::uintmax_t kDefaultMaxArrays = 5'000'000;

/// The mean flux [gfd] a designer usually gives a pass of each water type (in the order of
/// `WaterType`): the permeate over the membrane area of every element.
inline constexpr std::array<double, kWaterTypeCount> kUsualDesignFluxGfd = {25, 17, 16, 14, 12,
                                                                            12, 10, 9,  8};

/// The permeate flow [gpm] up to which 4-inch elements are searched unless named.
inline constexpr double kMostPermeateFor4040Gpm = 50;

/// What the ranking orders the arrays by within a tier.
enum class RankKey { Cost, Energy, Tds, Elements };
inline constexpr std::array<std::string_view, 4> kRankKeyTexts = {"cost", "energy", "tds",
                                                                  "elements"};
constexpr std::string_view text(RankKey key) {
    return kRankKeyTexts[static_cast<std::size_t>(key)];
}
std::optional<RankKey> rankKeyOf(std::string_view text);

/// What to search.
/// A feed above this TDS [mg/L] is salty: its sound arrays run well below the water type's
/// usual flux.
inline constexpr double kSaltyFeedTdsMgL = 3000;

/// The flux window a search takes unless told: a prefilter for speed, not a design rule, so wide
/// enough that cost and the limits at both corners decide. From 0.5 of the design flux for a
/// salty feed or a seawater type (0.8 for any other) to 1.1.
inline RealRange defaultFluxWindow(double feedTdsMgL, int waterType) {
    const bool salty = feedTdsMgL > kSaltyFeedTdsMgL ||
                       waterType == static_cast<int>(WaterType::SeawaterMfUf) ||
                       waterType == static_cast<int>(WaterType::SeawaterConventional);
    return {salty ? 0.5 : 0.8, 1.1};
}

struct OptimiseOptions {
    IntRange stages{1, 3};
    IntRange elementsPerVessel{4, 8};
    RealRange taper{1.2, 3};         ///< vessels of a stage over those of the next
    std::vector<std::string> models; ///< empty: every model of the catalogue (4-inch ones only
                                     ///< up to `kMostPermeateFor4040Gpm` of permeate)
    /// 2 or more: arrays of two stages or more whose stages take their models among this many
    /// are searched too, after the arrays of one model: the model of the best of those, then
    /// the models of rank 1's size whose arrays within every limit at the design point rank
    /// best by the key, whatever their corners (a lower-flux lead stage can make them hold
    /// there). 0 or 1: one model in every stage.
    std::size_t mixedModels = 0;
    /// The pass's mean flux over the design flux: arrays outside are not enumerated. None: the
    /// window of the feed (`defaultFluxWindow`).
    std::optional<RealRange> fluxWindow;
    /// [gfd] the design flux; none: the usual one of the project's water type.
    std::optional<double> designFluxGfd;
    RankKey rankBy = RankKey::Cost;
    /// Candidates above this permeate TDS [mg/L] go with those that break a limit.
    std::optional<double> maxPermeateTds;
    /// Rank at the design point only: the corners are computed for the top `robustCount` after
    /// the ranking and do not move them.
    bool designPointOnly = false;
    std::size_t robustCount = 10;            ///< with `designPointOnly`
    std::vector<float> cornerTemperatures;   ///< [C] empty: 5 and 35
    std::vector<float> cornerFoulingFactors; ///< empty: the design's and 0.85 of it
    unsigned threads = 0;                    ///< 0: one per core
    /// The ranks found exactly: every array is bounded by an estimate, its own or that of an
    /// array dominating it, and only those whose bound, with its margins, could still rank among
    /// them are computed in full (and checked at the corners). 0: every array in full.
    std::size_t exactTop = 20;
    /// A search with at least this many arrays past the prefilter for each one of its sample
    /// (an array of each model, elements per vessel, stage count and vessel total) settles the
    /// sample first, and passes over the arrays its estimates bound below the exact top without
    /// estimating them; a smaller search estimates every array.
    std::size_t arraysForASample = 8;
    /// Below an exact top of tier (a), a sweep estimates the corners of the arrays whose
    /// estimates rank within it as soon as it estimates them, once more than this share of the
    /// arrays tried at the corner that failed most failed there: their breaches at that corner
    /// then bound the arrays they dominate (their corners are estimated before they are computed
    /// anyway).
    double cornerFailuresForTheSweep = 0.5;
    /// The most candidates a search keeps, the best by the ranking (at least `exactTop`): the
    /// others are counted, so a search of millions of arrays holds thousands.
    std::size_t keep = 1000;
    /// What the candidates' cost of water is computed with.
    CostInputs costs;
    /// The most arrays a search enumerates: a search of more is refused before it starts,
    /// with its count, so its memory and time stay bounded.
    std::uintmax_t maxArrays = kDefaultMaxArrays;
};

} // namespace haldren
