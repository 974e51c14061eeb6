/*
 * Turns estimates into full calculations. `estimateThese` estimates survivors and stores their
 * bounds, and `computeUntilSettled` computes them best bound first in batches. Before each batch
 * is computed it estimates the corners, sharpens long estimates and computes the most-failing
 * corner, dropping any survivor whose tightened bound now ranks below the exact top.
 * `computeInFull` then computes the rest and checks the corners of those within their limits,
 * reusing the first corners already computed. Corner failure and try counts steer which corner
 * comes first, and they change only after each parallel pass, so no choice depends on the thread
 * count.
 */
#include "optimise/search_state.hpp"

#include "common/parallel_for.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

namespace haldren::optimiser::detail {

void Search::computeUntilSettled() {
    // A survivor to compute with its bound, in 16 bytes.
    struct Pending {
        double key;
        std::uint32_t survivor;
        std::uint8_t breaches;
        // Carries no corner breach, so this bound is looser than `boundOf`'s; the batch is
        // filtered again with the full bound once its corners are estimated.
        Bound bound() const { return {breaches > 0, breaches, key}; }
    };
    std::vector<Pending> order;
    for (std::size_t k = 0; k < survivors_.size(); ++k) {
        const Survivor &s = survivors_[k];
        // Only survivors that are estimated, but neither known from their estimate nor computed,
        // are still to settle.
        if (s.estimated && !s.known && !s.computed) {
            const Bound b = boundOf(s);
            // Breaches are capped at 255 to fit the byte; larger counts tie.
            order.push_back({b.key, static_cast<std::uint32_t>(k),
                             static_cast<std::uint8_t>(std::min<std::size_t>(b.breaches, 255))});
        }
    }
    // By certain breaches and the least key; the enumeration order breaks the last tie.
    const auto key = [&](const Pending &p) {
        // A key that is not a number sorts last through `orderable`.
        return std::make_tuple(p.breaches, orderable(p.key), survivors_[p.survivor].index);
    };
    std::sort(order.begin(), order.end(),
              [&](const Pending &a, const Pending &b) { return key(a) < key(b); });
    // `last` is fixed for a whole batch and refreshed only after the trim, so what a batch passes
    // over does not depend on the order threads finish in. It points into `result_.candidates`,
    // which nothing appends to before `computeInFull`.
    const Candidate *last = lastExact();
    std::size_t next = 0;
    while (next < order.size() && !cancelled()) {
        std::vector<std::size_t> batch;
        for (; next < order.size() && batch.size() < kBatch; ++next) {
            // Once one entry ranks after the top, the batch ends there without consuming it. The
            // next round tests it again against the refreshed top, and the loop stops when a batch
            // comes out empty.
            if (held_ && last && ranksAfter(order[next].bound(), *last, order_))
                break;
            batch.push_back(order[next].survivor);
        }
        if (batch.empty())
            break;
        // Known to fail at a corner, an array may now rank below the exact top.
        estimateCorners(batch);
        // Without held estimates or a full exact top, nothing is passed over.
        const auto passedOver = [&](std::size_t k) {
            return held_ && last && ranksAfter(boundOf(survivors_[k]), *last, order_);
        };
        // Each step below can tighten bounds, so the batch is filtered after each one. Corner
        // estimates add corner breaches, sharpening raises keys and certain breaches, and a failed
        // first corner marks a breach.
        std::erase_if(batch, passedOver);
        sharpen(batch, last);
        std::erase_if(batch, passedOver);
        computeFirstCorner(batch, last);
        std::erase_if(batch, passedOver);
        if (batch.empty())
            continue;
        const std::size_t first = result_.candidates.size();
        computeInFull(batch);
        for (std::size_t j = first; j < result_.candidates.size(); ++j) {
            const Candidate &c = result_.candidates[j];
            // One computed array outside its estimate's margins clears `held_` for good, and from
            // then on nothing is passed over.
            held_ = held_ && estimateHeld(estimateOf(batch[j - first]), c, options_.rankBy);
        }
        keepTheBest();
        last = lastExact();
    }
}

// Estimates `s` at the design point from the runner's inputs, or from the array itself through
// `estimateArray` when the runner gives none; `sharp` asks for the sharper estimate that `sharpen`
// uses.
Estimate Search::estimate(const Survivor &s, bool sharp) {
    const ArrayChoice array = space_.expand(s.array);
    auto inputs = runner_.inputsOf(array, nullptr);
    if (!inputs) // the page's own message, as the array set on it gives it
        return estimateArray(s.index, basis_.project, array, catalogue_, options_.maxPermeateTds,
                             options_.rankBy, options_.costs);
    return estimateInputs(s.index, basis_.project, array, std::move(*inputs),
                          options_.maxPermeateTds, options_.rankBy, options_.costs, sharp);
}

// Re-estimates, sharply and at most once each, the Ok survivors of a batch whose first estimate
// took a long walk. It runs only when something could be passed over.
void Search::sharpen(const std::vector<std::size_t> &ks, const Candidate *last) {
    if (!held_ || !last)
        return; // nothing would be passed over
    parallelFor(
        ks.size(), options_.threads,
        [&](std::size_t j) {
            Survivor &s = survivors_[ks[j]];
            if (!s.longWalk || s.sharpened || s.status != CaseStatus::Ok)
                return;
            s.sharpened = true;
            const Estimate e = estimate(s, true);
            if (e.status != CaseStatus::Ok)
                return; // its full calculation tells
            // Both are bounds of the full calculation; the higher is the narrower.
            if (!(s.leastKey >= e.leastKey))
                s.leastKey = e.leastKey;
            // Breaches certain in either estimate stay certain, so the mask only grows. The key
            // above likewise keeps the higher value: 0.42 then 0.45 keeps 0.45, and a first key
            // that is not a number is replaced.
            for (const LimitBreach &b : e.certain)
                s.certainMask |= bitOf(b);
        },
        cancel_);
}

// Corner indices, most failures first; the sort is stable, so failures (2, 5, 5) give (1, 2, 0).
std::vector<std::size_t> Search::cornersByFailures() const {
    std::vector<std::size_t> order(corners_.size());
    for (std::size_t c = 0; c < order.size(); ++c)
        order[c] = c;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cornerFailures_[a] > cornerFailures_[b];
    });
    return order;
}

