#include "report/chart_painter.hpp"

#include "report/report_document.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace haldren::report {

namespace {

constexpr qreal kTitleHeight = 16;
constexpr qreal kLegendHeight = 14;
constexpr qreal kLeftAxis = 52;
constexpr qreal kBottomAxis = 30;
constexpr qreal kRightGap = 8;

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

QString tickText(double value, double step) {
    int decimals = 0;
    while (decimals < 4 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    if (std::abs(value) < step * 1e-9)
        value = 0;
    return QString::number(value, 'f', decimals);
}

QFont sizedFont(qreal deviceDpi, qreal points, bool bold) {
    QFont f = reportFont(bold, deviceDpi);
    f.setPointSizeF(reportPointSize(deviceDpi) * points / 10.0);
    return f;
}

/// The legend: a short line (a dot for a series of points) and the name of each series,
/// centred in one row under the title.
void paintLegend(QPainter &painter, const Chart &chart, const QRectF &rect,
                 const QFontMetricsF &fm) {
    qreal legendWidth = 0;
    for (const ChartSeries &s : chart.series)
        legendWidth += 22 + fm.horizontalAdvance(qs(s.name)) + 12;
    qreal lx = rect.left() + std::max<qreal>(0, (rect.width() - legendWidth) / 2);
    const qreal ly = rect.top() + kTitleHeight + kLegendHeight / 2;
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        const ChartSeries &s = chart.series[k];
        QPen pen(seriesColour(static_cast<int>(k), s.dashed), 1.6);
        pen.setStyle(s.dashed ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        if (s.points) {
            painter.setBrush(pen.color());
            painter.drawEllipse(QPointF(lx + 9, ly), 2.6, 2.6);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.drawLine(QPointF(lx, ly), QPointF(lx + 18, ly));
        }
        painter.setPen(Qt::black);
        const qreal w = fm.horizontalAdvance(qs(s.name));
        painter.drawText(QRectF(lx + 22, ly - kLegendHeight / 2, w + 4, kLegendHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, qs(s.name));
        lx += 22 + w + 12;
    }
}

/// Series `s`, the `index`-th of its chart: a line through its finite values (a gap at each
/// other), or a dot per value for a series of points; on an element axis a dot per element too.
/// `px` and `py` map values to the plot.
template <typename Px, typename Py>
void paintSeries(QPainter &painter, const ChartSeries &s, int index, bool integerX, Px px, Py py) {
    QPen pen(seriesColour(index, s.dashed), 1.4);
    pen.setStyle(s.dashed ? Qt::DashLine : Qt::SolidLine);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const auto dots = [&](qreal radius) {
        painter.setBrush(pen.color());
        for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i)
            if (std::isfinite(s.y[i]))
                painter.drawEllipse(QPointF(px(s.x[i]), py(s.y[i])), radius, radius);
        painter.setBrush(Qt::NoBrush);
    };
    if (s.points) {
        dots(2.6);
        return;
    }
    QPainterPath path;
    bool started = false;
    for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.y[i])) {
            started = false;
            continue;
        }
        const QPointF p(px(s.x[i]), py(s.y[i]));
        if (started)
            path.lineTo(p);
        else
            path.moveTo(p);
        started = true;
    }
    painter.drawPath(path);
    if (integerX && !s.dashed) // element values: a dot per element
        dots(1.8);
}

} // namespace

QColor seriesColour(int index, bool dashed) {
    if (dashed)
        return QColor(0xc6, 0x28, 0x28);
    static const QColor colours[] = {QColor(0x0b, 0x5c, 0xa8), QColor(0xe0, 0x7b, 0x00),
                                     QColor(0x2e, 0x7d, 0x32), QColor(0x6a, 0x1b, 0x9a)};
    return colours[index % 4];
}

AxisScale axisScale(double low, double high, bool integerTicks) {
    if (!std::isfinite(low) || !std::isfinite(high))
        return {};
    if (high - low < 1e-9) {
        const double pad = std::max(std::abs(high) * 0.05, 0.5);
        low -= pad;
        high += pad;
    }
    const double raw = (high - low) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    if (integerTicks)
        step = std::max(1.0, std::round(step));
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

ChartAxes chartAxes(const Chart &chart) {
    double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow;
    double yLow = xLow, yHigh = -xLow;
    for (const ChartSeries &s : chart.series)
        for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i]))
                continue;
            xLow = std::min(xLow, s.x[i]);
            xHigh = std::max(xHigh, s.x[i]);
            yLow = std::min(yLow, s.y[i]);
            yHigh = std::max(yHigh, s.y[i]);
        }
    if (chart.yCap)
        yHigh = std::min(yHigh, *chart.yCap);
    ChartAxes axes{axisScale(xLow, xHigh, chart.integerX), axisScale(yLow, yHigh)};
    if (chart.integerX) // elements: the axis runs half an element beyond the first and last
        axes.x = {xLow - 0.5, xHigh + 0.5, 1};
    return axes;
}

