/*
 * Exercises the design page's rules on two objects: DesignPageTexts, the typed field texts, and
 * DesignEditorState, the lists, title, diagram and panels shown. Each rule returns a Reaction. It
 * is false on an error, and on success it may carry a message with how that message is shown. A
 * refused value is reset and reported as a notice, not an error. Most failing calls leave the page
 * as it was, though a unit-set conversion stops part way. The worked numbers rest on a new page's
 * texts: feed 33.34, permeate 5, recovery 15 % on pass 1, pass 2 at 5 and 4.25, and EM-115
 * elements of 365 ft2.
 */
#include "design/design_rules.hpp"

#include "../support/source_paths.hpp"
#include "design/design_fields.hpp"
#include "page_printers.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace haldren;
using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

namespace {

// A page with two passes, as the user gets it by stepping the pass count up.
struct TwoPassPage {
    DesignPageTexts page;
    DesignEditorState editor;
    // Stepping the pass count to 2 is what shows pass 2 and feeds it from pass 1's permeate, so
    // tests that need two passes start here.
    TwoPassPage() { EXPECT_TRUE(changePassCount(page, editor, 2, kCatalogue)); }
};

// A failed reaction gives no notice at all. Otherwise the reaction's optional message is passed
// through, so case tables can compare notices as optionals.
std::optional<std::string> noticeText(const Reaction &r) {
    if (!r)
        return std::nullopt;
    return r.message;
}

} // namespace

// ---- Unit sets ----------------------------------------------------------------------------------

TEST(DesignUnitSet, ConvertsEveryFlowFieldAndRoundsEachTimeToTwoDecimals) {
    struct Case {
        UnitSet from, to;
        const char *before, *after;
    };
    // Worked values: 33.34 x 0.2268 = 7.5615; 7.56 x 4.409171 = 33.333 (not back to 33.34);
    // 1000 gpd x 0.00378 = 3.78 m3/d; the same set multiplies by 1 and only reformats.
    const Case cases[] = {
        {UnitSet::GpmPsi, UnitSet::M3hBar, "33.34", "7.56"},
        {UnitSet::M3hBar, UnitSet::GpmPsi, "7.56", "33.33"},
        {UnitSet::GpdPsi, UnitSet::M3dBar, "1000", "3.78"},
        {UnitSet::GpmPsi, UnitSet::GpmPsi, "5", "5.00"},
        {UnitSet::GpmPsi, UnitSet::GpmPsi, "0.0", ".00"},
    };
    // Every case starts a fresh page captioned in the source set and fills all seven flow fields,
    // recycle flows included, with one text.
    for (const Case &c : cases) {
        DesignPageTexts page;
        DesignEditorState editor;
        applyUnitSetCaptions(page, c.from);
        for (std::string *flow :
             {&page.passes[0].feedFlow, &page.passes[0].permeateFlow, &page.passes[1].feedFlow,
              &page.passes[1].permeateFlow, &page.pass1ToPass1.flow, &page.pass2ToPass1.flow,
              &page.pass2ToPass2.flow})
            *flow = c.before;
        // Recoveries get a known value so the check below can show they are left alone.
        page.passes[0].recovery = page.passes[1].recovery = "50";
        // The "0.0" case shows that the two-decimal formatting drops a leading zero, giving ".00".
        const auto r = chooseUnitSet(page, editor, c.to);
        ASSERT_TRUE(r) << r.error->message;
        EXPECT_EQ(page.unitSet, c.to);
        EXPECT_EQ(page.flowUnitLabel, info(c.to).flowUnitText);
        for (const std::string *flow :
             {&page.passes[0].feedFlow, &page.passes[0].permeateFlow, &page.passes[1].feedFlow,
              &page.passes[1].permeateFlow, &page.pass1ToPass1.flow, &page.pass2ToPass1.flow,
              &page.pass2ToPass2.flow})
            EXPECT_EQ(*flow, c.after) << c.before;
        EXPECT_EQ(page.passes[0].recovery, "50") << "recoveries are not converted";
    }
}

TEST(DesignUnitSet, ConvertsEveryPressureFieldAndSetsTheCaptions) {
    DesignPageTexts page;
    DesignEditorState editor;
    page.passes[0].stages[1].backPressure = "10"; // Edit42
    page.passes[1].stages[0].boosterPressure = "14.5";
    ASSERT_TRUE(chooseUnitSet(page, editor, UnitSet::M3hBar));
    EXPECT_EQ(page.pressureUnitLabel, "bar");
    EXPECT_EQ(page.fluxUnitLabel, "L/h-m2");
    EXPECT_EQ(page.passes[0].stages[1].backPressure, ".69"); // 10 x 0.06896552
    EXPECT_EQ(page.passes[1].stages[0].boosterPressure, "1.00");
    // Hidden positions and the feed-pressure displays are converted too.
    EXPECT_EQ(page.passes[1].stages[3].backPressure, ".00");
    EXPECT_EQ(page.passes[1].feedPressure, ".00");
    EXPECT_EQ(page.passes[0].temperature, "25");
    // The flux follows with the new flux factor: 1.13 m3/h x 10764.263 / 365 ft2 = 33.32.
    EXPECT_EQ(page.passes[0].permeateFlow, "1.13");
    EXPECT_EQ(page.passes[0].flux, "33.3");
}

