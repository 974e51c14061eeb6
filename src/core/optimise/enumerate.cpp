#include "optimise/enumerate.hpp"

#include "common/data_file_cache.hpp"
#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "common/units.hpp"
#include "design/design_fields.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/model_lookup.hpp"
#include "engine/permeability.hpp"
#include "optimise/prefilter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace haldren {
namespace optimiser {
namespace {

Result<std::vector<SearchModel>> modelsOf(const OptimiseOptions &options, int waterType,
                                          const Catalogue &catalogue) {
    const auto lines = readDataFile(catalogueFile(catalogue.dataFolder));
    if (!lines)
        return lines.error();
    const auto limitPath = limitFile(catalogue.dataFolder, waterType);
    const auto limitLines = readDataFile(limitPath);
    if (!limitLines)
        return limitLines.error();
    const std::vector<std::string> names =
        options.models.empty() ? catalogueModelNames((*lines)->lines) : options.models;
    std::vector<SearchModel> models;
    for (const std::string &name : names) {
        if (const auto breach = ruleBreach(design_fields::kModel, name))
            return Error{"membrane model " + *breach};
        // The catalogue's models, and the user elements when named.
        const auto record = lookUpModel(catalogue, name);
        if (!record)
            return record.error();
        const auto limits = lookUpLimits(**limitLines, *record);
        if (!limits)
            return limits.error();
        // A model named twice (in any spelling of its letters) is searched once.
        const bool named = std::any_of(models.begin(), models.end(), [&](const SearchModel &m) {
            return m.model == record->model;
        });
        // A user element is the kind of element its base model is.
        if (!named)
            models.push_back(
                {record->model, *limits, record->area, record->size == "4040",
                 hasSeawaterPermeability(record->user ? record->user->base : record->model)});
    }
    return models;
}

constexpr long long kNoTail = std::numeric_limits<int>::max();

// The fewest and the most vessels the stages after one of `from` vessels can have together, for
// every count of such stages and every `from`: a tapered chain can end in a count that tapers
// into nothing (1 vessel after a taper above 1), so each is the least (most) over the whole
// chains, not the greedy one. `kNoTail` where no chain exists.
class TailTable {
public:
    TailTable(int stagesAfter, const RealRange &taper)
        : taper_(taper), fewest_(stagesAfter + 1), most_(stagesAfter + 1) {}

    long long tail(int stages, int from, bool most) {
        if (stages == 0)
            return 0;
        if (from >= static_cast<int>(fewest_[stages].size()))
            grow(from);
        return (most ? most_ : fewest_)[stages][from];
    }

private:
    // Every count of stages for every `from` up to `to`: the counts after a stage are never
    // more than its own, so each row needs only the rows below it up to the same `from`.
    void grow(int to) {
        const int start = static_cast<int>(fewest_[0].size());
        for (std::size_t k = 0; k < fewest_.size(); ++k) {
            fewest_[k].resize(to + 1, kNoTail);
            most_[k].resize(to + 1, kNoTail);
        }
        for (int from = start; from <= to; ++from) {
            fewest_[0][from] = most_[0][from] = 0;
            const Taper t = from == 0 ? Taper{1, 0} : taperAfter(from, taper_);
            for (std::size_t k = 1; k < fewest_.size(); ++k) {
                long long least = kNoTail, most = -1;
                for (int v = t.least; v <= t.most; ++v) {
                    if (fewest_[k - 1][v] == kNoTail)
                        continue;
                    least = std::min(least, v + fewest_[k - 1][v]);
                    most = std::max(most, v + most_[k - 1][v]);
                }
                fewest_[k][from] = least;
                most_[k][from] = most < 0 ? kNoTail : most;
            }
        }
    }

    RealRange taper_;
    std::vector<std::vector<long long>> fewest_, most_;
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
    if (const auto &w = o.fluxWindow;
        w && (!(w->low > 0) || !(w->high >= w->low) || !std::isfinite(w->high)))
        return Error{"the flux window must be a range of shares above 0"};
    if (o.designFluxGfd && !(*o.designFluxGfd > 0 && std::isfinite(*o.designFluxGfd)))
        return Error{"the design flux must be a number above 0"};
    return std::nullopt;
}

// One walk over the space: every array in order, or only their count.
class Walk {
public:
    Walk(const ArraySpace &space, const OptimiseOptions &o)
        : space_(space), o_(o), tails_(std::max(0, o.stages.high - 1), o.taper) {}

    // Lists every array; false when `visit` or a cancel request stopped it.
    bool list(const std::function<bool(const PackedArray &)> &visit,
              const std::atomic<bool> *cancel) {
        visit_ = &visit;
        cancel_ = cancel;
        return run();
    }