bool Search::mostFailAtACorner() const {
    if (corners_.empty())
        return false;
    const std::size_t c = cornersByFailures().front();
    // E.g. with a fraction of 0.5, 30 failures in 50 tries gives 30 > 25, so corners are estimated
    // early.
    return double(cornerFailures_[c]) >
           options_.cornerFailuresForTheSweep * double(cornerTries_[c]);
}

// Estimates each survivor's corners, most-failing first, until one fails; the corners after a
// failure are not tried. Each survivor is estimated at the corners once, and never when it is not
// Ok, already has a certain breach, or its floor already breaks a corner.
void Search::estimateCorners(const std::vector<std::size_t> &ks) {
    if (!tiered())
        return;
    // Set for the whole batch, so that the estimates made do not depend on the thread count.
    const std::vector<std::size_t> order = cornersByFailures();
    std::vector<std::optional<std::size_t>> failed(ks.size());
    std::vector<std::uint8_t> tried(ks.size() * corners_.size(), 0);
    parallelFor(
        ks.size(), options_.threads,
        [&](std::size_t j) {
            Survivor &s = survivors_[ks[j]];
            // One whose dominators tell it breaks a corner needs no estimate there.
            if (s.cornersEstimated || s.status != CaseStatus::Ok || s.certainMask != 0 ||
                floorCornerBreach(s))
                return;
            s.cornersEstimated = true;
            const ArrayChoice array = space_.expand(s.array);
            for (const std::size_t c : order) {
                const auto at = runner_.inputsOf(array, &corners_[c]);
                // A corner the runner gives no inputs for is skipped and not counted as tried.
                if (!at)
                    continue;
                const CornerEstimate e = estimateCorner(*at, options_.maxPermeateTds);
                tried[j * corners_.size() + c] = 1;
                // Only corners below `kCornerBits` get a bit in the masks; later corners still
                // count their tries and failures.
                if (c < kCornerBits) {
                    const auto bit = static_cast<std::uint8_t>(1u << c);
                    if (e.leadPermeateBeyondSpread)
                        s.cornerLeadBreaches |= bit;
                    if (e.endedNormally && !e.leadPermeateCertain)
                        s.cornerLeadClear |= bit;
                }
                if (e.fails) {
                    s.cornerBreach = true;
                    failed[j] = c;
                    return;
                }
            }
        },
        cancel_);
    // Failures and tries are summed here on one thread, after the parallel pass. `tried` is laid
    // out by survivor then corner, so k % corners is the corner.
    for (const std::optional<std::size_t> &c : failed)
        if (c)
            ++cornerFailures_[*c];
    for (std::size_t k = 0; k < tried.size(); ++k)
        cornerTries_[k % corners_.size()] += tried[k];
}

