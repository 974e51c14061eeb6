#include "engine/solute_passage.hpp"

#include "common/last_lookup.hpp"
#include "common/single.hpp"

#include <algorithm>
#include <array>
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

double phFactorAt(const data::PhFactor &f, double pH) {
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

float applyPh(data::Family family, Solute solute, double pH, float r) {
    const float pHSingle = single(pH);
    for (const data::PhRule &rule : data::phRules(family))
        if (rule.solute == solute && rule.range.contains(pHSingle))
            r = single(r * phFactorAt(rule.factor, pH));
    return r;
}

float applyCap(std::size_t slot, float r) {
    return r > 1.0f ? single(data::coefficient_tables::kCaps[slot]) : r;
}

} // namespace solute_passage_detail

namespace {

// The temperature and pH corrections depend only on the correction family, the temperature and
// the pH, which stay the same through a whole calculation; they are worked out once and reused
// while those three do not change. The products are rounded exactly as step by step.
struct Corrections {
    static constexpr std::size_t kMaxPhRules = 4;
    bool valid = false;
    data::Family family{};
    double temperature = 0;
    double pH = 0;
    std::array<double, kRejectionCount> temperatureFactor{};
    std::array<std::array<double, kMaxPhRules>, kRejectionCount> phFactor{};
    std::array<std::size_t, kRejectionCount> phCount{};

    void update(data::Family f, double t, double ph) {
        if (valid && family == f && temperature == t && pH == ph)
            return;
        family = f;
        temperature = t;
        pH = ph;
        const auto &coefficients = *data::temperatureCoefficients(f);
        const float pHSingle = single(ph);
        phCount.fill(0);
        for (std::size_t i = 0; i < kRejectionCount; ++i)
            temperatureFactor[i] =
                coefficients[i].a - coefficients[i].b * std::exp(t / coefficients[i].c);
        for (const data::PhRule &rule : data::phRules(f)) {
            if (!rule.range.contains(pHSingle))
                continue;
            const auto slot = rejectionSlot(rule.solute);
            if (slot && phCount[*slot] < kMaxPhRules)
                phFactor[*slot][phCount[*slot]++] =
                    solute_passage_detail::phFactorAt(rule.factor, ph);
        }
        valid = true;
    }
};

// The rejections last worked out, by model, flow, temperature and pH: an element's preliminary
// rejections take the flow the element before it in the stage, or at its place in the stage
// before, was just computed at (and stage 1 the same mean flow throughout a search), so most are
// found here instead of worked out again. A pure function's results, kept per thread.
struct RecentRejections {
    static constexpr std::size_t kSize = 24;
    struct Entry {
        const data::Model *model = nullptr;
        double q = 0, temperature = 0, pH = 0;
        RejectionSet set;
    };
    std::array<Entry, kSize> entries{};
    std::size_t next = 0;

    const RejectionSet *find(const data::Model *m, double q, double t, double ph) const {
        for (const Entry &e : entries)
            if (e.model == m && e.q == q && e.temperature == t && e.pH == ph)
                return &e.set;
        return nullptr;
    }
    void keep(const data::Model *m, double q, double t, double ph, const RejectionSet &set) {
        entries[next] = {m, q, t, ph, set};
        next = (next + 1) % kSize;
    }
};

} // namespace

Result<RejectionSet> evaluateRejections(std::string_view key, double q, double temperature,
                                        double pH) {
    namespace step = solute_passage_detail;

    const data::Model *model =
        lastLookedUp<data::Model>(key, [](std::string_view k) { return data::findModel(k); });
    if (model == nullptr)
        return Error{"Unknown membrane model \"" + std::string(key) + "\" for solute passage"};
    if (!data::hasCoefficients(*model))
        return Error{"No solute passage data for membrane model \"" + std::string(key) + "\""};

    thread_local RecentRejections recent;
    if (const RejectionSet *known = recent.find(model, q, temperature, pH))
        return *known;
    thread_local Corrections corrections;
    corrections.update(model->family, temperature, pH);
    const auto &curves = *data::flowCurves(model->flowCurves);
    const double c = data::familyConstant(model->family);

    RejectionSet set;
    for (std::size_t i = 0; i < kRejectionCount; ++i) {
        const Solute solute = data::kFittedSolutes[i];
        const bool naOrCl = solute == Solute::Na || solute == Solute::Cl;
        const double k = naOrCl && model->kNaCl != 0 ? model->kNaCl : model->k;

        float r = step::flowFit(curves[i], model->s, q);
        r = single(corrections.temperatureFactor[i] * r);
        for (std::size_t n = 0; n < corrections.phCount[i]; ++n)
            r = single(r * corrections.phFactor[i][n]);
        r = single(c * k * r + model->d);
        set.fraction[i] = step::applyCap(i, r);
    }
    recent.keep(model, q, temperature, pH, set);
    return set;
}

float withSaltFactor(float rejection, float saltFactor) {
    if (saltFactor == 1.0f)
        return rejection;
    return single(1 - std::clamp((1 - double(rejection)) * saltFactor, 0.0, 1.0));
}

void applySaltFactor(RejectionSet &set, float saltFactor) {
    if (saltFactor == 1.0f)
        return;
    for (float &r : set.fraction)
        r = withSaltFactor(r, saltFactor);
}

bool hasRejectionModel(std::string_view key) {
    const data::Model *model = data::findModel(key);
    return model != nullptr && data::hasCoefficients(*model);
}

} // namespace haldren