    // Counts the arrays, stopping past `atMost`.
    ArraySpace::Count count(std::uintmax_t atMost) {
        counting_ = true;
        atMost_ = atMost;
        run();
        return {counted_, stopped_};
    }

private:
    bool run() {
        const RealRange area = space_.areaWindow();
        leastArea_ = area.low;
        mostArea_ = area.high;
        for (int stages = o_.stages.low; stages <= o_.stages.high; ++stages)
            for (int epv = o_.elementsPerVessel.low; epv <= o_.elementsPerVessel.high; ++epv)
                for (std::size_t m = 0; m < space_.sets().size(); ++m) {
                    const ModelSet &set = space_.sets()[m];
                    if (set.mixed() && set.stages != stages)
                        continue;
                    const auto [fewest, most] = space_.elementWindow(m);
                    // The vessels of the whole array that give a total within the window.
                    lo_ = (fewest + epv - 1) / epv;
                    hi_ = std::min<long long>(most / epv, 1LL * stages * kMostVessels);
                    if (lo_ > hi_)
                        continue;
                    a_ = PackedArray{};
                    a_.stages = static_cast<std::uint8_t>(stages);
                    a_.elementsPerVessel = static_cast<std::uint8_t>(epv);
                    a_.model = static_cast<std::uint16_t>(m);
                    // Models of different areas: the element window is their envelope, and
                    // each array's own area decides.
                    byArea_ = false;
                    for (int st = 1; st < stages; ++st)
                        byArea_ =
                            byArea_ || space_.model(a_, st).areaFt2 != space_.model(a_, 0).areaFt2;
                    const int top = static_cast<int>(std::min<long long>(hi_, kMostVessels));
                    for (int v1 = 1; v1 <= top; ++v1) {
                        const long long fewest = tail(stages - 1, v1, false);
                        if (fewest == kNoTail)
                            continue; // too few vessels to taper into the stages after
                        if (v1 + fewest > hi_ || v1 + tail(stages - 1, v1, true) < lo_)
                            continue;
                        a_.vessels[0] = static_cast<std::uint16_t>(v1);
                        if (!next(1, v1))
                            return false;
                    }
                }
        return true;
    }

    long long tail(int stages, int from, bool most) { return tails_.tail(stages, from, most); }

    // Chooses stage `s`'s vessels after a stage of `from`, the vessels so far `sum`.
    bool next(int s, long long sum) {
        const int n = a_.stages;
        if (s == n)
            return emit(1);
        const int from = a_.vessels[s - 1];
        const Taper t = taperAfter(from, o_.taper);
        if (counting_ && s == n - 1) {
            // The last stage's choices are one run of counts: counted at once.
            long long low = std::max<long long>(t.least, lo_ - sum);
            long long high = std::min<long long>(t.most, hi_ - sum);
            if (byArea_) {
                const double before = areaBefore(s);
                const double perVessel = 1.0 * a_.elementsPerVessel * space_.model(a_, s).areaFt2;
                low = std::max<long long>(
                    low, static_cast<long long>(std::ceil((leastArea_ - before) / perVessel)));
                high = std::min<long long>(
                    high, static_cast<long long>(std::floor((mostArea_ - before) / perVessel)));
            }
            return high < low || emit(static_cast<std::uintmax_t>(high - low + 1));
        }
        for (int v = t.most; v >= t.least; --v) {
            const long long with = sum + v;
            const long long fewest = tail(n - s - 1, v, false);
            if (fewest == kNoTail)
                continue; // a narrow taper leaves some counts without a whole next stage
            if (with + fewest > hi_ || with + tail(n - s - 1, v, true) < lo_)
                continue;
            a_.vessels[s] = static_cast<std::uint16_t>(v);
            if (!next(s + 1, with))
                return false;
        }
        a_.vessels[s] = 0;
        return true;
    }

    // [ft2] the membrane of the stages before `s`.
    double areaBefore(int s) const {
        double area = 0;
        for (int st = 0; st < s; ++st)
            area += 1.0 * a_.vessels[st] * a_.elementsPerVessel * space_.model(a_, st).areaFt2;
        return area;
    }

    bool emit(std::uintmax_t arrays) {
        if (byArea_ && !counting_) {
            const double area = areaBefore(a_.stages);
            if (area < leastArea_ || area > mostArea_)
                return true;
        }
        if (counting_) {
            counted_ += arrays;
            stopped_ = counted_ > atMost_;
            return !stopped_;
        }
        if (cancel_ && (seen_++ & 0xFFF) == 0 && cancel_->load())
            return false;
        return (*visit_)(a_);
    }

