#include "optimise/search.hpp"

#include "common/parallel_for.hpp"
#include "optimise/dominance.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/prefilter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>

namespace haldren::optimiser {
namespace {

// Arrays computed in full between two looks at the ranks so far. A fixed number, so that which
// arrays are computed does not depend on the thread count.
constexpr std::size_t kBatch = 64;

// An array past the prefilter as the search holds it until it is computed or passed over: a
// few bytes, so that millions fit.
struct Survivor {
    double leastKey = 0;
    PackedArray array;
    /// The breaches the estimate is certain of: a bit per limit and stage.
    std::uint32_t certainMask = 0;
    float pressurePsi = std::numeric_limits<float>::quiet_NaN(); ///< of its estimate
    /// [psi] the highest estimated feed pressure among the arrays dominating it (`Floor`)
    float floorPressurePsi = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t index = 0;               ///< its place in the enumeration
    CaseStatus status = CaseStatus::Error; ///< of its estimate
    bool estimated : 1 = false;
    bool known : 1 = false;                    ///< its estimate is its candidate
    bool computed : 1 = false;                 ///< in full
    bool leadPermeateBeyondSpread : 1 = false; ///< of its estimate (`Estimate`)
    bool floorLeadPermeateBreach : 1 = false;  ///< from the arrays dominating it (`Floor`)
    /// An estimate of its family lay outside its floor: no floor of the family is used.
    bool familyDisordered : 1 = false;
    bool cornersEstimated : 1 = false; ///< `estimateCorners`
    bool cornerBreach : 1 = false;     ///< of its estimates at the corners (`Estimate`)
};

// The arrays of one model, elements per vessel and stage count, by their vessels.
auto familyOrder(const PackedArray &a) {
    return std::tie(a.stages, a.elementsPerVessel, a.model, a.vessels);
}

int vesselTotal(const PackedArray &a) {
    int total = 0;
    for (int s = 0; s < a.stages; ++s)
        total += a.vessels[s];
    return total;
}

std::uint32_t bitOf(const LimitBreach &b) {
    return 1u << (static_cast<unsigned>(b.kind) * (kMaxStages + 1) +
                  static_cast<unsigned>(b.stage));
}
static_assert((kWarningKinds + 1) * (kMaxStages + 1) <= 32, "one bit a limit and stage");

class Search {
public:
    Search(const Basis &basis, const ArraySpace &space, const std::vector<OperatingCase> &corners,
           const OptimiseOptions &options, const Catalogue &catalogue,
           const OptimiseProgress &progress, const std::atomic<bool> *cancel,
           std::size_t firstIndex)
        : basis_(basis), space_(space), corners_(corners), options_(options), catalogue_(catalogue),
          progress_(progress), cancel_(cancel), order_{options.rankBy, options.designPointOnly},
          indexBase_(firstIndex) {}

    SearchResult run() {
        list();
        if (cancelled())
            return finish();
        if (options_.exactTop == 0)
            computeEvery();
        else
            computeTheExactTop();
        return finish();
    }

private:
    bool cancelled() const { return cancel_ && cancel_->load(); }
    bool tiered() const { return !options_.designPointOnly; }

    // The walk: the prefilter's rejects are counted, the rest held as survivors, in room taken
    // once for every array counted: growing by doubling would hold up to three times as much
    // for a moment.
    void list() {
        survivors_.reserve(static_cast<std::size_t>(space_.counted()));
        space_.forEach(
            [&](const PackedArray &a) {
                const std::size_t index = indexBase_ + result_.enumerated++;
                const std::vector<LimitBreach> why = space_.prefilterOf(a, basis_);
                if (why.empty()) {
                    Survivor s;
                    s.array = a;
                    s.index = static_cast<std::uint32_t>(index);
                    survivors_.push_back(s);
                } else {
                    ++result_.prefiltered;
                    result_.prefilterTally.add(why);
                }
                return true;
            },
            cancel_);
    }

