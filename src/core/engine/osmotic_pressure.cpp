#include "engine/osmotic_pressure.hpp"

#include "common/single.hpp"
#include "common/units.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace haldren {
namespace {

constexpr double kGasConstant = 8.31;    // [kPa L / (mol K)]
constexpr double kLeftoverFactor = 1.12; // [psi L / (mol K)] ions left over from the pairing

// Osmotic coefficients of the salts, from the maker's fitted models. A salt of molar
// concentration m [mol/L] contributes pi = phi R T nu m [kPa, then psi], T [K] on the
// program's kelvin scale, with its osmotic coefficient phi [-]:
//   low form, for m <= m* (for every m without m*):  phi = p0 + p1 exp(-m/t1) + p2 exp(-m/t2)
//   high form, above m*: the polynomial phi = q0 + q1 m + q2 m^2 + q3 m^3, or for NH4Cl
//                        phi = q0 + q1 exp(m/q2).
// Columns: k units of the second ion per unit of the first, nu ions per formula unit,
// p0, p1, p2 [-], t1, t2 [mol/L], m* [mol/L], q0 [-], q1 [L/mol], q2 [(L/mol)^2],
// q3 [(L/mol)^3] (for the exponential form q1 [-], q2 [mol/L]). Valid for m >= 0.
enum class HighForm { None, Polynomial, Exponential };

struct Salt {
    const char *name;
    Solute first;  // one unit
    Solute second; // k units
    int k;
    int nu; // ions per formula unit
    double p0, p1, t1, p2, t2;
    HighForm high;
    double mStar;
    double q0, q1, q2, q3;
};

constexpr double kNoLimit = std::numeric_limits<double>::infinity();
using S = Solute;
using H = HighForm;

// Pairing order: a later salt sees the ions an earlier one left.
// clang-format off
constexpr std::array<Salt, 27> kSalts{{
//   salt          first   second   k  nu  p0       p1       t1        p2       t2            high           m*      q0       q1        q2        q3
    {"SrCl2",     S::Sr,  S::Cl,   2, 3, 0.86133, 0.08745, 0.01861,  0.05297, 0.00135,      H::Polynomial, 0.1,    0.83416, 0.14236,  0.11289,  0.0037},
    {"Sr(NO3)2",  S::Sr,  S::NO3,  2, 3, 0.79638, 0.12116, 0.00688,  0.08079, 0.12901,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"SrF2",      S::Sr,  S::F,    2, 3, 0.80969, 0.12474, 0.03738,  0.06785, 0.00176,      H::Polynomial, 0.3,    0.78556, 0.06844,  0.02758,  0},
    {"BaCl2",     S::Ba,  S::Cl,   2, 3, 0.85946, 0.08433, 0.01869,  0.05807, 0.00144,      H::Polynomial, 0.1,    0.82741, 0.08169,  0.12912,  0},
    {"Ba(NO3)2",  S::Ba,  S::NO3,  2, 3, 0.68115, 0.10306, 0.00388,  0.21511, 0.12827,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"BaF2",      S::Ba,  S::F,    2, 3, 0.7951,  0.16703, 0.01485,  0.02843, 0.21308,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"(NH4)2SO4", S::SO4, S::NH4,  2, 3, 0.65724, 0.13711, 0.00771,  0.20293, 0.33319,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"NH4Cl",     S::NH4, S::Cl,   1, 2, 0.90301, 0.04107, 0.00566,  0.05722, 0.11192,      H::Exponential, 0.45,  0.89129, 0.00755,  0.97465,  0},
    {"NH4NO3",    S::NH4, S::NO3,  1, 2, 0.79142, 0.09043, 0.06064,  0.11258, 1.46192,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"NH4F",      S::NH4, S::F,    1, 2, 0.92176, 0.02234, 0.00288,  0.05749, 0.05758,      H::Polynomial, 0.3,    0.90757, 0.03532,  0.01041,  0},
    {"NH4HCO3",   S::NH4, S::HCO3, 1, 2, 0.89717, 0.06294, 0.00885,  0.1585,  0.21002,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"CaCl2",     S::Ca,  S::Cl,   2, 3, 0.85789, 0.08835, 0.0188,   0.05598, 0.00135,      H::Polynomial, 0.1,    0.83702, 0.14582,  0.12046,  0},
    {"Ca(NO3)2",  S::Ca,  S::NO3,  2, 3, 0.83101, 0.10528, 0.03231,  0.06402, 0.00143,      H::Polynomial, 0.3,    0.80041, 0.08461,  0.04092,  0},
    {"MgSO4",     S::Mg,  S::SO4,  1, 2, 0.53314, 0.22379, 0.0764,   0.23109, 0.00273,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"MgCl2",     S::Mg,  S::Cl,   2, 3, 0.86469, 0.08632, 0.01501,  0.05218, 0.000966996,  H::Polynomial, 0.1,    0.83925, 0.18691,  0.13288,  0},
    {"Mg(NO3)2",  S::Mg,  S::NO3,  2, 3, 0.86469, 0.08632, 0.01501,  0.05218, 0.000966996,  H::Polynomial, 0.1,    0.83621, 0.23147,  0.08315,  0},
    {"Mg(HCO3)2", S::Mg,  S::HCO3, 2, 3, 0.8072,  0.09898, 0.00498,  0.2273,  0.09169,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"K2SO4",     S::SO4, S::K,    2, 3, 0.63441, 0.14625, 0.00883,  0.21331, 0.38347,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"KNO3",      S::K,   S::NO3,  1, 2, 0.6636,  0.23871, 1.46693,  0.09105, 0.05719,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"KCl",       S::K,   S::Cl,   1, 2, 0.6636,  0.23871, 1.46693,  0.09105, 0.05719,      H::Polynomial, 0.1,    0.90832, -0.00867, 0.02014,  0},
    {"KHCO3",     S::K,   S::HCO3, 1, 2, 0.91427, 0.01806, 0.00596,  0.18134, 0.14131,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"KF",        S::K,   S::F,    1, 2, 0.91934, 0.05732, 0.0592,   0.02646, 0.00238,      H::Polynomial, 0.3,    0.91153, 0.01508,  0.02453,  0},
    {"Na2SO4",    S::SO4, S::Na,   2, 3, 0.65752, 0.19887, 0.336,    0.13849, 0.00857,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"NaNO3",     S::Na,  S::NO3,  1, 2, 0.87051, 0.04848, 0.54298,  0.07564, 0.04464,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"NaCl",      S::Na,  S::Cl,   1, 2, 0.93031, 0.04893, 0.04914,  0.02192, 0.00216,      H::Polynomial, 0.25,   0.92167, 0.02025,  0.01827,  0},
    {"NaHCO3",    S::Na,  S::HCO3, 1, 2, 0.91897, 0.07418, 0.01249,  0.1214,  0.23476,      H::None,       kNoLimit, 0,     0,        0,        0},
    {"NaF",       S::Na,  S::F,    1, 2, 0.8832,  0.05035, 0.01206,  0.06638, 0.23296,      H::Polynomial, 0.9,    0.88328, -0.00267, 0.00489,  0},
}};
// clang-format on

double osmoticCoefficient(const Salt &salt, double m) {
    if (m <= salt.mStar)
        return salt.p0 + salt.p1 * std::exp(-m / salt.t1) + salt.p2 * std::exp(-m / salt.t2);
    if (salt.high == HighForm::Exponential)
        return salt.q0 + salt.q1 * std::exp(m / salt.q2);
    return salt.q0 + m * (salt.q1 + m * (salt.q2 + m * salt.q3));
}

} // namespace

