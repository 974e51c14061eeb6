#include "costs/cost_json.hpp"

#include "common/json_text.hpp"

#include <nlohmann/json.hpp>

namespace haldren {
namespace {

// The documents write every value as the single it is shown as.
std::string number(double value) {
    return jsonNumber(static_cast<float>(value));
}

std::string itemsJson(const std::vector<CostItem> &items) {
    JsonObjectText o;
    for (const CostItem &i : items)
        o.add(i.key, number(i.value));
    return o.text();
}

std::string inputsJson(const CostInputs &inputs) {
    JsonObjectText o;
    o.add(kEnergyRecoveryKey,
          JsonObjectText()
              .add("value", jsonQuoted(costInputText(inputs, kEnergyRecoveryKey)))
              .add("unit", jsonQuoted(""))
              .add("source", jsonQuoted("program default: none"))
              .text());
    for (const CostInputInfo &i : costInputInfos())
        o.add(i.key, JsonObjectText()
                         .add("value", number(inputs[i.id]))
                         .add("unit", jsonQuoted(i.unit))
                         .add("source", jsonQuoted(i.source))
                         .text());
    return o.text();
}

std::string outputsJson(const CostResult &c) {
    const EnergyFigures &e = c.energy;
    return JsonObjectText()
        .add("capital", itemsJson(c.capital))
        .add("capitalTotal", number(c.capitalTotal))
        .add("operating", itemsJson(c.operating))
        .add("operatingTotalPerYear", number(c.operatingTotalPerYear))
        .add("capitalRecoveryFactor", number(c.capitalRecoveryFactor))
        .add("productM3PerYear", number(c.productM3PerYear))
        .add("lcowPerM3", number(c.lcowPerM3))
        .add("specificEnergyKwhM3", number(c.specificEnergyKwhM3))
        .add("specificEnergyWithoutRecoveryKwhM3", number(c.specificEnergyWithoutRecoveryKwhM3))
        .add("plantSpecificEnergyKwhM3", number(c.plantSpecificEnergyKwhM3))
        .add("pass1PowerKw", number(e.pass1PowerKw))
        .add("highPressurePumpKw", number(e.highPressurePumpKw))
        .add("exchangerBoosterKw", number(e.exchangerBoosterKw))
        .add("interstageBoosterKw", number(e.interstageBoosterKw))
        .add("pass2PumpKw", number(e.pass2PumpKw))
        .add("recoveredKw", number(e.recoveredHydraulicKw))
        .add("mixingTdsRiseMgL", number(e.mixingRiseMgL))
        .add("feedOsmoticPressureBar", number(c.floor.feedOsmoticPressureBar))
        .add("minimumEnergyKwhM3", number(c.floor.minimumKwhM3))
        .add("singleStageBoundKwhM3", number(c.floor.singleStageBoundKwhM3))
        .add("energyOverMinimum", number(c.energyOverMinimum))
        .add("co2KgPerM3", number(c.co2KgPerM3))
        .text();
}

} // namespace

std::string costsJson(const CostResult &costs, const CostInputs &inputs) {
    return JsonObjectText()
        .add("inputs", inputsJson(inputs))
        .add("outputs", outputsJson(costs))
        .text();
}

Result<void> readCostInputsJson(std::string_view text, CostInputs &inputs) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Error{"is not a JSON object of cost inputs"};
    CostInputs read = inputs;
    for (const auto &[key, value] : doc.items()) {
        std::string typed;
        if (value.is_string())
            typed = value.get<std::string>();
        else if (value.is_number())
            typed = value.dump();
        else
            return Error{"\"" + key + "\" must be a number or a text"};
        if (auto set = setCostInput(read, key, typed); !set)
            return set.error();
    }
    inputs = read;
    return {};
}

} // namespace haldren
