/*
 * Checks how edits on one page of a project reach the others. It covers the defaults of a new
 * project, and how an analysis temperature reaches the scaling page and both design passes. It
 * also checks that leaving individual solutes clears the scaling messages, that a scaling
 * temperature reaches only the passes, and which keys the project name accepts.
 */
#include "project/page_links.hpp"

#include "page_printers.hpp"

#include <gtest/gtest.h>

using namespace haldren;

TEST(PageLinks, NewProjectHasTheDefaultProjectBox) {
    const Project p = newProject();
    EXPECT_EQ(p.info.name, "RO_1T_H");
    EXPECT_EQ(p.info.designer, "Untitled");
    EXPECT_EQ(p.info.company, "Untitled");
    EXPECT_EQ(p.page, Page::WaterAnalysis);
}

TEST(PageLinks, AnalysisTemperatureGoesToScalingAndPasses) {
    Project p = newProject();
    const Reaction outcome = changeTemperature(p.analysis, "31");
    applyAnalysisReaction(p, outcome);
    EXPECT_EQ(p.scaling.temperatureText, "31");
    EXPECT_EQ(p.design.passes[0].temperature, "31");
    EXPECT_EQ(p.design.passes[1].temperature, "31");
}

TEST(PageLinks, LeavingIndividualSolutesEmptiesTheScalingMessages) {
    Project p = newProject();
    ASSERT_TRUE(enterIndividualSolutes(p.analysis).ok());
    p.scaling.messages = {"CaSO4 line"};
    applyAnalysisReaction(p, enterTdsOnly(p.analysis));
    EXPECT_TRUE(p.scaling.messages.empty());
}

TEST(PageLinks, ScalingTemperatureGoesToPassesOnly) {
    Project p = newProject();
    p.scaling.temperatureText = "12";
    // The expected copy differs only in the two pass temperatures, so the whole-project equality
    // fails on any other field the copy touches. The shared printer then lists the lines that
    // differ from a new design.
    Project expected = p;
    expected.design.passes[0].temperature = "12";
    expected.design.passes[1].temperature = "12";
    copyScalingTemperature(p);
    EXPECT_EQ(p, expected);
    // The analysis page keeps its own default temperature, so the copy runs from scaling to the
    // passes and never back to the analysis.
    EXPECT_EQ(p.analysis.temperature, "25");
}

TEST(PageLinks, ProjectNameDropsThePointOnly) {
    EXPECT_EQ(projectNameKey('.'), KeyVerdict::Ignore);
    for (const char key : {'P', '_', '1', ' ', '\r', '\b'})
        EXPECT_EQ(projectNameKey(key), KeyVerdict::Accept) << key;
}