    // Every survivor in full, in batches, the best kept.
    void computeEvery() {
        constexpr std::size_t kChunk = 4096;
        for (std::size_t from = 0; from < survivors_.size() && !cancelled(); from += kChunk) {
            std::vector<std::size_t> chunk;
            for (std::size_t k = from; k < std::min(survivors_.size(), from + kChunk); ++k)
                chunk.push_back(k);
            computeInFull(chunk);
            keepTheBest();
        }
    }

    std::size_t kept() const {
        return std::max({options_.keep, options_.exactTop, std::size_t(1)});
    }

    // Past twice the candidates a search keeps, only the best are kept; the rest are counted by
    // tier, which no later step changes (their corners are computed as they are).
    void keepTheBest(bool strictly = false) {
        std::vector<Candidate> &all = result_.candidates;
        if (all.size() <= (strictly ? 1 : 2) * kept())
            return;
        const auto at = all.begin() + static_cast<std::ptrdiff_t>(kept());
        std::nth_element(all.begin(), at, all.end(), [&](const Candidate &a, const Candidate &b) {
            return ranksBefore(a, b, order_);
        });
        for (auto c = at; c != all.end(); ++c)
            ++result_.notKept[static_cast<std::size_t>(c->tier())];
        all.erase(at, all.end());
    }

    // The exact top, settled in three steps. First one array of each model, elements per
    // vessel, stage count and vessel total is estimated, and those that can reach the exact top
    // among them are computed: that gives a last exact rank to measure against. Then the arrays
    // are taken from the most vessels down: each is bounded by the estimates of the arrays that
    // dominate it (`dominance.hpp`), and estimated only when that bound does not already rank it
    // below the last exact rank so far. Last, the estimated arrays that can still reach the top
    // are computed from their best possible rank on, in batches; after each batch, the arrays
    // that cannot reach it any more are passed over.
    void computeTheExactTop() {
        addSteps(survivors_.size());
        // The survivors by family, to find an array's dominators; the sweep takes them from the
        // most vessels down.
        std::sort(survivors_.begin(), survivors_.end(), [](const Survivor &x, const Survivor &y) {
            return familyOrder(x.array) < familyOrder(y.array);
        });
        std::vector<std::uint32_t> down(survivors_.size());
        for (std::size_t k = 0; k < down.size(); ++k)
            down[k] = static_cast<std::uint32_t>(k);
        std::stable_sort(down.begin(), down.end(), [&](std::uint32_t x, std::uint32_t y) {
            return vesselTotal(survivors_[x].array) > vesselTotal(survivors_[y].array);
        });
        // The sample and its computing pay off where each array of it stands for many
        // (`OptimiseOptions::arraysForASample`); in a smaller search every array is estimated.
        if (const std::vector<std::size_t> sample = sampleOf(down);
            survivors_.size() >= options_.arraysForASample * sample.size()) {
            estimateThese(sample);
            computeUntilSettled();
        }
        for (std::size_t from = 0; from < down.size() && !cancelled();) {
            std::size_t to = from;
            const int total = vesselTotal(survivors_[down[from]].array);
            while (to < down.size() && vesselTotal(survivors_[down[to]].array) == total)
                ++to;
            boundAndEstimate(down.begin() + static_cast<std::ptrdiff_t>(from),
                             down.begin() + static_cast<std::ptrdiff_t>(to));
            from = to;
        }
        computeUntilSettled();
        // A computed array outside its estimate's margins: no estimate is trusted, and every
        // array is estimated and computed in full.
        if (!held_ && !cancelled()) {
            std::vector<std::size_t> rest;
            for (std::size_t k = 0; k < survivors_.size(); ++k)
                if (!survivors_[k].estimated)
                    rest.push_back(k);
            addSteps(rest.size());
            estimateThese(rest);
            computeUntilSettled();
        }
        result_.estimatesHeld = held_;
        for (const Survivor &s : survivors_)
            result_.estimated += s.estimated;
        if (!cancelled())
            for (const Survivor &s : survivors_)
                result_.passedOver += !s.computed && !s.known;
    }

