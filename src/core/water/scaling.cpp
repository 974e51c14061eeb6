#include "water/scaling.hpp"

#include "common/single.hpp"
#include "common/units.hpp"

#include <cmath>
#include <limits>

namespace haldren {
namespace {

/// Lower limits applied when the feed is loaded [mg/L]: a value below `below` becomes `value`.
/// They keep the logarithms of the index formulas finite. SiO2 has none; boron's applies only
/// when the load asks for it.
struct Floor {
    float below;
    float value;
};

// clang-format off
constexpr std::array<Floor, kSoluteCount> kFeedFloors{{
    // below      value
    {0.00001f,  0.00001f},  // Na
    {0.00003f,  0.00003f},  // Ca
    {0.00001f,  0.00001f},  // Mg
    {0.00001f,  0.00001f},  // K
    {0.000001f, 0.00001f},  // Ba
    {0.00001f,  0.00001f},  // Sr
    {0.00001f,  0.00001f},  // NH4
    {0.00001f,  0.00001f},  // Cl
    {0.00001f,  0.00001f},  // CO3
    {0.00003f,  0.00003f},  // HCO3
    {0.00001f,  0.00001f},  // F
    {0.00001f,  0.00001f},  // NO3
    {0.00001f,  0.00001f},  // SO4
    {0.00001f,  0.00001f},  // B
    {0,         0},         // SiO2
}};
// clang-format on
constexpr Floor kTdsFloor{0.00001f, 0.00001f};

float floored(float value, Floor floor) {
    return value < floor.below ? floor.value : value;
}

// Stiff and Davis: the index of CaCO3 scaling for waters of high ionic strength,
//   S&DI = s (ln(HCO3 as CaCO3) + ln(Ca as CaCO3)) + pH - p0 - K - o,
// with Ca and HCO3 [mg/L] as CaCO3 by the factors of the solute table, s [-] (close to
// 1 / ln 10), p0 [pH] and a further offset o [pH] below, and Stiff and Davis' constant K of the
// ionic strength I [mol/L] and the temperature T [deg C]:
//   K = c0 + c1 I + c2 I^2 + c3 I^3 + c4 I^4 + c5 I^5 - a T,
// with the slope a [1/deg C] by temperature band. Valid for 0 <= T <= 50 deg C; outside, K is
// not computed and keeps the value it had.

struct StiffDavisIndex {
    double logScale;   // s [-]
    double pHConstant; // p0 [pH]
    double offset;     // o [pH]
};

struct StiffDavisPolynomial {
    double c0, c1, c2, c3, c4, c5; // [-], [L/mol], .. [(L/mol)^5]
};

/// A band runs from the previous band's limit (exclusive; 0 inclusive for the first) up to and
/// including `upTo`.
struct TemperatureBand {
    float upTo;   // [deg C]
    double slope; // a [1/deg C]
};

// clang-format off
constexpr StiffDavisIndex kStiffDavisIndex{
    // s    p0   o
    0.4312, 9.5, 0.12,
};

constexpr StiffDavisPolynomial kStiffDavisK{
    // c0     c1      c2       c3      c4      c5
    2.529,    5.4009, -10.435, 9.9777, -4.514, 0.7662,
};

constexpr std::array<TemperatureBand, 5> kStiffDavisBands{{
    // upTo  a
    {10,   0.01},
    {20,   0.016},
    {30,   0.018},
    {40,   0.02},
    {50,   0.024},
}};
// clang-format on

/// K without its temperature term, at I [mol/L].
double stiffDavisPolynomial(double i) {
    const StiffDavisPolynomial &k = kStiffDavisK;
    return k.c5 * std::pow(i, 5) + k.c4 * std::pow(i, 4) + k.c3 * std::pow(i, 3) + k.c2 * i * i +
           k.c1 * i + k.c0;
}

// Langelier: the saturation index of CaCO3, LSI = pH - pHs, with the saturation pH
//   pHs = p0 + d + t log10(TDS) - k log10(T + 273) - log10(Ca as CaCO3) - log10(HCO3 as CaCO3),
// TDS, Ca and HCO3 [mg/L], T [deg C] on the program's kelvin scale, Ca and HCO3 as CaCO3 by the
// factors of the solute table; d is a further shift of the saturation pH. Meant for brackish
// waters: the scaling messages judge it below 10000 mg/L TDS, the Stiff and Davis index above.
struct LangelierConstants {
    double tdsSlope;    // t [pH per decade of TDS]
    double kelvinSlope; // k [pH per decade of T in K]
    double pHConstant;  // p0 [pH]
    double pHShift;     // d [pH]
};

// clang-format off
constexpr LangelierConstants kLangelier{
    // t    k     p0     d
    0.1,    13.2, 44.15, 0.11,
};
// clang-format on

// Solubility products of the sparingly soluble salts, from their measured solubility in salt
// solutions: at 25 deg C, log10 Ksp = s = slope log10(I) + intercept, a straight line per
// band of ionic strength I [mol/L], and the temperature by van 't Hoff,
//   Ksp = 10^(s + (1/298 - 1/(T + 273)) H),
// H [K] the salt's enthalpy of dissolution over R ln 10, T [deg C]. Ksp in (mol/L)^2 for the
// sulphates, (mol/L)^3 for CaF2. Valid from I = 0.000001 mol/L; below, no band applies.

/// One salt: the ion product (cation [mol/L]) x (anion [mol/L])^anionCount, with the ionic
/// molar masses of the solute table, and the temperature coefficient H [K].
struct SaltConstants {
    ScalingSalt salt;
    Solute cation;
    Solute anion;
    int anionCount;
    double temperatureCoefficient;
};

/// One band of a salt's s. The first band of a salt starts at 0.000001 inclusive; each band
/// ends at `upTo` (inclusive or not) and the salt's next band begins there.
struct IonicStrengthBand {
    ScalingSalt salt;
    float upTo; // I [mol/L]
    bool upToInclusive;
    double slope;     // [-] per decade of I
    double intercept; // log10 Ksp [-] at I = 1 mol/L
};

constexpr float kNoUpperLimit = std::numeric_limits<float>::infinity();
constexpr float kLowestIonicStrength = 0.000001f;

// clang-format off
constexpr std::array<SaltConstants, kScalingSaltCount> kSalts{{
    // salt               cation      anion        n  H
    {ScalingSalt::CaSO4, Solute::Ca, Solute::SO4, 1, 933.3},
    {ScalingSalt::BaSO4, Solute::Ba, Solute::SO4, 1, 1364.8},
    {ScalingSalt::SrSO4, Solute::Sr, Solute::SO4, 1, 275.2},
    {ScalingSalt::CaF2,  Solute::Ca, Solute::F,   2, 569.3},
}};

constexpr std::array<IonicStrengthBand, 8> kSolubilityBands{{
    // salt               upTo           inclusive slope   intercept
    {ScalingSalt::CaSO4, 0.16f,         true,     0.4542, -3.1487},
    {ScalingSalt::CaSO4, kNoUpperLimit, false,    0.7538, -2.7731},
    {ScalingSalt::BaSO4, kNoUpperLimit, false,    0.8339, -8.1192},
    {ScalingSalt::SrSO4, 0.08f,         false,    0.5707, -5.1865},
    {ScalingSalt::SrSO4, 0.5f,          true,     0.4417, -5.1835},
    {ScalingSalt::SrSO4, kNoUpperLimit, false,    0.4034, -4.7064},
    {ScalingSalt::CaF2,  0.2f,          true,     0.4789, -9.3643},
    {ScalingSalt::CaF2,  kNoUpperLimit, false,    0.1314, -9.4949},
}};
// clang-format on

// The salts are in `ScalingSalt` order and their bands grouped by salt in the same order, rising
// in I, the last band of each open above.
constexpr bool saltTablesInOrder() {
    for (std::size_t k = 0; k < kScalingSaltCount; ++k)
        if (kSalts[k].salt != static_cast<ScalingSalt>(k))
            return false;
    for (std::size_t b = 0; b < kSolubilityBands.size(); ++b) {
        const IonicStrengthBand &band = kSolubilityBands[b];
        const bool lastOfSalt =
            b + 1 == kSolubilityBands.size() || kSolubilityBands[b + 1].salt != band.salt;
        if (lastOfSalt != (band.upTo == kNoUpperLimit))
            return false;
        if (!lastOfSalt && !(band.upTo < kSolubilityBands[b + 1].upTo))
            return false;
        if (b > 0 && band.salt < kSolubilityBands[b - 1].salt)
            return false;
    }
    return true;
}
static_assert(saltTablesInOrder());

// Silica: the solubility of amorphous silica in water [mg/L SiO2], rising in a straight line
// with the temperature T [deg C] and multiplied by a factor f of the pH,
//   solubility = (slope T + intercept) f(pH),   f = c0 + c1 pH + c2 pH^2 by pH segment:
// constant at neutral pH, rising as silica dissociates at high pH, and rising towards low pH.
// Valid for pH 0..14 and the temperatures the scaling page takes (up to 40 deg C).
struct SilicaSolubilityLine {
    double slope;     // [mg/L per deg C]
    double intercept; // [mg/L] at 0 deg C
};

/// A segment runs from the previous segment's limit up to `upTo` (inclusive or not); the last
/// one is open above and also takes a pH that is not a number.
struct SilicaPhSegment {
    float upTo; // [pH]
    bool upToInclusive;
    double c0, c1, c2; // [-], [1/pH], [1/pH^2]
};

// clang-format off
constexpr SilicaSolubilityLine kSilicaSolubility{
    // slope intercept
    2.1,     74.8,
};

constexpr std::array<SilicaPhSegment, 3> kSilicaPhFactor{{
    // upTo           inclusive c0      c1       c2
    {7.0f,          false,    1.795,  -0.1125, 0},
    {7.8f,          true,     1,      0,       0},
    {kNoUpperLimit, false,    24.31,  -6.319,  0.427},
}};
// clang-format on

/// mol/L of a solute given in mg/L.
double molar(const ScalingStream &s, Solute solute) {
    return units::molesPerLitre(s[solute], info(solute).ionicMolarMass);
}

/// Ionic strength [mol/L] = 1/2 sum c z^2 over the charged solutes, c [mol/L] with the ionic
/// molar masses (0.0005 is the half and the 1000 mg per g); silica and boron do not count.
float ionicStrength(const ScalingStream &s) {
    double sum = 0;
    for (std::size_t i = 0; i < kChargedCount; ++i) {
        const SoluteInfo &si = kSoluteInfo[i];
        sum += si.charge * si.charge * double(s.concentration[i]) / si.ionicMolarMass;
    }
    return single(0.0005 * sum);
}

/// A salt of the concentrate over its saturation limit.
bool overLimit(double numerator, double denominator) {
    return single(numerator / denominator) > kSaturationLimit;
}

void computeColumn(ScalingStream &s, float temperature) {
    const double t = temperature;
    s.ionicStrength = ionicStrength(s);

    if (const auto a = stiffDavisSlope(temperature))
        s.stiffDavisK = single(stiffDavisPolynomial(s.ionicStrength) - *a * t);

    // Calcium and bicarbonate as CaCO3 [mg/L].
    const double ca = info(Solute::Ca).caco3Factor * s[Solute::Ca];
    const double hco3 = info(Solute::HCO3).caco3Factor * s[Solute::HCO3];
    const LangelierConstants &l = kLangelier;
    s.lsi = single(double(s.ph) - l.tdsSlope * std::log10(double(s.tds)) +
                   l.kelvinSlope * std::log10(units::kelvin(t)) + std::log10(ca) +
                   std::log10(hco3) - l.pHConstant - l.pHShift);
    const StiffDavisIndex &d = kStiffDavisIndex;
    s.sdi = single(d.logScale * (std::log(hco3) + std::log(ca)) + double(s.ph) - d.pHConstant -
                   double(s.stiffDavisK) - d.offset);

    // s carries over from one salt to the next when no band applies (I below 0.000001).
    double logTerm = 0;
    const double temperatureTerm = 1 / units::kReferenceKelvin - 1 / units::kelvin(t);
    for (std::size_t k = 0; k < kScalingSaltCount; ++k) {
        const SaltConstants &salt = kSalts[k];
        s.ionProduct[k] =
            single(molar(s, salt.cation) * std::pow(molar(s, salt.anion), salt.anionCount));
        if (const auto term = solubilityLogTerm(static_cast<ScalingSalt>(k), s.ionicStrength))
            logTerm = *term;
        s.solubilityProduct[k] =
            single(std::pow(10.0, logTerm + temperatureTerm * salt.temperatureCoefficient));
    }

    s.silicaPhFactor = single(silicaPhFactor(s.ph));
    s.silicaSolubility = single((kSilicaSolubility.slope * t + kSilicaSolubility.intercept) *
                                double(s.silicaPhFactor));
    s.co2 = carbonDioxide(s[Solute::HCO3], s.ph);
}

} // namespace

float carbonDioxide(float hco3, float ph) {
    return single(double(hco3) * kCarbonDioxideMolarMass / kBicarbonateMolarMass /
                  std::pow(10.0, double(ph) - kCarbonateEquilibriumPh));
}

void loadFeedColumn(ScalingResult &result, const FeedAnalysisValues &analysis, float temperature,
                    float recovery, BoronReading boron) {
    ScalingStream &feed = result.stream(ScalingColumn::Feed);
    ScalingStream &adjusted = result.stream(ScalingColumn::AdjustedFeed);
    const std::size_t b = index(Solute::B);

    feed.ph = analysis.ph;
    feed.tds = floored(analysis.tds, kTdsFloor);
    for (std::size_t i = 0; i < kSoluteCount; ++i)
        if (i != b)
            feed.concentration[i] = floored(analysis.concentration[i], kFeedFloors[i]);
    if (boron == BoronReading::Read)
        feed.concentration[b] = analysis.concentration[b];
    else if (boron == BoronReading::ReadAndFloor)
        feed.concentration[b] = floored(analysis.concentration[b], kFeedFloors[b]);
    feed.co2 = carbonDioxide(feed[Solute::HCO3], feed.ph);
    result.temperature = temperature;
    result.recovery = recovery;

    adjusted.ph = feed.ph;
    adjusted.tds = feed.tds;
    adjusted.co2 = feed.co2;
    for (std::size_t i = 0; i < kSoluteCount; ++i)
        if (i != b || boron != BoronReading::Skip)
            adjusted.concentration[i] = feed.concentration[i];
}

void concentrateStream(ScalingResult &result, float recovery) {
    const ScalingStream &adjusted = result.stream(ScalingColumn::AdjustedFeed);
    ScalingStream &concentrate = result.stream(ScalingColumn::Concentrate);
    const double f = 1 / (1 - double(recovery));

    concentrate.tds = single(adjusted.tds * f);
    concentrate.ph = single(adjusted.ph + std::log10(f));
    for (std::size_t i = 0; i < kSoluteCount; ++i)
        concentrate.concentration[i] = single(adjusted.concentration[i] * f);
    concentrate[Solute::B] = 0; // boron is not carried into the concentrate
    concentrate.co2 = adjusted.co2;
}

std::optional<double> stiffDavisSlope(float temperature) {
    if (temperature < 0)
        return std::nullopt;
    for (const TemperatureBand &band : kStiffDavisBands)
        if (temperature <= band.upTo)
            return band.slope;
    return std::nullopt;
}

std::optional<double> solubilityLogTerm(ScalingSalt salt, float ionicStrength) {
    if (!(ionicStrength >= kLowestIonicStrength))
        return std::nullopt;
    for (const IonicStrengthBand &band : kSolubilityBands)
        if (band.salt == salt &&
            (ionicStrength < band.upTo || (band.upToInclusive && ionicStrength == band.upTo)))
            return band.slope * std::log10(double(ionicStrength)) + band.intercept;
    return std::nullopt;
}

double silicaPhFactor(float ph) {
    const SilicaPhSegment *segment = &kSilicaPhFactor.back();
    for (const SilicaPhSegment &s : kSilicaPhFactor)
        if (ph < s.upTo || (s.upToInclusive && ph == s.upTo)) {
            segment = &s;
            break;
        }
    const double p = ph;
    return segment->c2 * p * p + segment->c1 * p + segment->c0;
}

void computeScalingColumns(ScalingResult &result, ScalingColumn first, ScalingColumn last) {
    for (int c = static_cast<int>(first); c <= static_cast<int>(last); ++c)
        computeColumn(result.stream(static_cast<ScalingColumn>(c)), result.temperature);
}

double saturationPercent(const ScalingResult &result, ScalingColumn column, ScalingSalt salt) {
    const ScalingStream &s = result.stream(column);
    const auto k = static_cast<std::size_t>(salt);
    return double(s.ionProduct[k]) / s.solubilityProduct[k] * 100;
}

double silicaPercent(const ScalingResult &result, ScalingColumn column) {
    const ScalingStream &s = result.stream(column);
    return double(s[Solute::SiO2]) / s.silicaSolubility * 100;
}

std::array<bool, kScalingLimitCount> exceededLimits(const ScalingStream &c) {
    std::array<bool, kScalingLimitCount> out{};
    out[0] =
        (c.tds < kStiffDavisFromTds && c.lsi > 0) || (c.tds >= kStiffDavisFromTds && c.sdi > 0);
    for (std::size_t k = 0; k < kScalingSaltCount; ++k)
        out[k + 1] = overLimit(c.ionProduct[k], c.solubilityProduct[k]);
    out[kScalingLimitCount - 1] = overLimit(c[Solute::SiO2], c.silicaSolubility);
    return out;
}

std::vector<std::string_view> scalingMessages(const ScalingResult &result) {
    const std::array<bool, kScalingLimitCount> over =
        exceededLimits(result.stream(ScalingColumn::Concentrate));
    std::vector<std::string_view> lines;
    if (over[0])
        lines.push_back(kCaCO3LimitMessage);
    for (std::size_t k = 0; k < kScalingSaltCount; ++k)
        if (over[k + 1])
            lines.push_back(kSaltLimitMessages[k]);
    if (over[kScalingLimitCount - 1])
        lines.push_back(kSiO2LimitMessage);
    return lines;
}

} // namespace haldren