    const ArraySpace &space_;
    const OptimiseOptions &o_;
    const std::function<bool(const PackedArray &)> *visit_ = nullptr;
    const std::atomic<bool> *cancel_ = nullptr;
    bool counting_ = false;
    std::uintmax_t atMost_ = 0, counted_ = 0, seen_ = 0;
    bool stopped_ = false;
    long long lo_ = 0, hi_ = 0;
    double leastArea_ = 0, mostArea_ = 0;
    bool byArea_ = false;
    PackedArray a_;
    TailTable tails_;
};

} // namespace

Taper taperAfter(int from, const RealRange &taper) {
    // A hair of slack so that a ratio the range names exactly (6 over 2 at 3) is in it.
    constexpr double kSlack = 1e-9;
    return {std::max(1, static_cast<int>(std::ceil(from / taper.high - kSlack))),
            std::min(from, static_cast<int>(std::floor(from / taper.low + kSlack)))};
}

Result<Basis> basisOf(const Project &project, const Catalogue &catalogue) {
    if (passCountOf(project.design) != 1)
        return Error{kSinglePassOnlyMessage};
    Basis b{project, {}, project.analysis.waterType, 0, 0, false, {}};
    b.feedTds = parseNumber(project.analysis.tds).value_or(0);
    changePage(b.project, Page::DesignSystem);
    Project read = b.project;
    const auto inputs = calculationInputs(read, catalogue);
    if (!inputs)
        return inputs.error();
    b.pass = inputs->passes[0];
    b.concentrateOsmotic = leastConcentrateOsmotic(inputs->feed.conc, b.pass);
    b.recycle = inputs->pass1ToPass1.active && inputs->pass1ToPass1.flow != 0;
    if (b.project.analysis.individualSolutes)
        for (const std::string &line : b.project.scaling.messages)
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                b.sharedWarnings.push_back(line);
    return b;
}

Result<ArraySpace> ArraySpace::of(const Basis &basis, const OptimiseOptions &options,
                                  const Catalogue &catalogue) {
    if (auto why = rangeError(options))
        return *why;
    const auto found = modelsOf(options, basis.waterType, catalogue);
    if (!found)
        return found.error();
    std::vector<SearchModel> models = *found;
    ArraySpace space;
    space.options_ = options;
    space.options_.fluxWindow =
        options.fluxWindow.value_or(defaultFluxWindow(basis.feedTds, basis.waterType));
    space.permeateGpd_ = double(basis.pass.permeateFlow) * units::kMinutesPerDay;
    const int waterType = std::clamp(basis.waterType, 0, kWaterTypeCount - 1);
    space.designFlux_ = options.designFluxGfd.value_or(kUsualDesignFluxGfd[waterType]);
    // 4-inch elements only for small plants, unless the user names them.
    if (options.models.empty() && basis.pass.permeateFlow > kMostPermeateFor4040Gpm) {
        const auto fourInch = [](const SearchModel &m) { return m.fourInch; };
        space.fourInchLeftOut_ =
            static_cast<std::size_t>(std::count_if(models.begin(), models.end(), fourInch));
        models.erase(std::remove_if(models.begin(), models.end(), fourInch), models.end());
    }
    space.models_ = std::move(models);
    for (std::size_t m = 0; m < space.models_.size(); ++m) {
        ModelSet set;
        set.stage[0] = static_cast<std::uint16_t>(m);
        space.sets_.push_back(set);
    }
    return space;
}

ArraySpace ArraySpace::mixedOf(const ArraySpace &uniform, const std::vector<std::size_t> &models) {
    ArraySpace space = uniform;
    space.sets_.clear();
    space.counted_ = 0;
    const std::size_t n = models.size();
    for (int stages = std::max(2, uniform.options_.stages.low);
         stages <= uniform.options_.stages.high && n > 1; ++stages) {
        // Every assignment, in the order of the numbers of `stages` digits in base n.
        std::size_t assignments = 1;
        for (int s = 0; s < stages; ++s)
            assignments *= n;
        for (std::size_t k = 0; k < assignments; ++k) {
            ModelSet set;
            set.stages = static_cast<std::uint8_t>(stages);
            bool one = true;
            std::size_t rest = k;
            for (int s = stages - 1; s >= 0; --s, rest /= n) {
                set.stage[s] = static_cast<std::uint16_t>(models[rest % n]);
                one = one && set.stage[s] == set.stage[stages - 1];
            }
            if (!one)
                space.sets_.push_back(set);
        }
    }
    return space;
}

std::vector<LimitBreach> ArraySpace::prefilterOf(const PackedArray &a, const Basis &basis) const {
    std::array<ElementLimits, kMaxStages> limits;
    for (int s = 0; s < a.stages; ++s)
        limits[s] = model(a, s).limits;
    return prefilter(expand(a), std::span(limits.data(), a.stages), basis.pass.feedFlow,
                     basis.pass.permeateFlow, basis.concentrateOsmotic);
}

ArrayMembrane ArraySpace::membraneOf(const PackedArray &a) const {
    ArrayMembrane m;
    for (int s = 0; s < a.stages; ++s) {
        const int elements = a.vessels[s] * a.elementsPerVessel;
        const double area = elements * model(a, s).areaFt2;
        m.elements += elements;
        m.vessels += a.vessels[s];
        m.areaFt2 += area;
        m.highPressureAreaFt2 += model(a, s).highPressure ? area : 0;
    }
    return m;
}

RealRange ArraySpace::areaWindow() const {
    const RealRange &window = *options_.fluxWindow;
    return {permeateGpd_ / (window.high * designFlux_), permeateGpd_ / (window.low * designFlux_)};
}

std::pair<long long, long long> ArraySpace::elementWindow(std::size_t k) const {
    const ModelSet &set = sets_[k];
    double least = models_[set.stage[0]].areaFt2, largest = least;
    for (int s = 1; s < set.stages; ++s) {
        least = std::min(least, models_[set.stage[s]].areaFt2);
        largest = std::max(largest, models_[set.stage[s]].areaFt2);
    }
    if (!(permeateGpd_ > 0) || !(designFlux_ * least > 0))
        return {1, 0};
    // Clamped while still doubles: a huge plant asks for more elements than a count holds.
    const double most = 1.0 * kMaxStages * kMostVessels * kMostElementsPerVessel;
    const RealRange &window = *options_.fluxWindow;
    const double fewest = std::ceil(permeateGpd_ / (window.high * (designFlux_ * largest)));
    const double mostInWindow = std::floor(permeateGpd_ / (window.low * (designFlux_ * least)));
    return {static_cast<long long>(std::clamp(fewest, 1.0, most + 1)),
            static_cast<long long>(std::clamp(mostInWindow, 0.0, most))};
}

ArraySpace::Count ArraySpace::count(std::uintmax_t atMost) const {
    return Walk(*this, options_).count(atMost);
}

bool ArraySpace::forEach(const std::function<bool(const PackedArray &)> &visit,
                         const std::atomic<bool> *cancel) const {
    return Walk(*this, options_).list(visit, cancel);
}

ArrayChoice ArraySpace::expand(const PackedArray &a) const {
    ArrayChoice array;
    for (int s = 0; s < a.stages; ++s)
        array.stages.push_back({a.vessels[s], a.elementsPerVessel, model(a, s).model});
    return array;
}

Result<void> ArraySpace::countWithin(std::uintmax_t maxArrays) {
    // Counted to twice the limit at most, so that a refusal costs about what a search of the
    // limit would take to walk, and still says how far the search is past it when it is near.
    const std::uintmax_t countTo =
        maxArrays > std::numeric_limits<std::uintmax_t>::max() / 2 ? maxArrays : maxArrays * 2;
    const Count n = count(countTo);
    if (n.arrays > maxArrays)
        return Error{"the search would enumerate " + std::string(n.atLeast ? "more than " : "") +
                     std::to_string(n.atLeast ? countTo : n.arrays) + " arrays, more than the " +
                     std::to_string(maxArrays) +
                     " it takes; narrow it with fewer models, stages or elements per vessel, a "
                     "narrower taper or flux window, or raise --max-arrays"};
    counted_ = n.arrays;
    return {};
}

Result<ArraySpace> countedSpace(const Basis &basis, const OptimiseOptions &o,
                                const Catalogue &catalogue) {
    auto space = ArraySpace::of(basis, o, catalogue);
    if (!space)
        return space.error();
    if (auto counted = space.value().countWithin(o.maxArrays); !counted)
        return counted.error();
    return space;
}

Result<Enumeration> enumerateFrom(const Basis &basis, const OptimiseOptions &o,
                                  const Catalogue &catalogue, const std::atomic<bool> *cancel) {
    const auto space = countedSpace(basis, o, catalogue);
    if (!space)
        return space.error();
    Enumeration e;
    space->forEach(
        [&](const PackedArray &a) {
            e.arrays.push_back(space->expand(a));
            e.prefilter.push_back(space->prefilterOf(a, basis));
            return true;
        },
        cancel);
    return e;
}

} // namespace optimiser

Result<optimiser::Enumeration> enumerateArrays(const Project &project,
                                               const OptimiseOptions &options,
                                               const Catalogue &catalogue) {
    const auto basis = optimiser::basisOf(project, catalogue);
    if (!basis)
        return basis.error();
    return optimiser::enumerateFrom(*basis, options, catalogue);
}

} // namespace haldren
