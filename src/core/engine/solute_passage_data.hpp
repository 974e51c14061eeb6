#pragma once

#include "common/single.hpp"
#include "water/solute.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

// Solute passage, from the maker's fitted models: for every model and solute a rejection curve
// against the element permeate flow, a temperature correction, a feed-pH correction, a final
// adjustment and a cap. The tables below are laid out one row per solute (or model), with the
// maker's numbers exactly as fitted, so that each row reads as one solute's fit.

namespace haldren::solute_passage_data {

/// The fourteen solutes that have a fit, in the order of every table below. CO3 has no fit.
inline constexpr std::size_t kFittedCount = 14;
inline constexpr std::array<Solute, kFittedCount> kFittedSolutes{
    Solute::Na, Solute::Ca,   Solute::Mg, Solute::K,   Solute::Ba,  Solute::Sr, Solute::NH4,
    Solute::Cl, Solute::HCO3, Solute::F,  Solute::NO3, Solute::SO4, Solute::B,  Solute::SiO2,
};

/// Correction family: selects the temperature coefficients, the pH rules and the constant c.
enum class Family { A, B, C, D };

/// Set of flow curves a model uses. Only FC1, FC4 and FC8 have coefficients here.
enum class FlowCurveSet { FC1, FC2, FC3, FC4, FC5, FC6, FC7, FC8, FC9 };

/// One membrane model of the fits, keyed by its designation.
struct Model {
    std::string_view designation; ///< matched exactly, letter case significant
    Family family;
    FlowCurveSet flowCurves;
    double s;        ///< [-] flow scale: multiplies the permeate flow in every flow term
    double k;        ///< [-] final multiplier
    double d;        ///< [-] final offset
    double kNaCl{0}; ///< [-] final multiplier of Na and Cl where it differs from k; 0: use k
};

/// Rejection against the permeate flow of one element, q [m3/h]:
///   R = r0 + dF - a1 exp(-s q / t1) - a2 exp(-s q / t2) - a3 exp(-s q / t3)
/// r0, a1..a3, dF [-]; t1..t3 [m3/h]. Valid for q >= 0; R(0) = r0 + dF - a1 - a2 - a3.
struct FlowCurve {
    Solute solute;
    double r0, a1, t1, a2, t2, a3, t3;
    double dF{0}; ///< omitted in the sets whose dF is 0 for every solute
};

/// Temperature correction at T [deg C]: R = (a - b exp(T / c)) R; a, b [-], c [deg C].
/// The factor is close to 1 at 25 deg C.
struct TemperatureCoefficients {
    Solute solute;
    double a, b, c;
};

/// One bound of a pH range. Limits are single precision and the pH is compared as such.
enum class Edge { None, Open, Closed };
struct PhBound {
    Edge edge{Edge::None};
    float limit{0};
};

/// A pH range, open or closed at each end; no bound at either end is the whole axis.
struct PhRange {
    PhBound lower{};
    PhBound upper{};

    constexpr bool wholeAxis() const {
        return lower.edge == Edge::None && upper.edge == Edge::None;
    }
    constexpr bool contains(float pH) const {
        const bool aboveLower = lower.edge == Edge::None ||
                                (lower.edge == Edge::Open ? pH > lower.limit : pH >= lower.limit);
        const bool belowUpper = upper.edge == Edge::None ||
                                (upper.edge == Edge::Open ? pH < upper.limit : pH <= upper.limit);
        return aboveLower && belowUpper;
    }
};

/// e exp(pH / tau); tau may be negative.
struct ExpTerm {
    double e, tau;
};
/// h / ((pH / tau)^p + 1)
struct HillTerm {
    double h, tau, p;
};

/// A pH factor: constant + c1 pH + ... + c5 pH^5 + the exponential terms + the Hill term.
struct PhFactor {
    double constant{0};
    std::array<double, 5> power{}; ///< c1..c5, coefficients of pH^1..pH^5
    int degree{0};                 ///< highest power used
    std::array<ExpTerm, 2> exps{};
    int expCount{0};
    HillTerm hill{0, 1, 1};
    bool hasHill{false};

