#include "optimise/optimise.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "common/units.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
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

LimitKind endOf(CaseStatus status) {
    return status == CaseStatus::AbnormalPermeate ? LimitKind::AbnormalPermeate
                                                  : LimitKind::CalculationError;
}

LimitBreach without(LimitKind kind, std::string corner = {}) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    return {kind, LimitSource::Computed, 0, none, none, std::move(corner)};
}

// Every candidate outside tier (a) says why: how its design point ended when not normally, its
// corners left uncomputed, every corner's abnormal end or breach.
void giveReasons(Candidate &c) {
    if (c.status != CaseStatus::Ok) {
        c.why.push_back(without(endOf(c.status)));
        return;
    }
    if (c.tier() == Tier::B)
        c.why.push_back(without(LimitKind::CornersNotChecked));
    for (const CornerResult &r : c.robust) {
        if (r.withinLimits)
            continue;
        const std::string corner = cornerText(r.temperature, r.foulingFactor);
        if (r.status != CaseStatus::Ok)
            c.why.push_back(without(endOf(r.status), corner));
        for (LimitBreach b : r.why) {
            b.corner = corner;
            c.why.push_back(std::move(b));
        }
    }
}

std::string number(double v) {
    return fmt::computed(v, std::fabs(v) >= 100 ? 0 : 2);
}

std::string rangeText(double least, double most) {
    return least == most ? number(least) : number(least) + " to " + number(most);
}

// The prefilter's rule that rejected most arrays, with its numbers.
std::string prefilterText(const OptimiseResult &r) {
    const auto kind = r.prefilterTally.most();
    if (!kind)
        return {};
    const RuleCount &c = r.prefilterTally.rules[static_cast<std::size_t>(*kind)];
    const std::string unit(limitUnit(*kind));
    return "most (" + std::to_string(c.arrays) + ") by the rule \"" +
           limitText({*kind, LimitSource::Prefilter, 0, 0, 0, {}}) +
           "\": " + rangeText(c.leastValue, c.mostValue) + " " + unit + " against a limit of " +
           rangeText(c.leastLimit, c.mostLimit) + " " + unit;
}

// Why nothing was found: no array in the flux window, every one rejected by the prefilter or
// ending abnormally; empty when an array ended normally.
std::string nothingFoundText(const OptimiseResult &r, const ArraySpace &space, const Basis &basis) {
    const bool found = std::any_of(r.candidates.begin(), r.candidates.end(),
                                   [](const Candidate &c) { return c.status == CaseStatus::Ok; });
    if (found || r.cancelled)
        return {};
    if (r.enumerated == 0) {
        std::string text = "no array has a mean flux within " + number(r.fluxWindow.low) + " to " +
                           number(r.fluxWindow.high) + " times the design flux of " +
                           number(r.designFluxGfd) + " gfd";
        if (space.models().empty())
            return text + ": no model is searched";
        const SearchModel &m = space.models().front();
        const double elements =
            double(basis.pass.permeateFlow) * units::kMinutesPerDay / (r.designFluxGfd * m.areaFt2);
        const double most = double(kMaxStages) * kMostVessels * kMostElementsPerVessel;
        return text + ": the permeate of " + number(basis.pass.permeateFlow) + " gpm needs " +
               number(elements) + " elements of " + m.model + " (" + number(m.areaFt2) +
               " ft2) at that flux, " +
               (elements / r.fluxWindow.low > most
                    ? "more than an array holds (" + std::to_string(long(most)) + ")"
                    : std::string(
                          "and no whole count of elements per vessel and vessels within the "
                          "stages searched gives a mean flux within the window"));
    }
    std::string text;
    if (r.prefiltered == r.enumerated)
        return "all " + std::to_string(r.enumerated) + " arrays were rejected by the prefilter, " +
               prefilterText(r);
    text = "every array computed (" + std::to_string(r.computed) +
           ") ended with abnormal permeate or in error";
    if (r.prefiltered > 0)
        text += "; " + std::to_string(r.prefiltered) + " of the " + std::to_string(r.enumerated) +
                " arrays were rejected by the prefilter, " + prefilterText(r);
    return text;
}

std::vector<std::string> notesOf(const Basis &basis, const ArraySpace &space,
                                 const std::vector<std::string> &mixedModels) {
    std::vector<std::string> notes;
    if (!mixedModels.empty()) {
        std::string names;
        for (const std::string &m : mixedModels)
            names += (names.empty() ? "" : ", ") + m;
        notes.push_back("Arrays of two stages or more with a model a stage among " + names +
                        " (the model of the best array of one model, then the models of the "
                        "cheapest such arrays within every limit at the design point) are "
                        "searched too.");
    }
    if (basis.recycle)
        notes.emplace_back("The design's concentrate recycle loop is not carried to the arrays: "
                           "each array is computed without it.");
    if (space.fourInchLeftOut() > 0)
        notes.push_back("4-inch models (" + std::to_string(space.fourInchLeftOut()) +
                        ") are not searched: the permeate flow is above " +
                        shortestText(kMostPermeateFor4040Gpm) + " gpm; name them to search them.");
    return notes;
}