TEST(DesignUnitSet, AFieldThatIsNotANumberStopsTheConversionThere) {
    DesignPageTexts page;
    DesignEditorState editor;
    page.passes[1].feedFlow = "5x";
    const auto r = chooseUnitSet(page, editor, UnitSet::M3dBar);
    // Fields convert one at a time, so the flow caption and the pass-1 feed are already in m3/d
    // when pass 2's feed fails. The error names the field that stopped it.
    ASSERT_FALSE(r);
    EXPECT_NE(r.error->message.find("(Feed Flow: (pass 2))"), std::string::npos)
        << r.error->message;
    EXPECT_EQ(page.flowUnitLabel, "m3/d");
    EXPECT_EQ(page.passes[0].feedFlow, "181.48");   // 33.34 x 5.4432, converted before
    EXPECT_EQ(page.passes[1].permeateFlow, "4.25"); // after: untouched
}

TEST(DesignUnitSet, OpeningAFileSetsTheCaptionsOnly) {
    DesignPageTexts page;
    // Only the captions change. The default feed stays "33.34", unconverted.
    applyUnitSetCaptions(page, UnitSet::M3hBar);
    EXPECT_EQ(page.flowUnitLabel, "m3/h");
    EXPECT_EQ(page.pressureUnitLabel, "bar");
    EXPECT_EQ(page.fluxUnitLabel, "L/h-m2");
    EXPECT_EQ(page.passes[0].feedFlow, "33.34");
}

// ---- Passes and stages ----------------------------------------------------------------------

TEST(DesignStages, CountFieldsFallBackToOneAndGiveTheStageTotal) {
    struct Case {
        const char *vessels, *elements;
        CountField left;
        const char *vesselsAfter, *elementsAfter, *total;
    };
    // An empty, zero or "00" count is reset to 1 on leaving the field. The stage total is vessels
    // x elements per vessel, for example 4 x 6 = 24.
    const Case cases[] = {
        {"4", "6", CountField::Vessels, "4", "6", "24"},
        {"", "6", CountField::Vessels, "1", "6", "6"},
        {"0", "6", CountField::Vessels, "1", "6", "6"},
        {"4", "", CountField::ElementsPerVessel, "4", "1", "4"},
        {"4", "00", CountField::ElementsPerVessel, "4", "1", "4"},
    };
    for (const Case &c : cases) {
        DesignPageTexts page;
        StageTexts &stage = page.passes[0].stages[0];
        stage.vessels = c.vessels;
        stage.elementsPerVessel = c.elements;
        const auto r = leaveCountField(page, 0, 0, c.left, kCatalogue);
        ASSERT_TRUE(r) << r.error->message;
        EXPECT_EQ(stage.vessels, c.vesselsAfter);
        EXPECT_EQ(stage.elementsPerVessel, c.elementsAfter);
        EXPECT_EQ(stage.elementTotal, c.total);
        EXPECT_EQ(page.passes[0].elementTotal, c.total) << "Edit58 follows the one stage";
    }
}

TEST(DesignStages, CountsBeyondTheirLimitsAreRefusedWithTheLimit) {
    struct Case {
        CountField field;
        const char *typed;
        const char *textAfter;
        const char *totalAfter;
        std::optional<std::string> message;
    };
    const std::string vessels(design_fields::kVesselsLimitMessage);
    const std::string elements(design_fields::kElementsPerVesselLimitMessage);
    // Counts up to 9999 vessels and 15 elements per vessel are kept. A larger count, even one too
    // long for an int, is reset to 1 with the limit message. "0" is reset to 1 without a notice.
    // The reaction itself succeeds in every case.
    const Case cases[] = {
        {CountField::Vessels, "9999", "9999", "9999", std::nullopt},
        {CountField::Vessels, "10000", "1", "1", vessels},
        {CountField::Vessels, "99999999999", "1", "1", vessels},
        {CountField::Vessels, "0", "1", "1", std::nullopt},
        {CountField::ElementsPerVessel, "15", "15", "15", std::nullopt},
        {CountField::ElementsPerVessel, "16", "1", "1", elements},
    };
    for (const Case &c : cases) {
        DesignPageTexts page;
        StageTexts &stage = page.passes[0].stages[0];
        std::string &text =
            c.field == CountField::Vessels ? stage.vessels : stage.elementsPerVessel;
        text = c.typed;
        const auto r = leaveCountField(page, 0, 0, c.field, kCatalogue);
        ASSERT_TRUE(r) << r.error->message;
        EXPECT_EQ(noticeText(r), c.message) << c.typed;
        EXPECT_EQ(text, c.textAfter) << c.typed;
        EXPECT_EQ(stage.elementTotal, c.totalAfter) << c.typed;
        EXPECT_EQ(page.passes[0].elementTotal, c.totalAfter) << c.typed;
    }
}

