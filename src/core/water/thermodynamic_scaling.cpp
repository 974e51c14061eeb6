#include "water/thermodynamic_scaling.hpp"

#include "common/number_text.hpp"
#include "water/pitzer_data.hpp"

#include <algorithm>
#include <cmath>
#include <locale>
#include <numbers>
#include <sstream>
#include <string>

namespace haldren {
namespace {

using pitzer::index;
using pitzer::kCharge;
using pitzer::kSpeciesCount;
using pitzer::Species;
using pitzer::Term;

constexpr double kReferenceK = 298.15;
constexpr double kKelvin = 273.15;
constexpr double kGasConstant = 8.314462618;  // [J/(mol K)]
constexpr double kLitreBarPerJoule = 0.01;    // 1 J = 0.01 L bar
constexpr double kWaterMolesPerKg = 55.50837; // 1000 / 18.0153
constexpr double kWaterMolarMass = 18.01528;  // [g/mol]
constexpr double kAvogadro = 6.02214076e23;   // [1/mol]
constexpr double kDebyeHueckelB = 1.2;        // Pitzer's b [(kg/mol)^0.5]

double logK(const pitzer::LogK &k, double t) {
    if (!k.hasAnalytic)
        return k.logKAt25 - k.enthalpyKJPerMol * 1000 / (kGasConstant * std::numbers::ln10) *
                                (1 / t - 1 / kReferenceK);
    const auto &a = k.analytic;
    return a[0] + a[1] * t + a[2] / t + a[3] * std::log10(t) + a[4] / (t * t) + a[5] * t * t;
}

double parameterAt(const pitzer::Parameter &p, double t) {
    const auto &a = p.coefficients;
    const double tr = kReferenceK;
    return a[0] + a[1] * (1 / t - 1 / tr) + a[2] * std::log(t / tr) + a[3] * (t - tr) +
           a[4] * (t * t - tr * tr) + a[5] * (1 / (t * t) - 1 / (tr * tr));
}

// The density of water at 1 atm [g/cm3], Kell, 1975, J. Chem. Eng. Data 20, 97-105.
double waterDensity(double tc) {
    return (999.83952 +
            tc * (16.945176 +
                  tc * (-7.9870401e-3 +
                        tc * (-46.170461e-6 + tc * (105.56302e-9 + tc * -280.54253e-12))))) /
           (1 + 16.879850e-3 * tc) / 1000;
}

// The relative dielectric constant of water at `bar`, Bradley and Pitzer, 1979, J. Phys. Chem.
// 83, 1599-1603.
double dielectricConstant(double t, double bar) {
    const double d1000 = 3.4279e2 * std::exp(t * (-5.0866e-3 + t * 9.469e-7));
    const double c = -2.0525 + 3.1159e3 / (t - 1.8289e2);
    const double b = -8.0325e3 + 4.2142e6 / t + 2.1417 * t;
    return d1000 + c * std::log((b + bar) / (b + 1000));
}

// The Debye-Hueckel slope of the osmotic coefficient, A-phi [(kg/mol)^0.5], at 1 atm:
// (1/3) (2 pi N rho / 1000)^0.5 (e^2 / (eps k T))^1.5.
double aPhi(double t) {
    constexpr double kElectronSquaredOverK = 1.671008e-3; // e^2 / k [cm K], in esu and erg
    const double e2 = kElectronSquaredOverK / (dielectricConstant(t, 1.01325) * t);
    const double kappa =
        std::sqrt(8 * std::numbers::pi * kAvogadro * e2 * waterDensity(t - kKelvin) / 1000);
    return kappa * e2 / 6;
}

double g(double x) {
    return x == 0 ? 0 : 2 * (1 - (1 + x) * std::exp(-x)) / (x * x);
}

double gPrime(double x) {
    return x == 0 ? 0 : -2 * (1 - (1 + x + x * x / 2) * std::exp(-x)) / (x * x);
}

// J(x) and x J'(x) of the higher-order electrostatic terms by Harvie's Chebyshev approximation.
void jIntegral(double x, double &j, double &xjPrime) {
    const bool below = x <= 1;
    const auto &ak = below ? pitzer::kJBelow1 : pitzer::kJAbove1;
    double z, xdz;
    if (below) {
        const double p = std::pow(x, 0.2);
        z = 4 * p - 2;
        xdz = 0.8 * p / 2;
    } else {
        const double p = std::pow(x, -0.1);
        z = (40 * p - 22) / 9;
        xdz = -4 * p / 18;
    }
    std::array<double, 23> bk{}, dk{};
    bk[20] = ak[20];
    bk[19] = z * ak[20] + ak[19];
    dk[19] = ak[20];
    for (int i = 18; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        bk[k] = z * bk[k + 1] - bk[k + 2] + ak[k];
        dk[k] = bk[k + 1] + z * dk[k + 1] - dk[k + 2];
    }
    j = x / 4 - 1 + 0.5 * (bk[0] - bk[2]);
    xjPrime = x / 4 + xdz * (dk[0] - dk[2]);
}

// E-theta and E-theta' of two ions of one sign with charges `zj`, `zk` (Pitzer, 1975).
void eTheta(int zj, int zk, double ionicStrength, double aphi, double &et, double &etPrime) {
    et = etPrime = 0;
    if (zj == zk || ionicStrength <= 0)
        return;
    const double xcon = 6 * aphi * std::sqrt(ionicStrength);
    const double zz = zj * zk;
    double jjk, xjjk, jjj, xjjj, jkk, xjkk;
    jIntegral(xcon * zz, jjk, xjjk);
    jIntegral(xcon * zj * zj, jjj, xjjj);
    jIntegral(xcon * zk * zk, jkk, xjkk);
    et = zz * (jjk - jjj / 2 - jkk / 2) / (4 * ionicStrength);
    etPrime = zz * (xjjk - xjjj / 2 - xjkk / 2) / (8 * ionicStrength * ionicStrength) -
              et / ionicStrength;
}

using Molalities = std::array<double, kSpeciesCount>;

struct Activities {
    Molalities lnGamma{};
    double waterActivity = 1;
};

constexpr std::size_t kParameterCount = std::size(pitzer::kParameters);

// Everything of the model that depends on the temperature alone, worked out once a stream.
struct AtTemperature {
    double aphi = 0;
    std::array<double, kParameterCount> parameter{}; ///< by the order of `kParameters`
    // beta0, beta1 and C-phi of KCl: the MacInnes convention takes the activity coefficients of
    // K+ and Cl- as equal in a KCl solution of the same ionic strength.
    double kclB0 = 0, kclB1 = 0, kclC0 = 0;

