#include "project/feed_pressure_display.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace haldren {
namespace {

// The value beside the "Feed Pressure" caption of a system summary.
std::optional<std::string> feedPressureOf(const TextTable &summary) {
    constexpr std::string_view kCaption = "Feed Pressure";
    for (const auto &row : summary.rows)
        for (std::size_t c = 0; c + 1 < row.size(); ++c)
            if (row[c].compare(0, kCaption.size(), kCaption) == 0 && !row[c + 1].empty())
                return row[c + 1];
    return std::nullopt;
}

} // namespace

void showFeedPressures(DesignPageTexts &page, const ResultTables &tables) {
    if (const auto p1 = feedPressureOf(tables.systemSummary1))
        page.passes[0].feedPressure = *p1;
    if (tables.hasPass2)
        if (const auto p2 = feedPressureOf(tables.systemSummary2))
            page.passes[1].feedPressure = *p2;
}

} // namespace haldren
