#include "water/softening.hpp"

#include "common/single.hpp"

namespace haldren {

void softenFeed(ScalingResult &result, float caLeakage, float mgLeakage) {
    const ScalingStream &feed = result.stream(ScalingColumn::Feed);
    ScalingStream &adjusted = result.stream(ScalingColumn::AdjustedFeed);

    const auto leakageOf = [&](Solute s) -> double {
        return s == Solute::Ca ? caLeakage : s == Solute::Mg ? mgLeakage : 0.0;
    };
    double sodium = feed[Solute::Na];
    for (const ExchangeFactor &x : kSofteningExchange)
        sodium += x.sodiumFactor * (double(feed[x.removed]) - leakageOf(x.removed));
    adjusted[Solute::Na] = single(sodium);

    adjusted[Solute::Ca] = caLeakage < feed[Solute::Ca] ? caLeakage : kSofteningResidual;
    adjusted[Solute::Mg] = mgLeakage < feed[Solute::Mg] ? mgLeakage : kSofteningResidual;
    adjusted[Solute::Ba] = kSofteningBaSrResidual;
    adjusted[Solute::Sr] = kSofteningBaSrResidual;

    concentrateStream(result, result.recovery);
    computeScalingColumns(result, ScalingColumn::AdjustedFeed, ScalingColumn::Concentrate,
                          kSofteningVariant);
}

ScalingFieldCheck checkLeakage(std::string_view text, Solute ion, float rawValue) {
    ScalingFieldCheck check{std::string(text.empty() ? kDefaultLeakageText : text), {}, true, {}};
    const std::optional<double> v = parseNumber(check.text);
    if (!v) {
        check.error = ConversionError{ion == Solute::Ca ? "Edit10" : "Edit11", check.text};
        return check;
    }
    if (single(*v) > rawValue) {
        const std::string_view label = ion == Solute::Ca ? "Ca" : "Mg";
        check.message = std::string(label) + " of Raw water:" + fmt::zeroOne(rawValue) + " mg/L";
        check.text = kDefaultLeakageText;
        check.moveFocus = false;
    }
    return check;
}

} // namespace haldren