    explicit AtTemperature(double t) : aphi(aPhi(t)) {
        for (std::size_t i = 0; i < kParameterCount; ++i) {
            const pitzer::Parameter &p = pitzer::kParameters[i];
            parameter[i] = parameterAt(p, t);
            if (p.a != Species::Cl || p.b != Species::K)
                continue;
            if (p.term == Term::B0)
                kclB0 = parameter[i];
            else if (p.term == Term::B1)
                kclB1 = parameter[i];
            else if (p.term == Term::C0)
                kclC0 = parameter[i];
        }
    }
};

// The Pitzer activity coefficients (ln, on the MacInnes scale) and the activity of water of the
// molalities `m` (Harvie, Moller and Weare, 1984; Pitzer, 1991).
Activities pitzerActivities(const Molalities &m, const AtTemperature &at) {
    Activities out;
    double ionicStrength = 0, chargeSum = 0, total = 0;
    for (std::size_t i = 0; i < kSpeciesCount; ++i) {
        ionicStrength += 0.5 * m[i] * kCharge[i] * kCharge[i];
        chargeSum += m[i] * std::abs(kCharge[i]);
        total += m[i];
    }
    const double aphi = at.aphi;
    const double root = std::sqrt(ionicStrength);
    const double b = kDebyeHueckelB;
    const double fGamma = -aphi * (root / (1 + b * root) + 2 / b * std::log(1 + b * root));
    double f = fGamma;
    double osmotic = -aphi * ionicStrength * root / (1 + b * root);
    double cSum = 0;
    Molalities &lg = out.lnGamma;
    const auto charge = [](Species s) { return kCharge[index(s)]; };
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const pitzer::Parameter &p = pitzer::kParameters[i];
        const std::size_t a = index(p.a), c = index(p.b);
        const double ma = m[a], mc = m[c];
        if (ma <= 0 || mc <= 0)
            continue;
        const double v = at.parameter[i];
        switch (p.term) {
        case Term::B0:
        case Term::Theta:
        case Term::Lambda:
            lg[a] += 2 * mc * v;
            lg[c] += 2 * ma * v;
            osmotic += ma * mc * v;
            break;
        case Term::B1:
        case Term::B2: {
            const bool twoTwo = std::abs(charge(p.a)) == 2 && std::abs(charge(p.b)) == 2;
            const double alpha = p.term == Term::B2 ? 12.0 : (twoTwo ? 1.4 : 2.0);
            const double x = alpha * root;
            f += ma * mc * v * gPrime(x) / ionicStrength;
            lg[a] += 2 * mc * v * g(x);
            lg[c] += 2 * ma * v * g(x);
            osmotic += ma * mc * v * std::exp(-x);
            break;
        }
        case Term::C0: {
            const double cmx = v / (2 * std::sqrt(std::abs(charge(p.a) * charge(p.b))));
            cSum += ma * mc * cmx;
            lg[a] += mc * chargeSum * cmx;
            lg[c] += ma * chargeSum * cmx;
            osmotic += ma * mc * chargeSum * cmx;
            break;
        }
        case Term::Zeta:
        case Term::Psi: {
            const std::size_t n = index(p.c);
            const double mn = m[n];
            if (mn <= 0)
                break;
            lg[a] += mc * mn * v;
            lg[c] += ma * mn * v;
            lg[n] += ma * mc * v;
            osmotic += ma * mc * mn * v;
            break;
        }
        }
    }
    // The unsymmetric mixing of every two ions of one sign with different charges.
    for (std::size_t i = 0; i < kSpeciesCount; ++i)
        for (std::size_t j = i + 1; j < kSpeciesCount; ++j) {
            if (m[i] <= 0 || m[j] <= 0 || kCharge[i] * kCharge[j] <= 0)
                continue;
            double et, etPrime;
            eTheta(std::abs(kCharge[i]), std::abs(kCharge[j]), ionicStrength, aphi, et, etPrime);
            f += m[i] * m[j] * etPrime;
            lg[i] += 2 * m[j] * et;
            lg[j] += 2 * m[i] * et;
            osmotic += m[i] * m[j] * (et + ionicStrength * etPrime);
        }
    for (std::size_t i = 0; i < kSpeciesCount; ++i)
        if (kCharge[i] != 0 && m[i] > 0)
            lg[i] += kCharge[i] * kCharge[i] * f + std::abs(kCharge[i]) * cSum;
    // MacInnes: ln gamma of Cl- as in KCl of the same ionic strength; every ion is shifted by its
    // charge times the difference.
    if (m[index(Species::Cl)] > 0) {
        const double x = 2 * root;
        const double xxx = x > 0 ? (1 - (1 + x - x * x / 2) * std::exp(-x)) / (x * x) : 0;
        const double gammaClMacInnes = fGamma + 2 * ionicStrength * at.kclB0 +
                                       2 * ionicStrength * at.kclB1 * xxx +
                                       1.5 * at.kclC0 * ionicStrength * ionicStrength;
        const double shift = lg[index(Species::Cl)] - gammaClMacInnes;
        for (std::size_t i = 0; i < kSpeciesCount; ++i)
            lg[i] += kCharge[i] * shift;
    }
    const double phi = total > 0 ? 1 + 2 * osmotic / total : 1;
    out.waterActivity = std::exp(-total * phi / kWaterMolesPerKg);
    return out;
}

// The totals of a stream in mol per kg of water.
struct Totals {
    double na, k, mg, ca, sr, ba, cl, so4, si, alkalinity;
};

struct Constants {
    double water, bicarbonate, carbonDioxide, bisulphate, mgOh, mgCo3, silicate1, silicate2;
};

// The molalities of every species at activity coefficients `lg` and water activity `aw`, the
// activity of H+ held at `aH`: the free carbonate is found so that the species' alkalinity is
// the stream's.
Molalities speciate(const Totals &tot, const Constants &k, const Activities &act, double aH) {
    const auto gamma = [&](Species s) { return std::exp(act.lnGamma[index(s)]); };
    const double aw = act.waterActivity;
    Molalities m{};
    m[index(Species::Na)] = tot.na;
    m[index(Species::K)] = tot.k;
    m[index(Species::Ca)] = tot.ca;
    m[index(Species::Sr)] = tot.sr;
    m[index(Species::Ba)] = tot.ba;
    m[index(Species::Cl)] = tot.cl;
    m[index(Species::H)] = aH / gamma(Species::H);
    m[index(Species::OH)] = k.water * aw / aH / gamma(Species::OH);
    // Sulphate and silica do not depend on the carbonate.
    const double hso4PerSo4 = k.bisulphate * aH * gamma(Species::SO4) / gamma(Species::HSO4);
    m[index(Species::SO4)] = tot.so4 / (1 + hso4PerSo4);
    m[index(Species::HSO4)] = tot.so4 - m[index(Species::SO4)];
    const double h3PerH4 = k.silicate1 / aH * gamma(Species::H4SiO4) / gamma(Species::H3SiO4);
    const double h2PerH4 =
        k.silicate2 / (aH * aH) * gamma(Species::H4SiO4) / gamma(Species::H2SiO4);
    m[index(Species::H4SiO4)] = tot.si / (1 + h3PerH4 + h2PerH4);
    m[index(Species::H3SiO4)] = m[index(Species::H4SiO4)] * h3PerH4;
    m[index(Species::H2SiO4)] = m[index(Species::H4SiO4)] * h2PerH4;
    const double mgOhPerMg = k.mgOh * aw / aH * gamma(Species::Mg) / gamma(Species::MgOH);
    const double mgCo3PerMgCo3 =
        k.mgCo3 * gamma(Species::Mg) * gamma(Species::CO3) / gamma(Species::MgCO3);
    const double hco3PerCo3 = k.bicarbonate * aH * gamma(Species::CO3) / gamma(Species::HCO3);
    const double co2PerCo3 =
        k.carbonDioxide * aH * aH * gamma(Species::CO3) / (aw * gamma(Species::CO2));
    const auto fill = [&](double co3) {
        m[index(Species::CO3)] = co3;
        m[index(Species::HCO3)] = co3 * hco3PerCo3;
        m[index(Species::CO2)] = co3 * co2PerCo3;
        const double mg = tot.mg / (1 + mgOhPerMg + mgCo3PerMgCo3 * co3);
        m[index(Species::Mg)] = mg;
        m[index(Species::MgOH)] = mg * mgOhPerMg;
        m[index(Species::MgCO3)] = mg * mgCo3PerMgCo3 * co3;
        return m[index(Species::HCO3)] + 2 * co3 + 2 * m[index(Species::MgCO3)] +
               m[index(Species::OH)] - m[index(Species::H)] - m[index(Species::HSO4)] +
               m[index(Species::MgOH)] + m[index(Species::H3SiO4)] + 2 * m[index(Species::H2SiO4)];
    };
    // The alkalinity grows with the free carbonate: bisected on its logarithm.
    double low = -40, high = std::log(std::max(tot.alkalinity, 1e-30)) + 1;
    if (fill(0) >= tot.alkalinity) {
        fill(0);
        return m;
    }
    for (int step = 0; step < 200 && high - low > 1e-13; ++step) {
        const double mid = (low + high) / 2;
        (fill(std::exp(mid)) < tot.alkalinity ? low : high) = mid;
    }
    fill(std::exp((low + high) / 2));
    return m;
}

} // namespace

