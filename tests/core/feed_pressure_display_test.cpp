#include "project/feed_pressure_display.hpp"

#include "../support/source_paths.hpp"
#include "project/project.hpp"

#include <gtest/gtest.h>

using namespace haldren;
using namespace haldren::testing;

TEST(FeedPressureDisplay, ShowsWhatEachComputedPassPrints) {
    for (const char *example : {"brackish-2to1.hdp", "two-pass-recycle.hdp", "metric-m3h.hdp"}) {
        const auto c = openAndCalculate(exampleFile(example), kDataFolder);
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
