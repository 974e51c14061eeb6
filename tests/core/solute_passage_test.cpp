#include "engine/solute_passage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace haldren;
namespace data = haldren::solute_passage_data;
namespace step = haldren::solute_passage_detail;

namespace {

const data::Model &model(std::string_view key) {
    const data::Model *m = data::findModel(key);
    EXPECT_NE(m, nullptr) << key;
    return *m;
}

std::size_t slot(Solute s) {
    return *rejectionSlot(s);
}

std::vector<std::string> allDesignations() {
    std::vector<std::string> keys;
    for (int n = 101; n <= 137; ++n)
        keys.push_back("EM-" + std::to_string(n));
    return keys;
}

} // namespace

// Reference values are the maker's worked examples: the flow fits are quoted to six decimals
// (tolerance half a unit of the last digit), the final rejections to five.
TEST(SolutePassage, WorkedValuesOfNa) {
    struct Case {
        const char *key;
        double q;
        double flowFit;
        double final;
    };
    for (const Case c :
         {Case{"EM-115", 1.0, 0.993444, 0.99385}, Case{"EM-101", 0.2, 0.963374, 0.96371}}) {
        const data::Model &m = model(c.key);
        const auto &curve = (*data::flowCurves(m.flowCurves))[slot(Solute::Na)];
        EXPECT_NEAR(step::flowFit(curve, m.s, c.q), c.flowFit, 5e-7) << c.key;

        const auto r = evaluateRejections(c.key, c.q, 25, 7);
        ASSERT_TRUE(r) << c.key;
        EXPECT_NEAR(r->of(Solute::Na), c.final, 5e-6) << c.key;
    }
}

TEST(SolutePassage, WorkedCorrectionFactorsOfNaInFamilyC) {
    const auto &coefficients = (*data::temperatureCoefficients(data::Family::C))[slot(Solute::Na)];
    EXPECT_NEAR(step::applyTemperature(coefficients, 25, 1.0f), 1.000006, 5e-7);
    EXPECT_NEAR(step::applyPh(data::Family::C, Solute::Na, 7, 1.0f), 1.000540, 5e-7);
}

TEST(SolutePassage, FlowFitAtZeroFlowIsTheSumOfTheCoefficients) {
    // EM-115 Na: 0.99624 + 0.0005 - 0.09469 - 0.2797 - 0.0259
    const data::Model &m = model("EM-115");
    const auto &curve = (*data::flowCurves(m.flowCurves))[slot(Solute::Na)];
    EXPECT_NEAR(step::flowFit(curve, m.s, 0), 0.59645, 1e-7);
}

TEST(SolutePassage, FlowScaleStretchesTheFlowAxis) {
    // EM-101 (s = 4.923) at q equals its set partner EM-102 (s = 1) at 4.923 q, bit for bit.
    const data::Model &scaled = model("EM-101");
    const data::Model &plain = model("EM-102");
    ASSERT_EQ(scaled.flowCurves, plain.flowCurves);
    for (const data::FlowCurve &curve : *data::flowCurves(plain.flowCurves))
        for (const double q : {0.0, 0.01, 0.2, 1.3})
            EXPECT_EQ(step::flowFit(curve, scaled.s, q), step::flowFit(curve, plain.s, 4.923 * q))
                << index(curve.solute) << " q=" << q;
}

TEST(SolutePassage, PhOnARangeLimitTakesTheRuleThatIncludesIt) {
    // Family A NH4 at 8 takes 8 <= pH <= 11 (the polynomial of 3 <= pH < 8 would give 1.01351);
    // family C K at 4 takes pH <= 4 (the exponential of 4 < pH <= 12 would give 0.94967).
    // A pH that rounds to the limit in single precision counts as on it.
    const float nh4At8 = single(1.10631 - 0.08339 / (std::pow(8 / 9.27206, 21.84655) + 1));
    struct Case {
        data::Family family;
        Solute solute;
        double pH;
        float factor;
    };
    for (const Case c : {Case{data::Family::A, Solute::NH4, 8, nh4At8},
                         Case{data::Family::A, Solute::NH4, 8 - 1e-9, nh4At8},
                         Case{data::Family::C, Solute::K, 4, 0.92f},
                         Case{data::Family::C, Solute::K, 4 + 1e-9, 0.92f}})
        EXPECT_NEAR(step::applyPh(c.family, c.solute, c.pH, 1.0f), c.factor, 1e-6)
            << index(c.solute) << " pH=" << c.pH;
}