    // One array of each model, elements per vessel, stage count and vessel total: the middle one
    // of `down`'s order.
    std::vector<std::size_t> sampleOf(const std::vector<std::uint32_t> &down) const {
        std::vector<std::size_t> sample;
        const auto group = [&](std::uint32_t k) {
            const PackedArray &a = survivors_[k].array;
            return std::make_tuple(vesselTotal(a), a.stages, a.elementsPerVessel, a.model);
        };
        for (std::size_t from = 0; from < down.size();) {
            std::size_t to = from + 1;
            while (to < down.size() && group(down[to]) == group(down[from]))
                ++to;
            sample.push_back(down[from + (to - from) / 2]);
            from = to;
        }
        return sample;
    }

    // The arrays of one vessel total, whose dominators are settled: each takes their floor,
    // and is estimated unless that floor ranks it below the last exact rank so far. An estimate
    // that lies outside its floor shows its family out of the order of its vessels: every array
    // of that family is estimated.
    void boundAndEstimate(std::vector<std::uint32_t>::const_iterator from,
                          std::vector<std::uint32_t>::const_iterator to) {
        const Candidate *last = lastExact();
        std::vector<std::size_t> chosen, outside;
        std::size_t skipped = 0;
        for (auto k = from; k != to; ++k) {
            Survivor &s = survivors_[*k];
            const Floor f = floorOf(s.array);
            s.floorPressurePsi = f.pressurePsi;
            s.floorLeadPermeateBreach = f.leadPermeateBreach;
            if (s.estimated) {
                if (!withinFloor(s))
                    outside.push_back(*k);
            } else if (held_ && last && floorsMeasured(s.array) && !s.familyDisordered &&
                       ranksAfter(floorBound(s), *last, order_)) {
                ++skipped;
            } else {
                chosen.push_back(*k);
            }
        }
        if (skipped > 0)
            tell(nullptr, skipped);
        estimateThese(chosen);
        for (std::size_t k : chosen)
            if (survivors_[k].estimated && !withinFloor(survivors_[k]))
                outside.push_back(k);
        for (std::size_t k : outside)
            disorder(k);
    }

    // The family of survivor `k` is out of the order of its vessels: no floor of it is used, and
    // its arrays passed over on one are estimated.
    void disorder(std::size_t k) {
        const auto family = [](const Survivor &s) {
            return std::make_tuple(s.array.stages, s.array.elementsPerVessel, s.array.model);
        };
        const auto [first, last] = std::equal_range(
            survivors_.begin(), survivors_.end(), survivors_[k],
            [&](const Survivor &x, const Survivor &y) { return family(x) < family(y); });
        if (first->familyDisordered)
            return;
        ++result_.disorderedFamilies;
        const int total = vesselTotal(survivors_[k].array);
        std::vector<std::size_t> passed;
        for (auto s = first; s != last; ++s) {
            s->familyDisordered = true;
            if (!s->estimated && vesselTotal(s->array) >= total)
                passed.push_back(static_cast<std::size_t>(s - survivors_.begin()));
        }
        addSteps(passed.size());
        estimateThese(passed);
    }

    // What the arrays one vessel larger in a stage tell of `a`: their estimates, or their own
    // floors when they were not estimated.
    Floor floorOf(const PackedArray &a) const {
        Floor f;
        for (int stage = 0; stage < a.stages; ++stage) {
            PackedArray larger = a;
            ++larger.vessels[stage];
            const auto at = std::lower_bound(survivors_.begin(), survivors_.end(), larger,
                                             [](const Survivor &s, const PackedArray &x) {
                                                 return familyOrder(s.array) < familyOrder(x);
                                             });
            if (at == survivors_.end() || familyOrder(at->array) != familyOrder(larger))
                continue;
            const Survivor &d = *at;
            for (const float p : {d.pressurePsi, d.floorPressurePsi})
                if (!(f.pressurePsi >= p))
                    f.pressurePsi = std::isnan(p) ? f.pressurePsi : p;
            f.leadPermeateBreach =
                f.leadPermeateBreach || d.floorLeadPermeateBreach || d.leadPermeateBeyondSpread;
        }
        return f;
    }

    // Whether an estimate lies within the floor its dominators set.
    bool withinFloor(const Survivor &s) const {
        if (s.status != CaseStatus::Ok)
            return true;
        if (s.floorPressurePsi - kDominanceSlackPsi > s.pressurePsi)
            return false;
        LimitBreach lead;
        lead.kind = LimitKind::ElementPermeateFlow;
        lead.stage = 1;
        return !s.floorLeadPermeateBreach || (s.certainMask & bitOf(lead)) != 0;
    }

