#pragma once

#include "results/chart.hpp"

#include <QString>
#include <vector>

#include <QColor>
#include <QRectF>
#include <vector>

class QPainter;

namespace haldren::report {

/// The colour of series `index` of a chart; the windows draw their series in the same colours.
QColor seriesColour(int index, bool dashed);

/// A rounded axis range and its tick step, covering [low, high] in 4 to 8 steps.
struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1;
};
AxisScale axisScale(double low, double high, bool integerTicks = false);

/// The axes of a chart: x over every point (elements: half an element beyond the first and
/// last, ticks on whole numbers), y over every value up to the chart's cap.
struct ChartAxes {
    AxisScale x;
    AxisScale y;
};
ChartAxes chartAxes(const Chart &chart);

/// Paints `chart` into `rect` (layout pixels, 96 dpi): its title, legend, framed plot with
/// ticks, axis captions, markers and series, all as vectors. Fonts are sized for a device of
/// `deviceDpi` as the report's text is.
void paintChart(QPainter &painter, const Chart &chart, const QRectF &rect, qreal deviceDpi);

/// `charts` side by side in equal parts of `row`, a small gap between them.
void paintChartRow(QPainter &painter, const std::vector<Chart> &charts, const QRectF &row,
                   qreal deviceDpi);

/// One bar of a bar chart: its name, its length and the text at its end.
struct Bar {
    QString name;
    double value = 0;
    QString label;
};

/// The height [layout px] `paintBars` takes for `count` bars.
qreal barsHeight(std::size_t count);

/// Horizontal bars in `rect` (layout pixels, 96 dpi), one a row: the name at the left, the bar
/// scaled to the longest, its label after it.
void paintBars(QPainter &painter, const std::vector<Bar> &bars, const QRectF &rect,
               qreal deviceDpi);

} // namespace haldren::report