    constexpr void add(ExpTerm t) { exps[static_cast<std::size_t>(expCount++)] = t; }
    constexpr void add(HillTerm t) {
        hill = t;
        hasHill = true;
    }
};

/// A pH rule: where its range contains the feed pH, R is multiplied by its factor.
/// Whole-axis rules always apply; the other rules of a solute cover the axis without overlap.
struct PhRule {
    Solute solute;
    PhRange range;
    PhFactor factor;
};

/// Family constant c of the final adjustment R = c k R + d.
struct FamilyConstant {
    Family family;
    double c;
};

// Notation of the pH tables: a range is written as the inequality it stands for
// (`pH < 8`, `3 <= pH < 8`, `allPh`); a factor is `constant(c)`, `poly(c0, c1, .., cn)` for
// c0 + c1 pH + .. + cn pH^n, or `sum(c0, terms...)` with `expo(e, tau)` for e exp(pH / tau)
// and `hill(h, tau, p)` for h / ((pH / tau)^p + 1).
namespace notation {

struct PhAxis {};
inline constexpr PhAxis pH{};
inline constexpr PhRange allPh{};

constexpr PhRange operator<(PhAxis, double v) {
    return {{}, {Edge::Open, single(v)}};
}
constexpr PhRange operator<=(PhAxis, double v) {
    return {{}, {Edge::Closed, single(v)}};
}
constexpr PhRange operator>(PhAxis, double v) {
    return {{Edge::Open, single(v)}, {}};
}
constexpr PhRange operator>=(PhAxis, double v) {
    return {{Edge::Closed, single(v)}, {}};
}
constexpr PhRange operator<(double v, PhAxis) {
    return {{Edge::Open, single(v)}, {}};
}
constexpr PhRange operator<=(double v, PhAxis) {
    return {{Edge::Closed, single(v)}, {}};
}
constexpr PhRange operator<(PhRange r, double v) {
    r.upper = {Edge::Open, single(v)};
    return r;
}
constexpr PhRange operator<=(PhRange r, double v) {
    r.upper = {Edge::Closed, single(v)};
    return r;
}

constexpr PhFactor constant(double c) {
    return PhFactor{.constant = c};
}

template <class... C> constexpr PhFactor poly(double c0, C... cs) {
    PhFactor f{.constant = c0};
    for (const double c : {static_cast<double>(cs)...})
        f.power[static_cast<std::size_t>(f.degree++)] = c;
    return f;
}

constexpr ExpTerm expo(double e, double tau) {
    return {e, tau};
}
constexpr HillTerm hill(double h, double tau, double p) {
    return {h, tau, p};
}

template <class... T> constexpr PhFactor sum(double c0, T... terms) {
    PhFactor f{.constant = c0};
    (f.add(terms), ...);
    return f;
}

} // namespace notation

// The model index and the family constants name families and flow-curve sets by their
// letters; the coefficient tables name solutes. Solute B and family B share a letter, so the
// two kinds of table live in separate namespaces.
namespace model_tables {

using enum Family;
using enum FlowCurveSet;

// clang-format off

// Model index. s [-] scales the permeate flow; the final adjustment is R = c k R + d with the
// family constant c. EM-117 and EM-123 have s = 1/1.048. EM-129 uses k = 1.00038 for Na and Cl.
// The coefficients of flow-curve sets FC2, FC3, FC5, FC6, FC7, FC9 and of family B are not
// held, so the models that use them have no solute passage data.
inline constexpr std::array<Model, 37> kModels{{
    // model    family set  s          k        d       k of Na, Cl
    {"EM-101",  A,     FC1, 4.923,     0.998,   0.002},
    {"EM-102",  A,     FC1, 1,         0.998,   0.002},
    {"EM-103",  B,     FC2, 4.0385,    0.9978,  0},
    {"EM-104",  B,     FC2, 5.25,      0.9978,  0.001},
    {"EM-105",  B,     FC2, 3.75,      0.9978,  0},
    {"EM-106",  B,     FC2, 5.25,      0.9978,  0.002},
    {"EM-107",  B,     FC2, 1,         0.9921,  -0.005},
    {"EM-108",  B,     FC2, 1,         0.9978,  0},
    {"EM-109",  B,     FC2, 1,         0.9978,  0},
    {"EM-110",  B,     FC2, 1,         0.9978,  0},
    {"EM-111",  B,     FC2, 1,         0.9978,  0},
    {"EM-112",  B,     FC2, 1,         0.9978,  0},
    {"EM-113",  C,     FC3, 3.75,      1,       0},
    {"EM-114",  C,     FC4, 4.2,       1,       0},
    {"EM-115",  C,     FC4, 1,         1,       0},
    {"EM-116",  C,     FC4, 1,         1,       0},
    {"EM-117",  C,     FC4, 1/1.048,   1,       0},
    {"EM-118",  C,     FC4, 1,         1,       0},
    {"EM-119",  C,     FC4, 1,         1,       0},
    {"EM-120",  C,     FC4, 1,         1,       0},
    {"EM-121",  C,     FC5, 3.75,      1,       0},
    {"EM-122",  C,     FC5, 1,         1,       0},
    {"EM-123",  C,     FC4, 1/1.048,   1,       0},
    {"EM-124",  C,     FC4, 1,         1,       0},
    {"EM-125",  C,     FC6, 0.913,     1,       0},
    {"EM-126",  C,     FC3, 1,         1,       0},
    {"EM-127",  C,     FC7, 3.75,      1,       0},
    {"EM-128",  C,     FC7, 1,         1,       0},
    {"EM-129",  D,     FC8, 4.6875,    1,       0,      1.00038},
    {"EM-130",  D,     FC9, 4.7368,    0.99992, 0},
    {"EM-131",  D,     FC8, 1,         1,       0},
    {"EM-132",  D,     FC8, 0.94737,   1,       0},
    {"EM-133",  D,     FC8, 1.343,     1,       0},
    {"EM-134",  D,     FC8, 1.2,       1,       0},
    {"EM-135",  D,     FC8, 1.091,     1,       0},
    {"EM-136",  D,     FC8, 0.8182,    1,       -0.001},
    {"EM-137",  D,     FC8, 0.7438,    1,       -0.001},
}};

// Family constants c of the final adjustment R = c k R + d [-].
inline constexpr std::array<FamilyConstant, 4> kFamilyConstants{{
    // family  c
    {A,     1},
    {B,     1},
    {C,     0.99986},
    {D,     0.9999823},
}};

// clang-format on

} // namespace model_tables

namespace coefficient_tables {

using enum Solute;
using namespace notation;

// clang-format off

// Flow curves FC1 (EM-101, EM-102), q [m3/h], valid for q >= 0; dF = 0 for every solute.
// The boron row is the boron curve of FC2 as well.
inline constexpr std::array<FlowCurve, kFittedCount> kFlowCurvesFC1{{
    // solute  R0       A1       t1       A2       t2       A3       t3
    {Na,    0.98307, 0.10514, 0.58684, 0.27479, 0.11611, 0.43401, 0.03038},
    {Ca,    0.98949, 0.43571, 0.02485, 0.2055,  0.09993, 0.06732, 0.53363},
    {Mg,    0.98911, 0.20652, 0.10038, 0.06746, 0.53765, 0.43633, 0.02477},
    {K,     0.98222, 0.45965, 0.03192, 0.31034, 0.12012, 0.118,   0.59919},
    {Ba,    0.98976, 0.20585, 0.10035, 0.06664, 0.53562, 0.44129, 0.02475},
    {Sr,    0.98935, 0.21491, 0.09778, 0.44348, 0.02376, 0.06739, 0.52838},
    {NH4,   0.9512,  0.36761, 0.15549, 0.17877, 0.7472,  0.37228, 0.04512},
    {Cl,    0.98585, 0.09209, 0.55159, 0.25376, 0.10827, 0.42944, 0.02778},
    {HCO3,  0.98448, 0.0619,  0.47202, 0.20808, 0.09488, 0.43931, 0.02419},
    {F,     0.98153, 0.29095, 0.12342, 0.4596,  0.03299, 0.10951, 0.60257},
    {NO3,   0.87149, 0.1958,  0.06369, 0.40058, 0.21518, 0.32796, 0.98},
    {SO4,   0.99757, 0.11971, 0.06162, 0.01383, 0.34933, 0.40397, 0.01784},
    {B,     0.87411, 0.42894, 1.06023, 0.08038, 0.07823, 0.36252, 0.25264},
    {SiO2,  0.99178, 0.1954,  0.10379, 0.44022, 0.02583, 0.05868, 0.55511},
}};

// Flow curves FC4 (EM-114 to EM-120, EM-123, EM-124), q [m3/h], valid for q >= 0.
inline constexpr std::array<FlowCurve, kFittedCount> kFlowCurvesFC4{{
    // solute  R0       A1       t1       A2       t2       A3       t3       dF
    {Na,    0.99624, 0.09469, 0.08687, 0.2797,  0.02053, 0.0259,  0.48498, 0.0005},
    {Ca,    0.99788, 0.01416, 0.47246, 0.05315, 0.08297, 0.16974, 0.01945, 0},
    {Mg,    0.99778, 0.0142,  0.47586, 0.05307, 0.08371, 0.16987, 0.01953, 0},
    {K,     0.99463, 0.37055, 0.02178, 0.13815, 0.09022, 0.03875, 0.49601, 0.0005},
    {Ba,    0.99791, 0.05102, 0.08464, 0.16576, 0.02008, 0.01402, 0.47009, 0},
    {Sr,    0.99786, 0.05381, 0.08193, 0.01439, 0.46559, 0.17124, 0.01918, 0},
    {NH4,   0.99197, 0.17945, 0.09624, 0.05581, 0.51619, 0.41376, 0.02339, 0.0005},
    {Cl,    0.99639, 0.09298, 0.0862,  0.27365, 0.02044, 0.02529, 0.48159, 0.0005},
    {HCO3,  0.99106, 0.33108, 0.02089, 0.11973, 0.08607, 0.03186, 0.44615, 0.0015},
    {F,     0.99415, 0.13275, 0.08977, 0.36148, 0.02138, 0.0374,  0.49646, 0.0005},
    {NO3,   0.98423, 0.4799,  0.02751, 0.26571, 0.10947, 0.09538, 0.56369, 0.0005},
    {SO4,   0.99926, 0.0042,  0.46229, 0.01785, 0.07492, 0.07884, 0.01698, 0.002},
    {B,     0.87928, 0.35426, 0.26209, 0.41083, 1.06014, 0.10684, 0.09389, 0.0005},
    {SiO2,  0.99903, 0.10836, 0.01797, 0.03075, 0.07718, 0.00745, 0.45082, 0},
}};

// Flow curves FC8 (EM-129, EM-131 to EM-137), q [m3/h], valid for q >= 0; dF = 0 for every
// solute.
inline constexpr std::array<FlowCurve, kFittedCount> kFlowCurvesFC8{{
    // solute  R0       A1       t1       A2       t2       A3       t3
    {Na,    0.99848, 0.04863, 0.07425, 0.0118,  0.43797, 0.16526, 0.01697},
    {Ca,    0.99963, 0.01157, 0.07119, 0.00272, 0.43064, 0.04247, 0.01606},
    {Mg,    0.99962, 0.04206, 0.0163,  0.01142, 0.07228, 0.00272, 0.43348},
    {K,     0.99835, 0.05613, 0.07438, 0.18766, 0.01708, 0.0136,  0.436},
    {Ba,    0.99965, 0.01084, 0.07779, 0.00264, 0.46298, 0.03887, 0.01826},
    {Sr,    0.99963, 0.01128, 0.07683, 0.00265, 0.46048, 0.04202, 0.0172},
    {NH4,   0.99624, 0.10425, 0.08611, 0.02853, 0.47902, 0.30451, 0.02049},
    {Cl,    0.9986,  0.15244, 0.0169,  0.04475, 0.07401, 0.01083, 0.4373},
    {HCO3,  0.9955,  0.013,   0.39077, 0.05874, 0.07159, 0.19239, 0.0167},
    {F,     0.99803, 0.05565, 0.08129, 0.18591, 0.0189,  0.01411, 0.46597},
    {NO3,   0.99438, 0.12954, 0.09006, 0.03844, 0.49805, 0.34876, 0.02133},
    {SO4,   0.99985, 0.00453, 0.07231, 0.00107, 0.43593, 0.01712, 0.01619},
    {B,     0.94843, 0.28349, 0.05799, 0.39414, 0.18521, 0.24813, 0.79928},
    {SiO2,  0.99775, 0.2233,  0.01921, 0.06851, 0.08177, 0.0175,  0.46234},
}};

// Temperature coefficients of family A: R = (a - b exp(T / c)) R, T [deg C], c [deg C].
inline constexpr std::array<TemperatureCoefficients, kFittedCount> kTemperatureA{{
    // solute  a         b            c
    {Na,    1.04462,  0.01364,     21.11344},
    {Ca,    1.02455,  0.00715,     20.15473},
    {Mg,    1.02553,  0.00741,     20.23654},
    {K,     1.04916,  0.01497,     20.91206},
    {Ba,    1.02459,  0.0074,      20.55644},
    {Sr,    1.02438,  0.00734,     20.36951},
    {NH4,   1.12205,  0.04782,     26.54195},
    {Cl,    1.03514,  0.01031,     20.37234},
    {HCO3,  1.01957,  0.00504,     18.38725},
    {F,     1.04728,  0.01414,     20.45781},
    {NO3,   1.49572,  0.268,       40.72524},
    {SO4,   1.00327,  0.000709826, 15.89572},
    {B,     1.8604,   0.505,       47.08358},
    {SiO2,  1.0194,   0.00447,     17.53137},
}};

// Temperature coefficients of family C: R = (a - b exp(T / c)) R, T [deg C], c [deg C].
inline constexpr std::array<TemperatureCoefficients, kFittedCount> kTemperatureC{{
    // solute  a         b            c
    {Na,    1.00807,  0.0022,      19.24638},
    {Ca,    1.00434,  0.00118,     19.1821},
    {Mg,    1.00451,  0.00124,     19.29084},
    {K,     1.01218,  0.00332,     19.32592},
    {Ba,    1.0042,   0.0012,      19.45418},
    {Sr,    1.00409,  0.00113,     18.76378},
    {NH4,   1.01878,  0.00539,     19.99006},
    {Cl,    1.00775,  0.00211,     19.21434},
    {HCO3,  1.01027,  0.00279,     19.15681},
    {F,     1.01253,  0.0034,      19.34144},
    {NO3,   1.03843,  0.01143,     20.60168},
    {SO4,   1.00137,  0.000365166, 18.84484},
    {B,     1.77445,  0.43873,     44.05439},
    {SiO2,  1.00204,  0.000527862, 18.67911},
}};

// Temperature coefficients of family D: R = (a - b exp(T / c)) R, T [deg C], c [deg C].
inline constexpr std::array<TemperatureCoefficients, kFittedCount> kTemperatureD{{
    // solute  a         b             c
    {Na,    1.0032,   0.00102,      21.7555},
    {Ca,    1.00077,  0.000248033,  21.90876},
    {Mg,    1.00079,  0.000251484,  21.78715},
    {K,     1.0038,   0.0012,       21.74422},
    {Ba,    1.00075,  0.000251032,  22.16231},
    {Sr,    1.00073,  0.00024011,   21.59903},
    {NH4,   1.00857,  0.00281,      22.34469},
    {Cl,    1.00296,  0.000938541,  21.77848},
    {HCO3,  1.00467,  0.00174,      25.15824},
    {F,     1.00417,  0.00131,      21.65012},
    {NO3,   1.01289,  0.0043,       22.82983},
    {SO4,   1.00029,  0.0000912804, 21.81904},
    {B,     1.18663,  0.06636,      24.15391},
    {SiO2,  1.00491,  0.00155,      21.57381},
}};

// pH rules of family A, pH [-] in 0..14: R = factor(pH) R for each rule whose range holds
// the feed pH. SO4 has one whole-axis rule and a piecewise set.
inline constexpr std::array<PhRule, 31> kPhRulesA{{
    // solute  range              factor
    {Na,    pH < 8,            sum(1.05728, expo(-0.12192, -9.21777))},
    {Na,    pH >= 8,           constant(1.0097)},
    {Ca,    allPh,             sum(1.01884, expo(-0.0671, -5.46492))},
    {Mg,    allPh,             sum(1.01937, expo(-0.0687, -5.43449))},
    {K,     pH < 8,            sum(1.05928, expo(-0.13274, -8.7019))},
    {K,     pH >= 8,           constant(1.0106)},
    {Ba,    allPh,             sum(1.01688, expo(-0.0685, -4.98137))},
    {Sr,    allPh,             sum(1.01569, expo(-0.06829, -4.79718))},
    {NH4,   pH < 3,            constant(0.93)},
    {NH4,   3 <= pH < 8,       poly(1.60081, -0.64813, 0.23878, -0.04141, 0.00347, -0.000112774)},
    {NH4,   8 <= pH <= 11,     sum(1.10631, hill(-0.08339, 9.27206, 21.84655))},
    {NH4,   pH > 11,           constant(1.10522)},
    {Cl,    pH < 8,            sum(1.0615, expo(-0.11022, -11.9677))},
    {Cl,    8 <= pH <= 10,     poly(3.78473, -1.87423, 0.49937, -0.06567, 0.00427, -0.000110063)},
    {Cl,    pH > 10,           constant(1.007)},
    {HCO3,  pH < 4,            constant(0.55)},
    {HCO3,  4 <= pH <= 11,     poly(0.41842, -0.96499, 0.59695, -0.12132, 0.01058, -0.000339605)},
    {HCO3,  pH > 11,           constant(0.74)},
    {F,     pH < 8,            sum(0.97897, expo(0.00194, 2.99507))},
    {F,     pH >= 8,           constant(1.0097)},
    {NO3,   pH < 8,            sum(0.157, expo(0.61153, 21.67686))},
    {NO3,   pH >= 8,           poly(59.69638, -27.55049, 5.1043, -0.4666, 0.02109, -0.000377787)},
    {SO4,   allPh,             poly(0.90611, 0.04263, -0.00714, 0.000524714, -0.0000143167)},
    {SO4,   pH < 4,            constant(1.003043)},
    {SO4,   4 <= pH < 7.7,     constant(1)},
    {SO4,   7.7 <= pH < 8.9,   poly(0.09752, 0.29557, -0.03133, 0.00106, -0.0000000000059997)},
    {SO4,   pH >= 8.9,         constant(0.994463)},
    {B,     pH <= 7,           constant(1)},
    {B,     pH > 7,            sum(1.40844, hill(-0.41021, 9.06058, 20.82461))},
    {SiO2,  pH <= 9.5,         constant(1)},
    {SiO2,  pH > 9.5,          constant(0.9981)},
}};

// pH rules of family C, pH [-] in 0..14: R = factor(pH) R for each rule whose range holds
// the feed pH.
inline constexpr std::array<PhRule, 30> kPhRulesC{{
    // solute  range              factor
    {Na,    allPh,             poly(0.531537, 0.22548, -0.04004, 0.00311, -0.0000891823)},
    {Ca,    allPh,             sum(53.11335, expo(-39.61298, -0.52239), expo(-52.1144, -312506.32049))},
    {Mg,    allPh,             sum(1.00045, expo(-8.09131, -0.59739), expo(-8.09131, -0.5974))},
    {K,     pH <= 4,           constant(0.92)},
    {K,     4 < pH <= 12,      sum(0.99996, expo(-87.88302, -0.53576))},
    {K,     pH > 12,           constant(0.99996)},
    {Ba,    pH < 4,            constant(0.981)},
    {Ba,    4 <= pH <= 12,     sum(31.57466, expo(-32.8938, -0.53499), expo(-30.57545, -253257.85326))},
    {Ba,    pH > 12,           constant(1.00066)},
    {Sr,    pH <= 4,           constant(0.98)},
    {Sr,    4 < pH <= 12,      poly(0.40676, 0.36021, -0.08613, 0.01013, -0.000585917, 0.000013339)},
    {Sr,    pH > 12,           constant(1.0008)},
    {NH4,   pH <= 4,           constant(0.92)},
    {NH4,   4 < pH <= 12,      sum(0.97987, expo(-452.97955, -0.45386), expo(0.00765, 7.04506))},
    {NH4,   pH > 12,           constant(1.016)},
    {Cl,    pH < 4,            constant(0.96)},
    {Cl,    pH >= 4,           sum(1.0039, expo(-0.00655, -12.0135), expo(-64.91524, -0.52601))},
    {HCO3,  pH < 4,            constant(0.78)},
    {HCO3,  4 <= pH < 12,      poly(0.03885, -0.34808, 0.34449, -0.07721, 0.00704, -0.000231955)},
    {HCO3,  pH >= 12,          constant(0.82)},
    {F,     pH < 4.5,          constant(0.97)},
    {F,     pH >= 4.5,         sum(1.00075, expo(-11.18314, -0.67434))},
    {NO3,   pH <= 4.5,         constant(0.85)},
    {NO3,   4.5 < pH <= 8.5,   poly(-1.946352, 1.73906, -0.40514, 0.04647, -0.00262, 0.0000581134)},
    {NO3,   8.5 < pH <= 12,    poly(-1.951562, 1.73906, -0.40514, 0.04647, -0.00262, 0.0000581134)},
    {NO3,   pH > 12,           constant(1.001)},
    {SO4,   allPh,             poly(0.86785, 0.07786, -0.01817, 0.0021, -0.000120933, 0.00000275922)},
    {B,     allPh,             sum(1.38766, hill(-0.38976, 9.02306, 20.77605))},
    {SiO2,  pH < 9.5,          constant(1)},
    {SiO2,  pH >= 9.5,         constant(0.9996)},
}};

// pH rules of family D, pH [-] in 0..14: R = factor(pH) R for each rule whose range holds
// the feed pH. Ba has no pH correction.
inline constexpr std::array<PhRule, 26> kPhRulesD{{
    // solute  range              factor
    {Na,    allPh,             sum(0.96839, hill(0.03161, 16.63799, 15.90211))},
    {Ca,    pH <= 9,           constant(1)},
    {Ca,    pH > 9,            sum(1.00036, hill(-0.00034, 10.78604, 59.4311))},
    {Mg,    allPh,             sum(1.00005, hill(-0.00005, 9.53262, 18.75979))},
    {K,     allPh,             sum(0.99613, hill(0.00391, 8.79686, 21.6984))},
    {Sr,    pH <= 10.5,        constant(1)},
    {Sr,    pH > 10.5,         constant(1.000092)},
    {NH4,   pH <= 6.5,         constant(0.99990745)},
    {NH4,   pH > 6.5,          sum(1.00755, hill(-0.00762, 9.25591, 20.35365))},
    {Cl,    pH < 3.5,          constant(1.000005)},
    {Cl,    3.5 <= pH < 7,     constant(1)},
    {Cl,    pH >= 7,           sum(1.00002, hill(-0.00002, 9.17694, 30.10846))},
    {HCO3,  pH < 4,            poly(0.4843, 0.10174)},
    {HCO3,  4 <= pH < 11,      sum(1.00028, expo(-2.05658e-18, 0.28062))},
    {HCO3,  pH >= 11,          poly(1.79045, -0.09113)},
    {F,     pH <= 6.5,         sum(0.99974, hill(0.00123, 4.97957, 4.501))},
    {F,     6.5 < pH < 8.5,    sum(1.00002, hill(-0.00002, 9.17694, 30.10846))},
    {F,     pH >= 8.5,         sum(1.00056, hill(-0.00062, 9.11635, 38.54172))},
    {NO3,   pH <= 8,           constant(1)},
    {NO3,   pH > 8,            sum(1.00135, hill(-0.00139, 9.28616, 20.09189))},
    {SO4,   pH < 5,            sum(0.50697, hill(0.49306, 21.83594, 6.23953))},
    {SO4,   5 <= pH <= 8,      constant(1)},
    {SO4,   pH > 8,            sum(0.99998, hill(0.00002, 8.97345, 41.31317))},
    {B,     allPh,             sum(1.13418, hill(-0.13562, 8.88316, 19.99288))},
    {SiO2,  pH <= 8,           constant(1)},
    {SiO2,  pH > 8,            sum(0.99817, hill(0.00215, 10.61837, 6.68044))},
}};

// Caps [-]: a rejection above 1 is replaced by the cap of its solute; exactly 1 stays 1.
inline constexpr std::array<double, kFittedCount> kCaps{
    // Na    Ca      Mg      K       Ba      Sr      NH4     Cl      HCO3    F       NO3     SO4     B       SiO2
    0.9997, 0.9998, 0.9998, 0.9996, 0.9998, 0.9998, 0.9995, 0.9997, 0.9996, 0.9995, 0.9995, 0.9998, 0.9998, 0.9998,
};

// clang-format on

} // namespace coefficient_tables

/// The flow curves of a set, one per fitted solute; nullptr for the sets without coefficients.
constexpr const std::array<FlowCurve, kFittedCount> *flowCurves(FlowCurveSet set) {
    switch (set) {
    case FlowCurveSet::FC1:
        return &coefficient_tables::kFlowCurvesFC1;
    case FlowCurveSet::FC4:
        return &coefficient_tables::kFlowCurvesFC4;
    case FlowCurveSet::FC8:
        return &coefficient_tables::kFlowCurvesFC8;
    default:
        return nullptr;
    }
}

/// The temperature coefficients of a family; nullptr for family B, which has none.
constexpr const std::array<TemperatureCoefficients, kFittedCount> *
temperatureCoefficients(Family family) {
    switch (family) {
    case Family::A:
        return &coefficient_tables::kTemperatureA;
    case Family::C:
        return &coefficient_tables::kTemperatureC;
    case Family::D:
        return &coefficient_tables::kTemperatureD;
    case Family::B:
        return nullptr;
    }
    return nullptr;
}

/// The pH rules of a family, grouped by solute in table order; empty for family B.
constexpr std::span<const PhRule> phRules(Family family) {
    switch (family) {
    case Family::A:
        return coefficient_tables::kPhRulesA;
    case Family::C:
        return coefficient_tables::kPhRulesC;
    case Family::D:
        return coefficient_tables::kPhRulesD;
    case Family::B:
        return {};
    }
    return {};
}

constexpr double familyConstant(Family family) {
    for (const FamilyConstant &f : model_tables::kFamilyConstants)
        if (f.family == family)
            return f.c;
    return 1;
}

/// The model whose designation equals `key` exactly; nullptr when none does.
constexpr const Model *findModel(std::string_view key) {
    for (const Model &m : model_tables::kModels)
        if (m.designation == key)
            return &m;
    return nullptr;
}

/// True when every coefficient block the model needs is held.
constexpr bool hasCoefficients(const Model &m) {
    return flowCurves(m.flowCurves) != nullptr && temperatureCoefficients(m.family) != nullptr;
}

// Checks of the table layout: rows follow the fitted-solute order, pH rules are grouped by
// solute, and every family with temperature coefficients also has pH rules.
namespace checks {

template <class Row, std::size_t N> constexpr bool inSoluteOrder(const std::array<Row, N> &rows) {
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].solute != kFittedSolutes[i])
            return false;
    return true;
}