Result<ThermodynamicResult> thermodynamicScaling(const ThermodynamicStream &stream) {
    if (!(stream.temperatureC >= 0 && stream.temperatureC <= 100))
        return Error{"The temperature is outside 0 to 100 C"};
    if (!(stream.ph >= 0 && stream.ph <= 14))
        return Error{"The pH is outside 0 to 14"};
    double solutes = stream.alkalinityMeqL * kAlkalinityBicarbonateMass; // [mg/L]
    for (const double v : stream.mgL) {
        if (!(v >= 0 && std::isfinite(v)))
            return Error{"A concentration is negative or not a number"};
        solutes += v;
    }
    if (!(stream.alkalinityMeqL >= 0 && std::isfinite(stream.alkalinityMeqL)))
        return Error{"The alkalinity is negative or not a number"};
    const double water = 1 - solutes / 1e6; // [kg per litre]
    if (!(water >= kLeastWaterKgPerLitre)) {
        std::ostringstream why;
        why.imbue(std::locale::classic());
        why << "The stream holds less than " << kLeastWaterKgPerLitre
            << " kg of water per litre: its solutes weigh " << solutes / 1000 << " g/L";
        return Error{why.str()};
    }
    const auto molal = [&](ThermodynamicIon ion) {
        const auto i = static_cast<std::size_t>(ion);
        return stream.mgL[i] / 1000 / kThermodynamicIonMass[i] / water;
    };
    using I = ThermodynamicIon;
    const Totals tot{molal(I::Na),   molal(I::K),
                     molal(I::Mg),   molal(I::Ca),
                     molal(I::Sr),   molal(I::Ba),
                     molal(I::Cl),   molal(I::SO4),
                     molal(I::SiO2), stream.alkalinityMeqL / 1000 / water};
    const double t = stream.temperatureC + kKelvin;
    const auto tenTo = [](double x) { return std::pow(10.0, x); };
    const Constants k{tenTo(logK(pitzer::kWater, t)),
                      tenTo(logK(pitzer::kBicarbonate, t)),
                      tenTo(logK(pitzer::kCarbonDioxide, t)),
                      tenTo(logK(pitzer::kBisulphate, t)),
                      tenTo(logK(pitzer::kMagnesiumHydroxide, t)),
                      tenTo(logK(pitzer::kMagnesiumCarbonate, t)),
                      tenTo(logK(pitzer::kSilicate1, t)),
                      tenTo(logK(pitzer::kSilicate2, t))};
    const double aH = tenTo(-stream.ph);

    // The activities and the species settle together: each round speciates at the last round's
    // activities.
    const AtTemperature at(t);
    Activities act;
    Molalities m{};
    bool settled = false;
    for (int round = 0; round < 500 && !settled; ++round) {
        m = speciate(tot, k, act, aH);
        Activities next = pitzerActivities(m, at);
        double change = std::abs(next.waterActivity - act.waterActivity);
        for (std::size_t i = 0; i < kSpeciesCount; ++i)
            change = std::max(change, std::abs(next.lnGamma[i] - act.lnGamma[i]));
        // Half a step each round keeps salty streams from swinging.
        for (std::size_t i = 0; i < kSpeciesCount; ++i)
            act.lnGamma[i] = (act.lnGamma[i] + next.lnGamma[i]) / 2;
        act.waterActivity = (act.waterActivity + next.waterActivity) / 2;
        settled = change < 1e-12;
    }
    if (!settled)
        return Error{"The species of the stream do not settle"};
    m = speciate(tot, k, act, aH);

    ThermodynamicResult r;
    for (std::size_t i = 0; i < kSpeciesCount; ++i)
        r.ionicStrength += 0.5 * m[i] * kCharge[i] * kCharge[i];
    r.waterActivity = act.waterActivity;
    const auto la = [&](Species s) {
        return std::log10(m[index(s)]) + act.lnGamma[index(s)] / std::numbers::ln10;
    };
    const double law = std::log10(act.waterActivity);
    const auto si = [&](double iap, const pitzer::LogK &ksp) { return iap - logK(ksp, t); };
    r.saturationIndex = {
        si(la(Species::Ca) + la(Species::CO3), pitzer::kCalcite),
        si(la(Species::Ca) + la(Species::SO4) + 2 * law, pitzer::kGypsum),
        si(la(Species::Ba) + la(Species::SO4), pitzer::kBarite),
        si(la(Species::Sr) + la(Species::SO4), pitzer::kCelestite),
        si(la(Species::H4SiO4) - 2 * law, pitzer::kAmorphousSilica),
    };
    for (std::size_t i = 0; i < kMineralCount; ++i)
        r.saturationPercent[i] = 100 * std::pow(10.0, r.saturationIndex[i]);
    const double molarVolumeL = kWaterMolarMass / waterDensity(stream.temperatureC) / 1000;
    r.osmoticPressureBar =
        -kGasConstant * kLitreBarPerJoule * t * std::log(act.waterActivity) / molarVolumeL;
    return r;
}