TEST(SolutePassage, PiecewisePhRulesCoverTheAxisWithoutOverlap) {
    // At every pH, each solute has exactly one piecewise rule, or none at all; probed on a grid
    // and on every limit and its single-precision neighbours.
    for (const data::Family family : {data::Family::A, data::Family::C, data::Family::D}) {
        const auto rules = data::phRules(family);
        std::vector<float> probes;
        for (int i = 0; i <= 280; ++i)
            probes.push_back(single(i * 0.05));
        for (const data::PhRule &rule : rules)
            for (const data::PhBound &b : {rule.range.lower, rule.range.upper})
                if (b.edge != data::Edge::None)
                    probes.insert(probes.end(), {std::nextafter(b.limit, 0.0f), b.limit,
                                                 std::nextafter(b.limit, 20.0f)});
        for (const Solute solute : data::kFittedSolutes) {
            std::set<int> counts;
            for (const float pH : probes) {
                int count = 0;
                for (const data::PhRule &rule : rules)
                    count +=
                        rule.solute == solute && !rule.range.wholeAxis() && rule.range.contains(pH);
                counts.insert(count);
            }
            EXPECT_TRUE(counts == std::set<int>{1} || counts == std::set<int>{0})
                << "family " << static_cast<int>(family) << " solute " << index(solute);
        }
    }
}

TEST(SolutePassage, RejectionAboveOneBecomesTheCap) {
    struct Case {
        Solute solute;
        float r;
        float expected;
    };
    for (const Case c : {Case{Solute::Na, 1.0001f, 0.9997f}, Case{Solute::NH4, 1.5f, 0.9995f},
                         Case{Solute::Na, 1.0f, 1.0f}, Case{Solute::SiO2, 0.5f, 0.5f},
                         Case{Solute::NO3, -0.2f, -0.2f}})
        EXPECT_EQ(step::applyCap(slot(c.solute), c.r), c.expected) << index(c.solute);

    // EM-102 NH4 at pH 11.5 comes out near 1.037 before the cap.
    const auto r = evaluateRejections("EM-102", 2.0, 25, 11.5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->of(Solute::NH4), 0.9995f);
}

TEST(SolutePassage, ModelsWithEqualParametersGiveEqualRejections) {
    for (const auto &[first, second] :
         {std::pair{"EM-115", "EM-116"}, std::pair{"EM-117", "EM-123"},
          std::pair{"EM-118", "EM-124"}})
        for (const double pH : {3.0, 7.5, 10.0}) {
            const auto a = evaluateRejections(first, 0.7, 18, pH);
            const auto b = evaluateRejections(second, 0.7, 18, pH);
            ASSERT_TRUE(a && b) << first << " " << second;
            EXPECT_EQ(a->fraction, b->fraction) << first << " " << second << " pH=" << pH;
        }
}

TEST(SolutePassage, Em129UsesItsOwnMultiplierForNaAndClOnly) {
    // EM-129 (s = 4.6875, k = 1.00038 for Na and Cl) against EM-131 (s = 1, k = 1), same set
    // and family, at the flow that gives both the same flow fit.
    const auto a = evaluateRejections("EM-129", 0.4, 25, 7.5);
    const auto b = evaluateRejections("EM-131", 4.6875 * 0.4, 25, 7.5);
    ASSERT_TRUE(a && b);
    for (std::size_t i = 0; i < kRejectionCount; ++i) {
        const Solute s = data::kFittedSolutes[i];
        if (s == Solute::Na || s == Solute::Cl)
            EXPECT_NEAR(a->fraction[i], 1.00038 * b->fraction[i], 2.5e-7) << index(s);
        else
            EXPECT_EQ(a->fraction[i], b->fraction[i]) << index(s);
    }
}

TEST(SolutePassage, CarbonateHasNoRejection) {
    EXPECT_FALSE(rejectionSlot(Solute::CO3));
    const auto r = evaluateRejections("EM-115", 0.5, 25, 7.5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->of(Solute::CO3), 0.0f);
    EXPECT_EQ(r->of(Solute::Cl), r->fraction[7]);
    EXPECT_EQ(r->of(Solute::HCO3), r->fraction[8]);
    EXPECT_EQ(r->of(Solute::SiO2), r->fraction[13]);
}

TEST(SolutePassage, OnlyModelsWithCompleteDataEvaluate) {
    // Complete: flow-curve set FC1, FC4 or FC8 with family A, C or D.
    const std::set<std::string> complete{"EM-101", "EM-102", "EM-114", "EM-115", "EM-116",
                                         "EM-117", "EM-118", "EM-119", "EM-120", "EM-123",
                                         "EM-124", "EM-129", "EM-131", "EM-132", "EM-133",
                                         "EM-134", "EM-135", "EM-136", "EM-137"};
    for (const std::string &key : allDesignations()) {
        const bool expected = complete.count(key) == 1;
        EXPECT_EQ(hasRejectionModel(key), expected) << key;
        const auto r = evaluateRejections(key, 0.5, 25, 7.5);
        EXPECT_EQ(r.ok(), expected) << key;
        if (!expected && !r) {
            EXPECT_EQ(r.error().message,
                      "No solute passage data for membrane model \"" + key + "\"");
        }
    }
}

