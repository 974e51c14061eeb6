#include "optimise/evaluate.hpp"

#include "common/units.hpp"
#include "optimise/array_choice.hpp"
#include "project/operating_cases.hpp"
#include "project/project_costs.hpp"
#include "results/result_tables.hpp"

#include <limits>

namespace haldren::optimiser {
namespace {

CaseStatus statusOf(RunStatus s) {
    return s == RunStatus::Ok                 ? CaseStatus::Ok
           : s == RunStatus::AbnormalPermeate ? CaseStatus::AbnormalPermeate
                                              : CaseStatus::Error;
}

// Fills what a candidate and a corner both show from what was computed; returns the computed
// pass, or nothing when the run computed none.
template <class Figures>
const PassResult *takeFigures(Figures &r, const Computed &c,
                              const std::optional<double> &maxPermeateTds) {
    r.feedPressurePsi = r.permeateTds = std::numeric_limits<float>::quiet_NaN();
    r.systemFeedPressurePsi = r.specificEnergyKwhM3 = std::numeric_limits<double>::quiet_NaN();
    if (!c.calculation) {
        r.status = CaseStatus::Error;
        r.message = c.error;
        return nullptr;
    }
    const RunResult &run = c.calculation->result;
    r.status = statusOf(run.status);
    r.message = run.message;
    if (run.passes.empty())
        return nullptr;
    const PassResult &pass = run.passes.front();
    r.feedPressurePsi = pass.feedPressure;
    r.systemFeedPressurePsi = systemFeedPressurePsi(pass, 0);
    r.permeateTds = pass.permTds;
    r.specificEnergyKwhM3 = specificEnergyKwhM3(pass);
    r.why = breachesOf(c.calculation->inputs.passes[0], pass, maxPermeateTds);
    return &pass;
}

} // namespace

Computed computeArray(const Project &base, const ArrayChoice &array, const Catalogue &catalogue,
                      const OperatingCase *corner, const CostInputs *costs, MixingCount mixing) {
    Project p = base;
    Computed computed;
    if (const auto applied = applyArray(p, array, catalogue); !applied) {
        computed.error = applied.error().message;
        return computed;
    }
    auto c = corner ? calculateOperatingCase(p, *corner, catalogue) : calculate(p, catalogue);
    if (!c) {
        computed.error = c.error().message;
        return computed;
    }
    if (costs && c->result.status == RunStatus::Ok)
        computed.lcowPerM3 = projectCosts(p, *c, *costs, mixing).lcowPerM3;
    computed.calculation = std::move(*c);
    return computed;
}

ArrayRunner::ArrayRunner(const Project &base, Catalogue catalogue)
    : base_(base), catalogue_(std::move(catalogue)) {}

Result<RunInputs> ArrayRunner::inputsOf(const ArrayChoice &array, const OperatingCase *corner) {
    std::string key = array.stages.empty() ? std::string() : array.stages.front().model;
    for (const StageChoice &s : array.stages)
        if (s.model != array.stages.front().model)
            key += "|" + s.model;
    key += "#" + std::to_string(array.stages.size());
    if (corner)
        key += "@" + std::to_string(corner->temperature.value_or(-1)) + "/" +
               std::to_string(corner->foulingFactor.value_or(-1));
    const Result<RunInputs> *shape = nullptr;
    {
        const std::lock_guard lock(mutex_);
        auto found = shapes_.find(key);
        if (found == shapes_.end()) {
            Project p = base_;
            Result<RunInputs> read = [&]() -> Result<RunInputs> {
                if (const auto applied = applyArray(p, array, catalogue_); !applied)
                    return applied.error();
                if (corner)
                    if (const auto typed = typeOperatingCase(p, *corner); !typed)
                        return typed.error();
                return calculationInputs(p, catalogue_);
            }();
            found = shapes_.emplace(key, std::move(read)).first;
        }
        shape = &found->second;
    }
    if (!*shape)
        return shape->error();
    return withCountsOf(**shape, array);
}

Computed ArrayRunner::compute(const ArrayChoice &array, const OperatingCase *corner,
                              const CostInputs *costs) {
    auto inputs = inputsOf(array, corner);
    if (!inputs) // the page's own message, as the array set on it gives it
        return computeArray(base_, array, catalogue_, corner, costs, MixingCount::LeftOut);
    Computed computed;
    Calculation c{std::move(*inputs), {}, {}};
    c.result = runCalculation(c.inputs);
    if (!c.result.passes.empty())
        c.tables.warnings1 =
            pass1DesignWarnings(base_.design, c.inputs.passes[0], c.result.passes[0]);
    // The costs read the analysis and scaling pages, which no array changes.
    if (costs && c.result.status == RunStatus::Ok)
        computed.lcowPerM3 = projectCosts(base_, c, *costs, MixingCount::LeftOut).lcowPerM3;
    computed.calculation = std::move(c);
    return computed;
}

Candidate candidateOf(std::size_t index, const ArrayChoice &array, const Computed &c,
                      const std::optional<double> &maxPermeateTds) {
    Candidate r;
    r.index = index;
    r.array = array;
    r.elements = elementCount(array);
    r.powerKw = std::numeric_limits<float>::quiet_NaN();
    r.lcowPerM3 = c.lcowPerM3;
    if (const PassResult *pass = takeFigures(r, c, maxPermeateTds)) {
        r.powerKw = pass->powerKw;
        const PassInputs &in = c.calculation->inputs.passes[0];
        r.elements = in.elementTotal;
        double areaFt2 = 0;
        for (int s = 0; s < in.stageCount; ++s)
            areaFt2 += double(in.stages[s].vessels) * in.stages[s].elementsPerVessel *
                       in.stages[s].catalogue.area;
        r.meanFluxGfd = areaFt2 > 0 ? double(pass->permFlowTarget) * units::kMinutesPerDay / areaFt2
                                    : std::numeric_limits<double>::quiet_NaN();
        r.warnings = designWarningLines(c.calculation->tables);
    }
    return r;
}

CornerResult cornerOf(const OperatingCase &corner, const Computed &c,
                      const std::optional<double> &maxPermeateTds) {
    CornerResult r;
    r.temperature = corner.temperature.value_or(0);
    r.foulingFactor = corner.foulingFactor.value_or(0);
    takeFigures(r, c, maxPermeateTds);
    r.withinLimits = r.status == CaseStatus::Ok && r.why.empty();
    return r;
}

} // namespace haldren::optimiser
