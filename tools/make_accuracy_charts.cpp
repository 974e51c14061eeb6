// Draws the charts of the guide page "How accurate are the scaling figures?": the correlations of
// the scaling page and the thermodynamic model against PHREEQC's figures for the reference
// streams, against published solubility data, and what the correlations read for solutions the
// thermodynamic model finds exactly saturated. Run by the build:
//   make_accuracy_charts <reference streams JSON> <output folder>
// Prints the largest differences from PHREEQC, which the page quotes.

#include "report/chart_painter.hpp"
#include "water/scaling.hpp"
#include "water/thermodynamic_scaling.hpp"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace haldren;
using I = ThermodynamicIon;

// [g/mol] an ion's mass as the thermodynamic model takes it.
double massOf(I ion) {
    return kThermodynamicIonMass[std::size_t(ion)];
}

/// The correlations' saturation index of each mineral: the LSI (the Stiff & Davis index from
/// 10,000 mg/L, as the program judges calcium carbonate), log10 of ion product over solubility
/// product for the sulphates, log10 of SiO2 over its solubility for silica.
std::array<double, kMineralCount> correlationIndices(const ThermodynamicStream &t) {
    ScalingResult page;
    page.temperature = float(t.temperatureC);
    ScalingStream &s = page.stream(ScalingColumn::Feed);
    const std::pair<I, Solute> ions[] = {
        {I::Na, Solute::Na}, {I::K, Solute::K},     {I::Mg, Solute::Mg},
        {I::Ca, Solute::Ca}, {I::Sr, Solute::Sr},   {I::Ba, Solute::Ba},
        {I::Cl, Solute::Cl}, {I::SO4, Solute::SO4}, {I::SiO2, Solute::SiO2}};
    double tds = 0;
    for (const auto &[ion, solute] : ions) {
        s[solute] = float(t.mgL[std::size_t(ion)]);
        tds += s[solute];
    }
    // The alkalinity as HCO3 of the same equivalents: the inverse of `thermodynamicStreamOf`.
    s[Solute::HCO3] = float(t.alkalinityMeqL * kAlkalinityBicarbonateMass);
    s.tds = float(tds + s[Solute::HCO3]);
    s.ph = float(t.ph);
    computeScalingColumns(page, ScalingColumn::Feed, ScalingColumn::Feed);
    const auto index = [&](ScalingSalt salt) {
        return std::log10(saturationPercent(page, ScalingColumn::Feed, salt) / 100);
    };
    return {s.tds < kStiffDavisFromTds ? double(s.lsi) : double(s.sdi), index(ScalingSalt::CaSO4),
            index(ScalingSalt::BaSO4), index(ScalingSalt::SrSO4),
            std::log10(silicaPercent(page, ScalingColumn::Feed) / 100)};
}

double correlationPercent(const ThermodynamicStream &t, Mineral m) {
    return 100 * std::pow(10.0, correlationIndices(t)[std::size_t(m)]);
}

double pitzerIndex(const ThermodynamicStream &t, Mineral m) {
    const auto r = thermodynamicScaling(t);
    if (!r) {
        std::fprintf(stderr, "make_accuracy_charts: %s\n", r.error().message.c_str());
        std::exit(1);
    }
    return r->saturationIndex[std::size_t(m)];
}

/// The amount `x` at which the thermodynamic saturation index of `m` in `stream(x)` is zero,
/// between `low` and `high`: false position on log x (Illinois), the index being nearly linear
/// in it.
double saturating(const std::function<ThermodynamicStream(double)> &stream, Mineral m, double low,
                  double high) {
    double a = std::log(low), b = std::log(high);
    double fa = pitzerIndex(stream(low), m), fb = pitzerIndex(stream(high), m);
    if ((fa < 0) == (fb < 0)) {
        std::fprintf(stderr, "make_accuracy_charts: no saturation of %s between %g and %g\n",
                     kMineralKeys[std::size_t(m)], low, high);
        std::exit(1);
    }
    int side = 0;
    for (int i = 0; i < 100 && b - a > 1e-12; ++i) {
        const double c = (a * fb - b * fa) / (fb - fa);
        const double fc = pitzerIndex(stream(std::exp(c)), m);
        if (std::abs(fc) < 1e-9)
            return std::exp(c);
        if ((fc < 0) == (fa < 0)) {
            a = c;
            fa = fc;
            if (side == -1)
                fb /= 2;
            side = -1;
        } else {
            b = c;
            fb = fc;
            if (side == 1)
                fa /= 2;
            side = 1;
        }
    }
    return std::exp((a + b) / 2);
}

