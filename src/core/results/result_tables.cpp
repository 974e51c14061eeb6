#include "results/result_tables.hpp"

#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "common/units.hpp"
#include "water/scaling_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace haldren {
namespace {

using fmt::fixed8;

// Display units of the run: factors from the unit-set index, unit texts from the captions of
// the design page.
struct Units {
    double flow = 1;     // display units per gpm
    double pressure = 1; // display units per psi
    std::string flowText, pressureText, fluxText;
    bool metric = false; // m3/h or m3/d: area in m2, energy per m3
};

Units unitsOf(const DesignPageTexts &d) {
    const UnitSetInfo &u = info(d.unitSet);
    return {u.flowFactor,    u.pressureFactor,
            d.flowUnitLabel, d.pressureUnitLabel,
            d.fluxUnitLabel, d.unitSet == UnitSet::M3hBar || d.unitSet == UnitSet::M3dBar};
}

TextTable blankTable(std::string title, int columns, int rows) {
    TextTable t;
    t.title = std::move(title);
    t.columns = columns;
    t.rows.assign(rows, std::vector<std::string>(columns));
    return t;
}

void setRow(TextTable &t, int row, std::vector<std::string> cells) {
    cells.resize(t.columns);
    t.rows.at(row) = std::move(cells);
}

void appendRow(TextTable &t, std::vector<std::string> cells) {
    t.rows.emplace_back();
    setRow(t, t.rowCount() - 1, std::move(cells));
}

std::string stageLabel(int pass, int stage) {
    return std::to_string(pass + 1) + "-" + std::to_string(stage + 1);
}

TextTable projectInformation(const ProjectTexts &p) {
    TextTable t = blankTable("Project Information", 4, 2);
    setRow(t, 0, {"Project Name:", p.name, "Date:", p.date});
    setRow(t, 1, {"Designed By:", p.designer, "Company:", p.company});
    return t;
}

// Row 7 of the pass-1 summary: the chemical dose and the softening answer.
std::vector<std::string> doseRow(const ResultContext &c) {
    std::string label = "Chem.Dose";
    std::string dose = "0.00";
    std::string softening = "No";
    if (c.individualSolutes && c.scalingOption == kScalingOptionAdjustPh) {
        label = chemicalDoseCaption(c.chemicalText);
        dose = fixed8(c.chemicalDose, 2);
    } else if (c.individualSolutes && c.scalingOption == kScalingOptionSoftening) {
        softening = "Yes";
    }
    return {label, dose, "ppm", "Ion Exchange Softening ", softening, ""};
}

std::vector<std::string> loopRow(std::string label, const LoopTexts &loop, const Units &u) {
    return {std::move(label), loop.flow, u.flowText};
}

// The feed pressure a pass's system summary prints, in the display unit.
std::string feedPressure(const PassResult &r, int pass, const Units &u) {
    return fixed8(systemFeedPressurePsi(r, pass) * u.pressure, 1);
}

/// A recirculation loop a pass's summary lists when it is ticked: its caption and its texts.
struct SummaryLoop {
    std::string_view caption;
    LoopTexts DesignPageTexts::*loop = nullptr;
};

/// What sets the system summaries of the two passes apart; everything else they print alike.
struct PassSummaryLayout {
    std::string_view title;
    std::string_view feedPressureCaption;
    std::string_view elementsUnit; ///< the cell after the element count
    std::string_view waterTypeCaption;
    /// The water type printed; empty: the analysis page's.
    std::string_view fixedWaterType;
    /// Pass 1 shows its area in the unit set's area unit with one decimal, pass 2 in ft2 whole.
    bool areaInDisplayUnit;
    /// Pass 1 adds the power and specific energy, and the chemical dose and softening.
    bool energyAndDoseRows;
    /// Pass 1's raw water leaves out the pass-2 concentrate recycled into its feed.
    bool rawFlowLessPass2Recycle;
    std::array<SummaryLoop, 2> loops;
};

// clang-format off
const std::array<PassSummaryLayout, kMaxPasses> kPassSummaries{{
    {"System Summary -- Pass 1", "Feed Pressure:", " ", "WaterType", "", true, true, true,
     {{{"Pass 1 Conc to Pass 1 Feed", &DesignPageTexts::pass1ToPass1},
       {"Pass 2 Conc to Pass 1 Feed", &DesignPageTexts::pass2ToPass1}}}},
    {"?System Summary -- Pass 2", "Feed Pressure", "", "Water Type", "RO Permeate SDI<1", false,
     false, false,
     {{{"Pass 2 Conc to Pass 2 Feed", &DesignPageTexts::pass2ToPass2}, {}}}},
}};
// clang-format on

TextTable systemSummary(const ResultContext &c, int pass, const PassResult &r, const Units &u) {
    const PassSummaryLayout &l = kPassSummaries[pass];
    const PassTexts &pt = c.design.passes[pass];
    TextTable t = blankTable(std::string(l.title), 6, l.energyAndDoseRows ? 8 : 6);

    // The recycled pass-2 concentrate is part of the pass-1 feed input, not raw water.
    double rawFlow = r.rawFeedFlow;
    if (l.rawFlowLessPass2Recycle && c.inputs.pass2ToPass1.active)
        rawFlow -= c.inputs.pass2ToPass1.flow;
    const bool m2 = l.areaInDisplayUnit && u.metric;
    const double area = m2 ? r.activeArea / units::kSquareFeetPerSquareMetre : r.activeArea;
    const std::string waterType =
        l.fixedWaterType.empty() ? c.waterTypeText : std::string(l.fixedWaterType);

    setRow(t, 0,
           {"Feed Flow to Stage 1", fixed8(r.feedFlow * u.flow, 1), u.flowText,
            "PermeateFlow:", fixed8(r.permFlowTarget * u.flow, 1), u.flowText});
    setRow(t, 1,
           {"Raw Water Flow to System", fixed8(rawFlow * u.flow, 1), u.flowText,
            "Recovery:", fixed8(r.recoveryTarget * 100.0, 1), "%"});
    setRow(t, 2,
           {std::string(l.feedPressureCaption), feedPressure(r, pass, u), u.pressureText,
            "Feed Temp:", fixed8(r.temperature, 1), "C"});
    setRow(t, 3,
           {"Feed TDS", fixed8(r.referenceTds, 1), "ppm", "Number of Elements", pt.elementTotal,
            std::string(l.elementsUnit)});
    setRow(t, 4,
           {"Total Active Area", fixed8(area, l.areaInDisplayUnit ? 1 : 0), m2 ? "m2" : "ft2",
            "Average System Flux", pt.flux, u.fluxText});
    setRow(
        t, 5,
        {"Fouling Factor", pt.foulingFactor, "", std::string(l.waterTypeCaption), waterType, ""});
    if (l.energyAndDoseRows) {
        // Specific energy per m3 of permeate, or per thousand gallons (3.785 m3 each).
        const double energyPerM3 = specificEnergyKwhM3(r);
        const double energy = u.metric ? energyPerM3 : energyPerM3 * units::kLitresPerGallon;
        setRow(t, 6,
               {"Power", fixed8(r.powerKw, 2), "KW", "Specific Energy", fixed8(energy, 2),
                u.metric ? "KWh/m3" : "KWh/kgal"});
        setRow(t, 7, doseRow(c));
    }

    bool listed = false;
    for (const SummaryLoop &loop : l.loops) {
        if (!loop.loop || !(c.design.*loop.loop).ticked)
            continue;
        if (!std::exchange(listed, true))
            appendRow(t, {"Recirculation Loops:"});
        appendRow(t, loopRow(std::string(loop.caption), c.design.*loop.loop, u));
    }
    return t;
}

// The stage layout of pass 1, copied from the design page's texts.
TextTable array1(const ResultContext &c, int stageCount) {
    const PassTexts &pt = c.design.passes[0];
    TextTable t = blankTable("", stageCount + 1, 6);
    const char *names[] = {"Array",           "Elements Model",     "No.of PV",
                           "Elements per PV", "Boostpump pressure", "Permeate back pressure"};
    for (int row = 0; row < 6; ++row)
        t.rows[row][0] = names[row];
    for (int s = 0; s < stageCount; ++s) {
        const StageTexts &st = pt.stages[s];
        const std::string cells[] = {std::to_string(s + 1),
                                     st.model,
                                     st.vessels,
                                     st.elementsPerVessel,
                                     s == 0 ? std::string("N/A") : st.boosterPressure,
                                     st.backPressure};
        for (int row = 0; row < 6; ++row)
            t.rows[row][s + 1] = cells[row];
    }
    return t;
}

TextTable stageSummary(const ResultContext &c, int pass, const PassResult &r, const Units &u) {
    const PassTexts &pt = c.design.passes[pass];
    const PassInputs &pi = c.inputs.passes[pass];
    const int stageCount = static_cast<int>(r.stages.size());
    TextTable t = blankTable(pass == 0 ? " Summary of All Stages -- Pass 1"
                                       : "? Summary of All Stages -- Pass 2",
                             10, stageCount + 1);
    setRow(t, 0,
           {"Stage", "Model", "#PV", "#Elem", "FeedFlow", "FeedPress", "ConcFlow", "ConcPress",
            "PermFlow", "PermTDS"});
    for (int s = 0; s < stageCount; ++s) {
        const StageResult &stage = r.stages[s];
        if (stage.elements.empty())
            continue;
        const ElementState &first = stage.elements.front();
        const ElementState &last = stage.elements.back();
        const double vessels = pi.stages[s].vessels;
        const StageTexts &st = pt.stages[s];
        setRow(t, s + 1,
               {stageLabel(pass, s), st.model, st.vessels, st.elementsPerVessel,
                fixed8(vessels * first.feedFlow * u.flow, 1),
                fixed8(first.feedPressure * u.pressure, 1),
                fixed8(vessels * last.concFlow * u.flow, 1),
                fixed8((double(last.feedPressure) - last.pressureDrop) * u.pressure, 1),
                fixed8(stage.permFlow * u.flow, 1),
                fixed8(double(stage.permTdsLoad) / stage.permFlow, 1)});
    }
    return t;
}

// One column of an ionic summary: fifteen solutes, CO2 and TDS [mg/L].
struct IonColumn {
    Concentrations conc{};
    float co2 = 0;
    float tds = 0;
};

// Rows 1..17 of the ionic summary: the solutes in analysis order, with silica ahead of CO2 and
// boron, then TDS. CO3 is handled apart.
constexpr std::size_t kIonRowCount = 17;
constexpr int kCo2Row = 15;
constexpr int kTdsRow = 17;
constexpr int kCo3Row = 9;
// clang-format off
constexpr std::array<const char *, kIonRowCount> kIonNames{
    "Na", "Ca", "Mg", "K", "Ba", "Sr", "NH4", "Cl", "CO3", "HCO3", "F", "NO3", "SO4",
    "SiO2", "CO2", "Boron", "TDS"};
constexpr std::array<Solute, 15> kIonSolutes{
    Solute::Na, Solute::Ca, Solute::Mg, Solute::K, Solute::Ba, Solute::Sr, Solute::NH4,
    Solute::Cl, Solute::CO3, Solute::HCO3, Solute::F, Solute::NO3, Solute::SO4,
    Solute::SiO2, Solute::B};
// clang-format on

// Columns: raw feed, adjusted feed, concentrate, permeate. CO3 of the last three follows the
// raw CO3 in proportion to TDS.
TextTable ionicSummary(std::string title, std::string firstHeader, int rowCount,
                       const std::array<IonColumn, 4> &columns) {
    TextTable t = blankTable(std::move(title), 5, rowCount);
    setRow(t, 0,
           {std::move(firstHeader), "Raw Water", "Adjusted Water", "Concentrate", "Permeate"});
    for (std::size_t i = 0; i < kIonRowCount; ++i)
        t.rows[i + 1][0] = kIonNames[i];

    const IonColumn &raw = columns[0];
    const double rawCo3 = raw.conc[index(Solute::CO3)];
    for (int col = 0; col < 4; ++col) {
        const IonColumn &ions = columns[col];
        const auto cellOf = [&](int row) -> std::string & { return t.rows[row][col + 1]; };
        int row = 1;
        for (const Solute s : kIonSolutes) {
            if (row == kCo2Row)
                ++row;
            cellOf(row++) = fixed8(ions.conc[index(s)], 1);
        }
        cellOf(kCo2Row) = fixed8(ions.co2, 1);
        cellOf(kTdsRow) = fixed8(ions.tds, 1);
        if (col > 0) {
            const double ratio = raw.tds > 0 ? double(ions.tds) / raw.tds : 0.0;
            cellOf(kCo3Row) = fixed8(rawCo3 * ratio, 1);
        }
    }
    return t;
}

// The source composition scaled to the TDS blended into stage 1.
IonColumn adjustedColumn(const PassResult &r, float co2) {
    IonColumn a;
    const double ratio = r.referenceTds > 0 ? double(r.blendedTds) / r.referenceTds : 1.0;
    for (std::size_t x = 0; x < kSoluteCount; ++x)
        a.conc[x] = single(r.sourceConc[x] * ratio);
    a.co2 = co2;
    a.tds = r.blendedTds;
    return a;
}

TextTable ionicSummary1(const ResultContext &c, const PassResult &r) {
    TextTable t =
        ionicSummary(" Ionic Summary -- Pass 1", "Ions", 21,
                     {IonColumn{c.rawConc, c.rawCo2, c.rawTds}, adjustedColumn(r, c.adjustedCo2),
                      IonColumn{r.concConc, c.concentrateCo2, r.concTds},
                      IonColumn{r.permConc, c.permeateCo2, r.permTds}});
    // The report prints the heading row, the ion rows and one empty row of it.
    t.printedRows = 1 + static_cast<int>(kIonRowCount) + 1;
    return t;
}

// Pass 2 starts from the pass-1 permeate; its CO2 is the permeate CO2 in every column.
TextTable ionicSummary2(const ResultContext &c, const PassResult &r) {
    const float co2 = c.permeateCo2;
    return ionicSummary("? Ionic Summary -- Pass 2", "ions", 19,
                        {IonColumn{r.sourceConc, co2, r.referenceTds}, adjustedColumn(r, co2),
                         IonColumn{r.concConc, co2, r.concTds},
                         IonColumn{r.permConc, co2, r.permTds}});
}

TextTable arrayDetails(int pass, const PassResult &r, const Units &u) {
    TextTable t =
        blankTable(pass == 0 ? "Array Details -- Pass 1" : "? Array Details -- Pass 2", 7, 1);
    setRow(t, 0,
           {"Element", "Recovery", "PermFlow", "PermTDS", "FeedFlow", "FeedTDS", "FeedPressure"});
    for (std::size_t s = 0; s < r.stages.size(); ++s) {
        const auto &elements = r.stages[s].elements;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            const ElementState &el = elements[e];
            // Labels count stages within the pass, in both passes.
            appendRow(t, {std::to_string(s + 1) + "-" + std::to_string(e + 1),
                          fixed8(el.recovery, 2), fixed8(el.permFlow * u.flow, 2),
                          fixed8(el.permTds, 2), fixed8(el.feedFlow * u.flow, 2),
                          fixed8(el.feedTds, 2), fixed8(el.feedPressure * u.pressure, 2)});
        }
    }
    return t;
}

