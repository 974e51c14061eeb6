#pragma once

#include <array>
#include <vector>

namespace haldren::optimiser {

/// The figures of an array weighed for the Pareto front, each better when lower: the ranking key
/// (cost of water or energy per m3), the element count and the permeate TDS.
using ParetoFigures = std::array<double, 3>;

/// Which of `points` no other point betters: as low or lower in every figure and lower in one.
/// Points equal in every figure neither better the other. Points must be finite.
std::vector<bool> paretoFront(const std::vector<ParetoFigures> &points);

} // namespace haldren::optimiser
