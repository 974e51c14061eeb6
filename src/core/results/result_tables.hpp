#pragma once

#include "design/design_page.hpp"
#include "engine/calculation.hpp"
#include "engine/run_inputs.hpp"
#include "water/solute.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haldren {

/// A grid of text cells as the report prints it. Cells are addressed (column, row), both from
/// 0; row 0 is the first row. Every row holds `columns` cells.
struct TextTable {
    std::string title; ///< heading line above the table; empty for the pass-1 array
    int columns = 0;
    std::vector<std::vector<std::string>> rows;

    /// How many of the first rows the printed report shows; the text views show every row.
    int printedRows = -1; ///< -1: all

    int rowCount() const { return static_cast<int>(rows.size()); }
    int printedRowCount() const { return printedRows < 0 ? rowCount() : printedRows; }
    const std::string &cell(int column, int row) const { return rows.at(row).at(column); }
};

/// The tables and warning lists of one calculation, every number already in display text.
struct ResultTables {
    TextTable projectInformation;
    TextTable systemSummary1;
    TextTable array1;
    TextTable stageSummary1;
    TextTable ionicSummary1;
    TextTable arrayDetails1;
    std::vector<std::string> warnings1;

    bool hasPass2 = false; ///< the pass-2 members below hold a table only when set
    TextTable systemSummary2;
    TextTable stageSummary2;
    TextTable ionicSummary2;
    TextTable arrayDetails2;
    std::vector<std::string> warnings2;

    /// The feed pressure of each computed pass as its system summary prints it (display
    /// pressure unit), for the feed-pressure displays of the design page.
    std::array<std::string, kMaxPasses> feedPressure;
};

/// The project box of the main window.
struct ProjectTexts {
    std::string name;
    std::string date;
    std::string designer;
    std::string company;

    bool operator==(const ProjectTexts &) const = default;
};

/// Scaling option indexes (`adjustfeedoption`) that change the tables.
inline constexpr int kScalingOptionAdjustPh = 1;
inline constexpr int kScalingOptionSoftening = 2;

/// What the tables show besides the engine's results: the page texts of the run and the
/// scaling state it started from.
struct ResultContext {
    ProjectTexts project;
    DesignPageTexts design;    ///< field texts, unit captions and unit-set index of the run
    RunInputs inputs;          ///< the converted inputs: vessel counts, limits, loop flows [gpm]
    std::string waterTypeText; ///< text of the water-type list
    bool individualSolutes = false;     ///< "Specify Individual Solutes"
    int scalingOption = 0;              ///< 0 none, 1 pH adjustment, 2 softening, 3 antiscalant
    std::string chemicalText = "H2SO4"; ///< text of the dosing chemical list
    float chemicalDose = 0;             ///< [mg/L] of 100 % chemical
    Concentrations rawConc{};           ///< [mg/L] the raw feed water (scaling page's Feed)
    float rawTds = 0;                   ///< [mg/L] its TDS
    float rawCo2 = 0;                   ///< [mg/L] CO2 of the raw feed
    float adjustedCo2 = 0;              ///< [mg/L] CO2 of the adjusted feed
    float concentrateCo2 = 0;           ///< [mg/L] CO2 of the scaling concentrate
    float permeateCo2 = 0; ///< [mg/L] CO2 reported for the permeate and the pass-2 feed
    std::vector<std::string> scalingMessages; ///< lines of the scaling page's message list
};

/// The five warning messages, in the order of `DesignWarning`; each line adds the limit, its
/// unit and a closing text.
inline constexpr std::array<std::string_view, kWarningKinds> kDesignWarningTexts{
    " Warning:The feed flow rate is greater than the recommended maximum feed flow. Please "
    "change your system design to reduce feed flow rates. (Limit: ",
    " Warning:The concentrate flow rate is less than the recommended minimum flow. Please "
    "change your system design to increase concentrate flow rates. (Limit: ",
    " Warning:Maximum recommended element permeate flow rate has been exceeded. Please change "
    "your system design to reduce the element permeate flows. (Limit: ",
    " Warning:Maximum element recovery has been exceeded. Please change your system design to "
    "reduce the element recoveries. (Limit: ",
    " Warning:Maximum recommended feed pressure has been exceeded. Please change your system "
    "design to reduce the feed pressure. (Limit: ",
};