// Closing texts of the five warning lines, in `DesignWarning` order. Stage 1 of pass 1 closes
// with the ideographic full stop.
constexpr std::array<std::string_view, kWarningKinds> kFirstStageClosings{
    "\u3002", "\u3002", " \u3002", "% \u3002", ")\u3002"};
constexpr std::array<std::string_view, kWarningKinds> kClosings{").", ").", ").", "%).", ")."};

constexpr std::string_view kNoneLine = "   None ";
// The headings of the warning lists.
constexpr std::string_view kSolubilityHeading1 = " 1 pass RO system Solubility Warnings";
constexpr std::array<std::string_view, kMaxPasses> kDesignHeadings{
    " 1 pass RO system Design Warnings", " 2 pass RO system Design Warnings"};
std::string stageHeading(int stage) {
    return " " + std::to_string(stage + 1) + " stage Warnings: ";
}

// Steps shared by both passes: one heading per stage with a flag, its lines, or "None".
void addDesignWarnings(std::vector<std::string> &lines, int pass, const PassResult &r,
                       const PassInputs &pi, const Units &u) {
    bool any = false;
    for (int s = 0; s < kMaxStages; ++s) {
        const StageWarnings &flags = r.warnings[s];
        if (std::none_of(flags.begin(), flags.end(), [](bool f) { return f; }))
            continue;
        any = true;
        lines.push_back(stageHeading(s));
        const ElementLimits &l = pi.stages[s].catalogue.limits;
        const std::array<std::string, kWarningKinds> limits{
            fixed8(l.maxFeedFlow * u.flow, 3) + u.flowText,
            fixed8(l.minConcentrateFlow * u.flow, 3) + u.flowText,
            fixed8(l.maxPermeateFlow * u.flow, 3) + u.flowText,
            fixed8(l.maxRecovery, 3),
            fixed8(l.maxFeedPressure * u.pressure, 3) + u.pressureText,
        };
        const auto &closings = pass == 0 && s == 0 ? kFirstStageClosings : kClosings;
        for (int k = 0; k < kWarningKinds; ++k) {
            if (!flags[k])
                continue;
            std::string line = pass == 0 ? "" : "  ";
            line += kDesignWarningTexts[k];
            line += limits[k];
            line += closings[k];
            lines.push_back(std::move(line));
        }
    }
    if (!any)
        lines.emplace_back(kNoneLine);
}

