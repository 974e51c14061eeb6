#include "project/file_lines.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "project/page_fields.hpp"
#include "project/reactions.hpp"
#include "water/analysis_fields.hpp"
#include "water/scaling_fields.hpp"

#include <map>
#include <stdexcept>

namespace haldren {
namespace {

namespace af = analysis_fields;
namespace sf = scaling_fields;
namespace df = design_fields;
namespace fn = field_names;

using Read = std::function<void(FileReading &, const std::string &)>;

// Check boxes are written as "-1" when ticked and "0" when not; the readers treat any nonzero
// integer as ticked.
std::string boxText(bool b) {
    return b ? "-1" : "0";
}
// A line that is not an integer reads as 0, so an unreadable box reads as unticked and an
// unreadable index selects entry 0.
int integerOf(const std::string &line) {
    return static_cast<int>(parseInteger(line).value_or(0));
}

/// The text accessor of the page field row `name`: where a line that holds a field's text
/// finds it in the project.
std::function<std::string &(Project &)> fieldText(std::string_view name) {
    // The lookup is built on the first call from the three page-field tables. Only rows with a
    // text accessor and no view are kept, and emplace keeps the first row when two tables share a
    // name.
    static const std::map<std::string, std::function<std::string &(Project &)>, std::less<>> texts =
        [] {
            std::map<std::string, std::function<std::string &(Project &)>, std::less<>> m;
            for (const auto &table :
                 {analysisPageFields(), scalingPageFields(), designPageFields()})
                for (const PageField &f : table)
                    if (f.text && !f.view)
                        m.emplace(f.name, f.text);
            return m;
        }();
    const auto found = texts.find(name);
    // An unknown name can only come from the table build itself, so it throws instead of returning
    // an empty accessor. The throw leaves the static table unbuilt.
    if (found == texts.end())
        throw std::logic_error("no page field " + std::string(name) + " holds a file line");
    return found->second;
}

/// The lines of the table, added in the order of the file.
class TableBuilder {
public:
    /// A line holding the text of the page field `name`; without `read` the text is taken as
    /// it stands. The text is read on the project it is written from: the fields resolve their
    /// texts on a project they may write, and resolving changes nothing of a project.
    void field(std::string_view name, const FieldRule &rule, int pass = -1, int stage = -1,
               Read read = {}) {
        auto text = fieldText(name);
        // The default reader only stores the text and runs no reaction.
        if (!read)
            read = [text](FileReading &r, const std::string &v) { text(r.project) = v; };
        // The line number is left at 0 here and set by add. The writer casts away const only so
        // that it can reuse the same mutable accessor the reader uses.
        add({0, std::string(name), LineKind::Text, &rule, pass, stage,
             [text](const Project &p) { return text(const_cast<Project &>(p)); }, std::move(read)});
    }
    /// A line of its own kind, with its writer and reader.
    void line(std::string key, LineKind kind, const FieldRule &rule,
              std::function<std::string(const Project &)> write, Read read, int pass = -1,
              int stage = -1) {
        add({0, std::move(key), kind, &rule, pass, stage, std::move(write), std::move(read)});
    }
    // Call this once, after the last line is added, because the list is moved out of the builder.
    std::vector<FileLine> done() { return std::move(lines_); }

private:
    void add(FileLine l) {
        // Numbers run from 1 in insertion order: the first add gets 1 and the ninth gets 9, so
        // moving an add call renumbers every line after it.
        l.line = static_cast<int>(lines_.size()) + 1;
        lines_.push_back(std::move(l));
    }
    std::vector<FileLine> lines_;
};

// Lines 1 to 28: the project information, the feed water and its solutes.
void addAnalysisLines(TableBuilder &t) {
    t.field("projectname_edt", af::kProjectName);
    t.field("designdate_edt", af::kDate);
    t.field("designedby_edt", af::kDesigner);
    t.field("componney_edt", af::kCompany);
    // The balance message and its visibility have no page field row, so they carry their own keys
    // and lambdas.
    t.line(
        "memo1", LineKind::Text, af::kBalanceMessage,
        [](const Project &p) { return p.analysis.memo; },
        [](FileReading &r, const std::string &v) { r.project.analysis.memo = v; });
    t.line(
        "memo1.visible", LineKind::Box, af::kBalanceMessageShown,
        [](const Project &p) { return boxText(p.analysis.memoVisible); },
        [](FileReading &r, const std::string &v) {
            r.project.analysis.memoVisible = integerOf(v) != 0;
        });
    t.line(
        "watertype", LineKind::Index, af::kWaterType,
        [](const Project &p) { return std::to_string(p.analysis.waterType); },
        [](FileReading &r, const std::string &v) { r.project.analysis.waterType = integerOf(v); });
    t.line(
        "CheckBox1", LineKind::Box, af::kIndividualSolutes,
        [](const Project &p) { return boxText(p.analysis.individualSolutes); },
        [](FileReading &r, const std::string &v) {
            AnalysisPageTexts &a = r.project.analysis;
            // The reaction runs only when the read state differs from the held one, so reading the
            // state the project already has runs no reaction.
            if (const bool ticked = integerOf(v) != 0; ticked != a.individualSolutes)
                r.reactions.take(ticked ? enterIndividualSolutes(a) : enterTdsOnly(a));
        });
    t.field(kTdsFieldName, af::kTds, -1, -1, [](FileReading &r, const std::string &v) {
        AnalysisPageTexts &a = r.project.analysis;
        // The TDS reaction's outcome goes into the file's reactions like any other failure or
        // change.
        assign(a.tds, v, [&] { r.reactions.take(changeTds(a, v)); });
    });
    t.field(kTemperatureFieldName, af::kTemperature, -1, -1,
            [](FileReading &r, const std::string &v) {
                AnalysisPageTexts &a = r.project.analysis;
                assign(a.temperature, v, [&] {
                    // The reaction is taken first; the temperature is copied on only when the
                    // outcome asks for it.
                    const Reaction o = changeTemperature(a, v);
                    r.reactions.take(o);
                    if (o.copyTemperature)
                        copyAnalysisTemperature(r.project);
                });
            });
    t.field(kPhFieldName, af::kPh);
    // Solutes are read in kProjectSoluteOrder. The final one is flagged so that the saved-TDS step
    // runs once, after every solute is in.
    for (std::size_t i = 0; i < kProjectSoluteOrder.size(); ++i) {
        const auto s = static_cast<Solute>(kProjectSoluteOrder[i]);
        const bool last = i + 1 == kProjectSoluteOrder.size();
        t.field(soluteFieldName(s, ConcentrationUnit::MgPerLitre), af::kSoluteMgL[index(s)], -1, -1,
                [s, last](FileReading &r, const std::string &v) {
                    AnalysisPageTexts &a = r.project.analysis;
                    assign(a.text(s, ConcentrationUnit::MgPerLitre), v, [&] {
                        // Boron and silica have their own reaction; every other solute takes the
                        // general solute reaction in mg/L.
                        if (s == Solute::B || s == Solute::SiO2)
                            r.reactions.take(changeBoronOrSilica(a, s, v));
                        else
                            r.reactions.take(
                                changeSoluteField(a, s, ConcentrationUnit::MgPerLitre, v));
                    });
                    // The solutes rebuilt the TDS in their form; the saved text stands where it
                    // is the same sum.
                    if (last && r.reactions.ok())
                        keepSavedTds(a, r.file.line(9));
                });
    }
    t.field("Edit61", af::kSplitNa);
    t.field("Edit84", af::kSplitCl);
}

/// The feed analysis the scaling page reads, or the failure that names its field.
std::optional<FeedAnalysisValues> feedOf(FileReading &r) {
    // Gives back the feed analysis only when readFeedAnalysis reports no error.
    FeedAnalysisValues feed;
    if (const auto e = readFeedAnalysis(r.project.analysis, feed)) {
        // On failure the message goes into the reactions, so the caller skips its calculation and
        // the failure stays recorded.
        r.reactions.fail(e->message());
        return std::nullopt;
    }
    return feed;
}

// Lines 29 to 35: the scaling option (its click reaction runs), its inputs, and then the
// calculation of the option read.
void addScalingLines(TableBuilder &t) {
    t.line(
        "adjustfeedoption", LineKind::Index, sf::kOption,
        [](const Project &p) { return std::to_string(static_cast<int>(p.scaling.option)); },
        [](FileReading &r, const std::string &v) {
            // Choosing the option needs a readable feed analysis. Without one the option is not
            // applied, and the failure is already in the reactions.
            if (const auto feed = feedOf(r))
                r.reactions.take(chooseScalingOption(
                    r.project.scaling, static_cast<ScalingOption>(integerOf(v)), *feed));
        });
    t.field("Edit7", sf::kRecovery);
    t.field("Edit8", sf::kTemperature);
    t.line(
        "ComboBox1", LineKind::Index, sf::kChemical,
        [](const Project &p) {
            // No selected chemical is written as -1.
            return std::to_string(p.scaling.chemical ? static_cast<int>(*p.scaling.chemical) : -1);
        },
        [](FileReading &r, const std::string &v) {
            // A negative index leaves the chemical selection as it is.
            if (const int chemical = integerOf(v); chemical >= 0)
                selectChemical(r.project.scaling, static_cast<DosingChemical>(chemical));
        });
    t.field("Edit9", sf::kTargetPh, -1, -1, [](FileReading &r, const std::string &v) {
        // The current target pH and its on-entry copy start out equal.
        r.project.scaling.targetPhText = v;
        r.project.scaling.targetPhOnEntry = v;
    });
    t.field("Edit10", sf::kCaLeakage);
    t.field("Edit11", sf::kMgLeakage, -1, -1, [](FileReading &r, const std::string &v) {
        ScalingPage &sc = r.project.scaling;
        sc.mgLeakageText = v;
        // The option's "Scale Calculation" with everything it reads now in place.
        switch (sc.option) {
        // Only the feed-water calculation reads the analysis, and it is skipped when the analysis
        // cannot be read.
        case ScalingOption::NoChemicals:
            if (const auto feed = feedOf(r))
                r.reactions.take(calculateFeedWater(sc, *feed));
            break;
        case ScalingOption::AdjustedPh:
            r.reactions.take(calculateAdjustedPh(sc));
            break;
        case ScalingOption::Softening:
            r.reactions.take(calculateSoftening(sc));
            break;
        // The antiscalant option runs no calculation here.
        case ScalingOption::Antiscalant:
            break;
        }
    });
}

// Lines 36 to 93: the element areas, the stages' counts and models, their pressures and the
// pass totals.
void addStageLines(TableBuilder &t) {
    for (int s = 0; s < kMaxStages; ++s)
        for (int pass = 0; pass < kMaxPasses; ++pass)
            t.line(
                "area.pass" + std::to_string(pass + 1) + ".stage" + std::to_string(s + 1),
                LineKind::Area, df::kElementArea,
                [pass, s](const Project &p) {
                    return fmt::general(p.design.passes[pass].catalogue[s].area);
                },
                [pass, s](FileReading &r, const std::string &v) {
                    // An unreadable area becomes 0, and the number is narrowed to single precision
                    // before it is stored.
                    r.project.design.passes[pass].catalogue[s].area =
                        single(parseNumber(v).value_or(0));
                },
                pass, s);
    // From here on the order is pass-major: each pass's stages in turn, with four lines per stage.
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (int s = 0; s < kMaxStages; ++s) {
            t.field(fn::kVessels[pass][s], df::kVessels, pass, s);
            t.field(fn::kElementsPerVessel[pass][s], df::kElementsPerVessel, pass, s);
            // Changing a stage's element total runs the stage reaction against the catalogue.
            t.field(fn::kElementTotal[pass][s], df::kStageElementTotal, pass, s,
                    [pass, s](FileReading &r, const std::string &v) {
                        DesignPageTexts &d = r.project.design;
                        assign(d.passes[pass].stages[s].elementTotal, v, [&] {
                            d.passes[pass].stages[s].elementTotal = v;
                            r.reactions.take(stageElementTotalChanged(d, pass, r.catalogue));
                        });
                    });
            t.field(fn::kModel[pass][s], df::kModel, pass, s);
        }
    // The back and booster pressures of every stage follow all the counts and models, again
    // pass-major.
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (int s = 0; s < kMaxStages; ++s) {
            t.field(fn::kBackPressure[pass][s], df::kBackPressure, pass, s);
            t.field(fn::kBoosterPressure[pass][s], df::kBoosterPressure, pass, s);
        }
    for (int pass = 0; pass < kMaxPasses; ++pass)
        t.field(fn::kPassElementTotal[pass], df::kPassElementTotal[pass], -1, -1,
                [pass](FileReading &r, const std::string &v) {
                    DesignPageTexts &d = r.project.design;
                    assign(d.passes[pass].elementTotal, v, [&] {
                        d.passes[pass].elementTotal = v;
                        r.reactions.take(refreshPassArea(d, pass, r.catalogue));
                    });
                });
}

/// A stage count read as the whole number it holds ("02" is 2).
std::string countText(const std::string &line) {
    // An unreadable count becomes "0".
    return std::to_string(integerOf(line));
}

// Lines 94 to 97: the unit set (its captions; the values are already in its units), the stage
// counts and the pass count, each with the reaction of its up-down.
void addCountLines(TableBuilder &t) {
    t.line(
        "ComboboxUnitset", LineKind::Index, df::kUnitSet,
        [](const Project &p) { return std::to_string(static_cast<int>(p.design.unitSet)); },
        [](FileReading &r, const std::string &v) {
            applyUnitSetCaptions(r.project.design, static_cast<UnitSet>(integerOf(v)));
        });
    const auto stageCount = [](int pass) {
        return [pass](FileReading &r, const std::string &v) {
            Project &p = r.project;
            const std::string count = countText(v);
            // The normalised count, not the raw line, is what assign and the stage-count reaction
            // receive.
            assign(p.design.passes[pass].stageCount, count, [&] {
                r.reactions.take(
                    changeStageCountText(p.design, p.editor, pass, count, r.catalogue));
            });
            // After the last count the stage selector shows the stages of pass 1 again.
            if (pass == 1 && r.reactions.ok() && p.editor.selectedPass != 0)
                r.reactions.take(choosePass(p.design, p.editor, 0, r.catalogue));
        };
    };
    t.field(fn::kStageCount[0], df::kStageCount[0], -1, -1, stageCount(0));
    // The pass count is normalised the same way before its reaction runs.
    t.field(fn::kPassCount, df::kPassCount, -1, -1, [](FileReading &r, const std::string &v) {
        DesignPageTexts &d = r.project.design;
        const std::string count = countText(v);
        assign(d.passCount, count, [&] {
            d.passCount = count;
            r.reactions.take(passCountChanged(d, r.project.editor, r.catalogue));
        });
    });
    t.field(fn::kStageCount[1], df::kStageCount[1], -1, -1, stageCount(1));
}

// Lines 98 to 118: the flows of each pass, the same-element and same-back-pressure boxes and the
// loops.
void addFlowAndLoopLines(TableBuilder &t) {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        t.field(fn::kFeedFlow[pass], df::kFeedFlow, pass);
        t.field(fn::kRecovery[pass], df::kRecovery, pass);
        t.field(fn::kPermeateFlow[pass], df::kPermeateFlow, pass);
        t.field(fn::kFlux[pass], df::kFlux, pass);
        t.field(fn::kTemperature[pass], df::kTemperature, pass);
        t.field(fn::kFoulingFactor[pass], df::kFoulingFactor, pass);
    }
    // Only pass 1 has a same-back-pressure box, and its line is tagged with pass 0.
    t.line(
        "CheckBox2", LineKind::Box, df::kSameBackPressure,
        [](const Project &p) { return boxText(p.design.passes[0].sameBackPressure); },
        [](FileReading &r, const std::string &v) {
            r.project.design.passes[0].sameBackPressure = integerOf(v) != 0;
        },
        0);
    for (int pass = 0; pass < kMaxPasses; ++pass)
        t.line(
            pass == 0 ? "CheckBox3" : "CheckBox7", LineKind::Box, df::kSameModel,
            [pass](const Project &p) { return boxText(p.design.passes[pass].sameModel); },
            [pass](FileReading &r, const std::string &v) {
                Project &p = r.project;
                // setSameModel runs only on a change, and it returns nothing that is taken into
                // the reactions.
                if (const bool same = integerOf(v) != 0; p.design.passes[pass].sameModel != same)
                    setSameModel(p.design, p.editor, pass, same);
            },
            pass);
    // Each loop adds two consecutive lines, its box and then its flow field, in the order listed.
    const struct {
        Loop loop;
        const char *box;
        const FieldRule &boxRule;
        std::string_view flow;
        const FieldRule &flowRule;
    } loops[] = {
        {Loop::Pass1ToPass1, "CheckBox4", df::kLoop11, fn::kLoop11Flow, df::kLoop11Flow},
        {Loop::Pass2ToPass1, "CheckBox5", df::kLoop21, fn::kLoop21Flow, df::kLoop21Flow},
        {Loop::Pass2ToPass2, "CheckBox6", df::kLoop22, fn::kLoop22Flow, df::kLoop22Flow},
    };
    for (const auto &l : loops) {
        const Loop loop = l.loop;
        t.line(
            l.box, LineKind::Box, l.boxRule,
            [loop](const Project &p) { return boxText(loopTexts(p.design, loop).ticked); },
            [loop](FileReading &r, const std::string &v) {
                Project &p = r.project;
                // The loop is set only when the read tick differs from the current one, and the
                // outcome goes into the reactions.
                if (const bool ticked = integerOf(v) != 0;
                    loopTexts(p.design, loop).ticked != ticked)
                    r.reactions.take(setLoop(p.design, p.editor, loop, ticked, r.catalogue));
            });
        t.field(l.flow, l.flowRule);
    }
}

// The call order fixes the line numbers: analysis 1 to 28, scaling 29 to 35, stages 36 to 93,
// counts 94 to 97, flows and loops 98 to 118.
std::vector<FileLine> buildTable() {
    TableBuilder t;
    addAnalysisLines(t);
    addScalingLines(t);
    addStageLines(t);
    addCountLines(t);
    addFlowAndLoopLines(t);
    return t.done();
}

} // namespace

const std::vector<FileLine> &projectFileTable() {
    // The table is built on the first call; later calls return the same table.
    static const std::vector<FileLine> table = buildTable();
    return table;
}

const FileLine &fileLine(int line) {
    return projectFileTable().at(static_cast<std::size_t>(line) - 1);
}

} // namespace haldren