float evaluateOsmoticPressure(const Concentrations &c, float temperature) {
    const double absT = units::kelvin(temperature);

    // Molar concentrations [mol/L] and each ion's presence threshold (0.001 mg/L), with the
    // molar masses of the solute table.
    std::array<float, kSoluteCount> m{};
    std::array<float, kSoluteCount> threshold{};
    for (std::size_t i = 0; i < kSoluteCount; ++i) {
        const double molarMass = info(static_cast<Solute>(i)).molarMass;
        m[i] = single(units::molesPerLitre(c[i], molarMass));
        threshold[i] = single(1e-6 / molarMass);
    }

    float total = 0;
    for (const Salt &salt : kSalts) {
        const std::size_t x = index(salt.first);
        const std::size_t y = index(salt.second);
        if (!(m[x] > threshold[x] && m[y] > threshold[y]))
            continue;
        // The limiting ion is used up exactly; the other keeps what is left of it.
        const float yUnits = single(double(m[y]) / salt.k);
        float s;
        if (m[x] <= yUnits) {
            s = m[x];
            m[x] = 0;
            m[y] = std::max(0.0f, single(double(m[y]) - double(salt.k) * s));
        } else {
            s = yUnits;
            m[y] = 0;
            m[x] = single(double(m[x]) - s);
        }
        const float phi = single(osmoticCoefficient(salt, s));
        const float pi =
            single(phi * kGasConstant * absT * salt.nu * s / units::kKilopascalsPerPsi);
        total = single(double(total) + pi);
    }

    double leftover = 0;
    for (std::size_t i = 0; i < kChargedCount; ++i)
        leftover += m[i];
    total = single(total + double(single(kLeftoverFactor * absT * single(leftover))));

    const double neutral = double(m[index(Solute::B)]) + m[index(Solute::SiO2)];
    const float neutralPi = single(neutral * kGasConstant * absT / units::kKilopascalsPerPsi);
    return single(total + double(neutralPi));
}

} // namespace haldren