TEST(DesignStages, AChangedPassTotalRefreshesAreasFromTheCatalogueAndTheFlux) {
    DesignPageTexts page;
    // A wrong area is planted so the test can show that leaving a count field reads the area for
    // the stage's model from the catalogue again.
    page.passes[0].catalogue[0].area = 1; // stale until the refresh reads EM-115 again
    page.passes[0].stages[0].vessels = "4";
    page.passes[0].stages[0].elementsPerVessel = "6";
    ASSERT_TRUE(leaveCountField(page, 0, 0, CountField::Vessels, kCatalogue));
    EXPECT_EQ(page.passes[0].catalogue[0].area, 365);
    EXPECT_EQ(page.passes[0].flux, "0.8"); // 5 gpm x 1440 / (24 x 365 ft2) = 0.82
}

TEST(DesignStages, PassTotalCountsTheStagesInUse) {
    DesignPageTexts page;
    DesignEditorState editor;
    // With two stages in use the pass total is 4 + 2 = 6, and with three it is 7. The fourth
    // stage's 8 is never counted. The title still names stage 1, the one selected.
    const char *totals[] = {"4", "2", "1", "8"};
    for (int s = 0; s < kMaxStages; ++s)
        page.passes[0].stages[s].elementTotal = totals[s];
    ASSERT_TRUE(changeStageCount(page, editor, 0, 2, kCatalogue));
    EXPECT_EQ(page.passes[0].elementTotal, "6");
    ASSERT_TRUE(changeStageCount(page, editor, 0, 3, kCatalogue));
    EXPECT_EQ(page.passes[0].elementTotal, "7");
    EXPECT_EQ(editor.stageItems, (std::vector<std::string>{"1 stage", "2 stage", "3 stage"}));
    EXPECT_EQ(editor.title, "1 pass 1 stage");
    EXPECT_EQ(editor.diagram, "3stage.jpg");
}

TEST(DesignStages, StageCountStaysWithinOneToFour) {
    struct Case {
        const char *typed, *kept;
    };
    // Typed stage counts are clamped into 1 to 4, and the stage list holds one item per stage.
    const Case cases[] = {{"0", "1"}, {"1", "1"}, {"4", "4"}, {"9", "4"}};
    for (const Case &c : cases) {
        DesignPageTexts page;
        DesignEditorState editor;
        ASSERT_TRUE(changeStageCountText(page, editor, 0, c.typed, kCatalogue));
        EXPECT_EQ(page.passes[0].stageCount, c.kept) << c.typed;
        EXPECT_EQ(editor.stageItems.size(), std::stoul(c.kept));
    }
    DesignPageTexts page;
    DesignEditorState editor;
    // The numeric form clamps too. Text that is not a number is refused and keeps the count as it
    // was.
    ASSERT_TRUE(changeStageCount(page, editor, 0, 7, kCatalogue));
    EXPECT_EQ(page.passes[0].stageCount, "4");
    EXPECT_FALSE(changeStageCountText(page, editor, 0, "x", kCatalogue));
    EXPECT_EQ(page.passes[0].stageCount, "4");
}

TEST(DesignStages, TwoPassesShowPassTwoButKeepPassOneSelected) {
    DesignPageTexts page;
    DesignEditorState editor;
    page.passes[0].permeateFlow = "60";
    // Pass 2's feed takes pass 1's permeate text as it stands, here "60".
    ASSERT_TRUE(changePassCount(page, editor, 2, kCatalogue));
    EXPECT_EQ(page.passCount, "2");
    EXPECT_EQ(editor.passItems, (std::vector<std::string>{"1 pass", "2 pass"}));
    EXPECT_EQ(editor.selectedPass, 0);
    EXPECT_TRUE(editor.pass2Shown);
    EXPECT_EQ(page.passes[1].feedFlow, "60");
    EXPECT_EQ(editor.diagram, "2pass1.jpg"); // the two passes shown at once

    // Choosing a pass moves the panels to it and shows that pass's same-model box in place of the
    // other's.
    ASSERT_TRUE(choosePass(page, editor, 1, kCatalogue));
    EXPECT_EQ(editor.title, "2 pass 1 stage");
    EXPECT_EQ(editor.panelPass, 1);
    EXPECT_EQ(editor.panelStage, 0);
    EXPECT_TRUE(editor.pass2SameModelBoxShown);
    EXPECT_FALSE(editor.pass1SameModelBoxShown);
    EXPECT_EQ(editor.diagram, "2pass1.jpg");
}

