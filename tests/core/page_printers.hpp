#pragma once
// How a failed comparison of two page records prints them: the numbered lines of a project file
// holding them, then the inputs the file does not keep, each only where it differs from a new
// design, so the two short listings show the field that differs. GoogleTest finds these beside
// the records, in their namespace.

#include "project/design_history.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace haldren {

inline void PrintTo(const Project &project, std::ostream *os) {
    const std::vector<std::string> lines = DesignHistory::designLines(project);
    const std::vector<std::string> fresh = DesignHistory::designLines(Project{});
    *os << "lines other than a new design's:";
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i >= fresh.size() || lines[i] != fresh[i])
            *os << "\n  " << i + 1 << ": " << lines[i];
}

inline void PrintTo(const StageCatalogueSlot &slot, std::ostream *os) {
    const ElementLimits &l = slot.limits;
    *os << slot.area << " ft2, rejection " << slot.nominalRejection << ", " << slot.size << " \""
        << slot.spacer << "\" " << slot.performanceKey << ", limits " << l.maxFeedFlow << " "
        << l.minConcentrateFlow << " " << l.maxPermeateFlow << " " << l.maxRecovery << " "
        << l.maxFeedPressure;
}

/// A project holding the page, then the catalogue slots (the file keeps only their areas).
inline void PrintTo(const DesignPageTexts &design, std::ostream *os) {
    Project project;
    project.design = design;
    PrintTo(project, os);
    for (std::size_t p = 0; p < design.passes.size(); ++p)
        for (std::size_t s = 0; s < design.passes[p].catalogue.size(); ++s)
            if (const StageCatalogueSlot &slot = design.passes[p].catalogue[s];
                !(slot == StageCatalogueSlot{})) {
                *os << "\n  slot " << p + 1 << "-" << s + 1 << ": ";
                PrintTo(slot, os);
            }
}

/// A project holding the page, then the grid rows that are not blank and the messages.
inline void PrintTo(const ScalingPage &page, std::ostream *os) {
    Project project;
    project.scaling = page;
    PrintTo(project, os);
    for (std::size_t r = 0; r < page.grid.size(); ++r)
        if (page.grid[r] != ScalingGrid::value_type{}) {
            *os << "\n  grid row " << r << ":";
            for (const std::string &cell : page.grid[r])
                *os << " [" << cell << "]";
        }
    for (const std::string &line : page.messages)
        *os << "\n  message: " << line;
}

} // namespace haldren
