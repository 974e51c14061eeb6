#pragma once

#include "water/scaling.hpp"

namespace haldren::testing {

inline constexpr ScalingColumn kFeed = ScalingColumn::Feed;
inline constexpr ScalingColumn kAdjusted = ScalingColumn::AdjustedFeed;
inline constexpr ScalingColumn kConcentrate = ScalingColumn::Concentrate;

/// A brackish well water; TDS 1293.5 mg/L is the sum of the solutes as the analysis page shows
/// it (boron 5.72 times, NH4 0).
inline FeedAnalysisValues brackishWater() {
    FeedAnalysisValues a;
    a.ph = 7.6f;
    a.tds = 1293.5f;
    a.concentration = {300, 80, 25, 5, 0.05f, 1.5f, 0, 400, 0.5f, 250, 0.8f, 10, 200, 0.3f, 20};
    return a;
}

} // namespace haldren::testing