/// A solution of `nacl` mol/L NaCl at pH 7 with 0.1 meq/L of alkalinity, at `temperatureC`.
ThermodynamicStream sodiumChloride(double nacl, double temperatureC) {
    ThermodynamicStream t;
    t.mgL[std::size_t(I::Na)] = nacl * massOf(I::Na) * 1000;
    t.mgL[std::size_t(I::Cl)] = nacl * massOf(I::Cl) * 1000;
    t.alkalinityMeqL = 0.1;
    t.ph = 7;
    t.temperatureC = temperatureC;
    return t;
}

/// `solution` with `mol` mol/L of the sulphate of `cation` added.
ThermodynamicStream withSulphate(ThermodynamicStream solution, I cation, double mol) {
    solution.mgL[std::size_t(cation)] += mol * massOf(cation) * 1000;
    solution.mgL[std::size_t(I::SO4)] += mol * massOf(I::SO4) * 1000;
    return solution;
}

/// A series named `name`; a dashed threshold line, or dots of separate cases.
ChartSeries series(const std::string &name, bool dashed = false, bool points = false) {
    ChartSeries s;
    s.name = name;
    s.dashed = dashed;
    s.points = points;
    return s;
}

/// A dashed horizontal line at `y` from `x0` to `x1`, or any two points.
ChartSeries threshold(const std::string &name, double x0, double y0, double x1, double y1) {
    ChartSeries s = series(name, true);
    s.x = {x0, x1};
    s.y = {y0, y1};
    return s;
}

Chart chartOf(const std::string &title, const std::string &xLabel, const std::string &yLabel) {
    Chart c;
    c.title = title;
    c.xLabel = xLabel;
    c.yLabel = yLabel;
    return c;
}

struct Sulphate {
    const char *name;
    Mineral mineral;
    I cation;
};
constexpr Sulphate kSulphates[] = {{"CaSO4", Mineral::Gypsum, I::Ca},
                                   {"SrSO4", Mineral::Celestite, I::Sr},
                                   {"BaSO4", Mineral::Barite, I::Ba}};

/// What the correlations read of each sulphate in a solution the thermodynamic model finds
/// exactly saturated with it, at each x of `xs`; `solution(x)` is the background.
Chart saturatedSolutions(const std::string &title, const std::string &xLabel,
                         const std::vector<double> &xs,
                         const std::function<ThermodynamicStream(double)> &solution) {
    Chart chart = chartOf(title, xLabel, "Saturation by the correlation [%]");
    chart.yCap = 300;
    for (const Sulphate &salt : kSulphates) {
        ChartSeries line = series(salt.name);
        for (double x : xs) {
            const auto stream = [&](double mol) {
                return withSulphate(solution(x), salt.cation, mol);
            };
            const double mol = saturating(stream, salt.mineral, 1e-9, 1.0);
            line.x.push_back(x);
            line.y.push_back(correlationPercent(stream(mol), salt.mineral));
        }
        chart.series.push_back(line);
    }
    chart.series.push_back(threshold("Saturated (Pitzer)", xs.front(), 100, xs.back(), 100));
    return chart;
}

std::vector<double> steps(double from, double to, int count) {
    std::vector<double> out;
    for (int i = 0; i <= count; ++i)
        out.push_back(from + (to - from) * i / count);
    return out;
}

struct Reference {
    std::string name;
    ThermodynamicStream stream;
    std::array<double, kMineralCount> phreeqc{};
};

std::vector<Reference> readReferences(const char *path) {
    std::ifstream in(path);
    const nlohmann::json doc = nlohmann::json::parse(in);
    static constexpr const char *kIons[] = {"Na", "K", "Mg", "Ca", "Sr", "Ba", "Cl", "SO4", "SiO2"};
    std::vector<Reference> out;
    for (const auto &entry : doc.at("streams")) {
        Reference r;
        r.name = entry.at("stream").get<std::string>();
        const auto &given = entry.at("given");
        for (std::size_t i = 0; i < kThermodynamicIonCount; ++i)
            r.stream.mgL[i] = given.at("mgL").at(kIons[i]).get<double>();
        r.stream.alkalinityMeqL = given.at("alkalinityMeqL").get<double>();
        r.stream.ph = given.at("pH").get<double>();
        r.stream.temperatureC = given.at("temperatureC").get<double>();
        for (std::size_t m = 0; m < kMineralCount; ++m)
            r.phreeqc[m] =
                entry.at("phreeqc").at("saturationIndex").at(kMineralKeys[m]).get<double>();
        out.push_back(r);
    }
    return out;
}