// Computes in full, at the corner that failed most, the batch's survivors that a failure there
// would pass over. These are Ok at the design point, have no known corner breach, and rank after
// the top once marked as failing a corner. A passing result goes to `firstCorners_` for
// `computeInFull` to reuse; a failing one marks the survivor so the next filter drops it.
void Search::computeFirstCorner(const std::vector<std::size_t> &ks, const Candidate *last) {
    if (!tiered() || !held_ || !last || corners_.empty())
        return;
    const std::size_t corner = cornersByFailures().front();
    // Those a failing corner would pass over: below a top of tier (a) whatever their keys, below
    // one of tier (c) when their keys rank them below it.
    std::vector<std::size_t> these;
    for (const std::size_t k : ks) {
        const Survivor &s = survivors_[k];
        Bound failing = boundOf(s);
        failing.cornerBreach = true;
        if (s.status == CaseStatus::Ok && s.certainMask == 0 && !s.cornerBreach &&
            ranksAfter(failing, *last, order_))
            these.push_back(k);
    }
    addSteps(these.size());
    // Every chosen array counts as tried at that corner up front, while failures count only from
    // results that came back.
    cornerTries_[corner] += these.size();
    std::vector<std::optional<CornerResult>> slots(these.size());
    parallelFor(
        these.size(), options_.threads,
        [&](std::size_t j) {
            const ArrayChoice array = space_.expand(survivors_[these[j]].array);
            slots[j] = cornerOf(corners_[corner], runner_.compute(array, &corners_[corner]),
                                options_.maxPermeateTds);
            tell(nullptr);
        },
        cancel_);
    for (std::size_t j = 0; j < these.size(); ++j) {
        // An empty slot was cut off by a cancel and leaves its survivor as it was.
        if (!slots[j])
            continue;
        Survivor &s = survivors_[these[j]];
        if (slots[j]->withinLimits) {
            firstCorners_.push_back({s.index, corner, std::move(*slots[j])});
        } else {
            s.cornerBreach = true;
            s.cornerComputedFailed = true;
            ++cornerFailures_[corner];
        }
    }
}

// Estimates the survivors in `ks` on all threads and stores each one's status, least key, feed
// pressure and breach masks. The masks are ORed, so breaches from an earlier estimate stay. An
// estimate that already yields a candidate marks the survivor known, and those candidates join the
// pool after the pass.
void Search::estimateThese(const std::vector<std::size_t> &ks) {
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
            // A long walk in the estimate marks the survivor for `sharpen`.
            s.longWalk = e.searchSteps > kSharpPaysPastSteps;
            for (const LimitBreach &b : e.certain)
                s.certainMask |= bitOf(b);
            for (const LimitBreach &b : e.beyondSpread)
                s.beyondSpreadMask |= bitOf(b);
            s.known = e.known.has_value();
            s.estimated = true;
            if (!e.known) {
                if (e.figures) {
                    const std::lock_guard lock(knownLock);
                    // The first figures any estimate supplies are kept, for `floorBound` to bound
                    // unestimated arrays.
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
            // E.g. with 25 kept, the 51st known candidate trims the list to the 25 lowest indices
            // and counts 26 under tier (e).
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

// Computes the survivors in `ks` in full, marks each as computed and appends the candidates.
// Ranked by tier, the new tier (b) candidates whose key can still reach the exact top of tier (a)
// are then checked at every corner. Slots that `computeFirstCorner` computed are taken as known,
// and the exchange empties `firstCorners_` so they never match a later batch.
void Search::computeInFull(const std::vector<std::size_t> &ks) {
    // The corners `computeFirstCorner` computed already, for this batch alone.
    std::vector<FirstCorner> first = std::exchange(firstCorners_, {});
    addSteps(ks.size());
    std::vector<std::optional<Candidate>> slots(ks.size());
    parallelFor(
        ks.size(), options_.threads,
        [&](std::size_t j) {
            Survivor &s = survivors_[ks[j]];
            s.computed = true;
            const ArrayChoice array = space_.expand(s.array);
            slots[j] = candidateOf(s.index, array, runner_.compute(array, nullptr, &options_.costs),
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
    // These pointers stay valid because nothing is appended to the candidates before
    // `checkCorners` returns.
    std::vector<Candidate *> within;
    for (std::size_t j : added) {
        Candidate &c = result_.candidates[j];
        if (c.tier() == Tier::B && (!lastA || keyRanksBefore(c, *lastA, order_.key)))
            within.push_back(&c);
    }
    addSteps(within.size() * corners_.size());
    // Laid out by candidate then corner, as `checkCorners` reads it.
    std::vector<std::optional<CornerResult>> known(within.size() * corners_.size());
    for (std::size_t j = 0; j < within.size(); ++j)
        for (FirstCorner &f : first)
            if (f.index == within[j]->index)
                known[j * corners_.size() + f.corner] = std::move(f.result);
    checkCorners(within, corners_, runner_, options_, cancel_, known);
    // Progress for the corner steps is told after the check, one step per slot, whether or not the
    // slot was computed.
    for (std::size_t k = 0; k < within.size() * corners_.size(); ++k)
        tell(nullptr);
}

} // namespace haldren::optimiser::detail
