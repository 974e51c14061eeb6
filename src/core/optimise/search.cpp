#include "optimise/search.hpp"

#include "common/parallel_for.hpp"
#include "optimise/estimate.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/ranking.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>

namespace haldren::optimiser {
namespace {

// Arrays computed in full between two looks at the ranks so far. A fixed number, so that which
// arrays are computed does not depend on the thread count.
constexpr std::size_t kBatch = 64;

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
    void computeTheExactTop(SearchResult &result) {
        const std::size_t exact = std::max(options_.exactTop, options_.robustCount);
        const std::vector<Estimate> estimates = estimateEvery();
        std::vector<std::size_t> computed, order;
        for (std::size_t k = 0; k < slots_.size(); ++k)
            (slots_[k] ? computed : order).push_back(k);
        sortByBound(order, estimates);
        const Candidate *last = nullptr; // the last of the exact top so far
        const auto rankSoFar = [&] { last = lastExact(computed, exact); };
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

    // The arrays to compute, best bound first: those whose estimate ended normally by group,
    // warnings and least energy; the slot breaks the last tie.
    static void sortByBound(std::vector<std::size_t> &order,
                            const std::vector<Estimate> &estimates) {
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
    }

    // The candidate at the last exact rank among `computed`, or null while fewer are computed.
    const Candidate *lastExact(std::vector<std::size_t> &computed, std::size_t exact) {
        if (computed.size() < exact)
            return nullptr;
        const auto at = computed.begin() + static_cast<std::ptrdiff_t>(exact - 1);
        std::nth_element(computed.begin(), at, computed.end(), [&](std::size_t a, std::size_t b) {
            return ranksBefore(*slots_[a], *slots_[b]);
        });
        return &*slots_[*at];
    }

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
                slots_[k] = candidateOf(
                    arrays_[k], array(k),
                    computeArray(basis_.project, array(k), dataFolder_, nullptr, &options_.costs),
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

} // namespace

SearchResult searchArrays(const Basis &basis, const Enumeration &enumeration,
                          std::vector<std::size_t> survivors, const OptimiseOptions &options,
                          const std::filesystem::path &dataFolder, const OptimiseProgress &progress,
                          const std::atomic<bool> *cancel) {
    SearchResult result;
    Search search(basis, enumeration, std::move(survivors), options, dataFolder, progress, cancel);
    if (options.exactTop == 0)
        search.computeEvery();
    else
        search.computeTheExactTop(result);
    result.candidates = search.takeCandidates();
    return result;
}

} // namespace haldren::optimiser