// The models a stage of a mixed array takes, places among `space`'s (a space of one model in
// every stage, whose sets are its models): the model of rank 1 of `ranked` (ranked), then the
// others of its size by the least ranking key their arrays can take within every limit at the
// design point (`SearchResult::leastKeyBySet`, from their estimates), whatever their corners:
// the array that holds at both corners and the cheapest arrays, which may hold there only with
// another lead stage. At most `n`.
std::vector<std::size_t> mixedModelsOf(const std::vector<Candidate> &ranked,
                                       const std::vector<double> &leastKey, const ArraySpace &space,
                                       std::size_t n) {
    const auto &models = space.models();
    const auto first = std::find_if(ranked.begin(), ranked.end(), [](const Candidate &c) {
        return c.status == CaseStatus::Ok && !c.array.stages.empty();
    });
    if (first == ranked.end())
        return {};
    const auto named = std::find_if(models.begin(), models.end(), [&](const SearchModel &m) {
        return m.model == first->array.stages.front().model;
    });
    if (named == models.end())
        return {};
    const auto lead = static_cast<std::size_t>(named - models.begin());
    std::vector<std::size_t> others;
    for (std::size_t m = 0; m < models.size() && m < leastKey.size(); ++m)
        if (m != lead && models[m].fourInch == models[lead].fourInch && std::isfinite(leastKey[m]))
            others.push_back(m);
    std::stable_sort(others.begin(), others.end(),
                     [&](std::size_t a, std::size_t b) { return leastKey[a] < leastKey[b]; });
    std::vector<std::size_t> chosen{lead};
    for (std::size_t k = 0; k < others.size() && chosen.size() < n; ++k)
        chosen.push_back(others[k]);
    return chosen;
}

// What would meet a limit most arrays break, by its kind and where it is broken.
std::string remedyOf(const LimitBreach &b) {
    const bool atCorner = !b.corner.empty();
    switch (b.kind) {
    case LimitKind::ElementPermeateFlow:
    case LimitKind::ElementRecovery:
        return b.stage == 1
                   ? std::string("a lead stage of a lower-permeability model (mixed models by "
                                 "stage), a lower recovery") +
                         (atCorner ? ", or corners nearer the site's water" : "")
                   : "more elements in that stage or a lower recovery";
    case LimitKind::FeedPressure:
        return std::string("more elements (a lower flux) or a lower recovery") +
               (atCorner ? ", or corners nearer the site's water" : "");
    case LimitKind::ConcentrateFlow:
        return "fewer vessels in that stage (a wider taper) or a lower recovery";
    case LimitKind::FeedFlow:
        return "more vessels in that stage";
    case LimitKind::PermeateTds:
        return "a model of higher rejection or a second pass";
    case LimitKind::AbnormalPermeate:
    case LimitKind::CalculationError:
        return "more elements or a lower recovery";
    default:
        return {};
    }
}

// Where no array holds at the design point and both corners: the limit most of the arrays
// computed break, where, with the range of their values, and what would meet it. Empty when
// one holds, none ended normally (`nothingFoundText` says why) or the corners were not checked.
std::string unmetText(const OptimiseResult &r) {
    if (r.inTier(Tier::A) > 0 || r.order.designPointOnly || !r.nothingFound.empty() || r.cancelled)
        return {};
    // A limit where it is broken (kind, stage and corner), with its count.
    struct Tally {
        LimitBreach first;
        RuleCount count;
    };
    std::vector<Tally> tallies;
    for (const Candidate &c : r.candidates) {
        std::vector<std::size_t> counted;
        for (const LimitBreach &b : c.why) {
            if (b.kind == LimitKind::CornersNotChecked)
                continue;
            auto t = std::find_if(tallies.begin(), tallies.end(), [&](const Tally &x) {
                return x.first.kind == b.kind && x.first.stage == b.stage &&
                       x.first.corner == b.corner;
            });
            if (t == tallies.end())
                t = tallies.insert(tallies.end(), Tally{b, {}});
            const auto k = static_cast<std::size_t>(t - tallies.begin());
            if (std::find(counted.begin(), counted.end(), k) == counted.end()) {
                counted.push_back(k);
                ++t->count.arrays;
            }
            if (hasValue(b.kind))
                t->count.widen(b);
        }
    }
    const auto most =
        std::max_element(tallies.begin(), tallies.end(), [](const Tally &a, const Tally &b) {
            return a.count.arrays < b.count.arrays;
        });
    if (most == tallies.end())
        return {};
    const LimitBreach &b = most->first;
    std::string where = b.stage > 0 ? " stage " + std::to_string(b.stage) : "";
    where += b.corner.empty() ? " at the design point" : " at " + b.corner;
    std::string text = "No array holds within every limit at the design point and both corners: "
                       "most of those computed (" +
                       std::to_string(most->count.arrays) + " of " +
                       std::to_string(r.candidates.size()) + ") break " + limitText(b) + where;
    if (hasValue(b.kind)) {
        const std::string unit(limitUnit(b.kind));
        text += " (" + rangeText(most->count.leastValue, most->count.mostValue) + " " + unit +
                " against a limit of " + rangeText(most->count.leastLimit, most->count.mostLimit) +
                " " + unit + ")";
    }
    if (const std::string remedy = remedyOf(b); !remedy.empty())
        text += ". What would meet it: " + remedy;
    return text + ".";
}