/// [psi] added to stage 1's searched pressure in the feed pressure pass 1 shows.
inline constexpr double kPass1PressureAllowance = 3;

/// The feed pressure of a pass as the design page and the system summary show it [psi]: for
/// pass 1 (`passIndex` 0) stage 1's searched pressure plus `kPass1PressureAllowance`, for pass 2
/// the pressure at its first element (the searched one; a pass without elements gives that).
/// Every figure shown as "Feed pressure (system)" is this one, so none can differ from the page.
double systemFeedPressurePsi(const PassResult &pass, int passIndex);

/// The names the figures of a pass's feed pressure go by wherever both are shown: the pressure
/// the page shows (`systemFeedPressurePsi`), and stage 1's searched pressure.
inline constexpr std::string_view kSystemFeedPressureLabel = "Feed pressure (system)";
inline constexpr std::string_view kStage1FeedPressureLabel = "Feed pressure (stage 1)";

/// A pressure as the system summary prints it: one decimal, rounded as the result tables round,
/// in the unit of the value given; "-" where it was not computed (not finite).
std::string pressureText(double pressure);

/// Both feed-pressure figures of a pass in `unit`, each after its name: "Feed pressure (system)
/// 168.0 psi, Feed pressure (stage 1) 165.0 psi".
std::string feedPressuresText(double system, double stage1, std::string_view unit);

/// The pump energy of pass 1 per m3 of permeate [kWh/m3]: its pump power over its permeate
/// flow, 1 gpm taken as 60 x 3.785 / 1000 m3/h. The system summary prints it per m3, or times
/// 3.785 per thousand gallons. Not finite for a pass without permeate.
double specificEnergyKwhM3(const PassResult &pass);

/// The pass-1 tables and warning list from `pass1`; the pass-2 members stay empty.
ResultTables buildPass1Tables(const ResultContext &context, const PassResult &pass1);

/// Adds the pass-2 tables and warning list from `pass2` and sets `hasPass2`.
void addPass2Tables(const ResultContext &context, const PassResult &pass2, ResultTables &tables);

/// The tables of every pass the run computed completely: pass 1 from `run.passes[0]`, pass 2
/// when the run holds it. A run that stopped in pass 2 thus gives the pass-1 tables alone.
/// The caller builds nothing when pass 1 did not finish (`run.passes` empty).
ResultTables buildResultTables(const ResultContext &context, const RunResult &run);

/// The lines of `warnings1` and `warnings2` that are warnings: a solubility warning of the
/// scaling page or a design warning of a stage, without the headings, the "None" lines and
/// blank lines.
std::vector<std::string> warningLines(const ResultTables &tables);
/// The same, the solubility messages left out: the design warnings alone.
std::vector<std::string> designWarningLines(const ResultTables &tables);
/// The design part of pass 1's `warnings1` as the tables list it (its heading, then each
/// stage's warnings), with the units of `design`, without building the tables: for a search
/// that needs only these of many runs.
std::vector<std::string> pass1DesignWarnings(const DesignPageTexts &design,
                                             const PassInputs &inputs, const PassResult &pass);

/// Plain text for the command line: each table under its title with aligned columns, the
/// warning lists line by line.
std::string formatTablesAsText(const ResultTables &tables);

/// One table as `formatTablesAsText` prints it: its title, then the rows in aligned columns.
std::string formatTableAsText(const TextTable &table);

/// A table or a warning list of `ResultTables` under the key the JSON and CSV outputs give it.
struct NamedResult {
    std::string_view key;
    const TextTable *table = nullptr;                ///< the table, or
    const std::vector<std::string> *lines = nullptr; ///< the warning list
    int pass = 1;                                    ///< the pass it belongs to, 1 or 2
};

/// Every table and warning list of `tables` in the one order every output follows (the text,
/// JSON and CSV outputs and the printed report): the project information, then each pass's
/// summary, array, stages, ions, elements and warnings; the pass-2 ones only with two passes.
/// The entries point into `tables`.
std::vector<NamedResult> namedResults(const ResultTables &tables);

/// A member of a JSON object: its key and its value as JSON text.
using JsonMember = std::pair<std::string, std::string>;

/// The "tables" object as JSON: each table an array of rows of cell texts, each warning list
/// an array of lines; the pass-2 members only with two passes; then `more` (the scaling grid).
std::string tablesToJson(const ResultTables &tables, const std::vector<JsonMember> &more = {});

} // namespace haldren
