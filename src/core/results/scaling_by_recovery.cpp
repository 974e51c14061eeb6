#include "results/scaling_by_recovery.hpp"

#include "water/thermodynamic_scaling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace haldren {

namespace {

constexpr std::array<const char *, kScalingLimitCount> kCurveNames{
    "LSI / Stiff & Davis", "CaSO4 saturation", "BaSO4 saturation",
    "SrSO4 saturation",    "CaF2 saturation",  "SiO2 saturation"};
constexpr std::array<const char *, kScalingLimitCount> kLimitNames{"CaCO3", "CaSO4", "BaSO4",
                                                                   "SrSO4", "CaF2",  "SiO2"};

/// Saturation axes end at 250 %: three times the 85 % limit, so the crossing stays in view.
constexpr double kSaturationAxisCap = 250;

/// The mineral the model judges beside each limit's salt; none for CaF2.
constexpr std::array<std::optional<Mineral>, kScalingLimitCount> kMinerals{
    Mineral::Calcite,   Mineral::Gypsum, Mineral::Barite,
    Mineral::Celestite, std::nullopt,    Mineral::AmorphousSilica};

/// The thermodynamic figures of a concentrate by `ScalingLimit`: the calcite index, the
/// minerals' saturations [%]; not a number where there is none.
std::array<double, kScalingLimitCount> thermodynamicValues(const ScalingResult &r) {
    std::array<double, kScalingLimitCount> v;
    v.fill(std::nan(""));
    const auto figures = thermodynamicScaling(
        thermodynamicStreamOf(r.stream(ScalingColumn::Concentrate), r.temperature));
    if (!figures)
        return v;
    for (std::size_t k = 0; k < kScalingLimitCount; ++k)
        if (const auto m = kMinerals[k]) {
            const auto i = static_cast<std::size_t>(*m);
            v[k] = k == 0 ? figures->saturationIndex[i] : figures->saturationPercent[i];
        }
    return v;
}

/// The concentrate of `state` at `recovery` [fraction] with its indices.
ScalingResult concentrated(ScalingResult state, float recovery) {
    concentrateStream(state, recovery);
    computeScalingColumns(state, ScalingColumn::Concentrate, ScalingColumn::Concentrate);
    return state;
}

/// The six judged values of a concentrate, by `ScalingLimit`.
std::array<double, kScalingLimitCount> judgedValues(const ScalingResult &r) {
    const ScalingStream &c = r.stream(ScalingColumn::Concentrate);
    std::array<double, kScalingLimitCount> v{};
    v[0] = c.tds < kStiffDavisFromTds ? c.lsi : c.sdi;
    for (std::size_t k = 0; k < kScalingSaltCount; ++k)
        v[k + 1] = saturationPercent(r, ScalingColumn::Concentrate, static_cast<ScalingSalt>(k));
    v[kScalingLimitCount - 1] = silicaPercent(r, ScalingColumn::Concentrate);
    return v;
}

std::string percentText(double percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", percent);
    return buf;
}

} // namespace

