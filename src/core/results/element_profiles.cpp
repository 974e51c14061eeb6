#include "results/element_profiles.hpp"

#include "design/unit_set.hpp"

namespace haldren {

ElementProfiles elementProfiles(const ResultContext &context, const RunResult &result) {
    const UnitSetInfo &u = info(context.design.unitSet);
    ElementProfiles out;
    out.pressureUnit = context.design.pressureUnitLabel;
    out.fluxUnit = context.design.fluxUnitLabel;
    // gpm of one element -> display flux: as the pass's flux field, flow unit x flux factor
    // over the element area in ft2.
    const double fluxPerGpm = double(u.flowFactor) * u.fluxFactor;
    for (std::size_t p = 0; p < result.passes.size(); ++p) {
        const PassResult &pass = result.passes[p];
        const PassInputs &inputs = context.inputs.passes[p];
        PassProfile profile;
        profile.pass = static_cast<int>(p) + 1;
        profile.systemFeedPressure =
            systemFeedPressurePsi(pass, static_cast<int>(p)) * u.pressureFactor;
        profile.stage1FeedPressure = double(pass.feedPressure) * u.pressureFactor;
        for (std::size_t s = 0; s < pass.stages.size(); ++s) {
            const StageCatalogueSlot &slot = inputs.stages[s].catalogue;
            const double area = slot.area;
            if (s > 0)
                profile.stageStarts.push_back(static_cast<int>(profile.points.size()));
            const auto &elements = pass.stages[s].elements;
            for (std::size_t e = 0; e < elements.size(); ++e) {
                const ElementState &el = elements[e];
                ElementPoint point;
                point.stage = static_cast<int>(s) + 1;
                point.position = static_cast<int>(e) + 1;
                point.feedPressure = double(el.feedPressure) * u.pressureFactor;
                point.ndp = double(el.ndp) * u.pressureFactor;
                point.flux = double(el.permFlow) * fluxPerGpm / area;
                point.fluxLimit = double(slot.limits.maxPermeateFlow) * fluxPerGpm / area;
                point.permeateTds = el.permTds;
                point.cpFactor = el.cpFactor;
                profile.points.push_back(point);
            }
        }
        out.passes.push_back(std::move(profile));
    }
    return out;
}

namespace {

ChartSeries seriesOf(const PassProfile &pass, std::string name, double ElementPoint::*value,
                     bool dashed = false) {
    ChartSeries s;
    s.name = std::move(name);
    s.dashed = dashed;
    for (std::size_t i = 0; i < pass.points.size(); ++i) {
        s.x.push_back(double(i + 1));
        s.y.push_back(pass.points[i].*value);
    }
    return s;
}

} // namespace

std::string feedPressureLine(const ElementProfiles &profiles, const PassProfile &pass) {
    return feedPressuresText(pass.systemFeedPressure, pass.stage1FeedPressure,
                             profiles.pressureUnit);
}

std::vector<Chart> profileCharts(const ElementProfiles &profiles, const PassProfile &pass) {
    const std::string passText = "Pass " + std::to_string(pass.pass);
    Chart base;
    // The elements are numbered through the pass in flow order; the markers show where each
    // stage after the first begins.
    base.xLabel = "Element, numbered in flow order";
    base.integerX = true;
    for (std::size_t k = 0; k < pass.stageStarts.size(); ++k)
        base.markers.push_back({pass.stageStarts[k] + 0.5, "Stage " + std::to_string(k + 2)});

    std::vector<Chart> charts(4, base);
    charts[0].title = passText + ": Feed pressure and net driving pressure";
    charts[0].yLabel = "Pressure [" + profiles.pressureUnit + "]";
    charts[0].series = {seriesOf(pass, "Feed pressure", &ElementPoint::feedPressure),
                        seriesOf(pass, "NDP", &ElementPoint::ndp)};
    charts[1].title = passText + ": Flux and the element permeate-flow limit";
    charts[1].yLabel = "Flux [" + profiles.fluxUnit + "]";
    charts[1].series = {seriesOf(pass, "Flux", &ElementPoint::flux),
                        seriesOf(pass, "Limit", &ElementPoint::fluxLimit, true)};
    charts[2].title = passText + ": Permeate TDS";
    charts[2].yLabel = "Permeate TDS [mg/L]";
    charts[2].series = {seriesOf(pass, "Permeate TDS", &ElementPoint::permeateTds)};
    charts[3].title = passText + ": Concentration polarisation factor";
    charts[3].yLabel = "CP factor [-]";
    charts[3].series = {seriesOf(pass, "CP factor", &ElementPoint::cpFactor)};
    return charts;
}

} // namespace haldren
