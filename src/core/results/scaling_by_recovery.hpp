#pragma once

#include "results/chart.hpp"
#include "water/scaling.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// One judged value over the recovery: with the chosen pre-treatment (the scaling page's
/// adjusted feed) and without it (the raw feed).
struct ScalingCurve {
    std::string name;              ///< "LSI / Stiff & Davis", "CaSO4 saturation", ...
    std::vector<double> treated;   ///< by `ScalingByRecovery::recoveryPercent`
    std::vector<double> untreated; ///< the same from the raw feed
    /// The pre-treated concentrate's thermodynamic figure (`thermodynamicScaling`): the calcite
    /// index beside the LSI, the saturation of the same mineral beside a salt's; not a number
    /// where the model gives none (too little water). Empty for CaF2, which the model leaves out.
    std::vector<double> thermodynamic;
    double threshold = 0; ///< the value above which the scaling messages warn
    /// The first recovery [%] at which the scaling messages warn, if any up to the last point.
    std::optional<double> crossingTreated;
    std::optional<double> crossingUntreated;
};

/// The concentrate's scaling indices over the recovery, judged as the scaling messages judge
/// the concentrate column.
struct ScalingByRecovery {
    std::vector<double> recoveryPercent; ///< 0, 1, ... 95
    /// By `ScalingLimit`: the CaCO3 index (LSI below 10000 mg/L concentrate TDS, Stiff & Davis
    /// from there, as the messages switch), then the saturations [%].
    std::array<ScalingCurve, kScalingLimitCount> curves;
    /// The first recovery [%] whose concentrate (pre-treated) is judged by Stiff & Davis.
    std::optional<double> stiffDavisFrom;
    double pageRecoveryPercent = 0; ///< the scaling page's recovery, whose column it shows
    std::string treatment;          ///< the chosen pre-treatment, as the page's option reads
    /// The highest recovery [%] of the series below every limit with the pre-treatment; none
    /// when a limit is already exceeded at 0 %.
    std::optional<double> highestRecovery;
    std::string summary; ///< that recovery and the limit that stops it, in words
};

/// Every `stepPercent` from 0 to `lastPercent`: the adjusted feed (and the raw feed) of `page`
/// concentrated to that recovery and its indices computed at the page's temperature, as the
/// scaling page computes its concentrate column.
ScalingByRecovery scalingByRecovery(const ScalingResult &page, std::string_view treatment,
                                    double stepPercent = 1, double lastPercent = 95);

/// The chart of one curve: both series and the thermodynamic one beside them (where it has
/// figures) against its threshold, with markers at the crossings and at the scaling page's
/// recovery.
Chart scalingChart(const ScalingByRecovery &data, ScalingLimit limit);

/// The message when the analysis gives the TDS only, as the scaling page refuses then.
inline constexpr std::string_view kScalingByRecoveryTdsOnlyMessage =
    "Scaling by Recovery needs a complete feed water analysis, as the scaling calculation does: "
    "enter the solutes one by one on the Water Analysis page.";

} // namespace haldren