ThermodynamicStream thermodynamicStreamOf(const ScalingStream &stream, float temperatureC) {
    using I = ThermodynamicIon;
    ThermodynamicStream t;
    const auto set = [&](I ion, Solute solute) {
        t.mgL[static_cast<std::size_t>(ion)] = stream[solute];
    };
    set(I::Na, Solute::Na);
    set(I::K, Solute::K);
    set(I::Mg, Solute::Mg);
    set(I::Ca, Solute::Ca);
    set(I::Sr, Solute::Sr);
    set(I::Ba, Solute::Ba);
    set(I::Cl, Solute::Cl);
    set(I::SO4, Solute::SO4);
    set(I::SiO2, Solute::SiO2);
    t.alkalinityMeqL = double(stream[Solute::HCO3]) / kAlkalinityBicarbonateMass +
                       2 * double(stream[Solute::CO3]) / kAlkalinityCarbonateMass;
    t.ph = stream.ph;
    t.temperatureC = temperatureC;
    return t;
}

ThermodynamicColumns thermodynamicColumns(const ScalingResult &page) {
    ThermodynamicColumns c;
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
        auto r = thermodynamicScaling(thermodynamicStreamOf(page.streams[k], page.temperature));
        if (r)
            c.columns[k] = *r;
        else
            c.notes[k] = r.error().message;
    }
    return c;
}

