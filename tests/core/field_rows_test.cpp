// Every field of the pages is one row: what follows from the row holds for every row, so a
// field added as a row converts with the unit set, makes an undo step and keeps its file line
// without an edit anywhere else.
#include "../support/examples.hpp"

#include "common/number_text.hpp"
#include "design/design_fields.hpp"
#include "design/design_rules.hpp"
#include "design/field_names.hpp"
#include "project/design_history.hpp"
#include "project/feed_pressure_display.hpp"
#include "project/file_lines.hpp"
#include "project/page_fields.hpp"
#include "project/project_document.hpp"
#include "project/project_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace haldren;
using namespace haldren::testing;

namespace {

namespace df = design_fields;

// A flow or pressure the calculation reads [gpm, psi], named by the field it comes from.
struct EngineQuantity {
    std::string name;
    float value = 0;
    bool pressure = false;
};

std::vector<EngineQuantity> engineQuantities(Project p) {
    const auto in = calculationInputs(p, kCatalogue);
    EXPECT_TRUE(in) << in.error().message;
    if (!in)
        return {};
    std::vector<EngineQuantity> q;
    for (int pass = 0; pass < in->passCount; ++pass) {
        const PassInputs &pi = in->passes[pass];
        q.push_back({"feed flow pass " + std::to_string(pass), pi.feedFlow});
        q.push_back({"permeate flow pass " + std::to_string(pass), pi.permeateFlow});
        for (int s = 0; s < pi.stageCount; ++s) {
            const std::string place = " " + std::to_string(pass) + "/" + std::to_string(s);
            q.push_back({"back pressure" + place, pi.stages[s].backPressure, true});
            if (s > 0)
                q.push_back({"booster pressure" + place, pi.stages[s].boosterPressure, true});
        }
    }
    q.push_back({"loop 1-1", in->pass1ToPass1.flow});
    q.push_back({"loop 2-1", in->pass2ToPass1.flow});
    q.push_back({"loop 2-2", in->pass2ToPass2.flow});
    return q;
}

// The two-pass example with every loop ticked and carrying a flow, every stage used with a back
// and a booster pressure of its own, so every flow and pressure row is read by the calculation.
Project everyFlowAndPressureRead() {
    Project p = openedExample("two-pass-recycle.hdp").project;
    DesignPageTexts &d = p.design;
    for (LoopTexts *loop : {&d.pass1ToPass1, &d.pass2ToPass1, &d.pass2ToPass2}) {
        loop->ticked = true;
        loop->flow = "3.5";
    }
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (int s = 0; s < kMaxStages; ++s) {
            // Whole tenths of a bar, which every unit set holds exactly.
            d.passes[pass].stages[s].backPressure = fmt::dotTwo(1.45 * (2 + s));
            d.passes[pass].stages[s].boosterPressure = fmt::dotTwo(14.5 * (1 + s));
        }
    return p;
}

} // namespace

// A unit-set change changes no quantity of the design: the calculation reads the same flows and
// pressures, every field shows what a run in the new set shows, and the fields without a flow or
// pressure keep their texts.
TEST(FieldRows, AUnitSetChangeKeepsEveryQuantityOfTheDesign) {
    for (const UnitSet to : {UnitSet::GpdPsi, UnitSet::M3hBar, UnitSet::M3dBar}) {
        Project p = everyFlowAndPressureRead();
        auto run = calculate(p, kCatalogue);
        ASSERT_TRUE(run);
        showFeedPressures(p.design, run->tables);
        const Project before = p;
        const auto quantities = engineQuantities(p);
        ASSERT_GE(quantities.size(), 10u);

        const Reaction changed = chooseUnitSet(p.design, p.editor, to);
        ASSERT_TRUE(changed) << changed.error->message;

        // Each converted text is rounded to two decimals in its new unit, and the flow ratios of
        // the unit sets differ from the calculation's flow factors in the fourth digit: half a
        // hundredth of the new unit and 0.5 % apart at most. A field left unconverted would be
        // off by the unit's whole factor (14.5, 1440, 0.2268).
        const auto after = engineQuantities(p);
        ASSERT_EQ(after.size(), quantities.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            const double step =
                quantities[i].pressure ? psiPerPressureUnit(to) : 1 / flowUnitsPerGpm(to);
            EXPECT_NEAR(after[i].value, quantities[i].value,
                        0.005 * step + 0.005 * quantities[i].value)
                << quantities[i].name << " after the change to set " << static_cast<int>(to);
        }

        Project rerun = p;
        const auto again = calculate(rerun, kCatalogue);
        ASSERT_TRUE(again);
        showFeedPressures(rerun.design, again->tables);
        // What a field shows after the change is what a run in the new set shows: the displays
        // a run fills (the feed pressures) converted like the inputs.
        for (const df::FieldRow &row : df::rows()) {
            const auto shown = parseNumber(row.textIn(p.design));
            const auto computed = parseNumber(row.textIn(rerun.design));
            ASSERT_EQ(shown.has_value(), computed.has_value()) << row.name;
            // The flows moved by the conversion move the feed pressure a little.
            if (shown) {
                EXPECT_NEAR(*shown, *computed, 0.02 * std::fabs(*computed) + 0.01)
                    << row.label() << " set " << static_cast<int>(to);
            }
        }

        Project untouched = before;
        for (const df::FieldRow &row : df::rows()) {
            if (row.rule->quantity == Quantity::None) {
                EXPECT_EQ(row.textIn(p.design), row.textIn(untouched.design)) << row.name;
            }
        }
    }
}

