/*
 * Works out the dose of a dosing chemical that moves the feed to a target pH and applies it to the
 * AdjustedFeed stream. It then rebuilds the concentrate and recomputes the scaling columns. It
 * also checks a typed target pH against the value the field held on entry. adjustPh reads the Feed
 * stream and the AdjustedFeed boron, so both must already be loaded, as loadFeedColumn does.
 */
#include "water/ph_adjustment.hpp"

#include "common/single.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_fields.hpp"

#include <cmath>

namespace haldren {

std::optional<DosingChemical> dosingChemicalOfItem(std::string_view item) {
    for (int i = 0; i < kDosingChemicalCount; ++i)
        if (kDosingChemicals[i].item == item)
            return static_cast<DosingChemical>(i);
    return std::nullopt;
}

double dosingDose(const ScalingStream &feed, DosingChemical chemical, double targetPh) {
    const DosingChemicalInfo &c = info(chemical);
    // With an acid taking pH 7.5 to 6.5, r = 0.1, so (1 - r) = 0.9 and the dose is positive. With
    // caustic taking pH 7.5 to 8.5, r = 10, and direction -1 makes the dose positive again.
    const double r = std::pow(10.0, targetPh - double(feed.ph));
    const double q = c.massRatio * std::pow(10.0, targetPh - kCarbonateEquilibriumPh);
    return c.direction * (1 - r) * double(feed[Solute::HCO3]) / (c.kC * q + c.kH);
}

void adjustPh(ScalingResult &result, std::optional<DosingChemical> chemical, float targetPh) {
    if (chemical) {
        const DosingChemicalInfo &c = info(*chemical);
        const ScalingStream &feed = result.stream(ScalingColumn::Feed);
        ScalingStream &adjusted = result.stream(ScalingColumn::AdjustedFeed);
        const double m = dosingDose(feed, *chemical, targetPh);

        // The concentration copy below would overwrite the adjusted boron with the feed's, so it
        // is saved and put back.
        const float boron = adjusted[Solute::B];
        adjusted.concentration = feed.concentration;
        adjusted[Solute::B] = boron;
        adjusted.ph = targetPh;
        adjusted[Solute::HCO3] = single(double(feed[Solute::HCO3]) - c.direction * c.kH * m);
        adjusted.co2 = single(double(feed.co2) + c.direction * c.kC * m);
        adjusted[c.addedIon] =
            single(double(feed[c.addedIon]) + m / c.molarMass * info(c.addedIon).ionicMolarMass);
        // The dosed water's TDS follows the ions the dose changed: the bicarbonate it turned into
        // CO2 and the ion the chemical adds, as stored.
        adjusted.tds = single(double(feed.tds) +
                              (double(adjusted[Solute::HCO3]) - double(feed[Solute::HCO3])) +
                              (double(adjusted[c.addedIon]) - double(feed[c.addedIon])));
        result.chemicalDose[static_cast<std::size_t>(*chemical)] = single(m);
    }
    // This runs even without a chemical, so the concentrate follows the AdjustedFeed stream as it
    // already stands.
    concentrateStream(result, result.recovery);
    computeScalingColumns(result, ScalingColumn::AdjustedFeed, ScalingColumn::Concentrate);
}

Reaction checkTargetPh(std::string &text, std::string_view textOnEntry,
                       std::optional<DosingChemical> chemical) {
    const std::optional<double> onEntry = parseNumber(textOnEntry);
    const std::string restored =
        onEntry ? fmt::zeroTwo(single(*onEntry)) : std::string(textOnEntry);
    // An empty field takes the value on entry, formatted with two decimals.
    const std::string checked = text.empty() ? restored : text;
    const std::optional<double> parsed = parseNumber(checked);
    if (!parsed)
        return scaling_fields::notConverted("Edit9", checked);
    text = checked;
    Reaction r;
    r.moveFocus = true;
    const float v = single(*parsed);
    if (!scaling_fields::kTargetPh.range.contains(v)) {
        r.message = kPhLimitMessage;
        text = restored;
        return r;
    }
    if (!chemical)
        return r;
    const bool acid = info(*chemical).direction > 0;
    // Without a number on entry there is nothing to compare against, so the side check is skipped.
    const bool wrongSide = onEntry && (acid ? v > single(*onEntry) : v < single(*onEntry));
    if (wrongSide) {
        r.message = acid ? kAcidPhAboveFeedMessage : kCausticPhBelowFeedMessage;
        text = restored;
    } else if (acid ? v < 3 : v > 10) {
        r.message = kOperationPhRangeMessage;
    }
    return r;
}

} // namespace haldren