std::string ThermodynamicColumns::caption() {
    return "Thermodynamic saturation (Pitzer)";
}

std::vector<std::vector<std::string>> ThermodynamicColumns::rows() const {
    static constexpr const char *kColumnNames[] = {"Feed", "Adjusted Feed", "Concentrate"};
    std::vector<std::vector<std::string>> out;
    out.push_back({"   ", kColumnNames[0], kColumnNames[1], kColumnNames[2]});
    const auto row = [&](const std::string &caption, int decimals, const auto &value) {
        std::vector<std::string> cells{caption};
        for (const auto &column : columns)
            cells.push_back(column ? fmt::computed(value(*column), decimals) : "-");
        out.push_back(std::move(cells));
    };
    row("Ionic strength (mol/kg)", 4, [](const ThermodynamicResult &r) { return r.ionicStrength; });
    for (std::size_t m = 0; m < kMineralCount; ++m) {
        row(std::string(kMineralNames[m]) + " saturation index", 2,
            [m](const ThermodynamicResult &r) { return r.saturationIndex[m]; });
        row(std::string(kMineralNames[m]) + " saturation (%)", 1,
            [m](const ThermodynamicResult &r) { return r.saturationPercent[m]; });
    }
    row("Water activity", 5, [](const ThermodynamicResult &r) { return r.waterActivity; });
    row("Osmotic pressure (bar)", 2,
        [](const ThermodynamicResult &r) { return r.osmoticPressureBar; });
    return out;
}

