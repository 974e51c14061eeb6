#include "optimise/search.hpp"

#include "common/parallel_for.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/prefilter.hpp"

#include <algorithm>
#include <cmath>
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
    PackedArray array;
    CaseStatus status = CaseStatus::Error; ///< of its estimate
    bool known = false;                    ///< its estimate is its candidate
    std::uint8_t certain = 0;              ///< breaches the estimate is certain of
    std::uint32_t certainMask = 0;         ///< which: one bit per limit kind and stage
    double leastKey = 0;
    std::size_t index = 0; ///< its place in the enumeration
};

std::uint32_t bitOf(const LimitBreach &b) {
    return 1u << (static_cast<unsigned>(b.kind) * (kMaxStages + 1) +
                  static_cast<unsigned>(b.stage));
}
static_assert((kWarningKinds + 1) * (kMaxStages + 1) <= 32, "one bit a limit and stage");

class Search {
public:
    Search(const Basis &basis, const ArraySpace &space, const std::vector<OperatingCase> &corners,
           const OptimiseOptions &options, const std::filesystem::path &dataFolder,
           const OptimiseProgress &progress, const std::atomic<bool> *cancel)
        : basis_(basis), space_(space), corners_(corners), options_(options),
          dataFolder_(dataFolder), progress_(progress),
          cancel_(cancel), order_{options.rankBy, options.designPointOnly} {}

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

    // The walk: the prefilter's rejects are counted, the rest held as survivors.
    void list() {
        const double feed = basis_.pass.feedFlow, permeate = basis_.pass.permeateFlow;
        space_.forEach(
            [&](const PackedArray &a) {
                const std::size_t index = result_.enumerated++;
                const std::vector<LimitBreach> why =
                    prefilter(space_.expand(a), space_.model(a).limits, feed, permeate,
                              basis_.concentrateOsmotic);
                if (why.empty()) {
                    Survivor s;
                    s.array = a;
                    s.index = index;
                    survivors_.push_back(s);
                } else {
                    ++result_.prefiltered;
                    result_.prefilterTally.add(why);
                }
                return true;
            },
            cancel_);
        survivors_.shrink_to_fit();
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

    // Every array estimated; then those whose estimate did not end normally computed in full,
    // and the rest from their best possible rank on, in batches. After each batch, the arrays
    // that cannot reach the exact top any more are passed over.
    void computeTheExactTop() {
        estimateEvery();
        if (cancelled())
            return;
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < survivors_.size(); ++k)
            if (!survivors_[k].known)
                order.push_back(k);
        sortByBound(order);
        const Candidate *last = nullptr; // the last of the exact top so far
        std::size_t next = 0;
        bool held = true;
        while (next < order.size() && !cancelled()) {
            std::vector<std::size_t> batch;
            for (; next < order.size() && batch.size() < kBatch; ++next) {
                const Survivor &s = survivors_[order[next]];
                if (held && last && s.status == CaseStatus::Ok &&
                    ranksAfter(boundOf(s), *last, order_))
                    break;
                batch.push_back(order[next]);
            }
            if (batch.empty())
                break;
            const std::size_t first = result_.candidates.size();
            computeInFull(batch);
            for (std::size_t j = first; j < result_.candidates.size(); ++j) {
                const Candidate &c = result_.candidates[j];
                held = held && estimateHeld(estimateOf(batch[j - first]), c, options_.rankBy);
            }
            keepTheBest();
            last = lastExact();
        }
        result_.estimatesHeld = held;
        if (!cancelled())
            result_.passedOver = order.size() - next;
    }

    static Bound boundOf(const Survivor &s) { return {s.certain > 0, s.certain, s.leastKey}; }

    // What `estimateHeld` needs of a survivor's estimate.
    Estimate estimateOf(std::size_t k) const {
        const Survivor &s = survivors_[k];
        Estimate e;
        e.status = s.status;
        e.leastKey = s.leastKey;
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

    // The arrays to compute, best bound first: those whose estimate did not end normally, then
    // by certain breaches and the least key; the enumeration order breaks the last tie.
    void sortByBound(std::vector<std::size_t> &order) const {
        const auto key = [&](std::size_t k) {
            const Survivor &s = survivors_[k];
            const bool normal = s.status == CaseStatus::Ok;
            return std::make_tuple(normal, s.certain, normal ? orderable(s.leastKey) : 0.0,
                                   s.index);
        };
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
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

    // Progress counts one step per estimate, per array computed in full and per corner.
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

    Estimate estimate(const Survivor &s) {
        const ArrayChoice array = space_.expand(s.array);
        auto inputs = runner_.inputsOf(array, nullptr);
        if (!inputs) // the page's own message, as the array set on it gives it
            return estimateArray(s.index, basis_.project, array, dataFolder_,
                                 options_.maxPermeateTds, options_.rankBy, options_.costs);
        return estimateInputs(s.index, basis_.project, array, std::move(*inputs),
                              options_.maxPermeateTds, options_.rankBy, options_.costs);
    }

    void estimateEvery() {
        addSteps(survivors_.size());
        std::vector<Candidate> known;
        std::mutex knownLock;
        parallelFor(
            survivors_.size(), options_.threads,
            [&](std::size_t k) {
                Survivor &s = survivors_[k];
                Estimate e = estimate(s);
                s.status = e.status;
                s.leastKey = e.leastKey;
                s.certain = static_cast<std::uint8_t>(std::min<std::size_t>(e.certain.size(), 255));
                for (const LimitBreach &b : e.certain)
                    s.certainMask |= bitOf(b);
                s.known = e.known.has_value();
                if (!e.known) {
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
                const Survivor &s = survivors_[ks[j]];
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
        keepTheBest(true);
        return std::move(result_);
    }

    const Basis &basis_;
    const ArraySpace &space_;
    const std::vector<OperatingCase> &corners_;
    const OptimiseOptions &options_;
    const std::filesystem::path &dataFolder_;
    const OptimiseProgress &progress_;
    const std::atomic<bool> *cancel_;
    const RankOrder order_;
    std::vector<Survivor> survivors_;
    ArrayRunner runner_{basis_.project, dataFolder_};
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
                          const std::filesystem::path &dataFolder, const OptimiseProgress &progress,
                          const std::atomic<bool> *cancel) {
    return Search(basis, space, corners, options, dataFolder, progress, cancel).run();
}

} // namespace haldren::optimiser
