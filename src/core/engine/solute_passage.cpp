#include "engine/solute_passage.hpp"

#include "common/single.hpp"

#include <cmath>
#include <string>

namespace haldren {

namespace data = solute_passage_data;

namespace solute_passage_detail {

float flowFit(const data::FlowCurve &curve, double s, double q) {
    const double sq = s * q;
    return single(curve.r0 + curve.dF - curve.a1 * std::exp(-sq / curve.t1) -
                  curve.a2 * std::exp(-sq / curve.t2) - curve.a3 * std::exp(-sq / curve.t3));
}

float applyTemperature(const data::TemperatureCoefficients &coefficients, double temperature,
                       float r) {
    return single((coefficients.a - coefficients.b * std::exp(temperature / coefficients.c)) * r);
}

namespace {

double factorAt(const data::PhFactor &f, double pH) {
    double value = f.constant;
    double pHn = 1;
    for (int n = 0; n < f.degree; ++n) {
        pHn *= pH;
        value += f.power[static_cast<std::size_t>(n)] * pHn;
    }
    for (int i = 0; i < f.expCount; ++i) {
        const data::ExpTerm &t = f.exps[static_cast<std::size_t>(i)];
        value += t.e * std::exp(pH / t.tau);
    }
    if (f.hasHill)
        value += f.hill.h / (std::pow(pH / f.hill.tau, f.hill.p) + 1);
    return value;
}

} // namespace

float applyPh(data::Family family, Solute solute, double pH, float r) {
    const float pHSingle = single(pH);
    for (const data::PhRule &rule : data::phRules(family))
        if (rule.solute == solute && rule.range.contains(pHSingle))
            r = single(r * factorAt(rule.factor, pH));
    return r;
}

float applyCap(std::size_t slot, float r) {
    return r > 1.0f ? single(data::coefficient_tables::kCaps[slot]) : r;
}

} // namespace solute_passage_detail

Result<RejectionSet> evaluateRejections(std::string_view key, double q, double temperature,
                                        double pH) {
    namespace step = solute_passage_detail;

    const data::Model *model = data::findModel(key);
    if (model == nullptr)
        return Error{"Unknown membrane model \"" + std::string(key) + "\" for solute passage"};
    if (!data::hasCoefficients(*model))
        return Error{"No solute passage data for membrane model \"" + std::string(key) + "\""};

    const auto &curves = *data::flowCurves(model->flowCurves);
    const auto &temperatureCoefficients = *data::temperatureCoefficients(model->family);
    const double c = data::familyConstant(model->family);

    RejectionSet set;
    for (std::size_t i = 0; i < kRejectionCount; ++i) {
        const Solute solute = data::kFittedSolutes[i];
        const bool naOrCl = solute == Solute::Na || solute == Solute::Cl;
        const double k = naOrCl && model->kNaCl != 0 ? model->kNaCl : model->k;

        float r = step::flowFit(curves[i], model->s, q);
        r = step::applyTemperature(temperatureCoefficients[i], temperature, r);
        r = step::applyPh(model->family, solute, pH, r);
        r = single(c * k * r + model->d);
        set.fraction[i] = step::applyCap(i, r);
    }
    return set;
}

bool hasRejectionModel(std::string_view key) {
    const data::Model *model = data::findModel(key);
    return model != nullptr && data::hasCoefficients(*model);
}

} // namespace haldren
