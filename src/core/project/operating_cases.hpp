#pragma once

#include "common/result.hpp"
#include "costs/cost_inputs.hpp"
#include "design/catalogue.hpp"
#include "project/case_plan.hpp"
#include "project/project.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// A list of case values as typed: numbers separated by commas, blanks allowed around them;
/// an empty text is an empty list. The error names the first value that is not a number.
Result<std::vector<float>> parseCaseValues(std::string_view text);

/// The most values one list of cases takes (12 x 12 cases stay a moment's work).
inline constexpr std::size_t kMaxCaseValues = 12;

/// The two lists of a `CaseSpec`.
enum class CaseList { Temperatures, FoulingFactors };

/// A list of case values as typed, checked as the field each value is typed into checks it: at
/// most `kMaxCaseValues` values, each a number the analysis page's temperature field (above 0,
/// at most 40) or the fouling factor field (above 0, at most 1) accepts. The error names the
/// first value refused and what the field takes.
Result<std::vector<float>> readCaseList(std::string_view text, CaseList list);

/// One combination of a `CaseSpec`; an empty member keeps the design's value.
struct OperatingCase {
    std::optional<float> temperature;
    std::optional<float> foulingFactor;
};

/// The combinations in order: the temperatures in turn, each with every fouling factor.
std::vector<OperatingCase> operatingCases(const CaseSpec &plan);

enum class CaseStatus : std::uint8_t { Ok, AbnormalPermeate, Error };

/// "ok", "abnormal-permeate" or "error", as the command line reports a run.
std::string_view caseStatusText(CaseStatus status);

/// What one case computed. The numbers are not finite when the case did not compute them.
struct CaseResult {
    float temperature = 0;   ///< [C] the case's, or the design's pass-1 temperature
    float foulingFactor = 0; ///< the case's, or the design's pass-1 fouling factor
    CaseStatus status = CaseStatus::Ok;
    std::string message;                ///< why the case stopped or ended abnormally
    std::vector<float> feedPressurePsi; ///< of each computed pass: stage 1's searched pressure
    /// Of each computed pass: the feed pressure the page shows (`systemFeedPressurePsi`).
    std::vector<double> systemFeedPressurePsi;
    float permeateTds = 0;          ///< [mg/L] of the last computed pass
    float powerKw = 0;              ///< pass 1
    double specificEnergyKwhM3 = 0; ///< pass 1
    /// Pass 1 with the energy recovery of the cost inputs, and the levelised cost of water.
    double specificEnergyWithRecoveryKwhM3 = 0;
    double lcowPerM3 = 0;
    std::vector<std::string> warnings; ///< the warning lines of the result tables
};

/// One case typed into `project` as a user does it in the window (see `runOperatingCase`): its
/// temperature and fouling factor, where it gives them. A field that refuses the value typed is
/// an error with its message.
Result<void> typeOperatingCase(Project &project, const OperatingCase &operatingCase);

/// One case typed into `project` as a user does it in the window (see `runOperatingCase`), then
/// "Calculation" pressed. A field that refuses the value typed is an error with its message.
Result<Calculation> calculateOperatingCase(Project &project, const OperatingCase &operatingCase,
                                           const Catalogue &catalogue);

/// One case on a copy of `project`, as a user does it in the window: the temperature typed
/// into the analysis page (and copied on to the scaling page and the passes), the scaling page
/// visited (with its "Scale Calculation" for pH adjustment or softening) and the design page
/// shown again, the fouling factor typed into every pass, then "Calculation" pressed.
CaseResult runOperatingCase(const Project &project, const OperatingCase &operatingCase,
                            const Catalogue &catalogue, const CostInputs &costs = {});

/// Every case of `plan` on `threads` threads (0: one per core), each on its own copy of
/// `project`, its cost figures computed with `costs`; the results in the order of
/// `operatingCases(plan)`.
std::vector<CaseResult> runOperatingCases(const Project &project, const CaseSpec &plan,
                                          const Catalogue &catalogue, unsigned threads = 0,
                                          const CostInputs &costs = {});

/// The "Case Comparison" table: a heading row, then a row per case with its temperature,
/// fouling factor, status, for each pass the feed pressure the page shows and stage 1's [psi]
/// ("Feed pressure (system) pass 1 (psi)", "Feed pressure (stage 1) pass 1 (psi)", ...), the
/// permeate TDS [mg/L], the pass-1 power [kW] and specific energy [kWh/m3], that energy with
/// the energy recovery of the cost inputs [kWh/m3], the levelised cost of water [$/m3], the
/// number of warnings and the message. A value the case did not compute shows as "-".
TextTable caseComparisonTable(const std::vector<CaseResult> &cases);

} // namespace haldren
