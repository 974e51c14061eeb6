#pragma once

#include "common/result.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

// The array optimiser: single-pass arrays enumerated around an opened project, each computed
// on a copy of the project whose array was set through the design page's rules and calculated
// as the "Calculation" button does, then ranked and explained.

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
/// pass 1 unticked, the stage count stepped, the model chosen in the selection dialog for each
/// stage, the vessels and elements per vessel typed and left (element totals, areas and flux
/// follow). Stages added beyond the project's own take the back pressure of its last stage and
/// no booster pressure; the boosters of stages 2 and on are set to 0. Errors name the field or
/// the model.
Result<bool> applyArray(Project &project, const ArrayChoice &array,
                        const std::filesystem::path &dataFolder);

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

/// What to search.
struct OptimiseOptions {
    IntRange stages{1, 3};
    IntRange elementsPerVessel{4, 8};
    RealRange taper{1.2, 3};         ///< vessels of a stage over those of the next
    std::vector<std::string> models; ///< empty: every model of the catalogue
    /// Candidates above this permeate TDS [mg/L] go with the warned ones.
    std::optional<double> maxPermeateTds;
    std::size_t robustCount = 10;            ///< the top candidates checked at the corners
    std::vector<float> cornerTemperatures;   ///< [C] empty: 5 and 35
    std::vector<float> cornerFoulingFactors; ///< empty: the design's and 0.85 of it
    bool rankByWorstCorner = false;          ///< rank the checked candidates by their worst corner
    unsigned threads = 0;                    ///< 0: one per core
    /// The ranks found exactly (at least `robustCount`): every array is first estimated, and
    /// only those whose estimate, with its margins, could still rank among them are computed
    /// in full, with those whose estimate did not end normally. 0: every array in full.
    std::size_t exactTop = 20;
};

/// The limit one value breaks: which limit, at which stage (0: the whole array), the value and
/// the limit, in `unit`.
struct LimitBreach {
    std::string limit; ///< "feed flow", "concentrate flow", "element permeate flow",
                       ///< "element recovery", "feed pressure", "permeate TDS", or a
                       ///< "prefilter ..." rule
    int stage = 0;
    double value = 0;
    double limitValue = 0;
    std::string unit;
};

/// The array computed again at one operating corner.
struct CornerResult {
    float temperature = 0;
    float foulingFactor = 0;
    CaseStatus status = CaseStatus::Ok;
    bool withinLimits = false;
    float feedPressurePsi = 0;
    float permeateTds = 0;
    double specificEnergyKwhM3 = 0;
    std::string message;
    std::vector<LimitBreach> why;
};

/// One computed array.
struct Candidate {
    std::size_t index = 0; ///< its place in the enumeration
    ArrayChoice array;
    CaseStatus status = CaseStatus::Ok;
    std::string message; ///< why the run stopped or ended abnormally
    float feedPressurePsi = 0;
    float permeateTds = 0;
    float powerKw = 0;
    double specificEnergyKwhM3 = 0;
    int elements = 0;
    std::vector<std::string> warnings; ///< the warning lines of the result tables
    std::vector<LimitBreach> why;      ///< the design limits broken, and the TDS limit
    /// At every corner checked; empty past the checked ranks.
    std::vector<CornerResult> robust;
    /// Within every limit, without warning, and at every corner checked.
    bool withinLimits() const;
};

/// An array the mass-balance prefilter rejected before any calculation.
struct RejectedArray {
    std::size_t index = 0;
    ArrayChoice array;
    std::vector<LimitBreach> why;
};

struct OptimiseResult {
    std::vector<Candidate> candidates; ///< ranked
    std::vector<RejectedArray> rejected;
    /// Arrays estimated but not computed in full: even at its margins, the estimate ranks them
    /// below the exact top.
    std::vector<RejectedArray> passedOver;
    std::size_t enumerated = 0;
    /// False when a computed array's figures lay further from its estimate than the margins
    /// allow; every array was then computed in full.
    bool estimatesHeld = true;
    bool cancelled = false;
    std::vector<OperatingCase> corners; ///< the corners checked
};

/// Told of every estimate (`candidate` null) and every candidate computed in full as it
/// finishes (from the worker threads, one call at a time), with the steps done and known to
/// be ahead: one per estimate and per array computed in full.
using OptimiseProgress =
    std::function<void(const Candidate *candidate, std::size_t done, std::size_t total)>;

/// The arrays `options` enumerates for `project`, in enumeration order, each with the reasons
/// the prefilter gives against it (none: it is computed). An error when the project is not a
/// single-pass design, when its pass cannot be read, or a model is not in the catalogue.
struct Enumeration {
    std::vector<ArrayChoice> arrays;
    std::vector<std::vector<LimitBreach>> prefilter;
};
Result<Enumeration> enumerateArrays(const Project &project, const OptimiseOptions &options,
                                    const std::filesystem::path &dataFolder);

/// Runs the search on `project` (opened and shown on the design page). A cancel request is
/// seen between candidates: the search stops and returns the candidates done, ranked.
Result<OptimiseResult> optimise(const Project &project, const OptimiseOptions &options,
                                const std::filesystem::path &dataFolder,
                                const OptimiseProgress &progress = {},
                                const std::atomic<bool> *cancel = nullptr);

/// The message for a project the optimiser does not take.
inline constexpr const char *kSinglePassOnlyMessage =
    "The optimiser works on single-pass designs for now; this project has 2 passes.";

/// The headings of the columns every list of candidates starts with: rank, array, status,
/// pressure, TDS, power, energy, elements and warnings.
inline constexpr std::array<const char *, 9> kCandidateColumns = {"Rank",
                                                                  "Array",
                                                                  "Status",
                                                                  "Feed Pressure (psi)",
                                                                  "Permeate TDS (mg/L)",
                                                                  "Power (kW)",
                                                                  "Energy (kWh/m3)",
                                                                  "Elements",
                                                                  "Warnings"};

/// The ranked table as text: rank, array, status, pressure, TDS, power, energy, elements,
/// warnings and the corners.
TextTable candidateTable(const std::vector<Candidate> &candidates);

/// "2x6 EM-115 + 1x6 EM-115"
std::string arrayText(const ArrayChoice &array);

} // namespace haldren
