#include "project/project_costs.hpp"

#include "common/number_text.hpp"
#include "common/units.hpp"
#include "engine/osmotic_pressure.hpp"
#include "engine/permeability.hpp"

#include <cmath>

namespace haldren {
namespace {

/// The exchanger's blend is settled when it moves less than this [mg/L] ...
constexpr double kMixingTolerance = 0.1;
/// ... or after this many calculations of the design.
constexpr int kMaxMixingCalculations = 20;

PassFigures passFigures(const PassInputs &in, const PassResult &r) {
    PassFigures f;
    f.feedFlowGpm = r.feedFlow;
    f.rawFeedFlowGpm = r.rawFeedFlow;
    f.permeateFlowGpm = r.permFlowTarget;
    f.feedPressurePsi = r.feedPressure;
    f.feedTdsMgL = r.blendedTds;
    f.concentrateTdsMgL = r.concTds;
    if (!r.stages.empty() && !r.stages.back().elements.empty()) {
        const ElementState &last = r.stages.back().elements.back();
        f.concentratePressurePsi = double(last.feedPressure) - last.pressureDrop;
    }
    for (int s = 0; s < in.stageCount; ++s) {
        const StageInputs &st = in.stages[s];
        f.vessels += st.vessels;
        const double area = double(st.vessels) * st.elementsPerVessel * st.catalogue.area *
                            units::kSquareMetresPerSquareFoot;
        f.membraneAreaM2 += area;
        // A user element is the kind of element its base model is.
        if (hasSeawaterPermeability(st.catalogue.user ? st.catalogue.user->base : st.model))
            f.highPressureAreaM2 += area;
        if (s > 0 && s < static_cast<int>(r.stages.size()) && !r.stages[s].elements.empty())
            f.boosterHydraulicKw += hydraulicKw(
                double(st.vessels) * r.stages[s].elements[0].feedFlow, st.boosterPressure);
    }
    return f;
}

std::optional<CostKey> priceOf(DosingChemical chemical) {
    switch (chemical) {
    case DosingChemical::H2SO4:
        return CostKey::SulphuricAcidPrice;
    case DosingChemical::HCL:
        return CostKey::HydrochloricAcidPrice;
    case DosingChemical::NaOH:
        return CostKey::CausticSodaPrice;
    }
    return std::nullopt;
}

} // namespace

PlantFigures plantFigures(const Project &project, const Calculation &calculation) {
    const RunInputs &in = calculation.inputs;
    const RunResult &run = calculation.result;
    PlantFigures plant;
    for (std::size_t p = 0; p < run.passes.size(); ++p)
        plant.passes.push_back(passFigures(in.passes[p], run.passes[p]));
    const PassResult &pass1 = run.passes.front();
    plant.pumpEfficiency = double(in.pumpEfficiency) / 100;
    plant.pass1PowerKw = pass1.powerKw;
    plant.pass1Recovery = pass1.recoveryTarget;
    plant.feedOsmoticPressurePsi = evaluateOsmoticPressure(in.feed.conc, pass1.temperature);
    plant.waterType = project.analysis.waterType;
    plant.temperatureC = pass1.temperature;
    if (project.analysis.individualSolutes) {
        const ScalingHandOver h = scalingHandOver(project.scaling);
        if (h.dosedChemical) {
            plant.chemicalPrice = priceOf(*h.dosedChemical);
            plant.chemicalDoseMgL = h.dose;
        }
        plant.antiscalant = project.scaling.option == ScalingOption::Antiscalant;
        plant.softening = h.softening;
    }
    return plant;
}

bool isSeawaterType(int waterType) {
    return waterType == static_cast<int>(WaterType::SeawaterMfUf) ||
           waterType == static_cast<int>(WaterType::SeawaterConventional);
}

CostInputs costInputsOf(const Project &project) {
    CostInputs inputs = project.document.costs.value_or(CostInputs{});
    if (inputs.recoverySetBy().empty())
        inputs.recovery = isSeawaterType(project.analysis.waterType)
                              ? EnergyRecovery::PressureExchanger
                              : EnergyRecovery::None;
    return inputs;
}

CostResult projectCosts(const Project &project, const Calculation &calculation,
                        const CostInputs &inputs, MixingCount mixing) {
    const PlantFigures own = plantFigures(project, calculation);
    CostResult costs = computeCosts(own, inputs);
    if (inputs.recovery != EnergyRecovery::PressureExchanger || mixing == MixingCount::LeftOut)
        return costs;

    // The membranes of a pressure-exchanger plant see the feed the exchanger delivers: the
    // stage-1 feed raised by its mixing, which raises the concentrate and so the mixing again.
    // The design is computed again on that blend, its solutes scaled to the blended TDS as a
    // recycle blend scales them, until the blend moves less than kMixingTolerance.
    const PassFigures &p1 = own.passes.front();
    const double feedTds = p1.feedTdsMgL;
    const auto riseOver = [&inputs, feedTds](const PassFigures &p) {
        return inputs[CostKey::PressureExchangerMixing] * (p.concentrateTdsMgL - feedTds) *
               (1 - inputs[CostKey::PressureExchangerLeakage]) * p.concentrateFlowGpm() /
               p.feedFlowGpm;
    };
    if (feedTds <= 0 || p1.feedFlowGpm <= 0)
        return costs;
    double rise = riseOver(p1);
    std::optional<PlantFigures> mixed;
    int calculations = 0;
    while (calculations < kMaxMixingCalculations) {
        RunInputs blended = calculation.inputs;
        const double scale = (feedTds + rise) / feedTds;
        for (float &c : blended.feed.conc)
            c = static_cast<float>(double(c) * scale);
        blended.feed.tds = static_cast<float>(double(blended.feed.tds) * scale);
        const Calculation again{blended, runCalculation(blended), {}};
        ++calculations;
        if (again.result.status != RunStatus::Ok) {
            costs.mixingNote = "The exchanger's mixing is not counted: the design on the blended "
                               "feed (" +
                               fmt::computed(feedTds + rise, 1) +
                               " mg/L) does not compute: " + again.result.message;
            return costs;
        }
        mixed = plantFigures(project, again);
        const double next = riseOver(mixed->passes.front());
        const bool settled = std::abs(next - rise) < kMixingTolerance;
        rise = next;
        if (settled)
            break;
    }
    // The floor and the printed figure stay the raw feed's and the design's own: the mixing is
    // a loss above the floor.
    mixed->feedOsmoticPressurePsi = own.feedOsmoticPressurePsi;
    CostResult withMixing = computeCosts(*mixed, inputs);
    withMixing.specificEnergyWithoutRecoveryKwhM3 = costs.specificEnergyWithoutRecoveryKwhM3;
    withMixing.energy.mixingRiseMgL = rise;
    ExchangerMixing m;
    m.blendedFeedTdsMgL = mixed->passes.front().feedTdsMgL;
    m.feedPressureRisePsi = mixed->passes.front().feedPressurePsi - p1.feedPressurePsi;
    m.specificEnergyKwhM3 = withMixing.specificEnergyKwhM3;
    m.specificEnergyRisePercent =
        (withMixing.specificEnergyKwhM3 / costs.specificEnergyKwhM3 - 1) * 100;
    m.calculations = calculations;
    withMixing.withMixing = m;
    return withMixing;
}

} // namespace haldren