void rank(std::vector<Candidate> &candidates, const RankOrder &order) {
    std::sort(candidates.begin(), candidates.end(),
              [&](const Candidate &a, const Candidate &b) { return ranksBefore(a, b, order); });
}

} // namespace

std::string cornerText(float temperature, float foulingFactor) {
    return shortestText(temperature) + " C, fouling " + shortestText(foulingFactor);
}

std::size_t OptimiseResult::inTier(Tier tier) const {
    return notKept[static_cast<std::size_t>(tier)] +
           static_cast<std::size_t>(
               std::count_if(candidates.begin(), candidates.end(),
                             [&](const Candidate &c) { return c.tier() == tier; }));
}

std::string tierCountsText(const OptimiseResult &result) {
    constexpr std::array<const char *, 5> meanings = {
        "within every limit at the design point and both corners", "corners not checked",
        "a corner fails", "a limit broken", "abnormal or error"};
    std::string text;
    for (std::size_t t = 0; t < meanings.size(); ++t) {
        const auto tier = static_cast<Tier>(t);
        text += (text.empty() ? "" : ", ") + tierText(tier) + " " +
                std::to_string(result.inTier(tier)) + " (" + meanings[t] + ")";
    }
    return text;
}

namespace {

bool stopped(const std::atomic<bool> *cancel) {
    return cancel && cancel->load();
}

// The arrays of one model in every stage, then, asked for, the mixed arrays among the best
// models of those (`mixedModelsOf`), whose steps are told after the first search's. The models
// the mixed arrays took go to `result`.
Result<SearchResult> searchSpaces(const Basis &basis, const ArraySpace &space,
                                  OptimiseResult &result, const OptimiseOptions &options,
                                  const Catalogue &catalogue, const OptimiseProgress &progress,
                                  const std::atomic<bool> *cancel) {
    std::size_t firstDone = 0;
    const OptimiseProgress told = [&](const Candidate *c, std::size_t done, std::size_t total) {
        firstDone = done;
        if (progress)
            progress(c, done, total);
    };
    SearchResult searched =
        searchArrays(basis, space, result.corners, options, catalogue, told, cancel);
    if (options.mixedModels < 2 || stopped(cancel))
        return searched;
    rank(searched.candidates, result.order);
    const std::vector<std::size_t> best =
        mixedModelsOf(searched.candidates, searched.leastKeyBySet, space, options.mixedModels);
    if (best.size() < 2)
        return searched;
    ArraySpace mixed = ArraySpace::mixedOf(space, best);
    if (auto counted = mixed.countWithin(options.maxArrays); !counted)
        return counted.error();
    for (std::size_t m : best)
        result.mixedModels.push_back(space.models()[m].model);
    const std::size_t before = firstDone;
    const OptimiseProgress after = [&](const Candidate *c, std::size_t done, std::size_t total) {
        if (progress)
            progress(c, before + done, before + total);
    };
    searched.add(searchArrays(basis, mixed, result.corners, options, catalogue, after, cancel,
                              searched.enumerated));
    return searched;
}

// The counts and candidates of a search, ranked.
void take(OptimiseResult &result, SearchResult &&searched) {
    result.candidates = std::move(searched.candidates);
    result.enumerated = searched.enumerated;
    result.prefiltered = searched.prefiltered;
    result.prefilterTally = searched.prefilterTally;
    result.passedOver = searched.passedOver;
    result.passedOverOnACorner = searched.passedOverOnACorner;
    result.sharpened = searched.sharpened;
    result.passedOverOnACornerFloor = searched.passedOverOnACornerFloor;
    result.passedOverOnAStageFloor = searched.passedOverOnAStageFloor;
    result.estimated = searched.estimated;
    result.disorderedFamilies = searched.disorderedFamilies;
    result.notKept = searched.notKept;
    result.computed = result.candidates.size();
    for (std::size_t n : result.notKept)
        result.computed += n;
    result.estimatesHeld = searched.estimatesHeld;
    rank(result.candidates, result.order);
}

// The search ranks a pressure-exchanger plant without its mixing, which would compute each
// array again; the exact top is priced again with it and ranked again among itself.
void priceTheTopWithMixing(OptimiseResult &result, const Basis &basis,
                           const OptimiseOptions &options, const Catalogue &catalogue,
                           const std::atomic<bool> *cancel) {
    const std::size_t listed = std::min(options.exactTop, result.candidates.size());
    for (std::size_t i = 0; i < listed && !stopped(cancel); ++i) {
        Candidate &c = result.candidates[i];
        if (c.status != CaseStatus::Ok || !std::isfinite(c.lcowPerM3))
            continue;
        const Computed again = computeArray(basis.project, c.array, catalogue, nullptr,
                                            &options.costs, MixingCount::Counted);
        if (again.calculation && again.calculation->result.status == RunStatus::Ok)
            c.lcowPerM3 = again.lcowPerM3;
    }
    std::stable_sort(
        result.candidates.begin(), result.candidates.begin() + static_cast<std::ptrdiff_t>(listed),
        [&](const Candidate &a, const Candidate &b) { return ranksBefore(a, b, result.order); });
}

// Ranked at the design point only: the corners of the top ones, which do not move them.
void checkTheTopsCorners(OptimiseResult &result, const Basis &basis, const OptimiseOptions &options,
                         const Catalogue &catalogue, const std::atomic<bool> *cancel) {
    std::vector<Candidate *> top;
    for (Candidate &c : result.candidates)
        if (top.size() < options.robustCount && c.status == CaseStatus::Ok)
            top.push_back(&c);
    ArrayRunner runner(basis.project, catalogue);
    checkCorners(top, result.corners, runner, options, cancel);
}

// Every candidate's reasons, and what the search as a whole tells: why nothing was found, the
// limit no array meets, the tolerance of the ranks.
void explain(OptimiseResult &result, const OptimiseOptions &options, const ArraySpace &space,
             const Basis &basis) {
    for (Candidate &c : result.candidates)
        giveReasons(c);
    result.nothingFound = nothingFoundText(result, space, basis);
    if (std::string unmet = unmetText(result); !unmet.empty())
        result.notes.insert(result.notes.begin(), std::move(unmet));
    if (options.rankBy == RankKey::Cost && result.passedOver > 0)
        result.notes.push_back(
            "Ranks by cost are exact to within " + fmt::computed(kCostTolerancePerM3, 4) +
            " $/m3: an array passed over on an estimate could cost at most that much less "
            "than its estimate's bound.");
}

} // namespace

