/*
 * Copies each pass's non-empty feed-pressure result onto the design page; a pass with empty text
 * keeps its own.
 */
#include "project/feed_pressure_display.hpp"

namespace haldren {

void showFeedPressures(DesignPageTexts &page, const ResultTables &tables) {
    for (int pass = 0; pass < kMaxPasses; ++pass)
        if (!tables.feedPressure[pass].empty())
            page.passes[pass].feedPressure = tables.feedPressure[pass];
}

} // namespace haldren
