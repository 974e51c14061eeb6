#pragma once

#include "engine/calculation.hpp"
#include "results/chart.hpp"
#include "results/result_tables.hpp"

#include <string>
#include <vector>

namespace haldren {

/// The values of one element position as the profiles plot them, in the display units of the
/// run.
struct ElementPoint {
    int stage = 0;           ///< from 1
    int position = 0;        ///< from 1, in flow order
    double feedPressure = 0; ///< [display pressure unit]
    double ndp = 0;          ///< [display pressure unit] net driving pressure
    double flux = 0;         ///< [display flux unit] element permeate flow / element area
    double fluxLimit = 0;    ///< [display flux unit] the limit file's element permeate flow
    double permeateTds = 0;  ///< [mg/L]
    double cpFactor = 0;     ///< [-]
};

/// The element positions of one pass, stage by stage.
struct PassProfile {
    int pass = 1;                  ///< from 1
    double systemFeedPressure = 0; ///< [display pressure unit] as the design page shows it
    double stage1FeedPressure = 0; ///< [display pressure unit] stage 1's searched pressure
    std::vector<ElementPoint> points;
    /// The index in `points` where each stage after the first begins.
    std::vector<int> stageStarts;
};

/// The profiles of every computed pass and the unit texts of their axes.
struct ElementProfiles {
    std::vector<PassProfile> passes;
    std::string pressureUnit = "psi";
    std::string fluxUnit = "gfd";
};

/// The profiles of the passes of `result` from the engine's own element values; pressures and
/// fluxes converted as the result tables convert them (`context.design.unitSet`), each flux
/// over the area of its stage's element model.
ElementProfiles elementProfiles(const ResultContext &context, const RunResult &result);

/// The feed pressures of one pass as a line above its charts: "Feed pressure (system) 168.0 psi,
/// Feed pressure (stage 1) 165.0 psi", the first as the design page shows it.
std::string feedPressureLine(const ElementProfiles &profiles, const PassProfile &pass);

/// The charts of one pass: feed pressure and NDP, flux against its limit, permeate TDS and the
/// polarisation factor, each over the element positions (1, 2, ... in flow order) with a marker
/// at every stage boundary.
std::vector<Chart> profileCharts(const ElementProfiles &profiles, const PassProfile &pass);

} // namespace haldren
