#pragma once

#include "design/design_page.hpp"
#include "results/result_tables.hpp"

namespace haldren {

/// After a calculation, the feed-pressure displays of the design page (Edtfeedp, Edtfeedp2)
/// show the feed pressure each computed pass reports in its system summary, as the report
/// prints it (display pressure unit). A pass without a summary keeps its text.
void showFeedPressures(DesignPageTexts &page, const ResultTables &tables);

} // namespace haldren
