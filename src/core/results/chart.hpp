#pragma once

#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// One line of a chart: its points in x order.
struct ChartSeries {
    std::string name;
    std::vector<double> x;
    std::vector<double> y;
    bool dashed = false; ///< a limit or threshold rather than a computed value
    /// a dot per point and no line: figures of separate cases rather than a curve
    bool points = false;
};

/// A vertical line across a chart at `x`, labelled at its top (stage boundaries, the design
/// recovery).
struct ChartMarker {
    double x = 0;
    std::string label;
};

/// A line chart as the windows and the report draw it, every value in the unit its axis names.
struct Chart {
    std::string title;
    std::string xLabel; ///< axis caption with its unit
    std::string yLabel; ///< axis caption with its unit
    std::vector<ChartSeries> series;
    std::vector<ChartMarker> markers;
    bool integerX = false; ///< x counts elements: ticks on whole numbers
    /// The value axis ends here even when a series goes higher, so a threshold stays readable
    /// beside values many times over it; none: the axis covers every value.
    std::optional<double> yCap;
};

} // namespace haldren
