#include "project/feed_pressure_display.hpp"

#include <gtest/gtest.h>

using namespace haldren;

namespace {

TextTable summary(const std::string &caption, const std::string &value) {
    TextTable t;
    t.rows = {{"Feed Flow to Stage 1", "50.0", "gpm"}, {caption, value, "psi"}};
    return t;
}

} // namespace

TEST(FeedPressureDisplay, TakesTheSummaryTextOfEachComputedPass) {
    DesignPageTexts page;
    ResultTables tables;
    tables.systemSummary1 = summary("Feed Pressure:", "118.6");
    tables.systemSummary2 = summary("Feed Pressure", "95.2");
    showFeedPressures(page, tables);
    EXPECT_EQ(page.passes[0].feedPressure, "118.6");
    EXPECT_EQ(page.passes[1].feedPressure, "0.0"); // no pass 2 in this run

    tables.hasPass2 = true;
    showFeedPressures(page, tables);
    EXPECT_EQ(page.passes[1].feedPressure, "95.2");
}

TEST(FeedPressureDisplay, KeepsTheTextsWithoutSummaries) {
    DesignPageTexts page;
    page.passes[0].feedPressure = "7.00";
    showFeedPressures(page, ResultTables{});
    EXPECT_EQ(page.passes[0].feedPressure, "7.00");
}
