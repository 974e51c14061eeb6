/*
 * Drives one search over an array space. `list` enumerates and prefilters the arrays into
 * survivors. Then either `computeEvery` computes them all, or `computeTheExactTop` estimates them,
 * bounds each by its dominators and computes in full only those that can still reach the exact
 * top. `result_.candidates` is the shared pool that every step appends to and `keepTheBest` trims,
 * and `lastOf` reads it to decide what can be passed over. Survivors are sorted by family order
 * before any lookup by array, and progress is counted under one lock from the worker threads.
 */
#include "optimise/search_state.hpp"

#include "common/parallel_for.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

namespace haldren::optimiser {
namespace detail {

// Reserves for the counted space, then numbers each enumerated array from `indexBase_` whether or
// not the prefilter keeps it, so an index is the array's place in the whole enumeration. Returning
// true keeps the walk going; `cancel_` can stop it between arrays.
void Search::list() {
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

// Computes every survivor in full in chunks of 4096 and trims the candidates after each chunk, so
// the pool stays bounded instead of holding every array. A cancel is seen only between chunks.
void Search::computeEvery() {
    constexpr std::size_t kChunk = 4096;
    for (std::size_t from = 0; from < survivors_.size() && !cancelled(); from += kChunk) {
        std::vector<std::size_t> chunk;
        for (std::size_t k = from; k < std::min(survivors_.size(), from + kChunk); ++k)
            chunk.push_back(k);
        computeInFull(chunk);
        keepTheBest();
    }
}

// At least one candidate is kept, and never fewer than the exact top; e.g. keep 10 and exactTop 25
// gives 25.
std::size_t Search::kept() const {
    return std::max({options_.keep, options_.exactTop, std::size_t(1)});
}

// Trims the candidates to the best `kept()` by `ranksBefore` and counts the rest by tier in
// `notKept`. Unless `strictly`, it waits until the pool holds more than twice the kept count, so
// repeated calls partition only now and then. `finish` calls it strictly to leave exactly
// `kept()`.
void Search::keepTheBest(bool strictly) {
    std::vector<Candidate> &all = result_.candidates;
    if (all.size() <= (strictly ? 1 : 2) * kept())
        return;
    // nth_element leaves the ones past `at` unordered, but every one of them ranks after every
    // kept one.
    const auto at = all.begin() + static_cast<std::ptrdiff_t>(kept());
    std::nth_element(all.begin(), at, all.end(), [&](const Candidate &a, const Candidate &b) {
        return ranksBefore(a, b, order_);
    });
    for (auto c = at; c != all.end(); ++c)
        ++result_.notKept[static_cast<std::size_t>(c->tier())];
    all.erase(at, all.end());
}

// Settles the survivors against the exact top. An optional sample gives an early top. A sweep from
// the most vessels down then bounds each array by the already-estimated arrays one vessel larger.
// Finally, every estimate that was not passed over is computed, best bound first.
void Search::computeTheExactTop() {
    addSteps(survivors_.size());
    // The survivors by family, to find an array's dominators; the sweep takes them from the
    // most vessels down.
    std::sort(survivors_.begin(), survivors_.end(), [](const Survivor &x, const Survivor &y) {
        // Family order keeps each family contiguous, which `survivorWith`'s binary search and
        // `disorder`'s `equal_range` rely on. `down` is built after this sort so its indices stay
        // valid.
        return familyOrder(x.array) < familyOrder(y.array);
    });
    std::vector<std::uint32_t> down(survivors_.size());
    for (std::size_t k = 0; k < down.size(); ++k)
        down[k] = static_cast<std::uint32_t>(k);
    // Stable, so arrays of equal vessel totals keep their family order. Every array with one more
    // vessel is bounded before the arrays below it, which is what `floorOf` reads.
    std::stable_sort(down.begin(), down.end(), [&](std::uint32_t x, std::uint32_t y) {
        return vesselTotal(survivors_[x].array) > vesselTotal(survivors_[y].array);
    });
    // The sample and its computing pay off where each array of it stands for many
    // (`OptimiseOptions::arraysForASample`); in a smaller search every array is estimated.
    if (const std::vector<std::size_t> sample = sampleOf(down);
        survivors_.size() >= options_.arraysForASample * sample.size()) {
        // E.g. with 10000 survivors, a sample of 50 and 100 arrays for a sample, 10000 >= 5000
        // holds. The sample's middle arrays are then estimated and computed, and their neighbours
        // refined, giving an exact top that lets the sweep pass arrays over.
        estimateThese(sample);
        computeUntilSettled();
        refineTop();
    }
    // Each pass hands one run of equal vessel totals in `down`, [from, to), to `boundAndEstimate`.
    for (std::size_t from = 0; from < down.size() && !cancelled();) {
        std::size_t to = from;
        const int total = vesselTotal(survivors_[down[from]].array);
        while (to < down.size() && vesselTotal(survivors_[down[to]].array) == total)
            ++to;
        boundAndEstimate(down.begin() + static_cast<std::ptrdiff_t>(from),
                         down.begin() + static_cast<std::ptrdiff_t>(to));
        from = to;
    }
    // Computes, best bound first, every estimate the sweep made that its bound did not pass over.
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
    for (const Survivor &s : survivors_) {
        result_.estimated += s.estimated;
        result_.sharpened += s.sharpened;
    }
    // On a cancel the passed-over counts stay at zero, since the unsettled survivors were not
    // passed over on their bounds.
    if (!cancelled())
        for (const Survivor &s : survivors_) {
            // A survivor neither computed nor known from its estimate was passed over. The floor
            // counts take only those never estimated, which were set aside by their dominators'
            // floors alone.
            result_.passedOver += !s.computed && !s.known;
            result_.passedOverOnACorner += !s.computed && !s.known && s.cornerComputedFailed;
            result_.passedOverOnACornerFloor += !s.estimated && floorCornerBreach(s);
            result_.passedOverOnAStageFloor += !s.estimated && s.floorStageMask != 0 &&
                                               floorsMeasured(s.array) && !s.familyDisordered;
        }
}

// Lists the unestimated survivors one vessel step away from each of the exact top's arrays of
// tiers (a) to (c). A step is one vessel more or fewer in a stage, alone or offset by the opposite
// change in another stage so the total stays the same. No stage drops below one vessel, each
// survivor appears once, and `byIndex` must be sorted by enumeration place.
std::vector<std::size_t> Search::neighboursOfTheTop(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> &byIndex) const {
    std::vector<const Candidate *> top;
    for (const Candidate &c : result_.candidates)
        if (rankTier(c, order_) <= Tier::C)
            top.push_back(&c);
    const auto last =
        top.begin() + static_cast<std::ptrdiff_t>(std::min(top.size(), options_.exactTop));
    std::partial_sort(top.begin(), last, top.end(), [&](const Candidate *a, const Candidate *b) {
        return ranksBefore(*a, *b, order_);
    });
    std::vector<std::size_t> near;
    const auto add = [&](const PackedArray &b) {
        if (const Survivor *n = survivorWith(b); n && !n->estimated) {
            const auto k = static_cast<std::size_t>(n - survivors_.data());
            if (std::find(near.begin(), near.end(), k) == near.end())
                near.push_back(k);
        }
    };
    for (auto c = top.begin(); c != last; ++c) {
        // Finds the top candidate's survivor by its enumeration index; a candidate with no
        // matching survivor is skipped.
        const auto at =
            std::lower_bound(byIndex.begin(), byIndex.end(),
                             std::make_pair(static_cast<std::uint32_t>((*c)->index), 0u));
        if (at == byIndex.end() || at->first != (*c)->index)
            continue;
        const PackedArray a = survivors_[at->second].array;
        for (int s = 0; s < a.stages; ++s)
            for (const int d : {-1, 1}) {
                if (a.vessels[s] + d < 1)
                    continue;
                PackedArray b = a;
                b.vessels[s] = static_cast<std::uint16_t>(b.vessels[s] + d);
                add(b);
                // E.g. vessels (4, 2) with s = 0 and d = +1 give (5, 2), then the move (5, 1).
                for (int t = 0; t < a.stages; ++t)
                    if (t != s && b.vessels[t] - d >= 1) {
                        PackedArray moved = b;
                        moved.vessels[t] = static_cast<std::uint16_t>(moved.vessels[t] - d);
                        add(moved);
                    }
            }
    }
    return near;
}

// Runs up to 12 rounds of estimating and computing the top's neighbours, so the top settles on a
// local best. It stops once no neighbour is left unestimated or the top's last is not of tier (a)
// or (c).
void Search::refineTop() {
    constexpr int kMostRounds = 12;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byIndex; // (enumeration place, survivor)
    for (int round = 0; round < kMostRounds && !cancelled(); ++round) {
        // Only a top of tier (a), or of tier (c) below which the arrays known to fail a corner
        // rank by their keys, passes arrays over on their keys.
        if (const Candidate *last = lastExact();
            !last || (rankTier(*last, order_) != Tier::A && rankTier(*last, order_) != Tier::C))
            return;
        // Built once, on the first round; the survivors are not reordered while refining, so the
        // pairs stay valid.
        if (byIndex.empty()) {
            byIndex.reserve(survivors_.size());
            for (std::size_t k = 0; k < survivors_.size(); ++k)
                byIndex.emplace_back(survivors_[k].index, static_cast<std::uint32_t>(k));
            std::sort(byIndex.begin(), byIndex.end());
        }
        const std::vector<std::size_t> near = neighboursOfTheTop(byIndex);
        if (near.empty())
            return;
        addSteps(near.size());
        estimateThese(near);
        computeUntilSettled();
    }
}

// Returns the `exactTop`-th best candidate, which an array must rank before to enter the exact
// top. It returns null while the pool (tier (a) alone when asked) holds fewer than `exactTop`, or
// when `exactTop` is 0. It partitions a copy of pointers, leaving the candidates' order alone.
const Candidate *Search::lastOf(bool tierAOnly) const {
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

// Called from worker threads. The lock also serialises the progress callback, which gets a null
// candidate for steps that produced none.
void Search::tell(const Candidate *c, std::size_t steps) {
    const std::lock_guard lock(told_);
    done_ += steps;
    if (progress_)
        progress_(c, done_, total_);
}

void Search::addSteps(std::size_t steps) {
    const std::lock_guard lock(told_);
    total_ += steps;
}

SearchResult Search::finish() {
    // What choosing the models of mixed arrays reads, of a space of one model in every stage
    // (whose sets are its models): before the best are kept, so that every array computed
    // counts.
    if (options_.mixedModels >= 2 && !space_.sets().empty() && !space_.sets().front().mixed()) {
        // Each set starts at infinity. An estimated survivor, Ok at the design point with no
        // certain breach, lowers its set's value to its least key, and a candidate of tiers (a) to
        // (c) lowers it to its own key. A value that is not a number ranks last through
        // `orderable`.
        std::vector<double> &least = result_.leastKeyBySet;
        least.assign(space_.sets().size(), std::numeric_limits<double>::infinity());
        for (const Survivor &s : survivors_)
            if (s.estimated && s.status == CaseStatus::Ok && s.certainMask == 0)
                least[s.array.model] = std::min(least[s.array.model], orderable(s.leastKey));
        const auto &models = space_.models();
        for (const Candidate &c : result_.candidates) {
            const auto m = std::find_if(models.begin(), models.end(), [&](const SearchModel &x) {
                return !c.array.stages.empty() && x.model == c.array.stages.front().model;
            });
            if (c.tier() <= Tier::C && m != models.end()) {
                const auto k = static_cast<std::size_t>(m - models.begin());
                least[k] = std::min(least[k], orderable(keyOf(c, order_.key)));
            }
        }
    }
    // Leaves at most `kept()` candidates.
    keepTheBest(true);
    return std::move(result_);
}

} // namespace detail

// `counted` makes an array with several breaches of one rule add one to that rule's arrays, while
// every breach still widens its ranges.
void RuleTally::add(const std::vector<LimitBreach> &why) {
    std::array<bool, std::tuple_size_v<decltype(rules)>> counted{};
    for (const LimitBreach &b : why) {
        const auto k = static_cast<std::size_t>(b.kind);
        RuleCount &r = rules[k];
        if (!counted[k])
            ++r.arrays;
        counted[k] = true;
        r.widen(b);
    }
}

// The ranges start at inverted infinities, so a rule that set nothing aside keeps its least above
// its most.
void RuleCount::widen(const LimitBreach &b) {
    leastValue = std::min(leastValue, b.value);
    mostValue = std::max(mostValue, b.value);
    leastLimit = std::min(leastLimit, b.limitValue);
    mostLimit = std::max(mostLimit, b.limitValue);
}

void RuleCount::add(const RuleCount &other) {
    arrays += other.arrays;
    leastValue = std::min(leastValue, other.leastValue);
    mostValue = std::max(mostValue, other.mostValue);
    leastLimit = std::min(leastLimit, other.leastLimit);
    mostLimit = std::max(mostLimit, other.mostLimit);
}

// Uses strictly greater, so a tie goes to the rule of the lower kind; it returns none when no rule
// counted an array.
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

// Works on candidate-by-corner slots, k = candidate * n + corner; with 3 corners, slot 7 is
// candidate 2 at corner 1. Slots that `known` fills are moved in without computing, and `known`
// may be shorter than the slots. With no corners, the empty range passes and each candidate gets
// an empty list.
void checkCorners(std::vector<Candidate *> candidates, const std::vector<OperatingCase> &corners,
                  ArrayRunner &runner, const OptimiseOptions &options,
                  const std::atomic<bool> *cancel, std::vector<std::optional<CornerResult>> known) {
    const std::size_t n = corners.size();
    std::vector<std::vector<CornerResult>> results(candidates.size(), std::vector<CornerResult>(n));
    std::vector<std::uint8_t> done(candidates.size() * n, 0);
    parallelFor(
        candidates.size() * n, options.threads,
        [&](std::size_t k) {
            if (k < known.size() && known[k]) {
                results[k / n][k % n] = std::move(*known[k]);
                done[k] = 1;
                return;
            }
            const Candidate &c = *candidates[k / n];
            const OperatingCase &corner = corners[k % n];
            results[k / n][k % n] =
                cornerOf(corner, runner.compute(c.array, &corner), options.maxPermeateTds);
            // A slot is marked done only after its result is stored. A cancel leaves the rest at
            // 0, and a candidate with any such slot keeps its `robust` as it was.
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

// `firstIndex` lets spaces searched in turn number their arrays as one enumeration.
SearchResult searchArrays(const Basis &basis, const ArraySpace &space,
                          const std::vector<OperatingCase> &corners, const OptimiseOptions &options,
                          const Catalogue &catalogue, const OptimiseProgress &progress,
                          const std::atomic<bool> *cancel, std::size_t firstIndex) {
    return detail::Search(basis, space, corners, options, catalogue, progress, cancel, firstIndex)
        .run();
}

// Appends the candidates without ranking or trimming them and sums the counts. The estimates held
// only if both searches held theirs.
void SearchResult::add(SearchResult &&more) {
    for (Candidate &c : more.candidates)
        candidates.push_back(std::move(c));
    enumerated += more.enumerated;
    prefiltered += more.prefiltered;
    for (std::size_t k = 0; k < prefilterTally.rules.size(); ++k)
        prefilterTally.rules[k].add(more.prefilterTally.rules[k]);
    passedOver += more.passedOver;
    passedOverOnACorner += more.passedOverOnACorner;
    sharpened += more.sharpened;
    passedOverOnACornerFloor += more.passedOverOnACornerFloor;
    passedOverOnAStageFloor += more.passedOverOnAStageFloor;
    estimated += more.estimated;
    disorderedFamilies += more.disorderedFamilies;
    for (std::size_t t = 0; t < notKept.size(); ++t)
        notKept[t] += more.notKept[t];
    estimatesHeld = estimatesHeld && more.estimatesHeld;
}

} // namespace haldren::optimiser