constexpr const char *kParityTitles[kMineralCount] = {
    "Calcite: LSI or S&DI, and calcite index", "Gypsum (CaSO4)", "Barite (BaSO4)",
    "Celestite (SrSO4)", "Amorphous silica (SiO2)"};
constexpr const char *kParityFiles[kMineralCount] = {
    "accuracy-calcite.png", "accuracy-gypsum.png", "accuracy-barite.png", "accuracy-celestite.png",
    "accuracy-silica.png"};

/// Each model's saturation index of one mineral against PHREEQC's, a dot per reference stream;
/// prints the largest difference of each model.
Chart parityChart(const std::vector<Reference> &refs, std::size_t m) {
    ChartSeries pitzer = series("Thermodynamic (Pitzer)", false, true);
    ChartSeries correlation = series("Correlation", false, true);
    double pitzerWorst = 0, correlationWorst = 0;
    std::string worstStream;
    for (const Reference &r : refs) {
        const double p = pitzerIndex(r.stream, Mineral(m));
        const double c = correlationIndices(r.stream)[m];
        pitzer.x.push_back(r.phreeqc[m]);
        pitzer.y.push_back(p);
        correlation.x.push_back(r.phreeqc[m]);
        correlation.y.push_back(c);
        pitzerWorst = std::max(pitzerWorst, std::abs(p - r.phreeqc[m]));
        if (std::abs(c - r.phreeqc[m]) > correlationWorst) {
            correlationWorst = std::abs(c - r.phreeqc[m]);
            worstStream = r.name;
        }
    }
    std::printf("%-16s largest |difference| from PHREEQC: Pitzer %.5f, correlation %.3f (%s)\n",
                kMineralKeys[m], pitzerWorst, correlationWorst, worstStream.c_str());
    const auto [low, high] = std::minmax_element(pitzer.x.begin(), pitzer.x.end());
    Chart chart = chartOf(kParityTitles[m], "Saturation index by PHREEQC", "Saturation index");
    chart.series = {pitzer, correlation, threshold("Equal", *low, *low, *high, *high)};
    return chart;
}

/// The solubility of amorphous silica [mg/L] in water at `temperatureC` by the equation of
/// Gunnarsson & Arnorsson (2000, Geochim. Cosmochim. Acta 64, 2295), the neutral acid alone.
double publishedSilica(double temperatureC) {
    const double kelvin = temperatureC + 273.15;
    const double logK =
        -8.476 - 485.24 / kelvin - 2.268e-6 * kelvin * kelvin + 3.068 * std::log10(kelvin);
    return std::pow(10.0, logK) * massOf(I::SiO2) * 1000;
}

/// Adds to `pitzer` and `correlation` the silica solubility [mg/L] of each model at `x` for
/// nearly pure water (0.001 mol/L NaCl) at `temperatureC` and `ph`.
void addSilicaSolubility(ChartSeries &pitzer, ChartSeries &correlation, double x,
                         double temperatureC, double ph) {
    const auto stream = [&](double mgL) {
        ThermodynamicStream s = sodiumChloride(0.001, temperatureC);
        s.mgL[std::size_t(I::SiO2)] = mgL;
        s.ph = ph;
        return s;
    };
    pitzer.x.push_back(x);
    pitzer.y.push_back(saturating(stream, Mineral::AmorphousSilica, 10, 2000));
    correlation.x.push_back(x);
    correlation.y.push_back(100 / correlationPercent(stream(100), Mineral::AmorphousSilica) * 100);
}

/// Amorphous silica in water at pH 7, 5 to 40 C: the solubility of the thermodynamic model and of
/// the correlation [mg/L] beside published data: Gunnarsson & Arnorsson's equation and
/// Marshall's 0.00218 mol/kg at 25 C (1980, Geochim. Cosmochim. Acta 44, 907). Fournier & Rowe's
/// equation (1977, Am. Mineral. 62, 1052), log C = 4.52 - 731 / T, lies within 2.5 % of
/// Gunnarsson & Arnorsson's and is left out.
Chart silicaByTemperature() {
    Chart chart =
        chartOf("Amorphous silica in water, pH 7", "Temperature [C]", "Solubility [mg/L SiO2]");
    ChartSeries gunnarsson = series("Gunnarsson 2000");
    ChartSeries marshall = series("Marshall 1980", false, true);
    marshall.x = {25};
    marshall.y = {0.00218 * massOf(I::SiO2) * 1000};
    ChartSeries pitzer = series("Pitzer"), correlation = series("Correlation");
    for (double t : steps(5, 40, 35)) {
        gunnarsson.x.push_back(t);
        gunnarsson.y.push_back(publishedSilica(t));
        addSilicaSolubility(pitzer, correlation, t, t, 7);
    }
    chart.series = {pitzer, correlation, gunnarsson, marshall};
    return chart;
}

