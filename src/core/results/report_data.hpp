#pragma once

#include "results/element_profiles.hpp"
#include "results/result_tables.hpp"
#include "results/scaling_by_recovery.hpp"
#include "water/scaling_rules.hpp"
#include "water/thermodynamic_scaling.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// The operating cases as the "Case Comparison" page prints them: the comparison table and
/// each case's warning lines, headed by the case they belong to.
struct CaseComparisonPage {
    TextTable table;
    std::vector<std::string> warnings;
};

/// The "Costs and Energy" page: the cost figures of the calculated plant, the inputs they were
/// computed with and the notes printed under them.
struct CostsPage {
    TextTable costs;
    TextTable inputs;
    std::vector<std::string> notes;
    TextTable shares;     ///< the cost of water item by item, printed as a table and bars
    TextTable plantItems; ///< the items beyond the RO island
    TextTable plantUnits; ///< the figures every item is priced with
};

/// Everything the printed report shows: the result tables of the last calculation, the scaling
/// grid (printed only with individual solutes) and the unit texts of its unit line.
struct ReportData {
    ResultTables tables;
    bool individualSolutes = false;
    std::array<std::array<std::string, 4>, 13> scalingGrid{}; ///< rows x columns of `sgrd`
    /// Under the scaling table: the recovery the scaling was computed at (`scalingRecoveryLine`).
    std::string scalingRecoveryLine;
    /// Under that line, where the design's pass-1 recovery differs from the scaling page's: the
    /// concentrate at the design's recovery (`scalingAtDesignRecovery`).
    std::optional<ScalingAtRecovery> scalingAtDesignRecovery;
    /// Under those, with individual solutes: the thermodynamic saturation of the three streams
    /// (`thermodynamicColumns`).
    std::optional<ThermodynamicColumns> thermodynamic;
    std::string flowUnit = "gpm";
    std::string pressureUnit = "psi";
    int passCount = 1;       ///< page 2 is printed exactly with two passes
    std::string projectName; ///< the name the export dialogs propose for their files

    // Pages printed after the report's own pages only when the user asks for them; without
    // them the report is the two-page template alone.
    std::optional<ElementProfiles> profiles;            ///< "Element Profiles"
    std::optional<ScalingByRecovery> scalingByRecovery; ///< "Scaling by Recovery"
    std::optional<CaseComparisonPage> caseComparison;   ///< "Case Comparison"
    std::optional<CostsPage> costs;                     ///< "Costs and Energy"
    /// "User Elements": the user elements the design computes with, their base models and
    /// factors (`userElementsTable`); set whenever it uses any.
    std::optional<TextTable> userElements;

    /// "Unit: Flow gpm, Pressure psi, TDS ppm".
    std::string unitLine() const {
        return "Unit: Flow " + flowUnit + ", Pressure " + pressureUnit + ", TDS ppm";
    }
};

} // namespace haldren
