/*
 * Builds the field tables of the three main-window pages, plus their check-box list, for the
 * window to bind to widgets by control name. Each field takes its label and rule from its page's
 * row table. It also gets a text accessor into the Project, the control Enter moves to, and
 * lambdas that call the page rules on a typed change, Enter, leaving or focus. The lambdas capture
 * only passes, stages, solutes, units or member pointers and reach the project through PageContext
 * at each call. The design table is built by DesignRows, which ends by adding a display-only field
 * for every design row not yet set up.
 */
#include "project/page_fields.hpp"

#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "project/page_links.hpp"
#include "water/analysis_fields.hpp"
#include "water/scaling_fields.hpp"

#include <algorithm>
#include <array>

namespace haldren {
namespace {

namespace af = analysis_fields;
namespace sf = scaling_fields;
namespace df = design_fields;
namespace fn = field_names;
using Unit = ConcentrationUnit;

// The column order of the analysis grid; index 0 (mg/L) also picks the Edit61 and Edit84 names of
// the TDS split panel below.
constexpr std::array<Unit, 3> kUnits{Unit::MgPerLitre, Unit::PpmAsCaCO3, Unit::MeqPerLitre};

// Where Enter in a solute field goes: the next field that can be typed in, column by column
// in the page's tab order, else "Auto Balance".
std::string nextAfterSolute(const AnalysisPageTexts &a, Solute s, Unit u) {
    // Columns are the outer loop and solutes the inner, so the order runs down a whole column
    // before the next one. `passed` is set only after the candidate is tested, so the field itself
    // is never returned. For example, from the last solute of the mg/L column it goes to the first
    // editable solute of the ppm column; from the last editable field of the meq/L column nothing
    // follows, and Enter goes to Button1.
    bool passed = false;
    for (const Unit column : kUnits)
        for (const Solute candidate : kSoluteTabOrder) {
            if (passed && isSoluteFieldEditable(a, candidate, column))
                return soluteFieldName(candidate, column);
            if (candidate == s && column == u)
                passed = true;
        }
    return "Button1";
}

// A fixed unit of a field's hint.
std::function<std::string(const Project &)> fixedUnit(std::string unit) {
    // The unit string is moved into the lambda, so the returned function owns its copy; the
    // project argument is ignored.
    return [unit = std::move(unit)](const Project &) { return unit; };
}
// The flow and pressure units of the design page's fields, as the unit set shows them now.
std::string flowUnit(const Project &p) {
    // Read at each use, so the hint follows a change of the unit set without rebuilding the table.
    return p.design.flowUnitLabel;
}
std::string pressureUnit(const Project &p) {
    return p.design.pressureUnitLabel;
}

// A field of the analysis page with the label and rule of its row.
PageField analysisField(std::string name) {
    // `name` must be a row of the analysis table, since the row found is dereferenced at once.
    const af::FieldRow &row = *af::rowOf(name);
    PageField f;
    f.name = std::move(name);
    f.label = row.label;
    f.rule = row.rule;
    return f;
}

// A field of the scaling page with the label and rule of its row.
PageField scalingField(std::string name) {
    const sf::FieldRow &row = *sf::rowOf(name);
    PageField f;
    f.name = std::move(name);
    // Unlike the analysis page, the label comes from the rule itself, not from a label column of
    // the row.
    f.label = fieldLabel(*row.rule);
    f.rule = row.rule;
    return f;
}

PageField textField(std::string name, std::string meaning, std::string next,
                    std::function<std::string &(Project &)> text) {
    // An empty `next` leaves `f.next` empty, so Enter keeps the focus there.
    PageField f = analysisField(std::move(name));
    f.meaning = std::move(meaning);
    f.keys = FieldKeys::Text;
    f.text = std::move(text);
    if (!next.empty())
        f.next = nextField(std::move(next));
    return f;
}

PageField display(std::string name, std::string label,
                  std::function<std::string &(Project &)> text) {
    PageField f;
    f.name = std::move(name);
    f.label = std::move(label);
    // A display field has no rule, no unit and no key handling; the window only writes its text.
    f.keys = FieldKeys::None;
    f.text = std::move(text);
    return f;
}

} // namespace

const Catalogue &noCatalogue() {
    // A function-local static, built on first use; every caller gets the same empty catalogue.
    static const Catalogue none;
    return none;
}

std::function<std::string(const Project &)> nextField(std::string name) {
    return [name = std::move(name)](const Project &) { return name; };
}

std::vector<PageCheck> pageChecks() {
    // Each entry pairs a control name with a getter and a setter on the project. passes[0] is pass
    // 1 and passes[1] is pass 2. The control numbers do not follow the page order: pass 2's boxes
    // are CheckBox8 and CheckBox7.
    std::vector<PageCheck> checks{
        {"CheckBox1", [](const Project &p) { return p.analysis.individualSolutes; },
         [](Project &p, bool b) { p.analysis.individualSolutes = b; }},
        {"CheckBox2", [](const Project &p) { return p.design.passes[0].sameBackPressure; },
         [](Project &p, bool b) { p.design.passes[0].sameBackPressure = b; }},
        {"CheckBox8", [](const Project &p) { return p.design.passes[1].sameBackPressure; },
         [](Project &p, bool b) { p.design.passes[1].sameBackPressure = b; }},
        {"CheckBox3", [](const Project &p) { return p.design.passes[0].sameModel; },
         [](Project &p, bool b) { p.design.passes[0].sameModel = b; }},
        {"CheckBox7", [](const Project &p) { return p.design.passes[1].sameModel; },
         [](Project &p, bool b) { p.design.passes[1].sameModel = b; }},
        {"CheckBox4", [](const Project &p) { return p.design.pass1ToPass1.ticked; },
         [](Project &p, bool b) { p.design.pass1ToPass1.ticked = b; }},
        {"CheckBox5", [](const Project &p) { return p.design.pass2ToPass1.ticked; },
         [](Project &p, bool b) { p.design.pass2ToPass1.ticked = b; }},
        {"CheckBox6", [](const Project &p) { return p.design.pass2ToPass2.ticked; },
         [](Project &p, bool b) { p.design.pass2ToPass2.ticked = b; }},
        {"pumpCheckBox9", [](const Project &p) { return p.design.pumpEfficiencyTicked; },
         [](Project &p, bool b) { p.design.pumpEfficiencyTicked = b; }},
    };
    return checks;
}

void applyToOtherPages(Project &project, Page source, const Reaction &reaction) {
    // Only analysis and scaling reactions reach other pages; a scaling reaction does so only when
    // it asks for the temperature copy, and any other source does nothing here.
    if (source == Page::WaterAnalysis) {
        applyAnalysisReaction(project, reaction);
    } else if (source == Page::Scaling && reaction.copyTemperature) {
        copyScalingTemperature(project);
    }
}

// ---- Water Analysis ----------------------------------------------------------------------------

std::vector<PageField> analysisPageFields() {
    // Rows run: project box, water type, TDS, temperature, pH, the solute grid, the TDS split
    // panel, then the ion sums.
    std::vector<PageField> rows;
    PageField name =
        textField("projectname_edt", "The name of the project, printed at the head of the report.",
                  "designedby_edt", [](Project &p) -> std::string & { return p.info.name; });
    // With this key verdict, a '.' typed into the project name is dropped.
    name.textKey = projectNameKey;
    rows.push_back(std::move(name));
    rows.push_back(textField("designedby_edt", "Who designed the system, printed in the report.",
                             "componney_edt",
                             [](Project &p) -> std::string & { return p.info.designer; }));
    rows.push_back(textField("componney_edt", "The designer's company, printed in the report.",
                             "watertype",
                             [](Project &p) -> std::string & { return p.info.company; }));
    // No next field, so Enter in the date stays put.
    rows.push_back(textField("designdate_edt", "The date printed in the report.", "",
                             [](Project &p) -> std::string & { return p.info.date; }));

    // Built without analysisField, from af::kWaterType directly. It has no text accessor, because
    // the list shows its own index. MoveOn sends the focus to TDS on any typed key.
    PageField waterType;
    waterType.name = "watertype";
    waterType.label = fieldLabel(af::kWaterType);
    waterType.rule = &af::kWaterType;
    waterType.meaning = "The source of the feed water; it chooses the design limits of the "
                        "elements (dat/0.dat .. dat/8.dat).";
    waterType.keys = FieldKeys::MoveOn;
    waterType.next = nextField(std::string(kTdsFieldName));
    rows.push_back(std::move(waterType));

    PageField tds = analysisField(std::string(kTdsFieldName));
    tds.meaning = "Total dissolved solids of the feed, taken as sodium chloride (without "
                  "individual solutes).";
    tds.text = [](Project &p) -> std::string & { return p.analysis.tds; };
    tds.next = nextField(std::string(kTemperatureFieldName));
    // The rule's optional reaction is passed straight through; nullopt keeps the typed text
    // without running a reaction.
    tds.change = [](PageContext &c, const std::string &t) -> std::optional<Reaction> {
        return changeTds(c.project.analysis, t);
    };
    tds.leave = [](PageContext &c) { return leaveTds(c.project.analysis); };
    // TDS takes keys only while isTdsEditable allows it for the current analysis.
    tds.editable = [](const Project &p) { return isTdsEditable(p.analysis); };
    rows.push_back(std::move(tds));

    PageField temperature = analysisField(std::string(kTemperatureFieldName));
    temperature.meaning = "The feed water temperature; copied to the scaling page and the passes.";
    temperature.text = [](Project &p) -> std::string & { return p.analysis.temperature; };
    temperature.next = nextField(std::string(kPhFieldName));
    temperature.change = [](PageContext &c, const std::string &t) -> std::optional<Reaction> {
        return changeTemperature(c.project.analysis, t);
    };
    // Enter and leaving run the same temperature rule, told apart by LeaveBy.
    temperature.enter = [](PageContext &c) {
        return leaveTemperature(c.project.analysis, LeaveBy::Enter);
    };
    temperature.leave = [](PageContext &c) {
        return leaveTemperature(c.project.analysis, LeaveBy::FocusChange);
    };
    rows.push_back(std::move(temperature));

    PageField ph = analysisField(std::string(kPhFieldName));
    ph.meaning = "The pH of the feed water.";
    ph.text = [](Project &p) -> std::string & { return p.analysis.ph; };
    ph.next = nextField("Button1");
    ph.enter = [](PageContext &c) { return leavePh(c.project.analysis); };
    // pH runs one rule for both Enter and leaving; with the default EnterMoves::Always, Enter then
    // moves on to Button1.
    ph.leave = ph.enter;
    rows.push_back(std::move(ph));

    // One field per solute and unit, solute by solute, so each solute adds three rows in kUnits
    // order.
    for (const Solute s : kSoluteTabOrder)
        for (const Unit u : kUnits) {
            PageField f = analysisField(soluteFieldName(s, u));
            // The ppm and meq/L columns are views of the mg/L value; typing in them changes that
            // mg/L field.
            f.view = u != Unit::MgPerLitre;
            f.meaning = "The concentration of this ion in the feed water; the other columns "
                        "follow.";
            f.text = [s, u](Project &p) -> std::string & { return p.analysis.text(s, u); };
            // Computed at each Enter, because which fields can be typed in depends on the analysis
            // as it is then.
            f.next = [s, u](const Project &p) { return nextAfterSolute(p.analysis, s, u); };
            f.change = [s, u](PageContext &c, const std::string &t) -> std::optional<Reaction> {
                return changeSoluteField(c.project.analysis, s, u, t);
            };
            // Only silica in mg/L has a leaving rule; the other solute fields run nothing on
            // leaving.
            if (s == Solute::SiO2 && u == Unit::MgPerLitre)
                f.leave = [](PageContext &c) { return leaveSilica(c.project.analysis); };
            f.editable = [s, u](const Project &p) {
                return isSoluteFieldEditable(p.analysis, s, u);
            };
            rows.push_back(std::move(f));
        }

    // The TDS split panel shows the Na and Cl of the split; its other fields are fixed.
    for (std::size_t u = 0; u < kUnits.size(); ++u) {
        // `u` names the column and also indexes panelNa and panelCl. The mg/L column (u == 0) uses
        // Edit61 and Edit84. The others are "Panel2_" plus the solute field name, so u == 1 gives
        // "Panel2_" + soluteFieldName(Na, PpmAsCaCO3).
        const std::string unit(caption(kUnits[u]));
        rows.push_back(
            display(u == 0 ? "Edit61" : "Panel2_" + soluteFieldName(Solute::Na, kUnits[u]),
                    "Na of the TDS split (" + unit + ")",
                    [u](Project &p) -> std::string & { return p.analysis.panelNa[u]; }));
        rows.push_back(
            display(u == 0 ? "Edit84" : "Panel2_" + soluteFieldName(Solute::Cl, kUnits[u]),
                    "Cl of the TDS split (" + unit + ")",
                    [u](Project &p) -> std::string & { return p.analysis.panelCl[u]; }));
    }
    // The cation, anion and balance sums are display only.
    rows.push_back(display(std::string(kCationSumFieldName), "Cations (meq/L):",
                           [](Project &p) -> std::string & { return p.analysis.cationSum; }));
    rows.push_back(display(std::string(kAnionSumFieldName), "Anions (meq/L):",
                           [](Project &p) -> std::string & { return p.analysis.anionSum; }));
    rows.push_back(display(std::string(kBalanceFieldName), "Balance (meq/L):",
                           [](Project &p) -> std::string & { return p.analysis.balance; }));
    return rows;
}

// ---- Scaling
// -------------------------------------------------------------------------------------

std::vector<PageField> scalingPageFields() {
    // A field whose leaving rule and Enter rule are the same check; Enter moves on when the
    // check lets it.
    const auto checked = [](std::string name, std::string meaning, std::string next,
                            std::string ScalingPage::*text,
                            std::function<Reaction(ScalingPage &)> check) {
        // `name` must be a row of the scaling table.
        PageField f = scalingField(std::move(name));
        f.meaning = std::move(meaning);
        // The member pointer is applied to the project passed in, so the field is tied to no
        // single ScalingPage.
        f.text = [text](Project &p) -> std::string & { return p.scaling.*text; };
        f.next = nextField(std::move(next));
        // Enter and leaving share one std::function. With WhenAsked, Enter moves the focus only
        // when the check's reaction sets `moveFocus`.
        f.leave = [check](PageContext &c) { return check(c.project.scaling); };
        f.enter = f.leave;
        f.enterMoves = EnterMoves::WhenAsked;
        return f;
    };
    std::vector<PageField> rows;
    rows.push_back(checked("Edit7",
                           "The share of the feed recovered as permeate; the concentrate the "
                           "scaling is judged on follows from it.",
                           "Edit8", &ScalingPage::recoveryText,
                           [](ScalingPage &s) { return leaveRecovery(s); }));
    PageField temperature =
        checked("Edit8", "The water temperature of the scaling calculation; copied to the passes.",
                "Button4", &ScalingPage::temperatureText,
                [](ScalingPage &s) { return leaveScalingTemperature(s); });
    // While the user types, the text as it stood before each key goes to the pass temperatures.
    temperature.beforeKey = [](PageContext &c) { copyScalingTemperature(c.project); };
    rows.push_back(std::move(temperature));

    PageField targetPh = scalingField("Edit9");
    targetPh.meaning = "The pH the dosing chemical brings the feed to.";
    targetPh.text = [](Project &p) -> std::string & { return p.scaling.targetPhText; };
    targetPh.next = nextField("Button2");
    // Target pH has a focus-in rule and an Enter rule but no leaving rule, so leaving the field
    // runs nothing.
    targetPh.focusIn = [](PageContext &c) { focusTargetPh(c.project.scaling); };
    targetPh.enter = [](PageContext &c) { return confirmTargetPh(c.project.scaling); };
    targetPh.enterMoves = EnterMoves::WhenAsked;
    rows.push_back(std::move(targetPh));

    rows.push_back(checked("Edit10", "The calcium left in the water after ion exchange softening.",
                           "Edit11", &ScalingPage::caLeakageText,
                           [](ScalingPage &s) { return leaveLeakage(s, Solute::Ca); }));
    // `rows.back()` is the field just pushed; the leakage fields always show mg/L.
    rows.back().unit = fixedUnit("mg/L");
    rows.push_back(checked(
        "Edit11", "The magnesium left in the water after ion exchange softening.", "Button3",
        &ScalingPage::mgLeakageText, [](ScalingPage &s) { return leaveLeakage(s, Solute::Mg); }));
    rows.back().unit = fixedUnit("mg/L");
    return rows;
}

// ---- Design System
// -------------------------------------------------------------------------------

namespace {

// The design page's table as it is built: each field from its row of the page.
class DesignRows {
public:
    // A field as its row of the page names it: its label, rule, text and the unit its quantity
    // shows in.
    PageField &field(std::string_view name) {
        // The name must be a design row, since the row found is dereferenced at once.
        const df::FieldRow &row = *df::rowOf(name);
        PageField f;
        f.name = std::string(name);
        f.label = row.label();
        f.rule = row.rule;
        // The row is captured by reference, so the table row must outlive every copy of this
        // field.
        f.text = [&row](Project &pr) -> std::string & { return row.textIn(pr.design); };
        // Flow and pressure fields take the unit set's current labels; any other quantity has no
        // unit unless a caller sets one.
        if (row.rule->quantity == Quantity::Flow)
            f.unit = flowUnit;
        else if (row.rule->quantity == Quantity::Pressure)
            f.unit = pressureUnit;
        rows_.push_back(std::move(f));
        // The reference points into `rows_` and holds only until the next field() call, which may
        // reallocate the vector.
        return rows_.back();
    }
    // A field that only shows a text.
    void shown(std::string_view name) {
        PageField &f = field(name);
        // This overrides what field() set: no keys, no rule and no unit, so the window only shows
        // the text.
        f.keys = FieldKeys::None;
        f.rule = nullptr;
        f.unit = nullptr;
    }

