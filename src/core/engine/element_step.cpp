#include "engine/element_step.hpp"

#include "common/single.hpp"
#include "common/units.hpp"
#include "engine/osmotic_pressure.hpp"
#include "engine/permeability.hpp"
#include "engine/pressure_drop.hpp"
#include "engine/solute_passage.hpp"

#include <cmath>

namespace haldren {

std::optional<ElementFailure> computeElement(ElementState &el, const ElementConditions &c,
                                             double preliminaryFlow) {
    const double temp = c.temperature;
    const double ph = c.rawPh;

    el.pressureDrop = evaluatePressureDrop(el.feedFlow, c.sizeCode, c.spacer);
    el.feedOsmotic = evaluateOsmoticPressure(el.feedConc, c.temperature);

    auto rej = evaluateRejections(c.performanceKey, gpmToM3h(preliminaryFlow), temp, ph);
    if (!rej)
        return ElementFailure{RunStatus::Error, rej.error().message};
    applySaltFactor(rej.value(), c.saltFactor);

    // Concentrate estimate from the element's previous recovery, for the mean osmotic pressure.
    const double rPrev = el.recovery;
    Concentrations estimate{};
    for (std::size_t x = 0; x < kSoluteCount; ++x) {
        const Solute sx = static_cast<Solute>(x);
        estimate[x] =
            single(el.feedConc[x] * (1 - (1 - double(rej->of(sx))) * rPrev) / (1 - rPrev));
    }
    const float tdsEstimate = tdsOf(estimate);
    el.avgOsmotic =
        single(el.feedOsmotic * 0.5 * (double(tdsEstimate) / el.feedTds + 1) * el.cpFactor);

    const auto a = evaluatePermeability(c.performanceKey, el.avgOsmotic);
    if (!a)
        return ElementFailure{RunStatus::Error, a.error().message};
    // A [gfd/psi] x area [ft2] is gpd per psi; per minute it is gpm per psi.
    // A water factor of 1 multiplies exactly, so a catalogue model's figures stay as they are.
    const double k = double(*a) * c.area * c.temperatureFactor * c.foulingFactor * c.waterFactor /
                     units::kMinutesPerDay;
    const double hydraulic = double(el.feedPressure) - 0.5 * el.pressureDrop - c.backPressure;

    double retained = 0;
    for (std::size_t x = 0; x < kChargedCount; ++x)
        retained += double(el.feedConc[x]) * rej->of(static_cast<Solute>(x));
    el.permOsmotic = single(el.feedOsmotic * (1 - retained / el.feedTds));

    el.ndp = single(hydraulic - el.avgOsmotic + el.permOsmotic);
    el.permFlow = single((hydraulic - el.avgOsmotic + el.permOsmotic) * k);
    el.recovery = single(double(el.permFlow) / el.feedFlow);
    // A negative permeate, or one that takes the whole feed, has no physical solution.
    if (!(el.permFlow >= 0) || !(el.recovery < 1))
        return ElementFailure{RunStatus::AbnormalPermeate, kAbnormalPermeateMessage,
                              !(el.permFlow >= 0)};
    el.cpFactor = single(polarisationFactor(el.recovery));
    el.concFlow = single(double(el.feedFlow) - el.permFlow);

    rej = evaluateRejections(c.performanceKey, gpmToM3h(el.permFlow), temp, ph);
    if (!rej)
        return ElementFailure{RunStatus::Error, rej.error().message};
    applySaltFactor(rej.value(), c.saltFactor);
    const double r = el.recovery;
    for (std::size_t x = 0; x < kSoluteCount; ++x) {
        const double passage = 1 - double(rej->of(static_cast<Solute>(x)));
        el.avgConc[x] = single(((1 - passage * r) / (1 - r) + 1) * el.feedConc[x] / 2);
    }
    for (Solute x : {Solute::Ca, Solute::Ba, Solute::Sr, Solute::CO3, Solute::F, Solute::NO3,
                     Solute::SiO2, Solute::B})
        el.permConc[index(x)] = single((1 - double(rej->of(x))) * el.avgConc[index(x)]);
    balancePermeate(c.balancingIon, *rej, el.avgConc, el.permConc);
    el.permTds = tdsOf(el.permConc);

    for (std::size_t x = 0; x < kSoluteCount; ++x)
        el.concConc[x] =
            single((double(el.feedFlow) * el.feedConc[x] - double(el.permFlow) * el.permConc[x]) /
                   el.concFlow);
    el.concTds = tdsOf(el.concConc);
    return std::nullopt;
}

} // namespace haldren
