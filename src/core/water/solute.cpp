#include "water/solute.hpp"

#include "common/single.hpp"

namespace haldren {

EntryTriple convertEntry(Solute s, ConcentrationUnit unit, double value) {
    const SoluteInfo &si = info(s);
    const double v = single(value);
    const double z = si.charge;
    const double m = si.molarMass;
    const double f = si.caco3Factor;
    switch (unit) {
    case ConcentrationUnit::MgPerLitre:
        return {single(v), single(v * f), single(v / m * z)};
    case ConcentrationUnit::PpmAsCaCO3: {
        const double mg = single(v / f);
        return {single(mg), single(v), single(mg / m * z)};
    }
    case ConcentrationUnit::MeqPerLitre: {
        const double mg = single(v * m / z);
        return {single(mg), single(mg * f), single(v)};
    }
    }
    return {0, 0, 0};
}

float tdsOf(const Concentrations &c) {
    float sum = 0;
    for (std::size_t i = 0; i < kSoluteCount; ++i) {
        if (i == index(Solute::B))
            continue;
        sum = single(double(sum) + c[i]);
    }
    // Boron comes last, weighted as boric acid.
    return single(double(sum) + info(Solute::B).tdsFactor * c[index(Solute::B)]);
}

float cationSum(const std::array<float, kChargedCount> &meq) {
    float sum = 0;
    for (std::size_t i = 0; i < kChargedCount; ++i)
        if (isCation(static_cast<Solute>(i)))
            sum = single(double(sum) + meq[i]);
    return sum;
}

float anionSum(const std::array<float, kChargedCount> &meq) {
    float sum = 0;
    for (std::size_t i = 0; i < kChargedCount; ++i)
        if (isAnion(static_cast<Solute>(i)))
            sum = single(double(sum) + meq[i]);
    return sum;
}

float balance(float cationSumShown, float anionSumShown) {
    return single(double(cationSumShown) - anionSumShown);
}

std::optional<Solute> soluteOfTag(int tag) {
    const int n = tag % 100;
    if (!unitOfTag(tag) || n < 1 || n > static_cast<int>(kChargedCount))
        return std::nullopt;
    return static_cast<Solute>(n - 1);
}

std::optional<ConcentrationUnit> unitOfTag(int tag) {
    switch (tag / 100) {
    case 1:
        return ConcentrationUnit::MgPerLitre;
    case 2:
        return ConcentrationUnit::PpmAsCaCO3;
    case 3:
        return ConcentrationUnit::MeqPerLitre;
    default:
        return std::nullopt;
    }
}

int tagOf(Solute s, ConcentrationUnit u) {
    return info(s).fieldTag + 100 * static_cast<int>(u);
}

} // namespace haldren