    // The best rank an array can take from its floor alone.
    Bound floorBound(const Survivor &s) const {
        const bool breach = s.floorLeadPermeateBreach;
        double key = -std::numeric_limits<double>::infinity();
        const ArrayMembrane membrane = space_.membraneOf(s.array);
        if (order_.key == RankKey::Elements)
            key = membrane.elements;
        else if (figures_ && !std::isnan(s.floorPressurePsi))
            key = leastKeyAt(order_.key, *figures_, membrane,
                             double(s.floorPressurePsi) - kDominanceSlackPsi -
                                 estimatePressureMarginPsi(s.floorPressurePsi),
                             options_.costs);
        return {breach, breach ? 1u : 0u, key};
    }

    // The best rank a survivor can take: from its estimate when it ended normally, else from its
    // floor, while its family keeps the order of its vessels.
    Bound boundOf(const Survivor &s) const {
        if (s.status == CaseStatus::Ok)
            return {s.certainMask != 0, static_cast<std::size_t>(std::popcount(s.certainMask)),
                    s.leastKey, s.cornerBreach};
        if (!floorsMeasured(s.array) || s.familyDisordered)
            return {false, 0, -std::numeric_limits<double>::infinity()};
        return floorBound(s);
    }

    // The estimated arrays not yet computed, from their best possible rank on, in batches, until
    // the next cannot reach the exact top.
    void computeUntilSettled() {
        // A survivor to compute with its bound, in 16 bytes.
        struct Pending {
            double key;
            std::uint32_t survivor;
            std::uint8_t breaches;
            Bound bound() const { return {breaches > 0, breaches, key}; }
        };
        std::vector<Pending> order;
        for (std::size_t k = 0; k < survivors_.size(); ++k) {
            const Survivor &s = survivors_[k];
            if (s.estimated && !s.known && !s.computed) {
                const Bound b = boundOf(s);
                order.push_back(
                    {b.key, static_cast<std::uint32_t>(k),
                     static_cast<std::uint8_t>(std::min<std::size_t>(b.breaches, 255))});
            }
        }
        // By certain breaches and the least key; the enumeration order breaks the last tie.
        const auto key = [&](const Pending &p) {
            return std::make_tuple(p.breaches, orderable(p.key), survivors_[p.survivor].index);
        };
        std::sort(order.begin(), order.end(),
                  [&](const Pending &a, const Pending &b) { return key(a) < key(b); });
        const Candidate *last = lastExact();
        std::size_t next = 0;
        while (next < order.size() && !cancelled()) {
            std::vector<std::size_t> batch;
            for (; next < order.size() && batch.size() < kBatch; ++next) {
                if (held_ && last && ranksAfter(order[next].bound(), *last, order_))
                    break;
                batch.push_back(order[next].survivor);
            }
            if (batch.empty())
                break;
            // Known to fail at a corner, an array may now rank below the exact top.
            estimateCorners(batch);
            std::erase_if(batch, [&](std::size_t k) {
                return held_ && last && ranksAfter(boundOf(survivors_[k]), *last, order_);
            });
            if (batch.empty())
                continue;
            const std::size_t first = result_.candidates.size();
            computeInFull(batch);
            for (std::size_t j = first; j < result_.candidates.size(); ++j) {
                const Candidate &c = result_.candidates[j];
                held_ = held_ && estimateHeld(estimateOf(batch[j - first]), c, options_.rankBy);
            }
            keepTheBest();
            last = lastExact();
        }
    }

    // What `estimateHeld` needs of a survivor's estimate.
    Estimate estimateOf(std::size_t k) const {
        const Survivor &s = survivors_[k];
        Estimate e;
        e.status = s.status;
        e.leastKey = s.leastKey;
        e.cornerBreach = s.cornerBreach;
        for (int kind = 0; kind <= kWarningKinds; ++kind)
            for (int stage = 0; stage <= kMaxStages; ++stage) {
                LimitBreach b;
                b.kind = static_cast<LimitKind>(kind);
                b.stage = stage;
                if (s.certainMask & bitOf(b))
                    e.certain.push_back(b);
            }
        return e;
    }

