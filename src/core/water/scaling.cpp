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

/// Free CO2 on the carbonate equilibrium [mg/L]: HCO3 / 10^(pH - 6.3).
float carbonDioxide(float hco3, float ph) {
    return single(double(hco3) / std::pow(10.0, double(ph) - 6.3));
}

/// Stiff & Davis constant: K = polynomial(I) - a T, with the slope a by temperature band
/// [deg C]. A band runs from the previous band's limit (exclusive; 0 inclusive for the first)
/// up to and including `upTo`.
struct TemperatureBand {
    float upTo;
    double slope;
};

// clang-format off
constexpr std::array<TemperatureBand, 5> kStiffDavisBands{{
    // upTo  a
    {10,   0.01},
    {20,   0.016},
    {30,   0.018},
    {40,   0.02},
    {50,   0.024},
}};
// clang-format on

/// log10(Ksp) at 25 deg C by ionic strength I [mol/L]: s = slope log10(I) + intercept. The first
/// band of a salt starts at 0.000001 inclusive; each band ends at `upTo` (inclusive or not) and
/// the next one begins there.
struct IonicStrengthBand {
    float upTo;
    bool upToInclusive;
    double slope;
    double intercept;
};

/// One salt: the ion product (cation/M/1000) x (anion/M/1000)^anionCount [mol/L], with M the
/// ionic molar mass; the ionic-strength bands of s; and the temperature coefficient H [K] of
/// Ksp = 10^(s + (1/298 - 1/(T + 273)) H).
struct SaltConstants {
    Solute cation;
    Solute anion;
    int anionCount;
    double temperatureCoefficient;
    int bandCount;
    std::array<IonicStrengthBand, 3> bands;
};

constexpr float kNoUpperLimit = std::numeric_limits<float>::infinity();
constexpr float kLowestIonicStrength = 0.000001f;

// clang-format off
constexpr std::array<SaltConstants, kScalingSaltCount> kSalts{{
    // cation       anion        n  H       bands: upTo, inclusive, slope, intercept
    {Solute::Ca, Solute::SO4, 1, 933.3,  2, {{{0.16f, true, 0.4542, -3.1487},
                                              {kNoUpperLimit, false, 0.7538, -2.7731}}}},
    {Solute::Ba, Solute::SO4, 1, 1364.8, 1, {{{kNoUpperLimit, false, 0.8339, -8.1192}}}},
    {Solute::Sr, Solute::SO4, 1, 275.2,  3, {{{0.08f, false, 0.5707, -5.1865},
                                              {0.5f, true, 0.4417, -6.1835},
                                              {kNoUpperLimit, false, 0.4034, -4.7064}}}},
    {Solute::Ca, Solute::F,   2, 569.3,  2, {{{0.2f, true, 0.4789, -9.3643},
                                              {kNoUpperLimit, false, 0.1314, -9.4949}}}},
}};
// clang-format on

/// mol/L of a solute given in mg/L.
double molar(const ScalingStream &s, Solute solute) {
    return units::molesPerLitre(s[solute], info(solute).ionicMolarMass);
}

/// Ionic strength [mol/L] = 1/2 sum c z^2 over the charged solutes; silica and boron do not
/// count.
float ionicStrength(const ScalingStream &s) {
    double sum = 0;
    for (std::size_t i = 0; i < kChargedCount; ++i) {
        const SoluteInfo &si = kSoluteInfo[i];
        sum += si.charge * si.charge * double(s.concentration[i]) / si.ionicMolarMass;
    }
    return single(0.0005 * sum);
}

/// Ratio above which a salt of the concentrate counts as over its saturation limit.
constexpr float kSaturationLimit = 0.85f;

bool overLimit(double numerator, double denominator) {
    return single(numerator / denominator) > kSaturationLimit;
}

void computeColumn(ScalingStream &s, float temperature, const ScalingVariant &v) {
    const double t = temperature;
    s.ionicStrength = ionicStrength(s);

    const double i = s.ionicStrength;
    if (const auto a = stiffDavisSlope(temperature))
        s.stiffDavisK =
            single(0.7662 * std::pow(i, 5) - 4.514 * std::pow(i, 4) + 9.9777 * std::pow(i, 3) -
                   10.435 * i * i + 5.4009 * i + 2.529 - *a * t);

    const double ca = s[Solute::Ca];
    const double hco3 = s[Solute::HCO3];
    s.lsi = single(v.lsiFactor *
                   (double(s.ph) - 0.1 * std::log10(double(s.tds)) + 13.2 * std::log10(units::kelvin(t)) +
                    std::log10(2.5 * ca) + std::log10(0.82 * hco3) - 44.15 - 0.11));
    s.sdi = single(0.4312 * (std::log(0.82 * hco3) + std::log(2.5 * ca)) + double(s.ph) - 9.5 -
                   double(s.stiffDavisK) - v.sdiOffset);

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
    s.silicaSolubility = single((2.1 * t + 74.8) * double(s.silicaPhFactor));
    s.co2 = carbonDioxide(s[Solute::HCO3], s.ph);
}

} // namespace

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
    const SaltConstants &c = kSalts[static_cast<std::size_t>(salt)];
    for (int k = 0; k < c.bandCount; ++k) {
        const IonicStrengthBand &band = c.bands[k];
        if (ionicStrength < band.upTo || (band.upToInclusive && ionicStrength == band.upTo))
            return band.slope * std::log10(double(ionicStrength)) + band.intercept;
    }
    return std::nullopt;
}

double silicaPhFactor(float ph) {
    const double p = ph;
    if (ph < 7.0f)
        return -0.1125 * p + 1.795;
    if (ph <= 7.8f)
        return 1;
    return 0.427 * p * p - 6.319 * p + 24.31;
}

void computeScalingColumns(ScalingResult &result, ScalingColumn first, ScalingColumn last,
                           const ScalingVariant &variant) {
    for (int c = static_cast<int>(first); c <= static_cast<int>(last); ++c)
        computeColumn(result.stream(static_cast<ScalingColumn>(c)), result.temperature, variant);
}

double saturationPercent(const ScalingResult &result, ScalingColumn column, ScalingSalt salt) {
    const ScalingStream &s = result.stream(column);
    const auto k = static_cast<std::size_t>(salt);
    return double(s.ionProduct[k]) / s.solubilityProduct[k] * 100;
}

double silicaPercent(const ScalingResult &result, ScalingColumn column,
                     const ScalingVariant &variant) {
    const ScalingStream &s = result.stream(column);
    return double(s[Solute::SiO2]) / s.silicaSolubility * 100 + variant.silicaDisplayOffset;
}

std::vector<std::string_view> scalingMessages(const ScalingResult &result) {
    const ScalingStream &c = result.stream(ScalingColumn::Concentrate);
    std::vector<std::string_view> lines;
    if ((c.tds < 10000 && c.lsi > 0) || (c.tds >= 10000 && c.sdi > 0))
        lines.push_back(kCaCO3LimitMessage);
    for (std::size_t k = 0; k < kScalingSaltCount; ++k)
        if (overLimit(c.ionProduct[k], c.solubilityProduct[k]))
            lines.push_back(kSaltLimitMessages[k]);
    if (overLimit(c[Solute::SiO2], c.silicaSolubility))
        lines.push_back(kSiO2LimitMessage);
    return lines;
}

} // namespace haldren