void paintChart(QPainter &painter, const Chart &chart, const QRectF &rect, qreal deviceDpi) {
    painter.save();
    const QFont title = sizedFont(deviceDpi, 9, true);
    const QFont small = sizedFont(deviceDpi, 8, false);

    const ChartAxes axes = chartAxes(chart);
    const AxisScale &xs = axes.x;
    const AxisScale &ys = axes.y;

    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), kTitleHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter, qs(chart.title));

    painter.setFont(small);
    const QFontMetricsF fm(small, painter.device());
    paintLegend(painter, chart, rect, fm);

    const QRectF plot(rect.left() + kLeftAxis, rect.top() + kTitleHeight + kLegendHeight + 4,
                      rect.width() - kLeftAxis - kRightGap,
                      rect.height() - kTitleHeight - kLegendHeight - 4 - kBottomAxis);
    const auto px = [&](double x) {
        return plot.left() + (x - xs.low) / (xs.high - xs.low) * plot.width();
    };
    const auto py = [&](double y) {
        return plot.bottom() - (y - ys.low) / (ys.high - ys.low) * plot.height();
    };

    // Grid and ticks.
    QPen grid(QColor(0xd0, 0xd0, 0xd0), 0.5);
    const qreal tickLength = 3;
    for (double y = ys.low; y <= ys.high + ys.step * 1e-6; y += ys.step) {
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), py(y)), QPointF(plot.right(), py(y)));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(plot.left() - tickLength, py(y)), QPointF(plot.left(), py(y)));
        painter.drawText(QRectF(rect.left() + 14, py(y) - 7, kLeftAxis - 14 - tickLength - 2, 14),
                         Qt::AlignRight | Qt::AlignVCenter, tickText(y, ys.step));
    }
    const double firstX = chart.integerX ? std::ceil(xs.low) : xs.low;
    const double xStep =
        chart.integerX ? std::max(1.0, std::ceil((xs.high - xs.low) / 12)) : xs.step;
    for (double x = firstX; x <= xs.high + xStep * 1e-6; x += xStep) {
        painter.setPen(grid);
        painter.drawLine(QPointF(px(x), plot.top()), QPointF(px(x), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(px(x), plot.bottom()), QPointF(px(x), plot.bottom() + tickLength));
        painter.drawText(QRectF(px(x) - 25, plot.bottom() + tickLength, 50, 13),
                         Qt::AlignHCenter | Qt::AlignTop, tickText(x, xStep));
    }
    painter.setPen(QPen(Qt::black, 0.75));
    painter.drawRect(plot);

    // Axis captions.
    painter.drawText(QRectF(plot.left(), plot.bottom() + tickLength + 13, plot.width(), 14),
                     Qt::AlignHCenter | Qt::AlignVCenter, qs(chart.xLabel));
    painter.save();
    painter.translate(rect.left() + 6, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -7, plot.height(), 14), Qt::AlignCenter,
                     qs(chart.yLabel));
    painter.restore();

    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    // Markers: grey dotted verticals, their labels at the top of the plot.
    // Each label one line below the one before, so markers close together stay readable.
    int labelLine = 0;
    for (const ChartMarker &m : chart.markers) {
        if (m.x < xs.low || m.x > xs.high)
            continue;
        const qreal labelTop = plot.top() + 1 + 12 * (labelLine++ % 3);
        QPen pen(QColor(0x70, 0x70, 0x70), 0.9);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(px(m.x), plot.top()), QPointF(px(m.x), plot.bottom()));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        // Right of the line, or left of it where the plot ends too soon.
        const qreal labelWidth = fm.horizontalAdvance(qs(m.label)) + 2;
        const bool leftOfLine = px(m.x) + 2 + labelWidth > plot.right();
        painter.drawText(
            QRectF(leftOfLine ? px(m.x) - 2 - labelWidth : px(m.x) + 2, labelTop, labelWidth, 13),
            (leftOfLine ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, qs(m.label));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The last series first, so the first (the design's own values) lies on top.
    for (std::size_t k = chart.series.size(); k-- > 0;)
        paintSeries(painter, chart.series[k], static_cast<int>(k), chart.integerX, px, py);
    painter.restore();
}

void paintChartRow(QPainter &painter, const std::vector<Chart> &charts, const QRectF &row,
                   qreal deviceDpi) {
    constexpr qreal kGap = 6;
    const qreal width = row.width() / qreal(std::max<std::size_t>(1, charts.size()));
    for (std::size_t k = 0; k < charts.size(); ++k)
        paintChart(painter, charts[k],
                   QRectF(row.left() + k * width, row.top(), width - kGap, row.height() - kGap),
                   deviceDpi);
}

qreal barsHeight(std::size_t count) {
    return static_cast<qreal>(count) * 18 + 8;
}

void paintBars(QPainter &painter, const std::vector<Bar> &bars, const QRectF &rect,
               qreal deviceDpi) {
    painter.save();
    painter.setFont(sizedFont(deviceDpi, 9, false));
    const QFontMetricsF metrics(painter.font(), painter.device());
    qreal nameWidth = 0, labelWidth = 0;
    double longest = 0;
    for (const Bar &b : bars) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(b.name));
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(b.label));
        longest = std::max(longest, b.value);
    }
    nameWidth = std::min(nameWidth + 8, rect.width() / 2);
    const qreal barSpace = std::max<qreal>(rect.width() - nameWidth - labelWidth - 8, 10);
    qreal y = rect.top() + 4;
    for (const Bar &b : bars) {
        const QRectF row(rect.left(), y, rect.width(), 18);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(row.left(), row.top(), nameWidth - 8, row.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(b.name, Qt::ElideRight, nameWidth - 8));
        const qreal length = longest > 0 ? std::max(0.0, b.value) / longest * barSpace : 0;
        painter.fillRect(QRectF(row.left() + nameWidth, row.top() + 3, length, row.height() - 6),
                         seriesColour(0, false));
        painter.drawText(
            QRectF(row.left() + nameWidth + length + 4, row.top(), labelWidth + 4, row.height()),
            Qt::AlignLeft | Qt::AlignVCenter, b.label);
        y += row.height();
    }
    painter.restore();
}

} // namespace haldren::report