    // The candidate at the last exact rank among those computed, or null while there are
    // fewer. Ranked by tier, it is of tier (a) once that many hold at both corners; before, an
    // array is passed over only when even its best tier and key rank it below that candidate.
    const Candidate *lastExact() const { return lastOf(false); }

    // The last candidate of the exact top of tier (a), or null while there are fewer of them.
    const Candidate *lastOfTierA() const { return lastOf(true); }

    // The candidate at the last exact rank among those computed (of tier (a) alone, or all), or
    // null while there are fewer, or when every array is computed in full.
    const Candidate *lastOf(bool tierAOnly) const {
        const std::size_t exact = options_.exactTop;
        std::vector<const Candidate *> pool;
        for (const Candidate &c : result_.candidates)
            if (!tierAOnly || c.tier() == Tier::A)
                pool.push_back(&c);
        if (exact == 0 || pool.size() < exact)
            return nullptr;
        const auto at = pool.begin() + static_cast<std::ptrdiff_t>(exact - 1);
        std::nth_element(pool.begin(), at, pool.end(), [&](const Candidate *a, const Candidate *b) {
            return ranksBefore(*a, *b, order_);
        });
        return *at;
    }

    // Progress counts one step per array estimated or passed over unestimated, per array
    // computed in full and per corner; the arrays of a vessel total passed over are told at once.
    void tell(const Candidate *c, std::size_t steps = 1) {
        const std::lock_guard lock(told_);
        done_ += steps;
        if (progress_)
            progress_(c, done_, total_);
    }
    void addSteps(std::size_t steps) {
        const std::lock_guard lock(told_);
        total_ += steps;
    }

    Estimate estimate(const Survivor &s) {
        const ArrayChoice array = space_.expand(s.array);
        auto inputs = runner_.inputsOf(array, nullptr);
        if (!inputs) // the page's own message, as the array set on it gives it
            return estimateArray(s.index, basis_.project, array, catalogue_,
                                 options_.maxPermeateTds, options_.rankBy, options_.costs);
        return estimateInputs(s.index, basis_.project, array, std::move(*inputs),
                              options_.maxPermeateTds, options_.rankBy, options_.costs);
    }

    // Ranked by tier, the survivors `ks` about to be computed in full whose estimates put them
    // within their limits at the design point are estimated at the corners too, on all
    // threads: one certain to fail there cannot take tier (a), and is passed over when the
    // exact top is full without it. Only those about to be computed: an estimate at a corner
    // costs about a twentieth of a full calculation, and most arrays are passed over on their
    // design point's estimate or a dominating array's.
    void estimateCorners(const std::vector<std::size_t> &ks) {
        if (!tiered())
            return;
        parallelFor(
            ks.size(), options_.threads,
            [&](std::size_t j) {
                Survivor &s = survivors_[ks[j]];
                if (s.cornersEstimated || s.status != CaseStatus::Ok || s.certainMask != 0)
                    return;
                s.cornersEstimated = true;
                const ArrayChoice array = space_.expand(s.array);
                for (const OperatingCase &corner : corners_) {
                    const auto at = runner_.inputsOf(array, &corner);
                    if (at && certainlyFails(*at, options_.maxPermeateTds)) {
                        s.cornerBreach = true;
                        return;
                    }
                }
            },
            cancel_);
    }