    // The counts, model and pressures of stage `s` of pass `p`.
    void addStage(int p, int s) {
        // The vessel count and the element count come in Enter order: vessels, then elements per
        // vessel, then the model.
        for (const CountField count : {CountField::Vessels, CountField::ElementsPerVessel}) {
            const bool vessels = count == CountField::Vessels;
            PageField &f = field(vessels ? fn::kVessels[p][s] : fn::kElementsPerVessel[p][s]);
            f.keys = FieldKeys::Integer;
            f.meaning = vessels ? "The pressure vessels working in parallel in this stage."
                                : "The membrane elements in series in each vessel of "
                                  "this stage.";
            f.next =
                nextField(std::string(vessels ? fn::kElementsPerVessel[p][s] : fn::kModel[p][s]));
            // The leaving rule gets the catalogue from the context, so counts are judged against
            // whichever catalogue the window holds then.
            f.leave = [p, s, count](PageContext &c) {
                return leaveCountField(c.project.design, p, s, count, c.catalogue);
            };
        }
        shown(fn::kElementTotal[p][s]);
        shown(fn::kModel[p][s]);
        field(fn::kBackPressure[p][s]).meaning = "The pressure held on the permeate of this stage.";
        // Only stages after the first take a booster pressure.
        if (s > 0)
            field(fn::kBoosterPressure[p][s]).meaning =
                "The pressure a booster pump adds to the feed of this stage.";
        else // stage 1 has no booster: the field only shows its text
            shown(fn::kBoosterPressure[p][s]);
    }

