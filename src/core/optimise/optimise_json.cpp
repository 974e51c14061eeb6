/*
 * Turns an optimiser result into JSON text. `optimiseJson` builds the top-level object from the
 * counts, ranking settings, corners, tier counts, shared warnings and notes, then adds the first
 * ranked candidates through `candidateJson`. `candidateJson` and `cornerJson` write their run
 * members through the shared `addRun` template, and their breaches through `breachesJson`. Absent
 * things are written as the bare text null rather than an empty string or list.
 */
#include "optimise/optimise_json.hpp"

#include "common/json_text.hpp"

#include <algorithm>

namespace haldren {
namespace {

// The limits broken; a stage of 0 (the whole array) is null.
// An abnormal end, an error or uncomputed corners have no value, limit or unit (null); the
// corner is null at the design point.
std::string breachesJson(const std::vector<LimitBreach> &why) {
    return jsonArray(why, [](const LimitBreach &b) {
        // The stage is written as a bare integer, not quoted; only the unit and corner switch to
        // null on their own tests.
        return JsonObjectText()
            .add("limit", jsonQuoted(limitText(b)))
            .add("stage", b.stage ? std::to_string(b.stage) : std::string("null"))
            .add("value", jsonNumber(static_cast<float>(b.value)))
            .add("limitValue", jsonNumber(static_cast<float>(b.limitValue)))
            .add("unit", hasValue(b.kind) ? jsonQuoted(limitUnit(b.kind)) : std::string("null"))
            .add("corner", b.corner.empty() ? std::string("null") : jsonQuoted(b.corner))
            .text();
    });
}

// One object per stage in the order of `array.stages`, so stage 1 comes first; the counts are
// written as bare integers.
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
    // Works for both a `Candidate` and a `CornerResult`, since each has these five members, so an
    // array and its corners carry the same member names. It returns `o` so the caller can go on
    // chaining.
    return o.add("status", jsonQuoted(caseStatusText(run.status)))
        .add("message", jsonQuoted(run.message))
        .add("feedPressurePsi", jsonNumber(run.feedPressurePsi))
        .add("systemFeedPressurePsi", jsonNumber(static_cast<float>(run.systemFeedPressurePsi)))
        .add("permeateTds", jsonNumber(run.permeateTds));
}

// The element writer for a candidate's `robust` list: one object per corner, with that corner's
// own limit check and breaches.
std::string cornerJson(const CornerResult &q) {
    JsonObjectText o;
    o.add("temperature", jsonNumber(q.temperature))
        .add("foulingFactor", jsonNumber(q.foulingFactor))
        .add("withinLimits", jsonBool(q.withinLimits));
    // `addRun` comes after the corner's conditions, so the members read temperature, fouling
    // factor, withinLimits, then status onwards.
    return addRun(o, q).add("why", breachesJson(q.why)).text();
}

// The written tier is `c.tier()`, not the tier it was ranked in. So under `designPointOnly` a
// candidate ranked with tier a can still show b or c.
std::string candidateJson(std::size_t rank, const Candidate &c) {
    JsonObjectText o;
    o.add("rank", std::to_string(rank))
        .add("tier", jsonQuoted(tierText(c.tier())))
        .add("stages", stagesJson(c.array));
    // `robust` is null when no corner was computed, not an empty list. `withinLimits` is true only
    // for tier a.
    return addRun(o, c)
        .add("powerKw", jsonNumber(c.powerKw))
        .add("specificEnergyKwhM3", jsonNumber(static_cast<float>(c.specificEnergyKwhM3)))
        .add("lcowPerM3", jsonNumber(static_cast<float>(c.lcowPerM3)))
        .add("elements", std::to_string(c.elements))
        .add("meanFluxGfd", jsonNumber(static_cast<float>(c.meanFluxGfd)))
        .add("warnings", jsonStrings(c.warnings))
        .add("why", breachesJson(c.why))
        .add("withinLimits", jsonBool(c.withinLimits()))
        .add("robust", c.robust.empty() ? "null" : jsonArray(c.robust, cornerJson))
        .text();
}

} // namespace

std::string optimiseJson(const std::string &file, const OptimiseResult &result, std::size_t shown,
                         double seconds) {
    // Ranked order and a 1-based rank: with `shown` 3 and 10 candidates, ranks 1 to 3 are written;
    // `shown` 0 gives an empty list.
    JsonArrayText candidates;
    for (std::size_t r = 0; r < std::min(shown, result.candidates.size()); ++r)
        candidates.add(candidateJson(r + 1, result.candidates[r]));
    // Always five keys, a to e in tier order, each with `inTier`'s count, so a tier with no
    // candidate still appears with 0.
    JsonObjectText tiers;
    for (Tier t : {Tier::A, Tier::B, Tier::C, Tier::D, Tier::E})
        tiers.add(tierText(t), std::to_string(result.inTier(t)));
    const auto shared = jsonArray(result.sharedWarnings, [](const SharedWarning &w) {
        return JsonObjectText()
            .add("text", jsonQuoted(w.text))
            .add("changedBy", jsonQuoted(w.changedBy))
            .text();
    });
    // A corner missing its temperature or fouling factor is written with 0 there.
    const auto corners = jsonArray(result.corners, [](const OperatingCase &c) {
        return JsonObjectText()
            .add("temperature", jsonNumber(c.temperature.value_or(0)))
            .add("foulingFactor", jsonNumber(c.foulingFactor.value_or(0)))
            .text();
    });
    // The "evaluated" member carries `result.computed`. The flux window is written by hand as a
    // two-number array, low first.
    return JsonObjectText()
        .add("file", jsonQuoted(file))
        .add("enumerated", std::to_string(result.enumerated))
        .add("evaluated", std::to_string(result.computed))
        .add("prefiltered", std::to_string(result.prefiltered))
        .add("passedOver", std::to_string(result.passedOver))
        .add("passedOverOnACorner", std::to_string(result.passedOverOnACorner))
        .add("seconds", jsonNumber(static_cast<float>(seconds)))
        .add("rankBy", jsonQuoted(text(result.order.key)))
        .add("designPointOnly", jsonBool(result.order.designPointOnly))
        .add("designFluxGfd", jsonNumber(static_cast<float>(result.designFluxGfd)))
        .add("fluxWindow", "[" + jsonNumber(static_cast<float>(result.fluxWindow.low)) + "," +
                               jsonNumber(static_cast<float>(result.fluxWindow.high)) + "]")
        .add("corners", corners)
        .add("tiers", tiers.text())
        .add("sharedWarnings", shared)
        .add("notes", jsonStrings(result.notes))
        .add("mixedModels", jsonStrings(result.mixedModels))
        .add("nothingFound",
             result.nothingFound.empty() ? std::string("null") : jsonQuoted(result.nothingFound))
        .add("candidates", candidates.text())
        .text();
}

} // namespace haldren