bool isBlankText(const std::vector<std::string> &lines) {
    return std::all_of(lines.begin(), lines.end(), [](const std::string &line) {
        return line.find_first_not_of(" \t\r\n") == std::string::npos;
    });
}

std::vector<std::string> warnings1(const ResultContext &c, const PassResult &r, const Units &u) {
    std::vector<std::string> lines;
    if (c.individualSolutes) {
        lines.emplace_back(kSolubilityHeading1);
        if (isBlankText(c.scalingMessages))
            lines.emplace_back(kNoneLine);
        else
            lines.insert(lines.end(), c.scalingMessages.begin(), c.scalingMessages.end());
    }
    lines.emplace_back(kDesignHeadings[0]);
    addDesignWarnings(lines, 0, r, c.inputs.passes[0], u);
    return lines;
}

std::vector<std::string> warnings2(const ResultContext &c, const PassResult &r, const Units &u) {
    std::vector<std::string> lines{std::string(kDesignHeadings[1])};
    addDesignWarnings(lines, 1, r, c.inputs.passes[1], u);
    return lines;
}

} // namespace

double systemFeedPressurePsi(const PassResult &pass, int passIndex) {
    if (passIndex == 0)
        return double(pass.feedPressure) + kPass1PressureAllowance;
    const bool hasElement = !pass.stages.empty() && !pass.stages[0].elements.empty();
    return hasElement ? pass.stages[0].elements[0].feedPressure : pass.feedPressure;
}

