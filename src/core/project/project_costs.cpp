#include "project/project_costs.hpp"

#include "common/units.hpp"
#include "engine/osmotic_pressure.hpp"

namespace haldren {
namespace {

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
        f.membraneAreaM2 += double(st.vessels) * st.elementsPerVessel * st.catalogue.area *
                            units::kSquareMetresPerSquareFoot;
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

CostResult projectCosts(const Project &project, const Calculation &calculation,
                        const CostInputs &inputs) {
    return computeCosts(plantFigures(project, calculation), inputs);
}

} // namespace haldren
