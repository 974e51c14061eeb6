#pragma once

#include "engine/calculation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// Which limit a value breaks. The first five are the design limits of the limit file, in the
/// order of `DesignWarning`; then the permeate TDS the search was given; then the rules of the
/// prefilter, which judge an array from the pass balance alone; then the estimate's energy
/// against that of the last exact rank; then how a run ended other than normally, and corners
/// left uncomputed (these have no value or limit).
enum class LimitKind {
    FeedFlow,
    ConcentrateFlow,
    ElementPermeateFlow,
    ElementRecovery,
    FeedPressure,
    PermeateTds,
    ConcentrateOsmoticPressure,
    FeedFlowPerVessel,
    ConcentrateFlowPerVessel,
    MeanElementPermeateFlow,
    SpecificEnergy,
    AbnormalPermeate,
    CalculationError,
    CornersNotChecked,
};

/// Where a breach was found: in the full calculation, by the prefilter before any calculation,
/// or in an array's estimate.
enum class LimitSource { Computed, Prefilter, Estimate };

/// The limit one value breaks: which limit, found where, at which stage (0: the whole array),
/// the value and the limit, in the limit's unit (`limitUnit`), and the operating corner it was
/// found at ("35 C, fouling 0.85"; empty: the design point).
struct LimitBreach {
    LimitKind kind = LimitKind::FeedFlow;
    LimitSource source = LimitSource::Computed;
    int stage = 0;
    double value = 0;
    double limitValue = 0;
    std::string corner;
};

/// Whether the breach carries a value and a limit (not an abnormal end, an error or corners
/// left uncomputed).
bool hasValue(LimitKind kind);

/// The limit's name as lists and JSON documents show it: "feed flow", "prefilter feed flow per
/// vessel", "estimate element recovery", ...
std::string limitText(const LimitBreach &breach);

/// The unit of a limit's value: "gpm", "%", "psi", "mg/L" or "kWh/m3".
std::string_view limitUnit(LimitKind kind);

/// Whether the limit is a least value (a concentrate flow): a value breaks it by lying below.
bool isLeastLimit(LimitKind kind);

/// The limit of a design warning flag.
LimitKind limitOf(DesignWarning warning);

/// The value of stage `s` (0-based) that `warning` judges, its element furthest towards the limit
/// (the lowest concentrate flow, the highest of the others), with the limit: the breach when its
/// flag is raised.
LimitBreach breachOf(const StageResult &stage, const ElementLimits &limits, DesignWarning warning,
                     int s);

/// Every design limit the computed pass breaks, stage by stage (the element value furthest past
/// the limit), and the permeate TDS above `maxPermeateTds`.
std::vector<LimitBreach> breachesOf(const PassInputs &in, const PassResult &pass,
                                    const std::optional<double> &maxPermeateTds);

} // namespace haldren