std::vector<std::string> scalingDisagreements(const ScalingResult &page,
                                              const ThermodynamicColumns &thermodynamic) {
    constexpr auto concentrate = ScalingColumn::Concentrate;
    const auto &t = thermodynamic.columns[static_cast<std::size_t>(concentrate) - 1];
    std::vector<std::string> lines;
    if (!t)
        return lines;
    const auto percent = [](double v) { return fmt::computed(v, 0) + " %"; };
    const auto compare = [&](const char *salt, double correlation, Mineral mineral) {
        const double thermo = t->saturationPercent[static_cast<std::size_t>(mineral)];
        if (!std::isfinite(correlation) || !std::isfinite(thermo))
            return;
        const double high = std::max(correlation, thermo), low = std::min(correlation, thermo);
        if (high >= 50 && high > 1.5 * low)
            lines.push_back(std::string(salt) + ": " + percent(correlation) +
                            " by the correlation, " + percent(thermo) + " thermodynamic");
    };
    const float lsi = page.stream(concentrate).lsi;
    const double calcite = t->saturationIndex[static_cast<std::size_t>(Mineral::Calcite)];
    if (std::isfinite(calcite) && std::abs(lsi - calcite) > 0.3)
        lines.push_back("CaCO3: LSI " + fmt::computed(lsi, 2) +
                        " by the correlation, calcite index " + fmt::computed(calcite, 2) +
                        " thermodynamic");
    compare("CaSO4", saturationPercent(page, concentrate, ScalingSalt::CaSO4), Mineral::Gypsum);
    compare("BaSO4", saturationPercent(page, concentrate, ScalingSalt::BaSO4), Mineral::Barite);
    compare("SrSO4", saturationPercent(page, concentrate, ScalingSalt::SrSO4), Mineral::Celestite);
    compare("SiO2", silicaPercent(page, concentrate), Mineral::AmorphousSilica);
    return lines;
}

std::vector<std::vector<std::string>> ThermodynamicColumns::tableRows() const {
    auto out = rows();
    for (const std::string &line : noteLines())
        out.push_back({line});
    return out;
}

std::vector<std::string> ThermodynamicColumns::noteLines() const {
    static constexpr const char *kColumnNames[] = {"Feed", "Adjusted Feed", "Concentrate"};
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < notes.size(); ++k)
        if (!notes[k].empty())
            lines.push_back(std::string(kColumnNames[k]) + ": no thermodynamic figures. " +
                            notes[k] + ".");
    return lines;
}

} // namespace haldren