    // The stage count of pass `p`: typing a whole number into pass 1's sets the count at once;
    // leaving shows the count again (a half-typed count is not kept). Pass 2's only shows it.
    void addStageCount(int p) {
        // Pass 2's stage count is display only.
        if (p != 0) {
            shown(fn::kStageCount[p]);
            return;
        }
        PageField &count = field(fn::kStageCount[p]);
        count.keys = FieldKeys::Integer;
        count.meaning = "The stages of the pass, each fed by the concentrate of the one "
                        "before.";
        count.change = [p](PageContext &c, const std::string &t) -> std::optional<Reaction> {
            // A text that does not parse as an integer, an empty one included, yields nullopt. It
            // stays as typed with no reaction, while a whole number applies at once.
            if (!parseInteger(t))
                return std::nullopt;
            return changeStageCountText(c.project.design, c.project.editor, p, t, c.catalogue);
        };
        // Leaving runs no rule and returns a default Reaction.
        count.leave = [](PageContext &) { return Reaction{}; };
    }

    // The flows, recovery, temperature and fouling factor of pass `p`.
    void addPassFlows(int p) {
        // Feed flow -> recovery -> permeate flow -> temperature -> fouling factor -> pass count.
        // Enter in the fields marked `again` applies the field's rule once more.
        struct Chain {
            std::string_view name;
            const char *meaning;
            /// The unit where the field's quantity does not give it.
            std::function<std::string(const Project &)> unit;
            std::string_view next;
            std::function<Reaction(PageContext &)> leave;
            bool again;
        };
        // The `again` flags set Enter reruns: feed flow for pass 1 only, recovery and permeate
        // flow for pass 2 only, and temperature and fouling factor for both passes. Both passes'
        // fouling factor leads on to the pass count.
        const Chain chain[] = {
            {fn::kFeedFlow[p],
             p == 0 ? "The raw water flow into the pass." : "The flow into pass 2.",
             {},
             fn::kRecovery[p],
             [p](PageContext &c) { return leaveFeedFlow(c.project.design, p); },
             p == 0},
            {fn::kRecovery[p], "The share of the feed flow that leaves as permeate.",
             fixedUnit("%"), fn::kPermeateFlow[p],
             [p](PageContext &c) { return leaveRecovery(c.project.design, p); }, p == 1},
            {fn::kPermeateFlow[p],
             "The product water flow of the pass.",
             {},
             fn::kTemperature[p],
             [p](PageContext &c) { return leavePermeateFlow(c.project.design, p); },
             p == 1},
            {fn::kTemperature[p], "The feed temperature of the pass.", fixedUnit("C"),
             fn::kFoulingFactor[p],
             [p](PageContext &c) { return leavePassTemperature(c.project.design, p); }, true},
            {fn::kFoulingFactor[p],
             "The share of the new membranes' water permeability left after fouling (1: new).",
             {},
             fn::kPassCount,
             [p](PageContext &c) { return leaveFoulingFactor(c.project.design, p); },
             true},
        };
        for (const Chain &link : chain) {
            PageField &f = field(link.name);
            f.meaning = link.meaning;
            // Only recovery (%) and temperature (C) override the unit; the flows keep the flow
            // unit field() gave them.
            if (link.unit)
                f.unit = link.unit;
            f.next = nextField(std::string(link.next));
            f.leave = link.leave;
            if (link.again)
                f.enter = link.leave;
        }
    }

