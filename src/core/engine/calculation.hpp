#pragma once

#include "common/units.hpp"
#include "engine/run_inputs.hpp"
#include "water/solute.hpp"

#include <array>
#include <string>
#include <vector>

namespace haldren {

/// The computed state of one element position; flows are those of one vessel.
struct ElementState {
    float feedFlow = 0;     ///< [gpm] into the element
    float feedPressure = 0; ///< [psi] at the feed inlet
    float pressureDrop = 0; ///< [psi] feed to concentrate
    float permFlow = 0;     ///< [gpm]
    float concFlow = 0;     ///< [gpm]
    float recovery = 0;     ///< [fraction] permFlow / feedFlow
    float cpFactor = 0;     ///< [-] concentration polarisation
    float ndp = 0; ///< [psi] net driving pressure of the last step: hydraulic - osmotic difference
    Concentrations feedConc{}, concConc{}, avgConc{}, permConc{}; ///< [mg/L]
    float feedTds = 0, concTds = 0, permTds = 0;                  ///< [mg/L]
    float feedOsmotic = 0;                                        ///< [psi]
    float avgOsmotic = 0;  ///< [psi] mean at the membrane, feed side
    float permOsmotic = 0; ///< [psi]
};

/// Sums of one stage over its vessels and positions.
struct StageResult {
    float permFlow = 0;                 ///< [gpm]
    Concentrations permLoad{};          ///< [gpm x mg/L]
    float permTdsLoad = 0;              ///< [gpm x mg/L]
    std::vector<ElementState> elements; ///< positions in flow order
};

/// The five design-limit flags of a stage, in the order the warning lists show them.
enum class DesignWarning { FeedFlow, ConcentrateFlow, PermeateFlow, Recovery, FeedPressure };
inline constexpr int kWarningKinds = 5;
using StageWarnings = std::array<bool, kWarningKinds>;

/// The result of one pass.
struct PassResult {
    float rawFeedFlow = 0;    ///< [gpm] the pass's feed-flow input
    float feedFlow = 0;       ///< [gpm] entering stage 1, recycle included
    float permFlowTarget = 0; ///< [gpm]
    float recoveryTarget = 0; ///< [fraction]
    float temperature = 0;    ///< [deg C]
    float foulingFactor = 0;
    float temperatureFactor = 0;
    float referenceTds = 0;      ///< [mg/L]
    float blendedTds = 0;        ///< [mg/L]
    Concentrations sourceConc{}; ///< [mg/L] composition before blending (pass 2: pass-1 permeate)
    int seriesElements = 0;
    float startFeedPressure = 0; ///< [psi] where the feed-pressure search started
    float feedPressure = 0;      ///< [psi] the searched pressure, moved once more at the end
    Concentrations permConc{};   ///< [mg/L] mixed permeate
    float permTds = 0;
    Concentrations concConc{}; ///< [mg/L] final concentrate
    float concTds = 0;
    float computedRecovery = 0; ///< pass 2: total permeate / raw feed flow
    float activeArea = 0;       ///< [ft2]
    float powerKw = 0;          ///< [kW] pass 1 only
    int iterations = 0;
    /// How often the search started again 10 psi higher because its first iteration gave an
    /// element a negative permeate.
    int restarts = 0;
    std::vector<StageResult> stages;
    std::array<StageWarnings, kMaxStages> warnings{};
};

/// How a run ended.
enum class RunStatus { Ok, AbnormalPermeate, Error };

inline constexpr const char *kAbnormalPermeateMessage =
    "Permeate of end elements are abnormal, please retry or adjust design parameters.";

struct RunResult {
    RunStatus status = RunStatus::Ok;
    std::string message;            ///< the message shown when the run did not end normally
    std::vector<PassResult> passes; ///< the passes computed completely
};

/// The most feed-pressure iterations one pass may take before the run is stopped.
inline constexpr int kMaxSearchIterations = 200000;
/// [psi] the feed-pressure step of pass 1's search.
inline constexpr double kPass1StepPsi = 0.5;

/// Computes the passes of a design: feed-pressure search, element steps, mixed permeate and
/// final concentrate, limit flags and pump power.
RunResult runCalculation(const RunInputs &in);

/// A quick estimate of pass 1 alone, for choosing which arrays to compute: the same element
/// steps and limit flags, but the feed pressure is first found by secant steps, and the
/// pressure search then runs only its last few steps. Its figures come close to those of
/// `runCalculation` without equalling them; nothing shown to a user comes from it, except
/// when `exact`: the run stopped in its first iteration, which is the full search's own, or ran
/// as the search throughout, so `runCalculation` stops there with the same status and message.
struct PassEstimate {
    RunResult run;
    bool exact = false;
    /// Every step was the search's own (the pressure lay near each start, or the search ended
    /// while the estimate followed it down): `run` is pass 1 of `runCalculation`, element for
    /// element, whether it ended normally or not.
    bool followed = false;
};

/// `backOff`: the search runs from that many of its steps short of the secant steps' answer
/// rather than from the step at or just short of it, so that its element values are carried
/// over as the full search's are (a sharp estimate).
PassEstimate estimatePass1Run(const RunInputs &in, int backOff = 0);

/// Temperature correction factor of the water permeability at `temperature` [deg C].
double temperatureFactor(double temperature);

/// Concentration polarisation factor of an element at `recovery` [fraction]: exp(0.7 R), the
/// concentration at the membrane over that of the bulk feed side.
double polarisationFactor(double recovery);

/// Recovery every element starts from: 1 - (1 - R)^(1 / elements in series).
double startRecovery(double passRecovery, int seriesElements);

/// Sets the design-limit flags of every stage of a computed pass; comparisons are strict, and
/// a value that is not a number raises the concentrate-flow and recovery flags.
void checkLimits(const PassInputs &pass, PassResult &result);

/// Electric power [kW] of the high-pressure pump and the boosters of a computed pass at pump
/// efficiency `efficiencyPercent`.
float pumpPowerKw(const PassInputs &pass, const PassResult &result, double efficiencyPercent);

/// Engine flow [gpm] as the solute passage fits take it [m3/h], at 3.785 L per gallon.
constexpr double gpmToM3h(double gpm) {
    return gpm * units::kLitresPerGallon * units::kMinutesPerHour / units::kLitresPerCubicMetre;
}

} // namespace haldren