Result<OptimiseResult> optimise(const Project &project, const OptimiseOptions &options,
                                const Catalogue &catalogue, const OptimiseProgress &progress,
                                const std::atomic<bool> *cancel) {
    const DataFilesHeld dataFilesAsTheyAre;
    const auto basis = basisOf(project, catalogue);
    if (!basis)
        return basis.error();
    const auto space = countedSpace(*basis, options, catalogue);
    if (!space)
        return space.error();
    OptimiseResult result;
    result.order = {options.rankBy, options.designPointOnly};
    result.corners = cornersOf(options, basis->pass.foulingFactor);
    result.designFluxGfd = space->designFluxGfd();
    result.fluxWindow = space->fluxWindow();
    result.fourInchLeftOut = space->fourInchLeftOut();
    for (const std::string &w : basis->sharedWarnings)
        result.sharedWarnings.push_back({w});
    auto searched = searchSpaces(*basis, *space, result, options, catalogue, progress, cancel);
    if (!searched)
        return searched.error();
    take(result, std::move(searched.value()));
    result.notes = notesOf(*basis, *space, result.mixedModels);
    if (options.costs.recovery == EnergyRecovery::PressureExchanger && !stopped(cancel))
        priceTheTopWithMixing(result, *basis, options, catalogue, cancel);
    if (options.designPointOnly && !stopped(cancel))
        checkTheTopsCorners(result, *basis, options, catalogue, cancel);
    result.cancelled = stopped(cancel);
    explain(result, options, *space, *basis);
    return result;
}

} // namespace haldren
