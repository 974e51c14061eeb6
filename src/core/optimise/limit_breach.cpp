#include "optimise/limit_breach.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace haldren {
namespace {

struct LimitName {
    LimitKind kind;
    std::string_view name;
    std::string_view unit;
};

// The names lists and JSON documents give each limit, with its unit, in the order of
// `LimitKind`.
// clang-format off
constexpr LimitName kLimitNames[] = {
    {LimitKind::FeedFlow,                   "feed flow",                    "gpm"},
    {LimitKind::ConcentrateFlow,            "concentrate flow",             "gpm"},
    {LimitKind::ElementPermeateFlow,        "element permeate flow",        "gpm"},
    {LimitKind::ElementRecovery,            "element recovery",             "%"},
    {LimitKind::FeedPressure,               "feed pressure",                "psi"},
    {LimitKind::PermeateTds,                "permeate TDS",                 "mg/L"},
    {LimitKind::ConcentrateOsmoticPressure, "concentrate osmotic pressure", "psi"},
    {LimitKind::FeedFlowPerVessel,          "feed flow per vessel",         "gpm"},
    {LimitKind::ConcentrateFlowPerVessel,   "concentrate flow per vessel",  "gpm"},
    {LimitKind::MeanElementPermeateFlow,    "mean element permeate flow",   "gpm"},
    {LimitKind::SpecificEnergy,             "specific energy",              "kWh/m3"},
    {LimitKind::AbnormalPermeate,           "abnormal permeate",            ""},
    {LimitKind::CalculationError,           "calculation error",            ""},
    {LimitKind::CornersNotChecked,          "corners not checked",          ""},
};
// clang-format on

constexpr bool inKindOrder() {
    for (std::size_t k = 0; k < std::size(kLimitNames); ++k)
        if (static_cast<std::size_t>(kLimitNames[k].kind) != k)
            return false;
    return std::size(kLimitNames) == static_cast<std::size_t>(LimitKind::CornersNotChecked) + 1;
}
static_assert(inKindOrder(), "one name a limit, in the order of LimitKind");
// A design warning's limit is the kind of the same number.
static_assert(static_cast<int>(LimitKind::FeedFlow) == static_cast<int>(DesignWarning::FeedFlow) &&
              static_cast<int>(LimitKind::FeedPressure) ==
                  static_cast<int>(DesignWarning::FeedPressure) &&
              static_cast<int>(LimitKind::PermeateTds) == kWarningKinds);

const LimitName &nameOf(LimitKind kind) {
    return kLimitNames[static_cast<std::size_t>(kind)];
}

} // namespace

LimitBreach breachOf(const StageResult &stage, const ElementLimits &l, DesignWarning warning,
                     int s) {
    LimitBreach b{limitOf(warning), LimitSource::Computed, s + 1, 0, 0, {}};
    const auto worst = [&](auto value, bool highest) {
        double w = highest ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
        for (const ElementState &e : stage.elements) {
            const double v = value(e);
            if (!std::isfinite(v))
                return v;
            w = highest ? std::max(w, v) : std::min(w, v);
        }
        return w;
    };
    switch (warning) {
    case DesignWarning::FeedFlow:
        b.value = worst([](const ElementState &e) { return double(e.feedFlow); }, true);
        b.limitValue = l.maxFeedFlow;
        break;
    case DesignWarning::ConcentrateFlow:
        b.value = worst([](const ElementState &e) { return double(e.concFlow); }, false);
        b.limitValue = l.minConcentrateFlow;
        break;
    case DesignWarning::PermeateFlow:
        b.value = worst([](const ElementState &e) { return double(e.permFlow); }, true);
        b.limitValue = l.maxPermeateFlow;
        break;
    case DesignWarning::Recovery:
        b.value = worst([](const ElementState &e) { return 100.0 * e.recovery; }, true);
        b.limitValue = l.maxRecovery;
        break;
    case DesignWarning::FeedPressure:
        b.value = worst([](const ElementState &e) { return double(e.feedPressure); }, true);
        b.limitValue = l.maxFeedPressure;
        break;
    }
    return b;
}

std::string limitText(const LimitBreach &breach) {
    const std::string_view name = nameOf(breach.kind).name;
    switch (breach.source) {
    case LimitSource::Prefilter:
        return "prefilter " + std::string(name);
    case LimitSource::Estimate:
        return "estimate " + std::string(name);
    case LimitSource::Computed:
        break;
    }
    return std::string(name);
}

std::string_view limitUnit(LimitKind kind) {
    return nameOf(kind).unit;
}

bool hasValue(LimitKind kind) {
    return kind < LimitKind::AbnormalPermeate;
}

bool isLeastLimit(LimitKind kind) {
    return kind == LimitKind::ConcentrateFlow || kind == LimitKind::ConcentrateFlowPerVessel;
}

LimitKind limitOf(DesignWarning warning) {
    return static_cast<LimitKind>(warning);
}

std::vector<LimitBreach> breachesOf(const PassInputs &in, const PassResult &pass,
                                    const std::optional<double> &maxPermeateTds) {
    std::vector<LimitBreach> why;
    for (int s = 0; s < in.stageCount && s < static_cast<int>(pass.stages.size()); ++s)
        for (int k = 0; k < kWarningKinds; ++k)
            if (pass.warnings[s][k])
                why.push_back(breachOf(pass.stages[s], in.stages[s].catalogue.limits,
                                       static_cast<DesignWarning>(k), s));
    if (maxPermeateTds && !(pass.permTds <= *maxPermeateTds))
        why.push_back(
            {LimitKind::PermeateTds, LimitSource::Computed, 0, pass.permTds, *maxPermeateTds, {}});
    return why;
}

} // namespace haldren
