#include "engine/run_inputs.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "design/design_fields.hpp"
#include "design/design_rules.hpp"
#include "design/field_names.hpp"
#include "design/model_lookup.hpp"
#include "engine/permeability.hpp"
#include "engine/pressure_drop.hpp"
#include "engine/solute_passage.hpp"
#include "water/analysis_fields.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace haldren {
namespace {

namespace fn = field_names;
namespace df = design_fields;

using df::readNumber;
using df::stageCountOf;

// A whole number the calculation reads as int.
Result<int> readInt(std::string_view field, const std::string &text) {
    const auto v = df::readInteger(field, text);
    if (!v)
        return v.error();
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return df::notANumber(field, text);
    return static_cast<int>(*v);
}

// A count of a stage read within its field's range, so a count the field would refuse never
// reaches the engine (4294967298 vessels is not 2).
Result<int> boundedCount(const FieldRule &rule, int pass, int stage, const std::string &text) {
    if (const auto breach = ruleBreach(rule, text); breach || text.empty())
        return Error{fieldLabel(rule, pass, stage) + " " + breach.value_or("must not be empty")};
    return static_cast<int>(*parseInteger(text));
}

} // namespace

Result<std::vector<std::string>> loadStageCatalogueValues(DesignPageTexts &page, int pass,
                                                          int waterType,
                                                          const Catalogue &catalogue) {
    const auto stages = stageCountOf(page, pass);
    if (!stages)
        return stages.error();
    if (const auto lines = readDataFile(catalogueFile(catalogue.dataFolder)); !lines)
        return lines.error();
    const int limitType = pass == 0 ? waterType : 0;
    const auto limits = readDataFile(limitFile(catalogue.dataFolder, limitType));
    if (!limits)
        return limits.error();

    // Check every stage before writing any slot, so a missing model changes nothing.
    std::array<StageCatalogueSlot, kMaxStages> slots = page.passes[pass].catalogue;
    std::vector<std::string> warnings;
    for (int s = 0; s < *stages; ++s) {
        const std::string &model = page.passes[pass].stages[s].model;
        const auto record = lookUpModel(catalogue, model);
        if (!record)
            return record.error();
        const auto limit = lookUpLimits(**limits, *record);
        if (!limit)
            return limit.error();
        if (!hasRejectionModel(record->performanceKey) ||
            !hasPermeabilityModel(record->performanceKey))
            return Error{"Membrane model \"" + model + "\" (" + record->file.string() +
                         ") names the performance data \"" + record->performanceKey +
                         "\", which this program does not hold"};
        if (!isKnownSpacer(record->spacer)) {
            constexpr std::size_t kSpacerLine = 5; // the record's line holding the spacer code
            warnings.push_back(recordLinePlace(*record, kSpacerLine) + ": the feed spacer " +
                               quotedText(record->spacer) + " of " + record->model +
                               " is not a known code (" + knownSpacerCodes() +
                               "); its pressure drop is computed with the spacer factor 1");
        }
        StageCatalogueSlot &slot = slots[s];
        slot.nominalRejection = single(double(record->nominalRejection) / 100);
        if (record->user) {
            // The recycle blends take a pass's permeate from the nominal rejection of its model:
            // a user element's is its base's with the salt factor, as all its rejections are.
            const auto base = lookUpModel(catalogue, record->user->base);
            if (!base)
                return base.error();
            slot.nominalRejection = withSaltFactor(single(double(base->nominalRejection) / 100),
                                                   record->user->saltFactor);
        }
        slot.area = record->area;
        slot.size = record->size;
        slot.performanceKey = record->performanceKey;
        slot.spacer = record->spacer;
        slot.limits = *limit;
        slot.user = record->user;
    }
    page.passes[pass].catalogue = slots;
    return warnings;
}