TEST(DesignStages, BackToOnePassResetsPassTwoAndUnticksItsLoops) {
    TwoPassPage t;
    ASSERT_TRUE(choosePass(t.page, t.editor, 1, kCatalogue));
    t.page.passes[1].stages[1].elementTotal = "3";
    ASSERT_TRUE(changeStageCount(t.page, t.editor, 1, 2, kCatalogue));
    // Stage 0's total of 1 plus the planted 3 gives 4 for pass 2.
    EXPECT_EQ(t.page.passes[1].elementTotal, "4");
    ASSERT_TRUE(setLoop(t.page, t.editor, Loop::Pass2ToPass1, true, kCatalogue));
    ASSERT_TRUE(setLoop(t.page, t.editor, Loop::Pass2ToPass2, true, kCatalogue));
    t.page.pass2ToPass1.flow = t.page.pass2ToPass2.flow = "2";

    // Going back to one pass resets pass 2's stages and totals to 1, unticks both loops that
    // involve pass 2, and sets their flows to "0.0".
    ASSERT_TRUE(changePassCount(t.page, t.editor, 1, kCatalogue));
    EXPECT_EQ(t.page.passes[1].stageCount, "1");
    EXPECT_EQ(t.page.passes[1].elementTotal, "1");
    EXPECT_FALSE(t.page.pass2ToPass1.ticked);
    EXPECT_FALSE(t.page.pass2ToPass2.ticked);
    EXPECT_EQ(t.page.pass2ToPass1.flow, "0.0");
    EXPECT_EQ(t.page.pass2ToPass2.flow, "0.0");
    EXPECT_EQ(t.editor.passItems, (std::vector<std::string>{"1 pass"}));
    EXPECT_EQ(t.editor.title, "1 pass 1 stage");
    EXPECT_EQ(t.editor.panelPass, 0);
    EXPECT_FALSE(t.editor.pass2Shown);
    EXPECT_TRUE(t.editor.pass1SameModelBoxShown);
    EXPECT_EQ(t.editor.diagram, "1stage.jpg");
}

TEST(DesignStages, ChoosingAStageShowsItsPanels) {
    DesignPageTexts page;
    DesignEditorState editor;
    ASSERT_TRUE(changeStageCount(page, editor, 0, 3, kCatalogue));
    // Choosing a stage changes only the editor's title and panel, never the page texts.
    chooseStage(editor, 2);
    EXPECT_EQ(editor.title, "1 pass 3 stage");
    EXPECT_EQ(editor.panelPass, 0);
    EXPECT_EQ(editor.panelStage, 2);
}

TEST(DesignStages, SameModelBoxCopiesTheSelectedStagesModel) {
    DesignPageTexts page;
    DesignEditorState editor;
    ASSERT_TRUE(changeStageCount(page, editor, 0, 3, kCatalogue));
    page.passes[0].stages[2].model = "EM-116";
    chooseStage(editor, 2);
    // Ticking the box copies the selected stage's model, stage 3's EM-116, over every stage of
    // pass 1. Catalogue areas are left for a later refresh.
    setSameModel(page, editor, 0, false);
    EXPECT_EQ(page.passes[0].stages[0].model, "EM-115") << "unticking copies nothing";
    setSameModel(page, editor, 0, true);
    for (const StageTexts &s : page.passes[0].stages)
        EXPECT_EQ(s.model, "EM-116");
    EXPECT_EQ(page.passes[1].stages[0].model, "EM-115") << "the other pass keeps its models";
    EXPECT_EQ(page.passes[0].catalogue[0].area, 365) << "areas wait for the next refresh";
}

TEST(DesignStages, ShowingThePageResetsEveryCatalogueSlot) {
    DesignPageTexts page;
    DesignEditorState editor;
    // Selecting EM-102 sets the models and areas of pass 1. Showing the page then resets every
    // catalogue slot of both passes to a default slot but keeps the stage models.
    ASSERT_TRUE(applyCatalogueSelection(page, editor, "EM-102", kCatalogue)); // 400 ft2
    page.passes[1].catalogue[3].area = 81.3f;
    page.passes[1].catalogue[3].performanceKey = "EM-101";
    showDesignPage(page);
    // The slot of a new design: the EM-115's values and limits.
    const StageCatalogueSlot fresh;
    EXPECT_EQ(fresh.area, 365);
    EXPECT_EQ(fresh.nominalRejection, 0.995f);
    EXPECT_EQ(fresh.size, "8040");
    EXPECT_EQ(fresh.performanceKey, "kq");
    EXPECT_EQ(fresh.limits.maxFeedFlow, 73);
    EXPECT_EQ(fresh.limits.maxFeedPressure, 600);
    for (const PassTexts &p : page.passes)
        for (const StageCatalogueSlot &c : p.catalogue)
            EXPECT_EQ(c, fresh);
    EXPECT_EQ(page.passes[0].stages[0].model, "EM-102");
}

