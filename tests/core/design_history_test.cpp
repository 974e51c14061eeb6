/*
 * Drives DesignHistory, the undo record of a Project. A history starts from one record, optionally
 * with a step limit. commit() says whether a record counts as a step, and undo() and redo() hand
 * back whole records. A separate saved record, set by markSaved() or reset(), is what
 * differsFromSaved() compares against. So a change can be a step without making the project
 * unsaved, and undoing can make it unsaved again.
 */
#include "project/design_history.hpp"
#include "project/page_links.hpp"

#include "page_printers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace haldren;

namespace {

// Projects that differ only by name, so each one committed in turn is a new step.
Project named(const std::string &name) {
    Project p = newProject();
    p.info.name = name;
    return p;
}

} // namespace

TEST(DesignHistory, OnlyChangesOfTheDesignAreSteps) {
    // Each change alters what the project file holds (a step, and unsaved), an input the file
    // does not keep (a step, yet nothing a save could keep), or only a view of the design.
    const struct {
        const char *what;
        std::function<void(Project &)> change;
        bool step, unsaved;
    } cases[] = {
        {"project name", [](Project &p) { p.info.name = "Well 4"; }, true, true},
        {"TDS text", [](Project &p) { p.analysis.tds = "1500"; }, true, true},
        {"loop box", [](Project &p) { p.design.pass1ToPass1.ticked = true; }, true, true},
        {"scaling option", [](Project &p) { p.scaling.option = ScalingOption::AdjustedPh; }, true,
         true},
        {"pump box", [](Project &p) { p.design.pumpEfficiencyTicked = true; }, true, false},
        {"pump efficiency", [](Project &p) { p.design.pumpEfficiency = "70"; }, true, false},
        {"pass-2 back-pressure box",
         [](Project &p) { p.design.passes[1].sameBackPressure = false; }, true, false},
        {"typed chemical", [](Project &p) { p.scaling.chemicalText = "HCl 30%"; }, true, false},
        {"page on show", [](Project &p) { p.page = Page::DesignSystem; }, false, false},
        {"stage shown", [](Project &p) { p.editor.selectedStage = 1; }, false, false},
        {"entry unit", [](Project &p) { p.analysis.entryUnit = ConcentrationUnit::MeqPerLitre; },
         false, false},
        {"scaling grid", [](Project &p) { p.scaling.grid[1][1] = "7.1"; }, false, false},
    };
    // Each case starts a fresh history, so canUndo and undoCount reflect this one change alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Project start = newProject();
        DesignHistory history(start);
        Project changed = start;
        c.change(changed);
        EXPECT_EQ(history.commit(changed), c.step);
        EXPECT_EQ(history.canUndo(), c.step);
        EXPECT_EQ(history.differsFromSaved(changed), c.unsaved);
        // Committed either way: the same record again is no step.
        EXPECT_FALSE(history.commit(changed));
        // The repeated commit added nothing, so a step leaves exactly one undo and a view change
        // none.
        EXPECT_EQ(history.undoCount(), c.step ? 1u : 0u);
    }
}

TEST(DesignHistory, UndoAndRedoBringBackEachWholeRecord) {
    Project a = newProject();
    a.editor.selectedStage = 1; // a view, kept exactly with the step
    DesignHistory history(a);
    Project b = a;
    b.info.name = "B";
    b.scaling.grid[2][2] = "x";
    Project c = b;
    c.design.passCount = "2";
    ASSERT_TRUE(history.commit(b));
    ASSERT_TRUE(history.commit(c));

    // Each undo returns the record before the current one: c back to b, then b back to a. Both
    // undone steps then wait on the redo side, which is why redoCount is 2.
    EXPECT_EQ(history.undo(), b);
    EXPECT_EQ(history.undo(), a);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.redoCount(), 2u);
    EXPECT_EQ(history.redo(), b);
    EXPECT_EQ(history.redo(), c);
    EXPECT_FALSE(history.canRedo());

    // A new step after an undo forgets the steps that were undone.
    history.undo();
    Project d = b;
    d.info.name = "D";
    // This commit drops the pending redo of c, so the only way back from d leads to b.
    ASSERT_TRUE(history.commit(d));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undo(), b);
}

TEST(DesignHistory, KeepsTheNewestStepsUpToItsLimit) {
    // With a limit of 3, commits "1" to "5" keep only three undo steps. Undoing from "5" yields
    // "4", "3" and "2", and "1" and the base "0" are no longer reachable.
    DesignHistory history(named("0"), 3);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(history.commit(named(std::to_string(i))));
    EXPECT_EQ(history.undoCount(), 3u);
    std::vector<std::string> back;
    while (history.canUndo())
        back.push_back(history.undo().info.name);
    EXPECT_EQ(back, (std::vector<std::string>{"4", "3", "2"}));
}

TEST(DesignHistory, SavedStateFollowsSaveAndResetNotSteps) {
    DesignHistory history(named("start"));
    EXPECT_FALSE(history.differsFromSaved(named("start")));
    history.commit(named("edited"));
    // The commit did not move the saved record, which is still "start".
    EXPECT_TRUE(history.differsFromSaved(history.committed()));
    history.markSaved(history.committed());
    EXPECT_FALSE(history.differsFromSaved(history.committed()));
    // Undoing back past the save is a change again; redoing to the saved state is none.
    EXPECT_TRUE(history.differsFromSaved(history.undo()));
    EXPECT_FALSE(history.differsFromSaved(history.redo()));

    // reset() empties both undo and redo and makes the given record the saved one.
    history.reset(named("opened"));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.differsFromSaved(named("opened")));
    EXPECT_TRUE(history.differsFromSaved(named("edited")));
}