    // Estimates the survivors `ks` on all threads.
    void estimateThese(const std::vector<std::size_t> &ks) {
        std::vector<Candidate> known;
        std::mutex knownLock;
        parallelFor(
            ks.size(), options_.threads,
            [&](std::size_t j) {
                Survivor &s = survivors_[ks[j]];
                Estimate e = estimate(s);
                s.status = e.status;
                s.leastKey = e.leastKey;
                s.pressurePsi = e.feedPressurePsi;
                s.leadPermeateBeyondSpread = e.leadPermeateBeyondSpread;
                for (const LimitBreach &b : e.certain)
                    s.certainMask |= bitOf(b);
                s.known = e.known.has_value();
                s.estimated = true;
                if (!e.known) {
                    if (e.figures) {
                        const std::lock_guard lock(knownLock);
                        if (!figures_)
                            figures_ = std::move(e.figures);
                    }
                    tell(nullptr);
                    return;
                }
                tell(&*e.known);
                // Known candidates ended in their first iteration (tier e, ranked by their
                // place): past twice the kept, the latest are counted and let go.
                const std::lock_guard lock(knownLock);
                known.push_back(std::move(*e.known));
                if (known.size() > 2 * kept()) {
                    const auto at = known.begin() + static_cast<std::ptrdiff_t>(kept());
                    std::nth_element(
                        known.begin(), at, known.end(),
                        [](const Candidate &a, const Candidate &b) { return a.index < b.index; });
                    result_.notKept[static_cast<std::size_t>(Tier::E)] +=
                        static_cast<std::size_t>(known.end() - at);
                    known.erase(at, known.end());
                }
            },
            cancel_);
        for (Candidate &c : known)
            result_.candidates.push_back(std::move(c));
        keepTheBest();
    }

    // Computes the survivors `ks` in full and appends them, in the order of `ks`; ranked by tier,
    // those within their limits at the design point are checked at the corners too.
    void computeInFull(const std::vector<std::size_t> &ks) {
        addSteps(ks.size());
        std::vector<std::optional<Candidate>> slots(ks.size());
        parallelFor(
            ks.size(), options_.threads,
            [&](std::size_t j) {
                Survivor &s = survivors_[ks[j]];
                s.computed = true;
                const ArrayChoice array = space_.expand(s.array);
                slots[j] =
                    candidateOf(s.index, array, runner_.compute(array, nullptr, &options_.costs),
                                options_.maxPermeateTds);
                tell(&*slots[j]);
            },
            cancel_);
        std::vector<std::size_t> added;
        for (std::optional<Candidate> &c : slots)
            if (c) {
                added.push_back(result_.candidates.size());
                result_.candidates.push_back(std::move(*c));
            }
        if (!tiered() || cancelled())
            return;
        // Once the exact top of tier (a) is full, an array whose key ranks it below the last of
        // them can never reach it: its corners are not computed (it stays in tier (b)).
        const Candidate *lastA = lastOfTierA();
        std::vector<Candidate *> within;
        for (std::size_t j : added) {
            Candidate &c = result_.candidates[j];
            if (c.tier() == Tier::B && (!lastA || keyRanksBefore(c, *lastA, order_.key)))
                within.push_back(&c);
        }
        addSteps(within.size() * corners_.size());
        checkCorners(within, corners_, runner_, options_, cancel_);
        for (std::size_t k = 0; k < within.size() * corners_.size(); ++k)
            tell(nullptr);
    }

    SearchResult finish() {
        // Before the best are kept, so that every array computed counts.
        std::vector<double> &least = result_.leastKeyBySet;
        least.assign(space_.sets().size(), std::numeric_limits<double>::infinity());
        std::vector<std::pair<std::size_t, std::uint16_t>> setOf;
        for (const Survivor &s : survivors_) {
            if (s.estimated && s.status == CaseStatus::Ok && s.certainMask == 0)
                least[s.array.model] = std::min(least[s.array.model], orderable(s.leastKey));
            setOf.emplace_back(s.index, s.array.model);
        }
        std::sort(setOf.begin(), setOf.end());
        for (const Candidate &c : result_.candidates) {
            const auto at = std::lower_bound(setOf.begin(), setOf.end(),
                                             std::make_pair(c.index, std::uint16_t(0)));
            if (c.tier() <= Tier::C && at != setOf.end() && at->first == c.index)
                least[at->second] = std::min(least[at->second], orderable(keyOf(c, order_.key)));
        }
        keepTheBest(true);
        return std::move(result_);
    }