TEST(DesignStages, DiagramFollowsPassStagesAndLoops) {
    struct Case {
        int pass, stages;
        bool loop11, loop21, loop22;
        const char *name;
    };
    const Case cases[] = {
        {0, 1, false, false, false, "1stage.jpg"},   {0, 1, true, false, false, "1stage2.jpg"},
        {0, 4, true, true, true, "4stage2.jpg"},     {1, 1, false, false, false, "2pass1.jpg"},
        {1, 1, true, true, true, "2pass112.jpg"},    {1, 3, false, true, false, "2pass3to1.jpg"},
        {1, 4, false, false, true, "2pass4to2.jpg"},
    };
    // The diagram name is picked from the pass being shown, that pass's stage count and which
    // loops are ticked.
    for (const Case &c : cases) {
        DesignPageTexts page;
        page.passes[c.pass].stageCount = std::to_string(c.stages);
        page.pass1ToPass1.ticked = c.loop11;
        page.pass2ToPass1.ticked = c.loop21;
        page.pass2ToPass2.ticked = c.loop22;
        EXPECT_EQ(diagramName(page, c.pass).value(), c.name);
    }
    // Turning the names into a set shows that all 24 are distinct.
    const auto all = allDiagramNames();
    EXPECT_EQ(all.size(), 24u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 24u);
}

// ---- Flows, recovery and flux ---------------------------------------------------------------

TEST(DesignFlows, RecoveryGivesThePermeate) {
    DesignPageTexts page;
    page.passes[0].feedFlow = "100";
    page.passes[0].recovery = "75";
    // The permeate is feed x recovery / 100, printed with three decimals. The flux is permeate x
    // 1440 / area in ft2, turning gpm into gallons a day per ft2. No notice is given.
    const auto r = leaveRecovery(page, 0);
    ASSERT_TRUE(r) << r.error->message;
    EXPECT_FALSE(r.message);
    EXPECT_EQ(page.passes[0].permeateFlow, "75.000");
    EXPECT_EQ(page.passes[0].flux, "295.9"); // 75 x 1440 / 365
}

TEST(DesignFlows, PermeateGivesTheFeedAndFeedsPassTwo) {
    DesignPageTexts page;
    page.passes[0].permeateFlow = "60";
    page.passes[0].recovery = "75";
    // The feed is permeate / recovery: 60 / 0.75 = 80. Pass 2 then takes the 60 as its feed and
    // applies its own default recovery of 85 %.
    ASSERT_TRUE(leavePermeateFlow(page, 0));
    EXPECT_EQ(page.passes[0].feedFlow, "80.000");
    EXPECT_EQ(page.passes[1].feedFlow, "60");
    EXPECT_EQ(page.passes[1].permeateFlow, "51.000"); // 60 x 85 %
    EXPECT_EQ(page.passes[1].flux, "201.2");          // 51 x 1440 / 365
}

TEST(DesignFlows, EmptyFieldsAreRefilledFromTheOtherTwo) {
    DesignPageTexts page;
    page.passes[0].feedFlow.clear();
    // An empty feed is rebuilt from permeate / recovery: 5 / 0.15 = 33.333.
    ASSERT_TRUE(leaveFeedFlow(page, 0));
    EXPECT_EQ(page.passes[0].feedFlow, "33.333"); // 5 / 15 %
    EXPECT_EQ(page.passes[0].permeateFlow, "5.000");

    page.passes[0].permeateFlow.clear();
    // 33.333 x 0.15 = 4.99995, which prints as "5.000".
    ASSERT_TRUE(leavePermeateFlow(page, 0));
    EXPECT_EQ(page.passes[0].permeateFlow, "5.000");

    page.passes[1].recovery.clear();
    ASSERT_TRUE(leaveRecovery(page, 1));          // pass 2: no default, recomputed from the flows
    EXPECT_EQ(page.passes[1].recovery, "85.000"); // 4.250 / 5.000 fed by pass 1

    page.passes[1].recovery = "85";
    page.passes[1].permeateFlow.clear();
    ASSERT_TRUE(leavePermeateFlow(page, 1));
    EXPECT_EQ(page.passes[1].permeateFlow, "4.250");
}

