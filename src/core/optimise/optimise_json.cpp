#include "optimise/optimise_json.hpp"

#include "common/json_text.hpp"

#include <algorithm>

namespace haldren {
namespace {

// The limits broken; a stage of 0 (the whole array) is null.
std::string breachesJson(const std::vector<LimitBreach> &why) {
    return jsonArray(why, [](const LimitBreach &b) {
        return JsonObjectText()
            .add("limit", jsonQuoted(limitText(b)))
            .add("stage", b.stage ? std::to_string(b.stage) : std::string("null"))
            .add("value", jsonNumber(static_cast<float>(b.value)))
            .add("limitValue", jsonNumber(static_cast<float>(b.limitValue)))
            .add("unit", jsonQuoted(limitUnit(b.kind)))
            .text();
    });
}

std::string stagesJson(const ArrayChoice &array) {
    return jsonArray(array.stages, [](const StageChoice &st) {
        return JsonObjectText()
            .add("vessels", std::to_string(st.vessels))
            .add("elementsPerVessel", std::to_string(st.elementsPerVessel))
            .add("model", jsonQuoted(st.model))
            .text();
    });
}

// How a run of the array ended, with its feed pressures (stage 1's and the one the page shows)
// and permeate TDS: the same members for the array and for each of its corners.
template <class Run> JsonObjectText &addRun(JsonObjectText &o, const Run &run) {
    return o.add("status", jsonQuoted(caseStatusText(run.status)))
        .add("message", jsonQuoted(run.message))
        .add("feedPressurePsi", jsonNumber(run.feedPressurePsi))
        .add("systemFeedPressurePsi", jsonNumber(static_cast<float>(run.systemFeedPressurePsi)))
        .add("permeateTds", jsonNumber(run.permeateTds));
}

std::string cornerJson(const CornerResult &q) {
    JsonObjectText o;
    o.add("temperature", jsonNumber(q.temperature))
        .add("foulingFactor", jsonNumber(q.foulingFactor))
        .add("withinLimits", jsonBool(q.withinLimits));
    return addRun(o, q).add("why", breachesJson(q.why)).text();
}

std::string candidateJson(std::size_t rank, const Candidate &c) {
    JsonObjectText o;
    o.add("rank", std::to_string(rank)).add("stages", stagesJson(c.array));
    return addRun(o, c)
        .add("powerKw", jsonNumber(c.powerKw))
        .add("specificEnergyKwhM3", jsonNumber(static_cast<float>(c.specificEnergyKwhM3)))
        .add("lcowPerM3", jsonNumber(static_cast<float>(c.lcowPerM3)))
        .add("elements", std::to_string(c.elements))
        .add("warnings", jsonStrings(c.warnings))
        .add("why", breachesJson(c.why))
        .add("withinLimits", jsonBool(c.withinLimits()))
        .add("robust", c.robust.empty() ? "null" : jsonArray(c.robust, cornerJson))
        .text();
}

} // namespace

std::string optimiseJson(const std::string &file, const OptimiseResult &result, std::size_t shown,
                         double seconds) {
    JsonArrayText candidates;
    for (std::size_t r = 0; r < std::min(shown, result.candidates.size()); ++r)
        candidates.add(candidateJson(r + 1, result.candidates[r]));
    return JsonObjectText()
        .add("file", jsonQuoted(file))
        .add("evaluated", std::to_string(result.candidates.size()))
        .add("prefiltered", std::to_string(result.rejected.size()))
        .add("passedOver", std::to_string(result.passedOver.size()))
        .add("seconds", jsonNumber(static_cast<float>(seconds)))
        .add("candidates", candidates.text())
        .text();
}

} // namespace haldren