    // The recycle flows and the pump efficiency.
    void addLoopsAndPump() {
        // Each recycle loop paired with the control that holds its flow.
        const std::pair<Loop, std::string_view> loops[] = {{Loop::Pass1ToPass1, fn::kLoop11Flow},
                                                           {Loop::Pass2ToPass1, fn::kLoop21Flow},
                                                           {Loop::Pass2ToPass2, fn::kLoop22Flow}};
        for (const auto &[loop, name] : loops) {
            PageField &f = field(name);
            f.meaning = "The concentrate flow sent back to the feed by this loop.";
            // A key typed into an empty loop field first puts kEmptyRecycleFlowText there.
            f.emptyFill = kEmptyRecycleFlowText;
            // Enter keeps the focus in the field.
            f.enterMoves = EnterMoves::Never;
            // The init-capture copies the structured binding, which a C++17 lambda cannot capture
            // directly.
            f.leave = [loop = loop](PageContext &c) {
                // The rule's outcome is discarded; leaving always returns a default Reaction.
                leaveRecycleFlow(c.project.design, loop);
                return Reaction{};
            };
            // A loop's flow takes keys only while that loop's check box is ticked.
            f.editable = [loop = loop](const Project &pr) {
                return loopTexts(pr.design, loop).ticked;
            };
        }
        PageField &pump = field(fn::kPumpEfficiency);
        pump.meaning = "The efficiency of the high-pressure pumps, for the pump power and the "
                       "energy per m3 of permeate.";
        pump.unit = fixedUnit("%");
        pump.emptyFill = kDefaultPumpEfficiencyText;
        pump.enterMoves = EnterMoves::Never;
        pump.leave = [](PageContext &c) { return leavePumpEfficiency(c.project.design); };
        // Editable only while pumpCheckBox9 (pumpEfficiencyTicked) is ticked.
        pump.editable = [](const Project &pr) { return pr.design.pumpEfficiencyTicked; };
    }