Result<RunInputs> readRunInputs(const DesignPageTexts &page, int waterType,
                                const EngineFeed &feed) {
    RunInputs in;
    in.passCount = passCountOf(page);
    in.unitSet = page.unitSet;
    in.waterType = waterType;
    in.feed = feed;
    const auto flow = [&](std::string_view field, const std::string &text) -> Result<float> {
        const auto v = readNumber(field, text);
        if (!v)
            return v;
        return single(flowToGpm(page.unitSet, *v));
    };
    const auto pressure = [&](std::string_view field, const std::string &text) -> Result<float> {
        const auto v = readNumber(field, text);
        if (!v)
            return v;
        return single(pressureToPsi(page.unitSet, *v));
    };

    // A field that does not convert stops the reading; the first one is reported.
    std::optional<Error> failure;
    const auto take = [&failure](auto &target, auto result) {
        if (failure)
            return;
        if (result)
            target = *result;
        else
            failure = result.error();
    };
    const auto recovery = [&](int p) -> Result<float> {
        const auto percent = readNumber(fn::kRecovery[p], page.passes[p].recovery);
        if (!percent)
            return percent;
        return single(double(*percent) / 100);
    };

    for (int p = 0; p < in.passCount; ++p) {
        const PassTexts &pt = page.passes[p];
        PassInputs &pi = in.passes[p];
        take(pi.stageCount, stageCountOf(page, p));
        if (failure)
            return *failure;
        for (int s = 0; s < kMaxStages; ++s) {
            const StageTexts &st = pt.stages[s];
            StageInputs &si = pi.stages[s];
            si.model = st.model;
            si.catalogue = pt.catalogue[s];
            if (s >= pi.stageCount)
                continue;
            take(si.vessels, boundedCount(df::kVessels, p, s, st.vessels));
            take(si.elementsPerVessel,
                 boundedCount(df::kElementsPerVessel, p, s, st.elementsPerVessel));
            take(si.elementTotal, readNumber(fn::kElementTotal[p][s], st.elementTotal));
            take(si.backPressure, pressure(fn::kBackPressure[p][s], st.backPressure));
            if (s > 0)
                take(si.boosterPressure, pressure(fn::kBoosterPressure[p][s], st.boosterPressure));
            if (failure)
                return *failure;
        }
        take(pi.elementTotal, readInt(fn::kPassElementTotal[p], pt.elementTotal));
        take(pi.feedFlow, flow(fn::kFeedFlow[p], pt.feedFlow));
        take(pi.permeateFlow, flow(fn::kPermeateFlow[p], pt.permeateFlow));
        take(pi.recovery, recovery(p));
        take(pi.temperature, readNumber(fn::kTemperature[p], pt.temperature));
        take(pi.foulingFactor, readNumber(fn::kFoulingFactor[p], pt.foulingFactor));
        take(pi.sizeCode, sizeCodeOf(pt.catalogue[0].size, pt.stages[0].model, "membrane.dat"));
        if (failure)
            return *failure;
    }

    const auto loop = [&](const LoopTexts &t, std::string_view field) -> Result<LoopInputs> {
        LoopInputs l;
        if (!t.ticked)
            return l;
        const auto q = flow(field, t.flow);
        if (!q)
            return q.error();
        l.flow = *q;
        l.active = *q != 0;
        return l;
    };
    take(in.pass1ToPass1, loop(page.pass1ToPass1, fn::kLoop11Flow));
    take(in.pass2ToPass1, loop(page.pass2ToPass1, fn::kLoop21Flow));
    take(in.pass2ToPass2, loop(page.pass2ToPass2, fn::kLoop22Flow));
    // The pass-2-to-pass-1 loop blends with the pass-2 flow inputs whatever the pass count.
    if (in.passCount == 1 && in.pass2ToPass1.active) {
        take(in.passes[1].feedFlow, flow(fn::kFeedFlow[1], page.passes[1].feedFlow));
        take(in.passes[1].recovery, recovery(1));
    }
    take(in.pumpEfficiency, readNumber(fn::kPumpEfficiency, page.pumpEfficiency));
    if (failure)
        return *failure;
    return in;
}

