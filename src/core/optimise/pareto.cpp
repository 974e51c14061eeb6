#include "optimise/pareto.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace haldren::optimiser {

// In the lexicographic order of the figures a point can only be bettered by one before it, and
// then also by one already on the front, so each point is compared with the front found so far
// only.
std::vector<bool> paretoFront(const std::vector<ParetoFigures> &points) {
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return points[a] < points[b]; });
    const auto betters = [](const ParetoFigures &a, const ParetoFigures &b) {
        bool lower = false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (a[k] > b[k])
                return false;
            lower = lower || a[k] < b[k];
        }
        return lower;
    };
    std::vector<std::size_t> front;
    std::vector<bool> on(points.size(), false);
    for (const std::size_t i : order)
        if (std::none_of(front.begin(), front.end(),
                         [&](std::size_t f) { return betters(points[f], points[i]); })) {
            front.push_back(i);
            on[i] = true;
        }
    return on;
}

} // namespace haldren::optimiser