/// Amorphous silica in water at 25 C, pH 6.5 to 8.6: the published solubility of the neutral
/// acid raised by its first dissociation, pK 9.82 (Busey & Mesmer 1977, Inorg. Chem. 16, 2444),
/// beside the thermodynamic model and the correlation [mg/L].
Chart silicaByPh() {
    Chart chart = chartOf("Amorphous silica in water, 25 C", "pH", "Solubility [mg/L SiO2]");
    ChartSeries published = series("Published (neutral + H3SiO4-)");
    ChartSeries pitzer = series("Pitzer"), correlation = series("Correlation");
    for (double ph : steps(6.5, 8.6, 21)) {
        addSilicaSolubility(pitzer, correlation, ph, 25, ph);
        published.x.push_back(ph);
        published.y.push_back(publishedSilica(25) * (1 + std::pow(10.0, ph - 9.82)));
    }
    chart.series = {pitzer, correlation, published};
    return chart;
}

/// Gypsum in water at 25 C: the saturation each model reads for calcium sulphate solutions of
/// 10 to 22 mmol/L, the published solubilities' range marked (0.0147 to 0.0182 mol/L, as
/// reviewed by Lebedev & Kosorukov 2017).
Chart gypsumInWater() {
    Chart chart = chartOf("Calcium sulphate in water, 25 C", "CaSO4 [mmol/L]", "Saturation [%]");
    ChartSeries pitzer = series("Pitzer"), correlation = series("Correlation");
    for (double mmol : steps(10, 22, 24)) {
        ThermodynamicStream s = withSulphate(sodiumChloride(0, 25), I::Ca, mmol / 1000);
        pitzer.x.push_back(mmol);
        pitzer.y.push_back(100 * std::pow(10.0, pitzerIndex(s, Mineral::Gypsum)));
        correlation.x.push_back(mmol);
        correlation.y.push_back(correlationPercent(s, Mineral::Gypsum));
    }
    chart.series = {pitzer, correlation, threshold("Saturated", 10, 100, 22, 100)};
    ChartMarker lowest, highest;
    lowest.x = 14.7;
    lowest.label = "lowest published";
    highest.x = 18.2;
    highest.label = "highest published";
    chart.markers = {lowest, highest};
    return chart;
}

bool save(const Chart &chart, const QDir &folder, const char *file, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    report::paintChart(painter, chart, QRectF(4, 4, width - 8, height - 8), 96);
    painter.end();
    if (image.save(folder.filePath(file)))
        return true;
    std::fprintf(stderr, "make_accuracy_charts: cannot write %s\n", file);
    return false;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_accuracy_charts <reference streams JSON> <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    const std::vector<Reference> refs = readReferences(argv[1]);
    bool ok = true;
    for (std::size_t m = 0; m < kMineralCount; ++m)
        ok = save(parityChart(refs, m), folder, kParityFiles[m], 380, 300) && ok;
    const Chart byStrength = saturatedSolutions(
        "Saturated in NaCl solutions, 25 C", "NaCl [mol/L]", steps(0.01, 2.0, 199),
        [](double nacl) { return sodiumChloride(nacl, 25); });
    const Chart byTemperature =
        saturatedSolutions("Saturated in 0.2 mol/L NaCl", "Temperature [C]", steps(5, 40, 70),
                           [](double t) { return sodiumChloride(0.2, t); });
    ok = save(byStrength, folder, "accuracy-strength.png", 380, 300) && ok;
    ok = save(byTemperature, folder, "accuracy-temperature.png", 380, 300) && ok;
    ok = save(silicaByTemperature(), folder, "accuracy-silica-temperature.png", 380, 300) && ok;
    ok = save(silicaByPh(), folder, "accuracy-silica-ph.png", 380, 300) && ok;
    ok = save(gypsumInWater(), folder, "accuracy-gypsum-water.png", 380, 300) && ok;
    return ok ? 0 : 1;
}
