#include "ui/chart_windows.hpp"
#include "ui/window_room.hpp"

#include "report/chart_painter.hpp"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace haldren::ui {

namespace {

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

// Wide enough for the longest axis title ("Element, numbered in flow order") beside the value
// labels of its axis, and narrow enough that two charts side by side fit a window on a screen
// 1024 pixels wide.
constexpr int kChartMinWidth = 420;
constexpr int kChartMinHeight = 300;

} // namespace

QChartView *makeChartView(const Chart &chart, QWidget *parent) {
    auto *c = new QChart;
    c->setTitle(qs(chart.title));
    QFont titleFont = c->titleFont();
    titleFont.setBold(true);
    c->setTitleFont(titleFont);
    c->legend()->setAlignment(Qt::AlignBottom);
    QFont legendFont = c->legend()->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.9);
    c->legend()->setFont(legendFont);

    const report::ChartAxes axes = report::chartAxes(chart);
    const report::AxisScale &xs = axes.x;
    const report::AxisScale &ys = axes.y;

    auto *xAxis = new QValueAxis;
    xAxis->setTitleText(qs(chart.xLabel));
    xAxis->setRange(xs.low, xs.high);
    if (chart.integerX) {
        xAxis->setTickType(QValueAxis::TicksDynamic);
        xAxis->setTickAnchor(1);
        xAxis->setTickInterval(std::max(1.0, std::ceil((xs.high - xs.low) / 12)));
        xAxis->setLabelFormat(QStringLiteral("%d"));
    } else {
        xAxis->setTickCount(static_cast<int>(std::lround((xs.high - xs.low) / xs.step)) + 1);
        xAxis->setLabelFormat(QStringLiteral("%g"));
    }
    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(qs(chart.yLabel));
    yAxis->setRange(ys.low, ys.high);
    yAxis->setTickCount(static_cast<int>(std::lround((ys.high - ys.low) / ys.step)) + 1);
    yAxis->setLabelFormat(QStringLiteral("%g"));
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);

    const auto attach = [&](QLineSeries *s) {
        c->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    };
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        const ChartSeries &source = chart.series[k];
        auto *s = new QLineSeries;
        s->setName(qs(source.name));
        for (std::size_t i = 0; i < source.x.size() && i < source.y.size(); ++i)
            s->append(source.x[i], source.y[i]);
        QColor colour = report::seriesColour(static_cast<int>(k), source.dashed);
        if (k > 0 && !source.dashed) // drawn over the first: let it show through
            colour.setAlpha(150);
        QPen pen(colour, k > 0 && !source.dashed ? 3 : 2);
        pen.setStyle(source.dashed ? Qt::DashLine : Qt::SolidLine);
        s->setPen(pen);
        s->setPointsVisible(chart.integerX && !source.dashed);
        attach(s);
    }
    // Markers: a vertical line each, named in the legend by its label.
    for (const ChartMarker &m : chart.markers) {
        auto *s = new QLineSeries;
        s->setName(qs(m.label));
        s->append(m.x, ys.low);
        s->append(m.x, ys.high);
        QPen pen(QColor(0x70, 0x70, 0x70), 1);
        pen.setStyle(Qt::DotLine);
        s->setPen(pen);
        attach(s);
    }
    auto *view = new QChartView(c, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(kChartMinWidth, kChartMinHeight);
    return view;
}

namespace {

// The charts in a frame that scrolls when the window, kept within the screen, is smaller than
// they need: on a small screen nothing is squeezed or cut off.
QScrollArea *scrolling(QWidget *charts) {
    auto *area = new QScrollArea;
    area->setWidget(charts);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// The chart with its legend below it as wrapped text, one entry per series in its line's colour
// (a dotted marker line as a grey dotted bar): a legend of long names breaks into lines rather
// than shortening each name to a few letters, however narrow the chart.
QWidget *withLegendBelow(QChartView *view) {
    auto *panel = new QWidget(view->parentWidget());
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    view->setParent(panel);
    column->addWidget(view, 1);
    QStringList entries;
    for (QAbstractSeries *series : view->chart()->series()) {
        const auto *line = qobject_cast<QLineSeries *>(series);
        if (!line || line->name().isEmpty())
            continue;
        const QPen pen = line->pen();
        const QString mark = pen.style() == Qt::DotLine    ? QStringLiteral("&#8942;")
                             : pen.style() == Qt::DashLine ? QStringLiteral("&#9472; &#9472;")
                                                           : QStringLiteral("&#9632;");
        QString name = line->name().toHtmlEscaped();
        name.replace(' ', QStringLiteral("&nbsp;"));
        entries << QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;%3")
                       .arg(pen.color().name(), mark, name);
    }
    view->chart()->legend()->hide();
    auto *legend = new QLabel(entries.join(QStringLiteral(" &nbsp; ")), panel);
    legend->setObjectName(QStringLiteral("chartLegend"));
    legend->setTextFormat(Qt::RichText);
    legend->setWordWrap(true);
    legend->setAlignment(Qt::AlignHCenter);
    legend->setFont(view->chart()->legend()->font());
    column->addWidget(legend);
    return panel;
}

} // namespace

ElementProfilesWindow::ElementProfilesWindow(const ElementProfiles &profiles, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ElementProfilesWindow"));
    setWindowTitle(QStringLiteral("Element Profiles"));
    auto *tabs = new QTabWidget(this);
    for (const PassProfile &pass : profiles.passes) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *pressures = new QLabel(qs(feedPressureLine(profiles, pass)), page);
        pressures->setObjectName(QStringLiteral("feedPressureLabel"));
        pressures->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(pressures);
        auto *area = new QWidget;
        auto *grid = new QGridLayout(area);
        column->addWidget(scrolling(area), 1);
        const std::vector<Chart> charts = profileCharts(profiles, pass);
        for (std::size_t k = 0; k < charts.size(); ++k) {
            QChartView *view = makeChartView(charts[k], area);
            views_.push_back(view);
            grid->addWidget(withLegendBelow(view), static_cast<int>(k / 2),
                            static_cast<int>(k % 2));
        }
        tabs->addTab(page, QStringLiteral("Pass %1").arg(pass.pass));
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resizeWithinScreen(this, QSize(980, 720));
    closeWithEscape(this);
}

ScalingByRecoveryWindow::ScalingByRecoveryWindow(const ScalingByRecovery &data, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ScalingByRecoveryWindow"));
    setWindowTitle(QStringLiteral("Scaling by Recovery"));
    auto *layout = new QVBoxLayout(this);
    auto *summary = new QLabel(qs(data.summary), this);
    summary->setObjectName(QStringLiteral("summaryLabel"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    auto *charts = new QWidget;
    auto *grid = new QGridLayout(charts);
    for (std::size_t k = 0; k < kScalingLimitCount; ++k) {
        QChartView *view = makeChartView(scalingChart(data, static_cast<ScalingLimit>(k)), charts);
        views_.push_back(view);
        grid->addWidget(withLegendBelow(view), static_cast<int>(k / 2), static_cast<int>(k % 2));
    }
    layout->addWidget(scrolling(charts), 1);
    resizeWithinScreen(this, QSize(1100, 1000));
    closeWithEscape(this);
}

} // namespace haldren::ui