TEST(DesignFlows, RecoveryLimitsOfBothPasses) {
    struct Case {
        int pass;
        const char *typed;
        bool refused;
        const char *recoveryAfter, *permeateAfter;
    };
    // Refused values fall back to permeate / feed x 100: pass 1 5 / 33.34 = 14.997 -> "15.0",
    // pass 2 4.25 / 5 -> "85.0". An empty pass-2 recovery follows from its flows.
    const Case cases[] = {
        {0, "100", true, "15.0", "5"},        {0, "0.5", true, "15.0", "5"},
        {0, "99.9", false, "99.9", "33.307"}, {0, "1", false, "1", "0.333"},
        {0, "", false, "15", "5.001"},        {1, "120", true, "85.0", "4.25"},
        {1, "99", false, "99", "4.950"},      {1, "", false, "85.000", "4.25"},
    };
    // Recovery is accepted strictly between 0.5 and 100 on pass 1 and up to at least 99 on pass 2.
    // Accepted values give 33.34 x 0.999 = 33.307 and 33.34 x 0.01 = 0.333. An empty pass-1
    // recovery is reset to the default 15, giving 5.001.
    for (const Case &c : cases) {
        DesignPageTexts page;
        PassTexts &pass = page.passes[c.pass];
        // Pass 2's feed is set so that its permeate follows from a known flow.
        if (c.pass == 1)
            pass.feedFlow = "5";
        pass.recovery = c.typed;
        const auto r = leaveRecovery(page, c.pass);
        ASSERT_TRUE(r) << r.error->message;
        EXPECT_EQ(noticeText(r),
                  c.refused ? std::optional<std::string>(kRecoveryLimitMessage) : std::nullopt)
            << c.typed;
        EXPECT_EQ(pass.recovery, c.recoveryAfter) << c.typed;
        EXPECT_EQ(pass.permeateFlow, c.permeateAfter) << c.typed;
    }
}

TEST(DesignFlows, AValidRecoveryInterruptsNothing) {
    // A pass-1 recovery away from the scaling page's is said in the pages' notes, never in a
    // box that would take the keys being typed.
    DesignPageTexts page;
    page.passes[0].recovery = "20";
    const auto r = leaveRecovery(page, 0);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r.message.has_value());
    EXPECT_EQ(page.passes[0].recovery, "20");
}

TEST(DesignFlows, TemperatureAndFoulingLimits) {
    struct Case {
        bool fouling;
        const char *typed, *after;
        std::optional<Shown> notice;
    };
    // Temperature refusals show in a message box and fouling-factor refusals in a warning box.
    const auto message = Shown::MessageBox;
    const auto warning = Shown::WarningBox;
    // Temperatures of 0 and 40.1 are refused back to 25, while .5 and 40 are kept. An empty
    // temperature becomes "25.0" without a notice. Fouling factors of 0 and 1.2 are refused back
    // to 0.85, while 0.05 and 1 are kept. An empty fouling factor becomes 0.85 silently.
    const Case cases[] = {
        {false, "0", "25", message},       {false, "40", "40", std::nullopt},
        {false, "40.1", "25", message},    {false, "", "25.0", std::nullopt},
        {false, ".5", ".5", std::nullopt}, {true, "1.2", "0.85", warning},
        {true, "1", "1", std::nullopt},    {true, "0.05", "0.05", std::nullopt},
        {true, "", "0.85", std::nullopt},  {true, "0", "0.85", warning},
    };
    // Both passes are held to the same limits.
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (const Case &c : cases) {
            DesignPageTexts page;
            std::string &field =
                c.fouling ? page.passes[pass].foulingFactor : page.passes[pass].temperature;
            field = c.typed;
            const auto r =
                c.fouling ? leaveFoulingFactor(page, pass) : leavePassTemperature(page, pass);
            ASSERT_TRUE(r);
            EXPECT_EQ(field, c.after) << c.typed;
            ASSERT_EQ(r.message.has_value(), c.notice.has_value()) << c.typed;
            if (c.notice) {
                EXPECT_EQ(r.messageShown, *c.notice);
                EXPECT_EQ(*r.message,
                          c.fouling ? kFoulingFactorLimitMessage : kTemperatureLimitMessage);
            }
        }
}

TEST(DesignFlows, FluxUsesTheFlowUnitOfTheLabel) {
    DesignPageTexts page;
    applyUnitSetCaptions(page, UnitSet::M3dBar);
    page.passes[0].permeateFlow = "100";
    page.passes[0].stages[0].elementTotal = "10";
    page.passes[0].catalogue[0].area = 400;
    // The active area is the element total x the catalogue area: 10 x 400 = 4000 ft2.
    ASSERT_EQ(passActiveArea(page, 0).value(), 4000);
    ASSERT_TRUE(refreshFlux(page, 0));
    EXPECT_EQ(page.passes[0].flux, "11.2"); // 100 x 448.51096 / 4000 = 11.21
}

