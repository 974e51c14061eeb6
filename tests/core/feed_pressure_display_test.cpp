#include "project/feed_pressure_display.hpp"

#include "../support/examples.hpp"
#include "common/number_text.hpp"
#include "design/unit_set.hpp"
#include "project/project.hpp"

#include <gtest/gtest.h>

using namespace haldren;
using namespace haldren::testing;

TEST(FeedPressureDisplay, ShowsWhatEachComputedPassPrints) {
    for (const char *example : {"brackish-2to1.hdp", "two-pass-recycle.hdp", "metric-m3h.hdp"}) {
        const auto c = openAndCalculate(exampleFile(example), kCatalogue);
        ASSERT_TRUE(c.ok()) << c.error().message;
        const ResultTables &t = c->calculation.tables;
        DesignPageTexts page;
        showFeedPressures(page, t);
        // Row 2, column 1 of a system summary: the feed pressure in the display unit.
        EXPECT_EQ(page.passes[0].feedPressure, t.systemSummary1.cell(1, 2)) << example;
        if (t.hasPass2)
            EXPECT_EQ(page.passes[1].feedPressure, t.systemSummary2.cell(1, 2)) << example;
        else
            EXPECT_EQ(page.passes[1].feedPressure, "0.0") << example; // no pass 2 in this run
    }
}

TEST(FeedPressureDisplay, KeepsTheTextsWithoutSummaries) {
    DesignPageTexts page;
    page.passes[0].feedPressure = "7.00";
    showFeedPressures(page, ResultTables{});
    EXPECT_EQ(page.passes[0].feedPressure, "7.00");
}

// The system feed pressure of every pass of every example, converted to the example's display
// unit and rounded to one decimal, is the "Feed Pressure" its system summary prints; so is the
// single the JSON documents write of it. Pass 1's is not stage 1's pressure, pass 2's is.
TEST(SystemFeedPressure, IsWhatEverySystemSummaryPrints) {
    const std::vector<std::string> examples = exampleNames();
    ASSERT_GE(examples.size(), 5u);
    for (const std::string &name : examples) {
        const OpenedCalculation c = openedExample(name);
        const std::vector<PassResult> &passes = c.calculation.result.passes;
        ASSERT_FALSE(passes.empty()) << name;
        const ResultTables &t = c.calculation.tables;
        const double toDisplay = info(c.project.design.unitSet).pressureFactor;
        for (std::size_t p = 0; p < passes.size(); ++p) {
            SCOPED_TRACE(name + ", pass " + std::to_string(p + 1));
            const TextTable &summary = p == 0 ? t.systemSummary1 : t.systemSummary2;
            const double system = systemFeedPressurePsi(passes[p], static_cast<int>(p));
            EXPECT_EQ(fmt::fixed8(system * toDisplay, 1), summary.cell(1, 2));
            EXPECT_EQ(fmt::fixed8(double(static_cast<float>(system)) * toDisplay, 1),
                      summary.cell(1, 2));
            EXPECT_EQ(summary.cell(2, 2), c.project.design.pressureUnitLabel);
            const double allowance = p == 0 ? 3 : 0; // [psi] pass 1's, unrounded
            EXPECT_EQ(system, double(passes[p].feedPressure) + allowance);
        }
    }
}