constexpr std::size_t fittedIndex(Solute s) {
    for (std::size_t i = 0; i < kFittedCount; ++i)
        if (kFittedSolutes[i] == s)
            return i;
    return kFittedCount;
}

template <std::size_t N> constexpr bool groupedBySolute(const std::array<PhRule, N> &rules) {
    for (std::size_t i = 0; i < N; ++i) {
        if (fittedIndex(rules[i].solute) == kFittedCount)
            return false;
        if (i > 0 && fittedIndex(rules[i].solute) < fittedIndex(rules[i - 1].solute))
            return false;
    }
    return true;
}

static_assert(inSoluteOrder(coefficient_tables::kFlowCurvesFC1) &&
              inSoluteOrder(coefficient_tables::kFlowCurvesFC4) &&
              inSoluteOrder(coefficient_tables::kFlowCurvesFC8));
static_assert(inSoluteOrder(coefficient_tables::kTemperatureA) &&
              inSoluteOrder(coefficient_tables::kTemperatureC) &&
              inSoluteOrder(coefficient_tables::kTemperatureD));
static_assert(groupedBySolute(coefficient_tables::kPhRulesA) &&
              groupedBySolute(coefficient_tables::kPhRulesC) &&
              groupedBySolute(coefficient_tables::kPhRulesD));

} // namespace checks

} // namespace haldren::solute_passage_data