namespace {

// "<label> must be <range>, not <value>" when `value` is not a finite number within `rule`; a
// flow or pressure adds the unit the engine holds it in ("(in gpm)").
std::optional<std::string> outside(const FieldRule &rule, int pass, int stage, double value) {
    if (std::isfinite(value) && rule.range.contains(value))
        return std::nullopt;
    const char *unit = rule.quantity == Quantity::Flow       ? " (in gpm)"
                       : rule.quantity == Quantity::Pressure ? " (in psi)"
                                                             : "";
    return fieldLabel(rule, pass, stage) + " " + *ruleBreach(rule, fmt::general(value)) + unit;
}

// The recovery as the engine holds it, a fraction, shown in percent: any value strictly between
// 0 and 100 computes (the field itself takes 1 to below 100).
constexpr FieldRule kRecoveryPercent{
    design_fields::kRecovery.label, FieldKind::Number, {0, 100, true, true}};
// The feed after pre-treatment: a concentration no water can exceed (a kilogram a litre)
// stops the search from overflowing; none below 0.
constexpr double kMostConcentration = 1e6; // [mg/L]
constexpr FieldRule kFeedTds{
    analysis_fields::kTds.label, FieldKind::Number, {0, kMostConcentration}};

// The flows and pressures the fields take without bound, bounded where the engine needs it: a
// pass needs a feed, and no plant's flow or element's pressure comes near these (the largest
// plants feed below 200,000 gpm; elements are rated below 1,500 psi).
constexpr double kMostFlow = 1e6;      // [gpm]
constexpr double kMostPressure = 1500; // [psi]
constexpr FieldRule kPassFeedFlow{
    design_fields::kFeedFlow.label, FieldKind::Number, {0, kMostFlow, true}, true, Quantity::Flow};
constexpr FieldRule kPassPermeateFlow{design_fields::kPermeateFlow.label,
                                      FieldKind::Number,
                                      {0, kMostFlow, true},
                                      true,
                                      Quantity::Flow};
constexpr FieldRule kStageBackPressure{design_fields::kBackPressure.label,
                                       FieldKind::Number,
                                       {0, kMostPressure},
                                       true,
                                       Quantity::Pressure};
constexpr FieldRule kStageBoosterPressure{design_fields::kBoosterPressure.label,
                                          FieldKind::Number,
                                          {0, kMostPressure},
                                          true,
                                          Quantity::Pressure};
constexpr FieldRule kLoopFlows[] = {
    {design_fields::kLoop11Flow.label, FieldKind::Number, {0, kMostFlow}, true, Quantity::Flow},
    {design_fields::kLoop21Flow.label, FieldKind::Number, {0, kMostFlow}, true, Quantity::Flow},
    {design_fields::kLoop22Flow.label, FieldKind::Number, {0, kMostFlow}, true, Quantity::Flow},
};

// "<label> must be below the Feed Flow: of its pass (80 gpm), not 100 gpm" when a pass would
// make more permeate than it is fed.
std::optional<std::string> permeateAboveFeed(int pass, const PassInputs &pi) {
    if (pi.permeateFlow < pi.feedFlow)
        return std::nullopt;
    return fieldLabel(design_fields::kPermeateFlow, pass) + " must be below the " +
           std::string(design_fields::kFeedFlow.label) + " of its pass (" +
           fmt::general(pi.feedFlow) + " gpm), not " + fmt::general(pi.permeateFlow) + " gpm";
}

} // namespace

std::optional<std::string> checkRunInputs(const RunInputs &in) {
    if (in.passCount < 1 || in.passCount > kMaxPasses)
        return outside(df::kPassCount, -1, -1, in.passCount);
    // The pass-2 flows take part in a one-pass run through the pass-2-to-pass-1 loop.
    const bool pass2Flows = in.passCount == 2 || in.pass2ToPass1.active;
    std::optional<std::string> why;
    const auto check = [&why](const FieldRule &rule, int pass, int stage, double value) {
        if (!why)
            why = outside(rule, pass, stage, value);
    };
    for (int p = 0; p < kMaxPasses; ++p) {
        const PassInputs &pi = in.passes[p];
        if (p == 1 && !pass2Flows)
            break;
        check(kPassFeedFlow, p, -1, pi.feedFlow);
        check(kRecoveryPercent, p, -1, double(pi.recovery) * 100);
        if (p >= in.passCount)
            continue;
        check(df::kStageCount[p], -1, -1, pi.stageCount);
        if (why)
            return why;
        for (int s = 0; s < pi.stageCount; ++s) {
            const StageInputs &si = pi.stages[s];
            check(df::kVessels, p, s, si.vessels);
            check(df::kElementsPerVessel, p, s, si.elementsPerVessel);
            check(df::kStageElementTotal, p, s, si.elementTotal);
            check(df::kElementArea, p, s, si.catalogue.area);
            check(kStageBackPressure, p, s, si.backPressure);
            check(kStageBoosterPressure, p, s, si.boosterPressure);
        }
        check(df::kPassElementTotal[p], -1, -1, pi.elementTotal);
        check(kPassPermeateFlow, p, -1, pi.permeateFlow);
        if (!why)
            why = permeateAboveFeed(p, pi);
        check(df::kTemperature, p, -1, pi.temperature);
        check(df::kFoulingFactor, p, -1, pi.foulingFactor);
    }
    check(kLoopFlows[0], -1, -1, in.pass1ToPass1.flow);
    check(kLoopFlows[1], -1, -1, in.pass2ToPass1.flow);
    check(kLoopFlows[2], -1, -1, in.pass2ToPass2.flow);
    check(df::kPumpEfficiency, -1, -1, in.pumpEfficiency);
    // A solute first: the TDS is their sum, and the solute is what was typed.
    for (std::size_t i = 0; i < in.feed.conc.size(); ++i) {
        const FieldRule &solute = analysis_fields::kSoluteMgL[i];
        check({solute.label, FieldKind::Number, {0, kMostConcentration}}, -1, -1, in.feed.conc[i]);
    }
    check(kFeedTds, -1, -1, in.feed.tds);
    check(analysis_fields::kPh, -1, -1, in.feed.rawPh);
    return why;
}

} // namespace haldren
