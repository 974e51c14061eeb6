#pragma once

#include "common/result.hpp"
#include "costs/cost_inputs.hpp"
#include "design/catalogue.hpp"
#include "design/design_page.hpp"
#include "design/design_rules.hpp"
#include "engine/calculation.hpp"
#include "project/case_plan.hpp"
#include "project/project_file.hpp"
#include "results/report_data.hpp"
#include "results/result_tables.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_rules.hpp"
#include "water/thermodynamic_scaling.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// The three pages of the main window, in order.
enum class Page { WaterAnalysis = 0, Scaling = 1, DesignSystem = 2 };

/// What the project document keeps of a design beyond the 118-line file.
struct ProjectDocumentExtras {
    /// The cost inputs and energy-recovery device of this design, when it has its own.
    std::optional<CostInputs> costs;
    /// The line after the 118 of the file it was opened from (a scaling message), if any.
    std::optional<std::string> scalingMessage;
    /// The operating cases of this design, when it has its own.
    std::optional<CaseSpec> cases;
    /// The array optimiser's settings of this design (its window's fields by name, as their
    /// texts); empty when it has none of its own.
    std::map<std::string, std::string> optimiserSettings;
    /// The members of an opened document this program does not know, as a JSON object (empty:
    /// none); written back as they were.
    std::string unknownMembers;

    bool operator==(const ProjectDocumentExtras &) const = default;
};

/// A whole design as the main window holds it: the texts of every page and the state the pages
/// keep. The window edits it through the page rules; the command line fills it from a file.
struct Project {
    ProjectTexts info; ///< projectname_edt, designdate_edt, designedby_edt, componney_edt
    AnalysisPageTexts analysis;
    ScalingPage scaling;
    DesignPageTexts design;
    DesignEditorState editor;
    Page page = Page::WaterAnalysis;
    ProjectDocumentExtras document;

    bool operator==(const Project &) const = default;
};

/// What a reaction asks the window to show: notices in order, and whether it must go back to
/// the analysis page or mark the individual-solutes caption.
struct ProjectNotices {
    std::vector<std::string> messages;
    /// What opening says without a box: a project document's own copy of a user element that
    /// differs from the user's library, say.
    std::vector<std::string> notes;
    bool returnToAnalysisPage = false;
    bool markIndividualSolutesCaption = false;
};

/// The project's values in project-file form.
ProjectFileData toFileData(const Project &project);

/// Applies an opened file line by line through the same reactions a user triggers, so the texts
/// afterwards are those the window would show: the analysis rules, the scaling option and its
/// "Scale Calculation", element totals and areas, stage and pass counts, boxes and loops. The
/// caller has already switched to the analysis page. A reaction that fails stops the opening
/// with its error (the file itself was checked before).
Result<ProjectNotices> applyFileData(Project &project, const ProjectFileData &file,
                                     const Catalogue &catalogue);

/// Before every calculation: the scaling streams are brought up to date with the analysis page
/// as it stands. The chosen pre-treatment runs again with the page's current inputs exactly as
/// opening the saved design runs it (unchecked: `refusedPretreatmentInputs` says what its fields
/// would refuse), then the columns are computed as on the way to the design page, so the
/// calculation equals the saved design's. Nothing to do in TDS-only mode. A text that is not a
/// number stops it with that field's error.
Result<void> bringFeedUpToDate(Project &project);

/// The active page changes: the scaling page's page-change calculation runs (or refuses the
/// scaling page in TDS-only mode), and showing the design page resets its catalogue values.
ProjectNotices changePage(Project &project, Page to);

/// The analysis temperature text changed: it goes to the scaling and pass temperatures.
void copyAnalysisTemperature(Project &project);

/// The feed the calculation takes: the adjusted feed of the scaling page with individual
/// solutes, else a feed rebuilt from the analysis page's TDS, pH and TDS split (which also
/// becomes the scaling page's Feed and Adjusted Feed streams).
Result<EngineFeed> settleFeed(Project &project);

/// What "Calculation" computes from: the catalogue values and limits of every model in use
/// read and checked, the feed settled and the design page's inputs read.
Result<RunInputs> calculationInputs(Project &project, const Catalogue &catalogue);

/// One press of "Calculation": the catalogue values and limits of every model in use are read
/// and checked first, then the passes are computed.
struct Calculation {
    RunInputs inputs;
    RunResult result;
    ResultTables tables; ///< the tables of the passes that completed
};
Result<Calculation> calculate(Project &project, const Catalogue &catalogue);

/// A project file or document opened and computed as a user does it in the window: the file
/// read and checked, applied through the page rules, the design page shown, then "Calculation"
/// pressed. Every way into a computed example (the command line, tests, benchmarks) goes through
/// here, so none of them can skip a step and compute other numbers.
struct OpenedCalculation {
    Project project;
    ProjectNotices notices;  ///< what opening asked the window to show
    Calculation calculation; ///< its `result.status` tells whether the run ended normally
    /// The catalogue it was computed with: the one given, with the user elements a project
    /// document carries as the project's own.
    Catalogue catalogue;
};
/// Opens `file` in the format its name says (a project document for ".hdpx", else the 118-line
/// file). Errors name the file once.
Result<OpenedCalculation> openAndCalculate(const std::filesystem::path &file,
                                           const Catalogue &catalogue);
/// The same from the values of a file already read and checked; `name` stands for the file in
/// the errors.
Result<OpenedCalculation> calculateOpened(const std::string &name, const ProjectFileData &file,
                                          const Catalogue &catalogue);
struct ProjectSource;
/// The same from a design read from either format.
Result<OpenedCalculation> calculateOpened(const std::string &name, const ProjectSource &source,
                                          const Catalogue &catalogue);

/// What the report prints after a calculation: its tables, the scaling grid and unit texts.
ReportData reportData(const Project &project, const Calculation &calculation);

/// The recovery the scaling page computed its concentrate at [%], when the project names its
/// solutes and the page's recovery is a number; the scaling page keeps its own recovery.
std::optional<float> scalingRecoveryPercent(const Project &project);

/// How far apart [percentage points] the scaling page's and the design's recoveries may lie and
/// still be taken as one.
inline constexpr double kRecoveryAgreement = 0.05;

/// Whether the scaling page's recovery differs from the design's pass-1 recovery by more than
/// `kRecoveryAgreement`; never in TDS-only mode.
bool scalingRecoveryDiffers(const Project &project);

/// Where the recoveries differ: the scaling page's adjusted feed concentrated to the design's
/// pass-1 recovery, with its cells and messages. Nothing when they agree, in TDS-only mode or
/// before the scaling page has loaded a feed.
std::optional<ScalingAtRecovery> scalingAtDesignRecovery(const Project &project);

/// The thermodynamic figures of the scaling page's three streams; nothing in TDS-only mode.
std::optional<ThermodynamicColumns> scalingThermodynamic(const Project &project);

/// What the scaling page says under the thermodynamic grid `thermodynamic` (its
/// `scalingThermodynamic`): where the concentrate's figures and the correlations disagree, then
/// the columns without figures.
std::vector<std::string> scalingThermodynamicNotes(const Project &project,
                                                   const ThermodynamicColumns &thermodynamic);

/// Says at which recovery the scaling was computed, and the design's pass-1 recovery where it
/// differs: "Scaling computed at 15.0 % recovery; the design's pass-1 recovery is 75.0 %."
/// Empty without a scaling recovery.
std::string scalingRecoveryLine(const Project &project);

/// What the result tables read besides the engine's results, taken from the pages.
ResultContext resultContext(const Project &project, const RunInputs &inputs);

} // namespace haldren
