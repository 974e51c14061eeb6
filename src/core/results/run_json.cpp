#include "results/run_json.hpp"

#include "common/json_text.hpp"
#include "results/result_tables.hpp"

namespace haldren {
namespace {

// One element, numbered by its stage and its position in the stage, both from 1.
std::string elementJson(std::size_t stage, std::size_t position, const ElementState &el) {
    return JsonObjectText()
        .add("stage", std::to_string(stage))
        .add("position", std::to_string(position))
        .add("feedFlowGpm", jsonNumber(el.feedFlow))
        .add("feedPressurePsi", jsonNumber(el.feedPressure))
        .add("pressureDropPsi", jsonNumber(el.pressureDrop))
        .add("permFlowGpm", jsonNumber(el.permFlow))
        .add("concFlowGpm", jsonNumber(el.concFlow))
        .add("recovery", jsonNumber(el.recovery))
        .add("feedTds", jsonNumber(el.feedTds))
        .add("permTds", jsonNumber(el.permTds))
        .add("concTds", jsonNumber(el.concTds))
        .add("ndpPsi", jsonNumber(el.ndp))
        .add("cpFactor", jsonNumber(el.cpFactor))
        .text();
}

std::string elementsJson(const PassResult &pass) {
    JsonArrayText elements;
    for (std::size_t s = 0; s < pass.stages.size(); ++s)
        for (std::size_t e = 0; e < pass.stages[s].elements.size(); ++e)
            elements.add(elementJson(s + 1, e + 1, pass.stages[s].elements[e]));
    return elements.text();
}

// The power and the specific energy are those of pass 1 only. Beside stage 1's searched
// pressure stands the feed pressure the page shows.
std::string passJson(const PassResult &pass, int passIndex) {
    const bool first = passIndex == 0;
    JsonObjectText o;
    o.add("feedPressurePsi", jsonNumber(pass.feedPressure))
        .add("systemFeedPressurePsi",
             jsonNumber(static_cast<float>(systemFeedPressurePsi(pass, passIndex))))
        .add("permeateTds", jsonNumber(pass.permTds))
        .add("concentrateTds", jsonNumber(pass.concTds));
    if (first)
        o.add("powerKw", jsonNumber(pass.powerKw))
            .add("specificEnergyKwhM3", jsonNumber(static_cast<float>(specificEnergyKwhM3(pass))));
    return o.add("iterations", std::to_string(pass.iterations))
        .add("elements", elementsJson(pass))
        .text();
}

} // namespace

std::string passesJson(const RunResult &run) {
    JsonArrayText passes;
    for (std::size_t p = 0; p < run.passes.size(); ++p)
        passes.add(passJson(run.passes[p], static_cast<int>(p)));
    return passes.text();
}

} // namespace haldren