/// The keys of the lines of the file table.
std::set<std::string> fileTableKeys() {
    std::set<std::string> keys;
    for (const FileLine &row : projectFileTable())
        keys.insert(row.key);
    return keys;
}

// Every input row takes part in the design: changing its text alone makes an undo step, and
// changes a line of the project file or, for an input the file does not keep, the project
// document. The view columns (a solute in ppm or meq/L) are the other columns' values, kept
// through them.
TEST(FieldRows, EveryInputRowMakesAnUndoStepAndIsSaved) {
    const Project base = openedExample("two-pass-recycle.hdp").project;
    const std::vector<std::string> baseLines = projectFileLines(toFileData(base));
    int inputs = 0, views = 0;
    for (const auto &table : {analysisPageFields(), scalingPageFields(), designPageFields()})
        for (const PageField &row : table) {
            if (row.keys == FieldKeys::None || !row.text)
                continue;
            Project p = base;
            std::string &text = row.text(p);
            text = text == "7" ? "8" : "7";
            DesignHistory history(base);
            const bool step = history.commit(p);
            if (row.view) {
                ++views;
                EXPECT_FALSE(step) << row.name << " is a view of another column";
                continue;
            }
            ++inputs;
            EXPECT_TRUE(step) << row.name << " (" << row.label << ") makes no undo step";
            const bool inFile = projectFileLines(toFileData(p)) != baseLines;
            const bool inDocument = projectDocumentText(p, kCatalogue).value() !=
                                    projectDocumentText(base, kCatalogue).value();
            EXPECT_TRUE(inDocument) << row.name << " is not saved in the project document";
            EXPECT_TRUE(inFile || !fileTableKeys().count(row.name))
                << row.name << " has a line in the file table that its text does not reach";
        }
    EXPECT_EQ(views, 2 * static_cast<int>(kSoluteCount));
    EXPECT_GT(inputs, 60);
}

// The project file is one table: its 118 lines each once, in order, under keys of their own; and
// every input row of the pages is one of its lines or, for an input the file does not keep, a
// field of the project document.
TEST(FieldRows, EveryInputRowIsALineOfTheFileTableOrOfTheDocument) {
    const std::string document = projectDocumentText(Project{}, kCatalogue).value();
    const std::vector<FileLine> &table = projectFileTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kProjectFileLines));
    std::set<std::string> keys;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].line, static_cast<int>(i) + 1);
        EXPECT_TRUE(keys.insert(table[i].key).second) << table[i].key << " twice";
        EXPECT_TRUE(table[i].rule && table[i].write && table[i].read) << table[i].key;
    }
    for (const auto &rows : {analysisPageFields(), scalingPageFields(), designPageFields()})
        for (const PageField &row : rows) {
            if (row.keys == FieldKeys::None || !row.text || row.view)
                continue;
            const bool inDocument = document.find("\"" + row.name + "\": ") != std::string::npos;
            EXPECT_TRUE(keys.count(row.name) || inDocument)
                << row.name << " (" << row.label
                << ") is kept by neither the file nor the document";
            EXPECT_TRUE(inDocument) << row.name << " is not in the project document";
        }
}