    // A row of the page without rules of its own above only shows its text.
    std::vector<PageField> take() {
        // Each design row is searched for among the fields built so far; any without a field is
        // added as display only. The vector is moved out, so take() is meant to be called once,
        // last.
        for (const df::FieldRow &row : df::rows())
            if (std::none_of(rows_.begin(), rows_.end(),
                             [&row](const PageField &f) { return f.name == row.name; }))
                shown(row.name);
        return std::move(rows_);
    }

private:
    std::vector<PageField> rows_;
};

} // namespace

// Per pass, fields are added in this order: stages, stage count, pass element total, flows, flux
// and feed pressure. The pass count, the loops and the pump come after both passes, and take()
// adds any rows left.
std::vector<PageField> designPageFields() {
    DesignRows t;
    // Covers kMaxPasses passes with kMaxStages stages each, whether or not a project uses them
    // all.
    for (int p = 0; p < kMaxPasses; ++p) {
        for (int s = 0; s < kMaxStages; ++s)
            t.addStage(p, s);
        t.addStageCount(p);
        t.shown(fn::kPassElementTotal[p]);
        t.addPassFlows(p);
        t.shown(fn::kFlux[p]);
        t.shown(fn::kFeedPressure[p]);
    }
    t.shown(fn::kPassCount);
    t.addLoopsAndPump();
    return t.take();
}

} // namespace haldren
