#include "costs/cost_json.hpp"

#include "common/json_text.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>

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
              .add("source", jsonQuoted(energyRecoverySource(inputs)))
              .add("basisYear", "null")
              .text());
    for (const CostInputInfo &i : costInputInfos()) {
        const int year = inputs.basisYear(i.id);
        o.add(i.key, JsonObjectText()
                         .add("value", i.choices.empty() ? number(inputs[i.id])
                                                         : jsonQuoted(costInputText(inputs, i.key)))
                         .add("unit", jsonQuoted(i.unit))
                         .add("source", jsonQuoted(inputs.source(i.id)))
                         .add("basisYear", year == 0 ? std::string("null") : std::to_string(year))
                         .text());
    }
    return o.text();
}

std::string mixingJson(const ExchangerMixing &m) {
    return JsonObjectText()
        .add("blendedFeedTdsMgL", number(m.blendedFeedTdsMgL))
        .add("feedPressureRisePsi", number(m.feedPressureRisePsi))
        .add("specificEnergyKwhM3", number(m.specificEnergyKwhM3))
        .add("specificEnergyRisePercent", number(m.specificEnergyRisePercent))
        .add("calculations", std::to_string(m.calculations))
        .add("text", jsonQuoted(mixingText(m)))
        .text();
}

std::string wholePlantJson(const WholePlantCosts &w) {
    JsonObjectText items;
    for (const CostShare &s : w.shares)
        items.add(s.key, number(s.perM3));
    JsonObjectText capital;
    for (const PlantItem &i : w.items)
        capital.add(i.key, number(i.capital));
    return JsonObjectText()
        .add("capital", number(w.capital))
        .add("indirectCapital", number(w.indirectCapital))
        .add("operatingTotalPerYear", number(w.operatingTotalPerYear))
        .add("lcowPerM3", number(w.lcowPerM3))
        .add("specificEnergyKwhM3", number(w.specificEnergyKwhM3))
        .add("items", items.text())
        .add("itemCapital", capital.text())
        .text();
}

// "line 3, column 14" of the byte `at` (counted from 1, as the parser counts it) of `text`.
std::string placeOf(std::string_view text, std::size_t at) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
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
        .add("withExchangerMixing", c.withMixing ? mixingJson(*c.withMixing) : "null")
        .add("wholePlant", wholePlantJson(c.wholePlant))
        .text();
}

} // namespace

std::string costsJson(const CostResult &costs, const CostInputs &inputs) {
    return JsonObjectText()
        .add("costYear", std::to_string(costs.costYear))
        .add("inputs", inputsJson(inputs))
        .add("outputs", outputsJson(costs))
        .text();
}

Result<std::vector<CostSetting>> costSettingsOfJson(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // A key named twice would silently take its last value: refused instead.
    std::set<std::string> seen;
    std::optional<std::string> twice;
    const auto noteKey = [&](int depth, Json::parse_event_t event, Json &parsed) {
        if (event == Json::parse_event_t::key && depth == 1 && !twice &&
            !seen.insert(parsed.get<std::string>()).second)
            twice = parsed.get<std::string>();
        return true;
    };
    Json doc;
    try {
        doc = Json::parse(text, noteKey);
    } catch (const Json::parse_error &e) {
        return Error{"is not a JSON object of cost inputs: a syntax error at " +
                     placeOf(text, e.byte)};
    } catch (const Json::out_of_range &) {
        return Error{"holds a number too large to read"};
    } catch (const Json::exception &) {
        return Error{"is not a JSON object of cost inputs"};
    }
    if (twice)
        return Error{"names \"" + *twice + "\" twice"};
    if (!doc.is_object())
        return Error{"is not a JSON object of cost inputs"};
    std::vector<CostSetting> settings;
    CostInputs check;
    for (const auto &[key, value] : doc.items()) {
        std::string typed;
        if (value.is_string())
            typed = value.get<std::string>();
        else if (value.is_number())
            typed = value.dump();
        else
            return Error{"\"" + key + "\" must be a number or a text"};
        if (auto set = setCostInput(check, key, typed); !set)
            return set.error();
        settings.push_back({key, typed});
    }
    return settings;
}

Result<void> readCostInputsJson(std::string_view text, CostInputs &inputs, std::string_view setBy) {
    auto settings = costSettingsOfJson(text);
    if (!settings)
        return settings.error();
    for (const CostSetting &s : *settings)
        (void)setCostInput(inputs, s.key, s.text, setBy);
    return {};
}

} // namespace haldren