TEST(DesignFlows, DivisionByZeroOrABadNumberChangesNoField) {
    struct Case {
        const char *what;
        std::function<void(DesignPageTexts &)> arrange;
        std::function<Reaction(DesignPageTexts &)> act;
    };
    const Case cases[] = {
        {"feed 0 with empty recovery",
         [](DesignPageTexts &p) {
             p.passes[0].feedFlow = "0";
             p.passes[0].recovery.clear();
         },
         [](DesignPageTexts &p) { return leaveFeedFlow(p, 0); }},
        {"recovery 0 in divide mode", [](DesignPageTexts &p) { p.passes[0].recovery = "0"; },
         [](DesignPageTexts &p) { return leavePermeateFlow(p, 0); }},
        {"refused recovery over feed 0",
         [](DesignPageTexts &p) {
             p.passes[0].feedFlow = "0";
             p.passes[0].recovery = "100";
         },
         [](DesignPageTexts &p) { return leaveRecovery(p, 0); }},
        {"pass 2 failing after pass 1 was balanced",
         [](DesignPageTexts &p) {
             // Pass 1 balances, then pass 2's zero area makes its flux fail. The whole page, pass
             // 1 included, stays as it was.
             p.passes[0].permeateFlow = "6";
             p.passes[1].catalogue[0].area = 0;
         },
         [](DesignPageTexts &p) { return leavePermeateFlow(p, 0); }},
        {"area 0", [](DesignPageTexts &p) { p.passes[0].catalogue[0].area = 0; },
         [](DesignPageTexts &p) { return leaveRecovery(p, 0); }},
        {"recovery not a number", [](DesignPageTexts &p) { p.passes[0].recovery = "1.5.0"; },
         [](DesignPageTexts &p) { return leaveFeedFlow(p, 0); }},
        {"model not in the catalogue", [](DesignPageTexts &) {},
         [](DesignPageTexts &p) {
             return applyCatalogueSelection(p, DesignEditorState{}, "EM-999", kCatalogue);
         }},
        {"model that reads as a number (a value line of the catalogue)", [](DesignPageTexts &) {},
         [](DesignPageTexts &p) {
             return applyCatalogueSelection(p, DesignEditorState{}, "2000", kCatalogue);
         }},
    };
    for (const Case &c : cases) {
        DesignPageTexts page;
        c.arrange(page);
        // The copy lets the test check that a failing call changes no field anywhere on the page.
        const DesignPageTexts before = page;
        const auto r = c.act(page);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(page, before) << c.what;
    }
}

// ---- Loops and pump efficiency --------------------------------------------------------------

TEST(DesignLoops, TickingALoopShowsItsDiagramUntickingClearsItsFlow) {
    DesignPageTexts page;
    DesignEditorState editor;
    // Ticking the pass-1 loop switches to its diagram. Unticking it resets its flow to "0.0" and
    // brings the plain diagram back.
    ASSERT_TRUE(setLoop(page, editor, Loop::Pass1ToPass1, true, kCatalogue));
    EXPECT_TRUE(page.pass1ToPass1.ticked);
    EXPECT_EQ(editor.diagram, "1stage2.jpg");
    page.pass1ToPass1.flow = "3";
    ASSERT_TRUE(setLoop(page, editor, Loop::Pass1ToPass1, false, kCatalogue));
    EXPECT_EQ(page.pass1ToPass1.flow, "0.0");
    EXPECT_EQ(editor.diagram, "1stage.jpg");
}

TEST(DesignLoops, MaxTakesTheWholePassTwoConcentrate) {
    TwoPassPage t;
    t.page.passes[1].feedFlow = "5";
    t.page.passes[1].permeateFlow = "4.25";
    // Max fills the pass-2-to-pass-1 flow only while that loop is ticked. The flow is pass 2's
    // concentrate, 5 - 4.25 = .75. A bad permeate makes Max fail and leaves the flow as it was.
    ASSERT_TRUE(pressMax(t.page));
    EXPECT_EQ(t.page.pass2ToPass1.flow, "0.0") << "nothing while the loop is unticked";
    ASSERT_TRUE(setLoop(t.page, t.editor, Loop::Pass2ToPass1, true, kCatalogue));
    ASSERT_TRUE(pressMax(t.page));
    EXPECT_EQ(t.page.pass2ToPass1.flow, ".75");
    t.page.passes[1].permeateFlow = "x";
    EXPECT_FALSE(pressMax(t.page));
    EXPECT_EQ(t.page.pass2ToPass1.flow, ".75");
}

TEST(DesignLoops, EmptyRecycleFlowBecomesZero) {
    DesignPageTexts page;
    page.pass2ToPass2.flow.clear();
    // The reaction is not checked. Only the ".00" written into the empty field is.
    leaveRecycleFlow(page, Loop::Pass2ToPass2);
    EXPECT_EQ(page.pass2ToPass2.flow, ".00");
}