std::string pressureText(double pressure) {
    return std::isfinite(pressure) ? fixed8(pressure, 1) : std::string("-");
}

std::string feedPressuresText(double system, double stage1, std::string_view unit) {
    const std::string u(unit);
    return std::string(kSystemFeedPressureLabel) + " " + pressureText(system) + " " + u + ", " +
           std::string(kStage1FeedPressureLabel) + " " + pressureText(stage1) + " " + u;
}

double specificEnergyKwhM3(const PassResult &pass) {
    const double permeateKgal =
        double(pass.permFlowTarget) * units::kMinutesPerHour / units::kGallonsPerKilogallon;
    return pass.powerKw / (permeateKgal * units::kLitresPerGallon);
}

ResultTables buildPass1Tables(const ResultContext &context, const PassResult &pass1) {
    const Units u = unitsOf(context.design);
    ResultTables t;
    t.projectInformation = projectInformation(context.project);
    t.systemSummary1 = systemSummary(context, 0, pass1, u);
    t.array1 = array1(context, static_cast<int>(pass1.stages.size()));
    t.stageSummary1 = stageSummary(context, 0, pass1, u);
    t.ionicSummary1 = ionicSummary1(context, pass1);
    t.arrayDetails1 = arrayDetails(0, pass1, u);
    t.warnings1 = warnings1(context, pass1, u);
    t.feedPressure[0] = feedPressure(pass1, 0, u);
    return t;
}