    const Basis &basis_;
    const ArraySpace &space_;
    const std::vector<OperatingCase> &corners_;
    const OptimiseOptions &options_;
    const Catalogue &catalogue_;
    const OptimiseProgress &progress_;
    const std::atomic<bool> *cancel_;
    const RankOrder order_;
    /// The place in the enumeration of the space's first array.
    const std::size_t indexBase_;
    std::vector<Survivor> survivors_;
    /// The figures of one estimate, ranked by cost: the rest of the plant `leastKeyAt` takes.
    std::optional<PlantFigures> figures_;
    /// The estimates lay within their margins and their floors so far.
    bool held_ = true;
    ArrayRunner runner_{basis_.project, catalogue_};
    SearchResult result_;
    std::mutex told_;
    std::size_t done_ = 0, total_ = 0;
};

} // namespace

void RuleTally::add(const std::vector<LimitBreach> &why) {
    std::array<bool, std::tuple_size_v<decltype(rules)>> counted{};
    for (const LimitBreach &b : why) {
        const auto k = static_cast<std::size_t>(b.kind);
        RuleCount &r = rules[k];
        if (!counted[k])
            ++r.arrays;
        counted[k] = true;
        r.leastValue = std::min(r.leastValue, b.value);
        r.mostValue = std::max(r.mostValue, b.value);
        r.leastLimit = std::min(r.leastLimit, b.limitValue);
        r.mostLimit = std::max(r.mostLimit, b.limitValue);
    }
}

std::optional<LimitKind> RuleTally::most() const {
    std::optional<LimitKind> most;
    std::size_t arrays = 0;
    for (std::size_t k = 0; k < rules.size(); ++k)
        if (rules[k].arrays > arrays) {
            arrays = rules[k].arrays;
            most = static_cast<LimitKind>(k);
        }
    return most;
}

void checkCorners(std::vector<Candidate *> candidates, const std::vector<OperatingCase> &corners,
                  ArrayRunner &runner, const OptimiseOptions &options,
                  const std::atomic<bool> *cancel) {
    const std::size_t n = corners.size();
    std::vector<std::vector<CornerResult>> results(candidates.size(), std::vector<CornerResult>(n));
    std::vector<std::uint8_t> done(candidates.size() * n, 0);
    parallelFor(
        candidates.size() * n, options.threads,
        [&](std::size_t k) {
            const Candidate &c = *candidates[k / n];
            const OperatingCase &corner = corners[k % n];
            results[k / n][k % n] =
                cornerOf(corner, runner.compute(c.array, &corner), options.maxPermeateTds);
            done[k] = 1;
        },
        cancel);
    // A candidate is checked only when every corner of it was computed.
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (std::all_of(done.begin() + static_cast<std::ptrdiff_t>(c * n),
                        done.begin() + static_cast<std::ptrdiff_t>((c + 1) * n),
                        [](std::uint8_t d) { return d != 0; }))
            candidates[c]->robust = std::move(results[c]);
}

SearchResult searchArrays(const Basis &basis, const ArraySpace &space,
                          const std::vector<OperatingCase> &corners, const OptimiseOptions &options,
                          const Catalogue &catalogue, const OptimiseProgress &progress,
                          const std::atomic<bool> *cancel, std::size_t firstIndex) {
    return Search(basis, space, corners, options, catalogue, progress, cancel, firstIndex).run();
}

void SearchResult::add(SearchResult &&more) {
    for (Candidate &c : more.candidates)
        candidates.push_back(std::move(c));
    enumerated += more.enumerated;
    prefiltered += more.prefiltered;
    for (std::size_t k = 0; k < prefilterTally.rules.size(); ++k) {
        RuleCount &r = prefilterTally.rules[k];
        const RuleCount &m = more.prefilterTally.rules[k];
        r.arrays += m.arrays;
        r.leastValue = std::min(r.leastValue, m.leastValue);
        r.mostValue = std::max(r.mostValue, m.mostValue);
        r.leastLimit = std::min(r.leastLimit, m.leastLimit);
        r.mostLimit = std::max(r.mostLimit, m.mostLimit);
    }
    passedOver += more.passedOver;
    estimated += more.estimated;
    disorderedFamilies += more.disorderedFamilies;
    for (std::size_t t = 0; t < notKept.size(); ++t)
        notKept[t] += more.notKept[t];
    estimatesHeld = estimatesHeld && more.estimatesHeld;
}

} // namespace haldren::optimiser