TEST(SolutePassage, UnknownKeyIsAnErrorNamingIt) {
    for (const char *key : {"EM-999", "em-115", "EM-115 ", ""}) {
        EXPECT_FALSE(hasRejectionModel(key)) << key;
        const auto r = evaluateRejections(key, 0.5, 25, 7.5);
        ASSERT_FALSE(r) << key;
        EXPECT_NE(r.error().message.find('"' + std::string(key) + '"'), std::string::npos);
    }
}

TEST(SolutePassage, RejectionsStayFiniteAndAtMostOneOverTheOperatingRange) {
    for (const std::string &key : allDesignations()) {
        if (!hasRejectionModel(key))
            continue;
        for (const double q : {0.01, 0.1, 0.5, 1.0, 2.0})
            for (const double t : {5.0, 15.0, 25.0, 40.0})
                for (const double pH : {3.0, 4.0, 5.5, 7.0, 8.0, 9.5, 11.0}) {
                    const auto r = evaluateRejections(key, q, t, pH);
                    ASSERT_TRUE(r) << key;
                    for (const float f : r->fraction) {
                        EXPECT_TRUE(std::isfinite(f)) << key << " q=" << q << " T=" << t;
                        EXPECT_LE(f, 1.0f) << key << " q=" << q << " T=" << t << " pH=" << pH;
                    }
                }
    }
}

// The whole evaluation reuses its temperature and pH corrections between calls; it must give,
// bit for bit, what the steps give one after the other, also when T and pH change between calls.
TEST(SolutePassage, WholeEvaluationMatchesTheStepsExactly) {
    struct Case {
        const char *key;
        double q, t, ph;
    };
    const Case cases[] = {{"EM-115", 0.4, 25, 7.5},   {"EM-115", 0.4, 12, 7.5},
                          {"EM-101", 0.1, 12, 4.2},   {"EM-129", 0.05, 31, 8.1},
                          {"EM-129", 0.05, 31, 10.9}, {"EM-135", 0.3, 18, 6.4}};
    for (const Case &c : cases) {
        const data::Model &m = model(c.key);
        const auto r = evaluateRejections(c.key, c.q, c.t, c.ph);
        ASSERT_TRUE(r) << c.key;
        for (std::size_t i = 0; i < kRejectionCount; ++i) {
            const Solute s = data::kFittedSolutes[i];
            const bool naOrCl = s == Solute::Na || s == Solute::Cl;
            const double k = naOrCl && m.kNaCl != 0 ? m.kNaCl : m.k;
            float x = step::flowFit((*data::flowCurves(m.flowCurves))[i], m.s, c.q);
            x = step::applyTemperature((*data::temperatureCoefficients(m.family))[i], c.t, x);
            x = step::applyPh(m.family, s, c.ph, x);
            x = step::applyCap(i, static_cast<float>(data::familyConstant(m.family) * k * x + m.d));
            EXPECT_EQ(r->fraction[i], x) << c.key << " solute " << i << " T " << c.t;
        }
    }
}

// Rejections come back from the ones last worked out on a thread when model, flow, temperature
// and pH all match: a run of calls that differ in one of them at a time, asked twice over, gives
// what each call gives on a thread of its own, which has worked out nothing before.
TEST(SolutePassage, RejectionsFoundAgainAreThoseWorkedOut) {
    struct Query {
        const char *model;
        double q, temperature, pH;
    };
    std::vector<Query> queries;
    for (const char *m : {"EM-101", "EM-133", "EM-135"})
        for (const double q : {0.5, 0.7})
            for (const double t : {10.0, 25.0})
                for (const double pH : {7.0, 8.0})
                    queries.push_back({m, q, t, pH});
    for (int round = 0; round < 2; ++round)
        for (const Query &query : queries) {
            const auto here = evaluateRejections(query.model, query.q, query.temperature, query.pH);
            Result<RejectionSet> fresh = Error{"not computed"};
            std::thread([&] {
                fresh = evaluateRejections(query.model, query.q, query.temperature, query.pH);
            }).join();
            ASSERT_TRUE(here && fresh) << query.model;
            EXPECT_EQ(here->fraction, fresh->fraction)
                << query.model << " q=" << query.q << " T=" << query.temperature
                << " pH=" << query.pH << " round " << round;
        }
}