void addPass2Tables(const ResultContext &context, const PassResult &pass2, ResultTables &tables) {
    const Units u = unitsOf(context.design);
    tables.systemSummary2 = systemSummary(context, 1, pass2, u);
    tables.stageSummary2 = stageSummary(context, 1, pass2, u);
    tables.ionicSummary2 = ionicSummary2(context, pass2);
    tables.arrayDetails2 = arrayDetails(1, pass2, u);
    tables.warnings2 = warnings2(context, pass2, u);
    tables.feedPressure[1] = feedPressure(pass2, 1, u);
    tables.hasPass2 = true;
}

ResultTables buildResultTables(const ResultContext &context, const RunResult &run) {
    if (run.passes.empty())
        return {};
    ResultTables tables = buildPass1Tables(context, run.passes[0]);
    if (run.passes.size() > 1)
        addPass2Tables(context, run.passes[1], tables);
    return tables;
}

std::vector<std::string> warningLines(const ResultTables &t) {
    const auto isHeading = [](const std::string &line) {
        if (line == kSolubilityHeading1 || line == kDesignHeadings[0] || line == kDesignHeadings[1])
            return true;
        for (int s = 0; s < kMaxStages; ++s)
            if (line == stageHeading(s))
                return true;
        return false;
    };
    std::vector<std::string> lines;
    for (const std::vector<std::string> *list : {&t.warnings1, &t.warnings2})
        for (const std::string &line : *list)
            if (line != kNoneLine && !isHeading(line) && !isBlankText({line}))
                lines.push_back(line);
    return lines;
}

std::vector<std::string> designWarningLines(const ResultTables &t) {
    // The solubility messages come before the design heading of pass 1; the rest are the
    // design warnings of both passes.
    const auto design = std::find(t.warnings1.begin(), t.warnings1.end(), kDesignHeadings[0]);
    ResultTables designOnly;
    designOnly.warnings1.assign(design, t.warnings1.end());
    designOnly.warnings2 = t.warnings2;
    return warningLines(designOnly);
}

std::vector<std::string> pass1DesignWarnings(const DesignPageTexts &design,
                                             const PassInputs &inputs, const PassResult &pass) {
    std::vector<std::string> lines{std::string(kDesignHeadings[0])};
    addDesignWarnings(lines, 0, pass, inputs, unitsOf(design));
    return lines;
}

} // namespace haldren