TEST(DesignLoops, PumpEfficiencyLimits) {
    struct Case {
        const char *typed, *after;
        bool refused;
    };
    // Efficiencies from 1 to 100 are kept. An empty field becomes 80 without a notice, and values
    // outside the range are refused back to 80.
    const Case cases[] = {{"0.5", "80", true}, {"120", "80", true}, {"100", "100", false},
                          {"1", "1", false},   {"", "80", false},   {"100.1", "80", true}};
    for (const Case &c : cases) {
        DesignPageTexts page;
        setPumpEfficiencyBox(page, true);
        page.pumpEfficiency = c.typed;
        const auto r = leavePumpEfficiency(page);
        ASSERT_TRUE(r);
        EXPECT_EQ(page.pumpEfficiency, c.after) << c.typed;
        EXPECT_EQ(noticeText(r), c.refused ? std::optional<std::string>(kPumpEfficiencyLimitMessage)
                                           : std::nullopt)
            << c.typed;
    }
    DesignPageTexts page;
    setPumpEfficiencyBox(page, true);
    page.pumpEfficiency = "90";
    // Unticking the box resets the efficiency to 80, whatever was typed.
    setPumpEfficiencyBox(page, false);
    EXPECT_EQ(page.pumpEfficiency, "80");
}

// ---- Membrane selection ---------------------------------------------------------------------

TEST(DesignSelection, SameModelBoxAppliesTheRecordToTheWholePass) {
    DesignPageTexts page;
    DesignEditorState editor;
    // The model is matched without regard to case. With the same-model box ticked by default, all
    // four stages of pass 1 take EM-116's area of 400. The flux becomes 5 x 1440 / 400 = 18.0, and
    // pass 2 is left alone.
    const auto r = applyCatalogueSelection(page, editor, "em-116", kCatalogue);
    ASSERT_TRUE(r) << r.error->message;
    for (int s = 0; s < kMaxStages; ++s) {
        EXPECT_EQ(page.passes[0].stages[s].model, "EM-116"); // as the catalogue spells it
        EXPECT_EQ(page.passes[0].catalogue[s].area, 400);
    }
    EXPECT_EQ(page.passes[0].flux, "18.0"); // 5 x 1440 / 400
    EXPECT_EQ(page.passes[1].stages[0].model, "EM-115");
}

TEST(DesignSelection, WithoutTheBoxOnlyTheSelectedStageOfTheSelectedPassChanges) {
    TwoPassPage t;
    ASSERT_TRUE(choosePass(t.page, t.editor, 1, kCatalogue));
    ASSERT_TRUE(changeStageCount(t.page, t.editor, 1, 2, kCatalogue));
    chooseStage(t.editor, 1);
    // With the box unticked only stage 2 of pass 2 changes. The pass-2 flux then spreads over both
    // stages' areas.
    t.page.passes[1].sameModel = false;
    ASSERT_TRUE(applyCatalogueSelection(t.page, t.editor, "EM-101", kCatalogue));
    EXPECT_EQ(t.page.passes[1].stages[1].model, "EM-101");
    EXPECT_EQ(t.page.passes[1].catalogue[1].area, 81.3f);
    EXPECT_EQ(t.page.passes[1].stages[0].model, "EM-115");
    EXPECT_EQ(t.page.passes[0].stages[1].model, "EM-115");
    // 4.25 x 1440 / (365 + 81.3) = 13.71
    EXPECT_EQ(t.page.passes[1].flux, "13.7");
    // An empty model name is refused.
    EXPECT_FALSE(applyCatalogueSelection(t.page, t.editor, "", kCatalogue));
}

// ---- Keys -----------------------------------------------------------------------------------

TEST(DesignKeys, NumericFieldsTakeDigitsOnePointBackspaceAndEnter) {
    struct Case {
        const char *text;
        char key;
        bool allowPoint;
        KeyVerdict verdict;
    };
    // Digits, backspace and enter are accepted. A point is accepted only where points are allowed
    // and none has been typed yet. A second point is ignored without a beep, while a point where
    // points are not allowed, a letter or a minus sign beeps.
    const Case cases[] = {
        {"12", '7', true, KeyVerdict::Accept},   {"12", '.', true, KeyVerdict::Accept},
        {"12.5", '.', true, KeyVerdict::Ignore}, {"12.5", 'a', true, KeyVerdict::Beep},
        {"12", '-', true, KeyVerdict::Beep},     {"12", '\b', false, KeyVerdict::Accept},
        {"12", '\r', false, KeyVerdict::Accept}, {"12", '.', false, KeyVerdict::Beep},
    };
    for (const Case &c : cases)
        EXPECT_EQ(acceptsKey(c.text, c.key, c.allowPoint), c.verdict) << c.text << " + " << c.key;
}

TEST(DesignPageNew, ElementTotalsMatchTheDefaultStages) {
    const DesignPageTexts page;
    // On a new page every pass's first stage and pass total read "1", matching the default single
    // stage.
    for (const PassTexts &p : page.passes) {
        EXPECT_EQ(p.stages[0].elementTotal, "1");
        EXPECT_EQ(p.elementTotal, "1");
    }
}
