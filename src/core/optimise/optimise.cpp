#include "optimise/optimise.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "common/parallel_for.hpp"
#include "design/membrane_catalogue.hpp"
#include "engine/calculation.hpp"
#include "engine/osmotic_pressure.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <tuple>

namespace haldren {
namespace {

// The prefilter rejects an array only when the breach is certain; the flows it compares come
// from the pass's balance alone, so a small margin keeps the engine's own rounding out of it.
constexpr double kPrefilterMargin = 0.02;
// The largest share of the feed's salts the prefilter lets a membrane pass.
constexpr double kMostPassage = 0.1;

// An estimate (`estimatePass1Run`) stands in for the full calculation only within these
// margins. Over every array of the examples' default searches, the estimated feed pressure lay
// within 2.5 psi of the computed one (the specific energy follows it in proportion), the
// permeate TDS within 1 %, and each stage's worst element value within a share of its limit of
// 1 % (feed flow), 6.4 % (concentrate flow), 4.7 % (element permeate flow), 7.2 % (element
// recovery) and 0.3 % (feed pressure). The margins are about twice that, and every search
// checks them again on the arrays it computes in full.
constexpr double kPressureMargin = 5; // [psi]
constexpr double kTdsMargin = 0.03;
constexpr double kLimitMargins[kWarningKinds] = {0.02, 0.10, 0.10, 0.15, 0.01};
// Arrays computed in full between two looks at the ranks so far. A fixed number, so that which
// arrays are computed does not depend on the thread count.
constexpr std::size_t kBatch = 64;

// The names of the design limits, in the order of `DesignWarning`, with their units.
constexpr const char *kLimitNames[kWarningKinds] = {
    "feed flow", "concentrate flow", "element permeate flow", "element recovery", "feed pressure"};
constexpr const char *kLimitUnits[kWarningKinds] = {"gpm", "gpm", "gpm", "%", "psi"};
constexpr const char *kPermeateTdsLimit = "permeate TDS";

std::optional<Error> refusal(const Reaction &r) {
    if (r.error)
        return r.error;
    if (r.message)
        return Error{*r.message};
    return std::nullopt;
}

// A value as a user types it: the shortest text that reads back to it.
std::string typedText(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

int stageCountOf(const PassTexts &pass) {
    const auto v = parseNumber(pass.stageCount);
    return v ? std::clamp(static_cast<int>(*v), 1, kMaxStages) : 1;
}

// The breach of one raised flag of stage `s`: the element value furthest past the limit.
LimitBreach breachOf(const StageResult &stage, const ElementLimits &l, int kind, int s) {
    LimitBreach b{kLimitNames[kind], s + 1, 0, 0, kLimitUnits[kind]};
    const auto worst = [&](auto value, bool highest) {
        double w = highest ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
        for (const ElementState &e : stage.elements) {
            const double v = value(e);
            if (!std::isfinite(v))
                return v;
            w = highest ? std::max(w, v) : std::min(w, v);
        }
        return w;
    };
    switch (static_cast<DesignWarning>(kind)) {
    case DesignWarning::FeedFlow:
        b.value = worst([](const ElementState &e) { return double(e.feedFlow); }, true);
        b.limitValue = l.maxFeedFlow;
        break;
    case DesignWarning::ConcentrateFlow:
        b.value = worst([](const ElementState &e) { return double(e.concFlow); }, false);
        b.limitValue = l.minConcentrateFlow;
        break;
    case DesignWarning::PermeateFlow:
        b.value = worst([](const ElementState &e) { return double(e.permFlow); }, true);
        b.limitValue = l.maxPermeateFlow;
        break;
    case DesignWarning::Recovery:
        b.value = worst([](const ElementState &e) { return 100.0 * e.recovery; }, true);
        b.limitValue = l.maxRecovery;
        break;
    case DesignWarning::FeedPressure:
        b.value = worst([](const ElementState &e) { return double(e.feedPressure); }, true);
        b.limitValue = l.maxFeedPressure;
        break;
    }
    return b;
}

// Every design limit the computed pass breaks, stage by stage, and the TDS limit.
std::vector<LimitBreach> breachesOf(const PassInputs &in, const PassResult &pass,
                                    const std::optional<double> &maxPermeateTds) {
    std::vector<LimitBreach> why;
    for (int s = 0; s < in.stageCount && s < static_cast<int>(pass.stages.size()); ++s)
        for (int k = 0; k < kWarningKinds; ++k)
            if (pass.warnings[s][k])
                why.push_back(breachOf(pass.stages[s], in.stages[s].catalogue.limits, k, s));
    if (maxPermeateTds && !(pass.permTds <= *maxPermeateTds))
        why.push_back({kPermeateTdsLimit, 0, pass.permTds, *maxPermeateTds, "mg/L"});
    return why;
}

CaseStatus statusOf(RunStatus s) {
    return s == RunStatus::Ok                 ? CaseStatus::Ok
           : s == RunStatus::AbnormalPermeate ? CaseStatus::AbnormalPermeate
                                              : CaseStatus::Error;
}

// What the search reads once from the opened project.
struct Basis {
    Project project; ///< shown on the design page
    PassInputs pass; ///< pass 1 in engine units
    int waterType = 0;
    /// [psi] the least osmotic pressure the final concentrate can have (see `prefilter`)
    double concentrateOsmotic = 0;
};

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
    // The membranes pass at most a tenth of the feed's salts, so the concentrate holds at least
    // (1 - 0.1 R) / (1 - R) times the feed's concentrations.
    const double r = b.pass.recovery;
    if (r < 1) {
        Concentrations least = inputs->feed.conc;
        for (float &c : least)
            c = static_cast<float>(c * (1 - kMostPassage * r) / (1 - r));
        b.concentrateOsmotic = evaluateOsmoticPressure(least, b.pass.temperature);
    }
    return b;
}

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
        if (!findRecord((*catalogue)->lines, name))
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

// The certain breaches of an array from the pass balance alone: the concentrate's osmotic
// pressure against the pressure limit; stage 1 takes the whole feed
// and the last stage passes the whole concentrate; every stage's feed and concentrate lie
// between the two; some element makes at least the mean element permeate.
std::vector<LimitBreach> prefilter(const ArrayChoice &a, const ElementLimits &l, double feed,
                                   double permeate, double concentrateOsmotic) {
    std::vector<LimitBreach> why;
    // The feed pressure must at least overcome the osmotic pressure at the concentrate end.
    if (concentrateOsmotic > l.maxFeedPressure * (1 + kPrefilterMargin))
        why.push_back({"prefilter concentrate osmotic pressure", static_cast<int>(a.stages.size()),
                       concentrateOsmotic, l.maxFeedPressure, "psi"});
    const double concentrate = feed - permeate;
    const int n = static_cast<int>(a.stages.size());
    int elements = 0;
    for (int s = 0; s < n; ++s) {
        const double vessels = a.stages[s].vessels;
        elements += a.stages[s].vessels * a.stages[s].elementsPerVessel;
        const double leastFeed = (s == 0 ? feed : concentrate) / vessels;
        if (leastFeed > l.maxFeedFlow * (1 + kPrefilterMargin))
            why.push_back(
                {"prefilter feed flow per vessel", s + 1, leastFeed, l.maxFeedFlow, "gpm"});
        const double mostConcentrate = (s == n - 1 ? concentrate : feed) / vessels;
        if (mostConcentrate < l.minConcentrateFlow * (1 - kPrefilterMargin))
            why.push_back({"prefilter concentrate flow per vessel", s + 1, mostConcentrate,
                           l.minConcentrateFlow, "gpm"});
    }
    const double mean = permeate / elements;
    if (mean > l.maxPermeateFlow * (1 + kPrefilterMargin))
        why.push_back({"prefilter mean element permeate flow", 0, mean, l.maxPermeateFlow, "gpm"});
    return why;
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

int elementCount(const ArrayChoice &a) {
    int n = 0;
    for (const StageChoice &s : a.stages)
        n += s.vessels * s.elementsPerVessel;
    return n;
}

Result<Enumeration> enumerateFrom(const Basis &basis, const OptimiseOptions &o,
                                  const std::filesystem::path &dataFolder) {
    if (o.stages.low < 1 || o.stages.high > kMaxStages || o.stages.low > o.stages.high)
        return Error{"stages must lie within 1 and 4"};
    if (o.elementsPerVessel.low < 1 || o.elementsPerVessel.high > 15 ||
        o.elementsPerVessel.low > o.elementsPerVessel.high)
        return Error{"elements per vessel must lie within 1 and 15"};
    if (!(o.taper.low >= 1) || !(o.taper.high >= o.taper.low))
        return Error{"the taper must be at least 1"};
    const auto models = modelsOf(o, basis.waterType, dataFolder);
    if (!models)
        return models.error();
    const double feed = basis.pass.feedFlow;
    const double permeate = basis.pass.permeateFlow;
    Enumeration e;
    for (int stages = o.stages.low; stages <= o.stages.high; ++stages)
        for (int epv = o.elementsPerVessel.low; epv <= o.elementsPerVessel.high; ++epv)
            for (const ModelLimits &m : *models) {
                const double limit = m.limits.maxPermeateFlow;
                if (!(limit > 0) || !(permeate > 0))
                    continue;
                // Stage 1 from the vessels that put its mean element permeate flow (the whole
                // permeate over its elements) at the model's limit to those that put it at half
                // of it, each end taken to the nearest whole count outside.
                const int fewest =
                    std::max(1, static_cast<int>(std::floor(permeate / (limit * epv))));
                const int most =
                    std::min(9999, static_cast<int>(std::ceil(2 * permeate / (limit * epv))));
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

// A copy of the project with the array set and "Calculation" pressed, at `corner` when given.
struct Computed {
    std::optional<Calculation> calculation;
    std::string error;
};
Computed computeArray(const Project &base, const ArrayChoice &array,
                      const std::filesystem::path &dataFolder, const OperatingCase *corner) {
    Project p = base;
    if (const auto applied = applyArray(p, array, dataFolder); !applied)
        return {std::nullopt, applied.error().message};
    auto c = corner ? calculateOperatingCase(p, *corner, dataFolder) : calculate(p, dataFolder);
    if (!c)
        return {std::nullopt, c.error().message};
    return {std::move(*c), {}};
}

// Fills what a candidate and a corner both show from what was computed; returns the computed
// pass, or nothing when the run computed none.
template <class Figures>
const PassResult *takeFigures(Figures &r, const Computed &c,
                              const std::optional<double> &maxPermeateTds) {
    r.feedPressurePsi = r.permeateTds = std::numeric_limits<float>::quiet_NaN();
    r.specificEnergyKwhM3 = std::numeric_limits<double>::quiet_NaN();
    if (!c.calculation) {
        r.status = CaseStatus::Error;
        r.message = c.error;
        return nullptr;
    }
    const RunResult &run = c.calculation->result;
    r.status = statusOf(run.status);
    r.message = run.message;
    if (run.passes.empty())
        return nullptr;
    const PassResult &pass = run.passes.front();
    r.feedPressurePsi = pass.feedPressure;
    r.permeateTds = pass.permTds;
    r.specificEnergyKwhM3 = specificEnergyKwhM3(pass);
    r.why = breachesOf(c.calculation->inputs.passes[0], pass, maxPermeateTds);
    return &pass;
}

Candidate candidateOf(std::size_t index, const ArrayChoice &array, const Computed &c,
                      const std::optional<double> &maxPermeateTds) {
    Candidate r;
    r.index = index;
    r.array = array;
    r.elements = elementCount(array);
    r.powerKw = std::numeric_limits<float>::quiet_NaN();
    if (const PassResult *pass = takeFigures(r, c, maxPermeateTds)) {
        r.powerKw = pass->powerKw;
        r.elements = c.calculation->inputs.passes[0].elementTotal;
        r.warnings = warningLines(c.calculation->tables);
    }
    return r;
}

CornerResult cornerOf(const OperatingCase &corner, const Computed &c,
                      const std::optional<double> &maxPermeateTds) {
    CornerResult r;
    r.temperature = corner.temperature.value_or(0);
    r.foulingFactor = corner.foulingFactor.value_or(0);
    takeFigures(r, c, maxPermeateTds);
    r.withinLimits = r.status == CaseStatus::Ok && r.why.empty();
    return r;
}

// 0: within every limit; 1: warned (or above the TDS limit); 2: ended abnormally or in error.
int groupOf(const Candidate &c) {
    if (c.status != CaseStatus::Ok)
        return 2;
    return c.why.empty() ? 0 : 1;
}

// What the estimate of an array says of its rank.
struct Estimate {
    CaseStatus status = CaseStatus::Error;
    double energy = std::numeric_limits<double>::quiet_NaN();
    /// the least energy the full calculation can give: that at the least feed pressure
    double leastEnergy = std::numeric_limits<double>::quiet_NaN();
    /// The breaches so far past their limits that the full calculation breaks them too.
    std::vector<LimitBreach> certain;
    /// The candidate itself, when the estimate stopped where the full calculation stops too.
    std::optional<Candidate> known;
};

bool beyondMargin(const LimitBreach &b) {
    double margin = kTdsMargin;
    for (int k = 0; k < kWarningKinds; ++k)
        if (b.limit == kLimitNames[k])
            margin = kLimitMargins[k];
    if (b.limit == kLimitNames[static_cast<int>(DesignWarning::ConcentrateFlow)])
        return b.value < b.limitValue * (1 - margin);
    return b.value > b.limitValue * (1 + margin);
}

Estimate estimateArray(std::size_t index, const Project &base, const ArrayChoice &array,
                       const std::filesystem::path &dataFolder,
                       const std::optional<double> &maxPermeateTds) {
    Estimate e;
    // What stops before the search's second iteration stops the full calculation the same way:
    // that candidate is known as it is.
    const auto known = [&](Computed c) {
        e.status = CaseStatus::Error;
        e.known = candidateOf(index, array, c, maxPermeateTds);
        return e;
    };
    Project p = base;
    if (const auto applied = applyArray(p, array, dataFolder); !applied)
        return known({std::nullopt, applied.error().message});
    auto inputs = calculationInputs(p, dataFolder);
    if (!inputs)
        return known({std::nullopt, inputs.error().message});
    PassEstimate run = estimatePass1Run(*inputs);
    if (run.exact)
        return known({Calculation{std::move(*inputs), std::move(run.run), {}}, {}});
    if (run.run.status != RunStatus::Ok || run.run.passes.empty())
        return e;
    e.status = CaseStatus::Ok;
    const PassResult &pass = run.run.passes.front();
    e.energy = specificEnergyKwhM3(pass);
    // The power, and so the energy, is in proportion to the feed pressure.
    e.leastEnergy = e.energy * std::max(0.0, 1 - kPressureMargin / pass.feedPressure);
    for (LimitBreach &b : breachesOf(inputs->passes[0], pass, maxPermeateTds))
        if (beyondMargin(b))
            e.certain.push_back(std::move(b));
    return e;
}

// The best rank an estimated array can take: its group and warnings from its certain breaches
// alone, its least energy.
struct Bound {
    int group = 0;
    std::size_t warnings = 0;
    double energy = 0;
};

Bound boundOf(const Estimate &e) {
    return {e.certain.empty() ? 0 : 1, e.certain.size(), e.leastEnergy};
}

// Whether an array within `b` ranks after `c` whatever its full calculation gives.
bool ranksAfter(const Bound &b, const Candidate &c) {
    const int group = groupOf(c);
    if (b.group != group)
        return b.group > group;
    if (group == 2)
        return false;
    return std::make_tuple(b.warnings, b.energy) >
           std::make_tuple(c.why.size(), c.specificEnergyKwhM3);
}

// Whether a computed array lies where its estimate's bound put it: no less energy, and every
// breach the estimate was certain of broken.
bool estimateHeld(const Estimate &e, const Candidate &c) {
    if (e.status != CaseStatus::Ok || c.status != CaseStatus::Ok)
        return true;
    if (!(c.specificEnergyKwhM3 >= boundOf(e).energy))
        return false;
    return std::all_of(e.certain.begin(), e.certain.end(), [&](const LimitBreach &b) {
        return std::any_of(c.why.begin(), c.why.end(), [&](const LimitBreach &r) {
            return r.limit == b.limit && r.stage == b.stage;
        });
    });
}

// Why an array was passed over: the breaches it is certain of, or its energy at best against
// that of the last exact rank.
std::vector<LimitBreach> passedOverWhy(const Estimate &e, const Candidate &last) {
    const Bound b = boundOf(e);
    std::vector<LimitBreach> why;
    if (b.group == groupOf(last) && b.warnings == last.why.size())
        why.push_back(
            {"estimate specific energy", 0, e.energy, last.specificEnergyKwhM3, "kWh/m3"});
    else
        for (const LimitBreach &c : e.certain)
            why.push_back({"estimate " + c.limit, c.stage, c.value, c.limitValue, c.unit});
    return why;
}

// The order of the ranking; the enumeration order breaks the last tie.
bool ranksBefore(const Candidate &a, const Candidate &b) {
    const int ga = groupOf(a), gb = groupOf(b);
    if (ga != gb)
        return ga < gb;
    if (ga == 2)
        return a.index < b.index;
    const auto key = [](const Candidate &c) {
        return std::make_tuple(c.why.size(), c.specificEnergyKwhM3, c.permeateTds, c.elements,
                               c.index);
    };
    return key(a) < key(b);
}

// The worst corner first: the corners outside a limit, then the highest energy and TDS there.
bool ranksBeforeAtWorstCorner(const Candidate &a, const Candidate &b) {
    const auto key = [](const Candidate &c) {
        std::size_t outside = 0;
        double energy = -std::numeric_limits<double>::infinity();
        float tds = -std::numeric_limits<float>::infinity();
        for (const CornerResult &r : c.robust) {
            outside += !r.withinLimits;
            energy = std::isfinite(r.specificEnergyKwhM3) ? std::max(energy, r.specificEnergyKwhM3)
                                                          : std::numeric_limits<double>::infinity();
            tds = std::isfinite(r.permeateTds) ? std::max(tds, r.permeateTds)
                                               : std::numeric_limits<float>::infinity();
        }
        return std::make_tuple(groupOf(c), outside, energy, tds, c.elements, c.index);
    };
    return key(a) < key(b);
}

// One search over the arrays past the prefilter. Each array has a slot, written only by the
// thread computing it, on its own copy of the project.
class Search {
public:
    Search(const Basis &basis, const Enumeration &enumeration, std::vector<std::size_t> arrays,
           const OptimiseOptions &options, const std::filesystem::path &dataFolder,
           const OptimiseProgress &progress, const std::atomic<bool> *cancel)
        : basis_(basis), enumeration_(enumeration), arrays_(std::move(arrays)), options_(options),
          dataFolder_(dataFolder), progress_(progress), cancel_(cancel), slots_(arrays_.size()) {}

    void computeEvery() {
        std::vector<std::size_t> all(arrays_.size());
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] = k;
        computeInFull(all);
    }

    // Every array estimated; then those whose estimate did not end normally computed in full,
    // and the rest from their best possible rank on, in batches. After each batch, the arrays
    // that cannot reach the exact top any more are passed over.
    void computeTheExactTop(OptimiseResult &result) {
        const std::size_t exact = std::max(options_.exactTop, options_.robustCount);
        const std::vector<Estimate> estimates = estimateEvery();
        std::vector<std::size_t> computed, order;
        for (std::size_t k = 0; k < slots_.size(); ++k)
            (slots_[k] ? computed : order).push_back(k);
        const auto key = [&](std::size_t k) {
            const Bound b = boundOf(estimates[k]);
            const bool normal = estimates[k].status == CaseStatus::Ok;
            return std::make_tuple(normal, b.group, b.warnings,
                                   normal && !std::isnan(b.energy)
                                       ? b.energy
                                       : -std::numeric_limits<double>::infinity(),
                                   k);
        };
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        const Candidate *last = nullptr; // the last of the exact top so far
        const auto rankSoFar = [&] {
            if (computed.size() < exact)
                return;
            const auto at = computed.begin() + static_cast<std::ptrdiff_t>(exact - 1);
            std::nth_element(
                computed.begin(), at, computed.end(),
                [&](std::size_t a, std::size_t b) { return ranksBefore(*slots_[a], *slots_[b]); });
            last = &*slots_[*at];
        };
        rankSoFar();
        std::size_t next = 0;
        bool held = true;
        while (next < order.size() && !cancelled()) {
            std::vector<std::size_t> batch;
            for (; next < order.size() && batch.size() < kBatch; ++next) {
                const std::size_t k = order[next];
                if (held && last && estimates[k].status == CaseStatus::Ok &&
                    ranksAfter(boundOf(estimates[k]), *last))
                    break;
                batch.push_back(k);
            }
            if (batch.empty())
                break;
            computeInFull(batch);
            for (std::size_t k : batch) {
                if (!slots_[k])
                    continue; // cancelled before it started
                computed.push_back(k);
                held = held && estimateHeld(estimates[k], *slots_[k]);
            }
            rankSoFar();
        }
        result.estimatesHeld = held;
        if (cancelled())
            return;
        for (std::size_t j = next; j < order.size(); ++j) {
            const std::size_t k = order[j];
            result.passedOver.push_back({arrays_[k], array(k), passedOverWhy(estimates[k], *last)});
        }
        std::sort(result.passedOver.begin(), result.passedOver.end(),
                  [](const RejectedArray &a, const RejectedArray &b) { return a.index < b.index; });
    }

    // The arrays computed (or known from their estimate), in enumeration order.
    std::vector<Candidate> takeCandidates() {
        std::vector<Candidate> candidates;
        for (std::optional<Candidate> &c : slots_)
            if (c)
                candidates.push_back(std::move(*c));
        return candidates;
    }

private:
    const ArrayChoice &array(std::size_t k) const { return enumeration_.arrays[arrays_[k]]; }
    bool cancelled() const { return cancel_ && cancel_->load(); }

    // Progress counts one step per estimate and per array computed in full.
    void tell(const Candidate *c) {
        const std::lock_guard lock(told_);
        ++done_;
        if (progress_)
            progress_(c, done_, total_);
    }
    void addSteps(std::size_t steps) {
        const std::lock_guard lock(told_);
        total_ += steps;
    }

    std::vector<Estimate> estimateEvery() {
        std::vector<Estimate> estimates(arrays_.size());
        addSteps(arrays_.size());
        parallelFor(
            arrays_.size(), options_.threads,
            [&](std::size_t k) {
                estimates[k] = estimateArray(arrays_[k], basis_.project, array(k), dataFolder_,
                                             options_.maxPermeateTds);
                if (estimates[k].known) {
                    slots_[k] = std::move(estimates[k].known);
                    tell(&*slots_[k]);
                } else {
                    tell(nullptr);
                }
            },
            cancel_);
        return estimates;
    }

    void computeInFull(const std::vector<std::size_t> &ks) {
        addSteps(ks.size());
        parallelFor(
            ks.size(), options_.threads,
            [&](std::size_t j) {
                const std::size_t k = ks[j];
                slots_[k] =
                    candidateOf(arrays_[k], array(k),
                                computeArray(basis_.project, array(k), dataFolder_, nullptr),
                                options_.maxPermeateTds);
                tell(&*slots_[k]);
            },
            cancel_);
    }

    const Basis &basis_;
    const Enumeration &enumeration_;
    const std::vector<std::size_t> arrays_; ///< their places in the enumeration
    const OptimiseOptions &options_;
    const std::filesystem::path &dataFolder_;
    const OptimiseProgress &progress_;
    const std::atomic<bool> *cancel_;
    std::vector<std::optional<Candidate>> slots_;
    std::mutex told_;
    std::size_t done_ = 0, total_ = 0;
};

std::vector<OperatingCase> cornersOf(const OptimiseOptions &o, float designFouling) {
    std::vector<float> t = o.cornerTemperatures;
    std::vector<float> f = o.cornerFoulingFactors;
    if (t.empty())
        t = {5, 35};
    if (f.empty())
        f = {designFouling, std::stof(typedText(0.85 * designFouling))};
    const auto [tLow, tHigh] = std::minmax_element(t.begin(), t.end());
    const auto [fLow, fHigh] = std::minmax_element(f.begin(), f.end());
    // The coldest water with the cleanest membranes, the warmest with the design's fouling.
    return {{*tLow, *fLow}, {*tHigh, *fHigh}};
}

} // namespace

bool Candidate::withinLimits() const {
    if (status != CaseStatus::Ok || !why.empty())
        return false;
    return std::all_of(robust.begin(), robust.end(),
                       [](const CornerResult &r) { return r.withinLimits; });
}

std::string arrayText(const ArrayChoice &array) {
    std::string text;
    for (const StageChoice &s : array.stages)
        text += (text.empty() ? "" : " + ") + std::to_string(s.vessels) + "x" +
                std::to_string(s.elementsPerVessel) + " " + s.model;
    return text;
}

Result<bool> applyArray(Project &p, const ArrayChoice &array,
                        const std::filesystem::path &dataFolder) {
    const int n = static_cast<int>(array.stages.size());
    if (n < 1 || n > kMaxStages)
        return Error{"an array holds 1 to 4 stages"};
    DesignPageTexts &d = p.design;
    PassTexts &pass = d.passes[0];
    const int before = stageCountOf(pass);
    const std::string lastBackPressure = pass.stages[before - 1].backPressure;
    const auto take = [](const Reaction &r) { return refusal(r); };
    if (d.pass1ToPass1.ticked)
        if (auto e = take(setLoop(d, p.editor, Loop::Pass1ToPass1, false, dataFolder)))
            return *e;
    if (p.editor.selectedPass != 0)
        if (auto e = take(choosePass(d, p.editor, 0, dataFolder)))
            return *e;
    if (auto e = take(changeStageCount(d, p.editor, 0, n, dataFolder)))
        return *e;
    for (int s = 0; s < n; ++s) {
        chooseStage(p.editor, s);
        if (auto e = take(applyCatalogueSelection(d, p.editor, array.stages[s].model, dataFolder)))
            return *e;
    }
    for (int s = 0; s < n; ++s) {
        StageTexts &st = pass.stages[s];
        st.vessels = std::to_string(array.stages[s].vessels);
        if (auto e = take(leaveCountField(d, 0, s, CountField::Vessels, dataFolder)))
            return *e;
        st.elementsPerVessel = std::to_string(array.stages[s].elementsPerVessel);
        if (auto e = take(leaveCountField(d, 0, s, CountField::ElementsPerVessel, dataFolder)))
            return *e;
        if (s >= before)
            st.backPressure = lastBackPressure;
        if (s > 0)
            st.boosterPressure = "0.0";
    }
    chooseStage(p.editor, 0);
    return true;
}

Result<Enumeration> enumerateArrays(const Project &project, const OptimiseOptions &options,
                                    const std::filesystem::path &dataFolder) {
    const auto basis = basisOf(project, dataFolder);
    if (!basis)
        return basis.error();
    return enumerateFrom(*basis, options, dataFolder);
}

Result<OptimiseResult> optimise(const Project &project, const OptimiseOptions &options,
                                const std::filesystem::path &dataFolder,
                                const OptimiseProgress &progress, const std::atomic<bool> *cancel) {
    const DataFilesHeld dataFilesAsTheyAre;
    const auto basis = basisOf(project, dataFolder);
    if (!basis)
        return basis.error();
    auto enumeration = enumerateFrom(*basis, options, dataFolder);
    if (!enumeration)
        return enumeration.error();
    OptimiseResult result;
    result.enumerated = enumeration->arrays.size();
    std::vector<std::size_t> survivors;
    for (std::size_t i = 0; i < enumeration->arrays.size(); ++i) {
        if (enumeration->prefilter[i].empty())
            survivors.push_back(i);
        else
            result.rejected.push_back(
                {i, enumeration->arrays[i], std::move(enumeration->prefilter[i])});
    }

    Search search(*basis, *enumeration, std::move(survivors), options, dataFolder, progress,
                  cancel);
    if (options.exactTop == 0)
        search.computeEvery();
    else
        search.computeTheExactTop(result);
    result.candidates = search.takeCandidates();
    result.cancelled = cancel && cancel->load();
    std::sort(result.candidates.begin(), result.candidates.end(), ranksBefore);
    if (result.cancelled)
        return result;

    // The top candidates again at the two corners.
    result.corners = cornersOf(options, basis->pass.foulingFactor);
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
                cornerOf(corner, computeArray(basis->project, c.array, dataFolder, &corner),
                         options.maxPermeateTds);
        },
        cancel);
    if (options.rankByWorstCorner && !(cancel && cancel->load()))
        std::sort(result.candidates.begin(),
                  result.candidates.begin() + static_cast<std::ptrdiff_t>(checked),
                  ranksBeforeAtWorstCorner);
    result.cancelled = cancel && cancel->load();
    return result;
}

TextTable candidateTable(const std::vector<Candidate> &candidates) {
    const auto cell = [](double v, int decimals) -> std::string {
        if (!std::isfinite(v))
            return "-";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    };
    std::size_t corners = 0;
    for (const Candidate &c : candidates)
        corners = std::max(corners, c.robust.size());
    TextTable t;
    t.title = "Array Candidates";
    std::vector<std::string> heading(kCandidateColumns.begin(), kCandidateColumns.end());
    for (std::size_t k = 0; k < corners; ++k)
        heading.push_back("Corner " + std::to_string(k + 1));
    heading.emplace_back("Why");
    t.columns = static_cast<int>(heading.size());
    t.rows.push_back(std::move(heading));
    for (std::size_t r = 0; r < candidates.size(); ++r) {
        const Candidate &c = candidates[r];
        std::vector<std::string> row{std::to_string(r + 1),
                                     arrayText(c.array),
                                     std::string(caseStatusText(c.status)),
                                     cell(c.feedPressurePsi, 1),
                                     cell(c.permeateTds, 2),
                                     cell(c.powerKw, 2),
                                     cell(c.specificEnergyKwhM3, 3),
                                     std::to_string(c.elements),
                                     std::to_string(c.why.size())};
        for (std::size_t k = 0; k < corners; ++k) {
            if (k >= c.robust.size()) {
                row.emplace_back("-");
                continue;
            }
            const CornerResult &q = c.robust[k];
            row.push_back(typedText(q.temperature) + " C/" + typedText(q.foulingFactor) + ": " +
                          (q.withinLimits ? "ok " : "OUT ") + cell(q.feedPressurePsi, 1) + " psi " +
                          cell(q.permeateTds, 1) + " mg/L");
        }
        std::string why = c.status == CaseStatus::Ok ? "" : c.message;
        for (const LimitBreach &b : c.why)
            why += (why.empty() ? "" : "; ") + b.limit +
                   (b.stage ? " stage " + std::to_string(b.stage) : std::string()) + ": " +
                   cell(b.value, 2) + " " + b.unit + " (limit " + cell(b.limitValue, 2) + ")";
        row.push_back(why);
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace haldren
