#pragma once

#include "results/result_tables.hpp"

#include <array>
#include <string>

namespace haldren {

/// Everything the printed report shows: the result tables of the last calculation, the scaling
/// grid (printed only with individual solutes) and the unit texts of its unit line.
struct ReportData {
    ResultTables tables;
    bool individualSolutes = false;
    std::array<std::array<std::string, 4>, 13> scalingGrid{}; ///< rows x columns of `sgrd`
    std::string flowUnit = "gpm";
    std::string pressureUnit = "psi";
    int passCount = 1;       ///< page 2 is printed exactly with two passes
    std::string projectName; ///< the name the export dialogs propose for their files

    /// "Unit: Flow gpm, Pressure psi, TDS ppm".
    std::string unitLine() const {
        return "Unit: Flow " + flowUnit + ", Pressure " + pressureUnit + ", TDS ppm";
    }
};

} // namespace haldren
