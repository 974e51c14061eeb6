#include "water/softening.hpp"

#include "common/single.hpp"
#include "water/scaling_fields.hpp"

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
    // The softened water's TDS follows the exchange: the sodium gained, the hardness removed, as
    // stored (a leakage at or above the raw value and the Ba and Sr residuals included).
    double tds = double(feed.tds) + (double(adjusted[Solute::Na]) - double(feed[Solute::Na]));
    for (const Solute s : {Solute::Ca, Solute::Mg, Solute::Ba, Solute::Sr})
        tds -= double(feed[s]) - double(adjusted[s]);
    adjusted.tds = single(tds);

    concentrateStream(result, result.recovery);
    computeScalingColumns(result, ScalingColumn::AdjustedFeed, ScalingColumn::Concentrate);
}

Reaction checkLeakage(std::string &text, Solute ion, float rawValue) {
    const std::string checked(text.empty() ? kDefaultLeakageText : text);
    const std::optional<double> v = parseNumber(checked);
    if (!v)
        return scaling_fields::notConverted(ion == Solute::Ca ? "Edit10" : "Edit11", checked);
    text = checked;
    Reaction r;
    r.moveFocus = true;
    if (single(*v) > rawValue) {
        const std::string_view label = ion == Solute::Ca ? "Ca" : "Mg";
        r.message = std::string(label) + " of Raw water:" + fmt::zeroOne(rawValue) + " mg/L";
        text = kDefaultLeakageText;
        r.moveFocus = false;
    }
    return r;
}

} // namespace haldren