ScalingByRecovery scalingByRecovery(const ScalingResult &page, std::string_view treatment,
                                    double stepPercent, double lastPercent) {
    ScalingByRecovery out;
    out.treatment = std::string(treatment);
    out.pageRecoveryPercent = std::round(double(page.recovery) * 1000) / 10;
    for (std::size_t k = 0; k < kScalingLimitCount; ++k) {
        out.curves[k].name = kCurveNames[k];
        out.curves[k].threshold = k == 0 ? 0 : double(kSaturationLimit) * 100;
    }
    // The raw feed taken as the adjusted feed: the same water without the pre-treatment.
    ScalingResult raw = page;
    raw.stream(ScalingColumn::AdjustedFeed) = page.stream(ScalingColumn::Feed);

    const int steps = static_cast<int>(std::floor(lastPercent / stepPercent + 1e-9));
    std::optional<double> firstStop;
    std::size_t stoppedBy = 0;
    for (int i = 0; i <= steps; ++i) {
        const double percent = i * stepPercent;
        const float recovery = static_cast<float>(percent / 100);
        out.recoveryPercent.push_back(percent);
        const ScalingResult treated = concentrated(page, recovery);
        const ScalingResult untreated = concentrated(raw, recovery);
        const auto valuesTreated = judgedValues(treated);
        const auto valuesUntreated = judgedValues(untreated);
        const auto valuesThermodynamic = thermodynamicValues(treated);
        const auto overTreated = exceededLimits(treated.stream(ScalingColumn::Concentrate));
        const auto overUntreated = exceededLimits(untreated.stream(ScalingColumn::Concentrate));
        if (!out.stiffDavisFrom &&
            treated.stream(ScalingColumn::Concentrate).tds >= kStiffDavisFromTds)
            out.stiffDavisFrom = percent;
        for (std::size_t k = 0; k < kScalingLimitCount; ++k) {
            ScalingCurve &c = out.curves[k];
            c.treated.push_back(valuesTreated[k]);
            c.untreated.push_back(valuesUntreated[k]);
            if (kMinerals[k])
                c.thermodynamic.push_back(valuesThermodynamic[k]);
            if (overTreated[k] && !c.crossingTreated)
                c.crossingTreated = percent;
            if (overUntreated[k] && !c.crossingUntreated)
                c.crossingUntreated = percent;
            if (overTreated[k] && !firstStop) {
                firstStop = percent;
                stoppedBy = k;
            }
        }
    }

    const std::string with = "With \"" + out.treatment + "\"";
    if (!firstStop) {
        out.highestRecovery = out.recoveryPercent.back();
        out.summary = with + ", no scaling limit is exceeded up to " +
                      percentText(out.recoveryPercent.back()) + " recovery.";
    } else if (*firstStop <= 0) {
        out.summary = with + ", the " + kLimitNames[stoppedBy] +
                      " limit is already exceeded in the feed (0 % recovery).";
    } else {
        out.highestRecovery = *firstStop - stepPercent;
        out.summary = with + ", the highest recovery below every scaling limit is " +
                      percentText(*out.highestRecovery) + "; above it the " +
                      kLimitNames[stoppedBy] + " limit is exceeded (from " +
                      percentText(*firstStop) + ").";
    }
    return out;
}

Chart scalingChart(const ScalingByRecovery &data, ScalingLimit limit) {
    const ScalingCurve &curve = data.curves[static_cast<std::size_t>(limit)];
    Chart chart;
    chart.title = curve.name;
    chart.xLabel = "Recovery [%]";
    chart.yLabel = limit == ScalingLimit::CaCO3 ? "Index [-]" : "Saturation [%]";
    if (limit != ScalingLimit::CaCO3) {
        // Above the cap unless the design's own point would leave the axis.
        const auto at = std::lower_bound(data.recoveryPercent.begin(), data.recoveryPercent.end(),
                                         data.pageRecoveryPercent);
        const double atPage = at == data.recoveryPercent.end()
                                  ? curve.treated.back()
                                  : curve.treated[at - data.recoveryPercent.begin()];
        chart.yCap = std::max(kSaturationAxisCap, 1.25 * atPage);
    }
    chart.series.push_back({"Pre-treated", data.recoveryPercent, curve.treated});
    chart.series.push_back({"Raw feed", data.recoveryPercent, curve.untreated});
    // The model's points where it has figures.
    ChartSeries thermodynamic{limit == ScalingLimit::CaCO3 ? "Calcite (Pitzer)" : "Pitzer", {}, {}};
    for (std::size_t i = 0; i < curve.thermodynamic.size(); ++i)
        if (std::isfinite(curve.thermodynamic[i])) {
            thermodynamic.x.push_back(data.recoveryPercent[i]);
            thermodynamic.y.push_back(curve.thermodynamic[i]);
        }
    if (!thermodynamic.x.empty())
        chart.series.push_back(std::move(thermodynamic));
    chart.series.push_back({"Limit",
                            {data.recoveryPercent.front(), data.recoveryPercent.back()},
                            {curve.threshold, curve.threshold},
                            true});
    chart.markers.push_back({data.pageRecoveryPercent, "Scaling page R"});
    if (curve.crossingTreated)
        chart.markers.push_back(
            {*curve.crossingTreated, "Crossing " + percentText(*curve.crossingTreated)});
    if (limit == ScalingLimit::CaCO3 && data.stiffDavisFrom)
        chart.markers.push_back(
            {*data.stiffDavisFrom, "S&DI from " + percentText(*data.stiffDavisFrom)});
    return chart;
}

} // namespace haldren
