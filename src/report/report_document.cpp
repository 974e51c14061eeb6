#include "report/report_document.hpp"

#include "report/chart_painter.hpp"
#include "results/user_elements_used.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string_view>

namespace haldren::report {

using namespace report_geometry;

namespace {

// The report's fixed texts, as printed.
constexpr const char *kProjectInformation = "Project Information";
constexpr const char *kSystemSummary1 = "System Summary -- Pass 1";
constexpr const char *kStages1 = "Summary of All Stages -- Pass 1 ";
constexpr const char *kIons1 = "Ionic Summary -- Pass 1(ppm)";
constexpr const char *kElements1 = "Array Details -- Pass 1";
constexpr const char *kWarnings1 = "1 Pass RO System Warnings";
constexpr const char *kScaling = "Scaling Calculations ";
constexpr const char *kStages2 = "Summary of All Stages -- Pass 2 ";
constexpr const char *kIons2 = "Ionic Summary -- Pass 2(ppm)";
constexpr const char *kElements2 = "Array Details -- Pass 2";
constexpr const char *kWarnings2 = "2 Pass RO System Warnings";
// The pages printed on request after those of the template.
constexpr const char *kProfiles = "Element Profiles";
constexpr const char *kScalingByRecovery = "Scaling by Recovery";
constexpr const char *kCaseComparison = "Case Comparison";
constexpr const char *kCaseWarnings = "Warnings of each case";
/// Heights of a row of charts [px]: two rows of profiles fill half a page, three rows of
/// scaling charts most of one.
constexpr qreal kProfileChartHeight = 300;
constexpr qreal kScalingChartHeight = 262;

/// Column widths of each kind of table grow with their text between these bounds [px].
struct WidthRange {
    qreal min;
    qreal max;
};
// clang-format off
constexpr WidthRange kProjectWidths  {120, 250};
constexpr WidthRange kSystemWidths   { 50, 250}; // also the pass-1 array
constexpr WidthRange kStageWidths    { 60, 300};
constexpr WidthRange kIonWidths      {110, 250};
constexpr WidthRange kElementWidths  { 90, 300};
constexpr WidthRange kScalingWidths  {120, 900};
constexpr WidthRange kCaseWidths     { 40,  90};
constexpr WidthRange kCostWidths     { 60, 400};
/// The columns of the Case Comparison table that name a case: temperature, fouling factor,
/// status.
constexpr int kCaseLeadingColumns = 3;
// clang-format on

/// Text is measured at the resolution the PDF is written with, so the layout matches the
/// printed glyph advances rather than those hinted to screen pixels.
constexpr qreal kMeasureDpi = 1200;

class Measure {
public:
    Measure() : device_(1, 1, QImage::Format_RGB32) {
        const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
        device_.setDotsPerMeterX(dotsPerMeter);
        device_.setDotsPerMeterY(dotsPerMeter);
        regular_ = reportFont(false, device_.logicalDpiY());
        bold_ = reportFont(true, device_.logicalDpiY());
    }

    qreal width(const QString &text, bool bold) const {
        return QFontMetricsF(bold ? bold_ : regular_, &device_).horizontalAdvance(text);
    }

    /// Height of `text` wrapped to `width` [px].
    qreal wrappedHeight(const QString &text, qreal width, bool bold) const {
        const QFontMetricsF fm(bold ? bold_ : regular_, &device_);
        return fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }

    /// `text` broken into lines no wider than `width`; an empty text stays one empty line.
    QStringList wrap(const QString &text, qreal width) const {
        if (text.isEmpty())
            return {QString()};
        QTextLayout layout(text, regular_, &device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        return lines;
    }

private:
    QImage device_;
    QFont regular_;
    QFont bold_;
};

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

std::string fixedText(double v) {
    return QString::number(v, 'f', 0).toStdString();
}

ReportBand heading(const char *caption, const QString &unitLine = {}) {
    ReportBand b;
    b.kind = ReportBand::Kind::Heading;
    b.text = QString::fromUtf8(caption);
    b.unitLine = unitLine;
    return b;
}

/// The rows of `t` the report prints.
std::vector<QStringList> rowsOf(const TextTable &t) {
    std::vector<QStringList> rows;
    for (int r = 0; r < std::min(t.printedRowCount(), t.rowCount()); ++r) {
        QStringList cells;
        for (const std::string &cell : t.rows[r])
            cells << qs(cell);
        rows.push_back(cells);
    }
    return rows;
}

/// Of each of `columns` columns of `rows`, the width its longest word takes with the padding
/// [px]: a column whose texts wrap at their spaces cannot be narrower without cutting a word.
std::vector<qreal> longestWordWidths(const std::vector<QStringList> &rows, int columns, bool bold,
                                     const Measure &measure) {
    std::vector<qreal> widths(columns, 0);
    for (const QStringList &row : rows)
        for (int c = 0; c < columns; ++c)
            for (const QString &word : row[c].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widths[c] = std::max(widths[c],
                                     std::ceil(measure.width(word, bold)) + 2 * kCellPadding + 1);
    return widths;
}

/// Of each of `columns` columns of `rows`, the width its widest text takes with the padding,
/// within `range` [px].
std::vector<qreal> naturalWidths(const std::vector<QStringList> &rows, int columns,
                                 WidthRange range, bool bold, const Measure &measure) {
    std::vector<qreal> widths(columns, range.min);
    for (const QStringList &row : rows)
        for (int c = 0; c < columns; ++c) {
            const qreal wanted = std::ceil(measure.width(row[c], bold)) + 2 * kCellPadding + 1;
            widths[c] = std::max(widths[c], std::min(wanted, range.max));
        }
    return widths;
}

/// Of each column, the least width a table narrowed with `keepWords` gives it [px]: its
/// longest word's, or its natural width when that is less.
std::vector<qreal> leastWidths(const std::vector<QStringList> &rows, int columns,
                               const std::vector<qreal> &natural, bool bold,
                               const Measure &measure) {
    std::vector<qreal> least = longestWordWidths(rows, columns, bold, measure);
    for (int c = 0; c < columns; ++c)
        least[c] = std::min(least[c], natural[c]);
    return least;
}

/// A bordered table, one cell per source cell; each column as wide as its widest text (plus
/// padding) within `range`, the whole narrowed when wider than the page: proportionally, or with
/// `keepWords` only in what each column holds beyond its longest word, as long as the page has
/// room for every longest word.
ReportBand table(std::vector<QStringList> rows, WidthRange range, bool bold, bool centred,
                 const Measure &measure, bool keepWords = false) {
    ReportBand b;
    b.kind = ReportBand::Kind::Table;
    b.bold = bold;
    b.centred = centred;
    b.rows = std::move(rows);
    int columns = 0;
    for (const QStringList &row : b.rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    for (QStringList &row : b.rows)
        while (row.size() < columns)
            row << QString();
    b.columnWidths = naturalWidths(b.rows, columns, range, bold, measure);
    const qreal total = b.tableWidth();
    if (total > kContentWidth) {
        std::vector<qreal> least(columns, 0);
        if (keepWords)
            least = leastWidths(b.rows, columns, b.columnWidths, bold, measure);
        qreal kept = 0;
        for (int c = 0; c < columns; ++c)
            kept += least[c];
        if (kept >= kContentWidth) { // no room for every word: proportionally after all
            least.assign(columns, 0);
            kept = 0;
        }
        const qreal share = (kContentWidth - kept) / (total - kept);
        for (int c = 0; c < columns; ++c)
            b.columnWidths[c] = least[c] + (b.columnWidths[c] - least[c]) * share;
    }
    // A row grows only for a cell whose text wraps onto more lines.
    const qreal oneLine = measure.wrappedHeight(QStringLiteral("X"), kContentWidth, bold);
    for (const QStringList &row : b.rows) {
        qreal height = kRowHeight;
        for (int c = 0; c < columns; ++c) {
            const qreal textWidth = b.columnWidths[c] - 2 * kCellPadding;
            const qreal textHeight = measure.wrappedHeight(row[c], textWidth, bold);
            if (textHeight > 1.5 * oneLine)
                height = std::max(height, std::ceil(textHeight) + 2);
        }
        b.rowHeights.push_back(height);
    }
    return b;
}

/// The columns of `rows` as the tables they are printed in, so that every table keeps room for
/// the longest word of each of its columns (see `table` with `keepWords`): all in one table when
/// the page has room, otherwise as few tables as need be, each starting with the first
/// `leading` columns and sharing the others among them in order, about evenly.
std::vector<std::vector<QStringList>> columnGroups(const std::vector<QStringList> &rows,
                                                   int leading, WidthRange range,
                                                   const Measure &measure) {
    const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    const std::vector<qreal> least = leastWidths(
        rows, columns, naturalWidths(rows, columns, range, false, measure), false, measure);
    const qreal lead = std::accumulate(least.begin(), least.begin() + leading, qreal(0));
    const qreal rest = std::accumulate(least.begin() + leading, least.end(), qreal(0));
    const qreal room = kContentWidth - lead;
    if (lead + rest < kContentWidth || columns <= leading || room <= 0)
        return {rows};
    const int tables = static_cast<int>(std::ceil(rest / room));
    const qreal share = rest / tables;
    std::vector<std::vector<int>> groups(1);
    qreal used = 0;
    for (int c = leading; c < columns; ++c) {
        const bool full = used + least[c] >= room;
        const bool shared = used >= share && static_cast<int>(groups.size()) < tables;
        if (!groups.back().empty() && (full || shared)) {
            groups.emplace_back();
            used = 0;
        }
        groups.back().push_back(c);
        used += least[c];
    }
    std::vector<std::vector<QStringList>> parts;
    for (const std::vector<int> &group : groups) {
        std::vector<QStringList> part;
        for (const QStringList &row : rows) {
            QStringList cells = row.mid(0, leading);
            for (int c : group)
                cells << row.value(c);
            part.push_back(cells);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

ReportBand text(const std::vector<std::string> &lines, const Measure &measure) {
    ReportBand b;
    b.kind = ReportBand::Kind::Text;
    for (const std::string &line : lines) {
        const QStringList wrapped = measure.wrap(qs(line), kContentWidth);
        for (int k = 0; k < wrapped.size(); ++k)
            b.continued.push_back(k > 0);
        b.lines << wrapped;
    }
    return b;
}

/// The items of the cost of water as bars: each row of `shares` but the RO island and the whole
/// plant, its $/m3 and share at the bar's end.
ReportBand shareBars(const TextTable &shares) {
    ReportBand b;
    b.kind = ReportBand::Kind::Chart;
    for (std::size_t r = 1; r + 2 < shares.rows.size(); ++r)
        b.bars.push_back({qs(shares.rows[r][0]), std::stod(shares.rows[r][1]),
                          qs(shares.rows[r][1] + " $/m3, " + shares.rows[r][2] + " %")});
    b.chartHeight = barsHeight(b.bars.size());
    return b;
}

ReportBand chartRow(std::vector<Chart> charts, qreal height) {
    ReportBand b;
    b.kind = ReportBand::Kind::Chart;
    b.charts = std::move(charts);
    b.chartHeight = height;
    return b;
}

ReportBand startingNewPage(ReportBand b) {
    b.startsNewPage = true;
    return b;
}

/// The pages the user asked for besides the template's, each opening a page of its own.
void addRequestedPages(const ReportData &data, const Measure &measure,
                       std::vector<ReportBand> &bands) {
    const auto add = [&](ReportBand b) { bands.push_back(std::move(b)); };
    if (data.profiles)
        for (const PassProfile &pass : data.profiles->passes) {
            const std::string caption =
                std::string(kProfiles) + " -- Pass " + std::to_string(pass.pass);
            ReportBand h = heading(caption.c_str());
            h.unitLine = qs("Unit: Pressure " + data.profiles->pressureUnit + ", Flux " +
                            data.profiles->fluxUnit + ", TDS mg/L");
            add(startingNewPage(std::move(h)));
            std::vector<Chart> charts = profileCharts(*data.profiles, pass);
            add(chartRow({charts[0], charts[1]}, kProfileChartHeight));
            add(chartRow({charts[2], charts[3]}, kProfileChartHeight));
        }
    if (data.scalingByRecovery) {
        const ScalingByRecovery &s = *data.scalingByRecovery;
        add(startingNewPage(heading(kScalingByRecovery)));
        std::vector<std::string> lines{s.summary};
        for (const ScalingCurve &c : s.curves)
            lines.push_back(c.name + ": limit " +
                            (c.crossingTreated
                                 ? "exceeded from " + fixedText(*c.crossingTreated) + " % recovery"
                                 : std::string("not reached")) +
                            " (raw feed: " +
                            (c.crossingUntreated ? "from " + fixedText(*c.crossingUntreated) + " %"
                                                 : std::string("not reached")) +
                            ")");
        add(text(lines, measure));
        for (std::size_t k = 0; k < kScalingLimitCount; k += 2)
            add(chartRow({scalingChart(s, static_cast<ScalingLimit>(k)),
                          scalingChart(s, static_cast<ScalingLimit>(k + 1))},
                         kScalingChartHeight));
    }
    if (data.caseComparison) {
        add(startingNewPage(heading(kCaseComparison)));
        // The message column only when a case has a message; headings wrap in their cells.
        std::vector<QStringList> rows = rowsOf(data.caseComparison->table);
        const bool noMessage = std::all_of(rows.begin() + 1, rows.end(), [](const QStringList &r) {
            return r.isEmpty() || r.back().isEmpty();
        });
        if (noMessage)
            for (QStringList &r : rows)
                if (!r.isEmpty())
                    r.removeLast();
        // A table too wide for the page goes on in another below it, each naming its cases
        // by their temperature, fouling factor and status.
        for (std::vector<QStringList> &part :
             columnGroups(rows, kCaseLeadingColumns, kCaseWidths, measure))
            add(table(std::move(part), kCaseWidths, false, true, measure, true));
        add(heading(kCaseWarnings));
        add(text(data.caseComparison->warnings, measure));
    }
    if (data.costs) {
        // Headed by the tables' own titles: "Costs and Energy", "Cost Inputs".
        add(startingNewPage(heading(data.costs->costs.title.c_str())));
        add(table(rowsOf(data.costs->costs), kCostWidths, false, false, measure));
        add(text(data.costs->notes, measure));
        add(heading(data.costs->shares.title.c_str()));
        add(table(rowsOf(data.costs->shares), kCostWidths, false, false, measure));
        add(shareBars(data.costs->shares));
        add(heading(data.costs->plantItems.title.c_str()));
        add(table(rowsOf(data.costs->plantItems), kCostWidths, false, false, measure, true));
        add(heading(data.costs->inputs.title.c_str()));
        add(table(rowsOf(data.costs->inputs), kCostWidths, false, false, measure, true));
        add(heading(data.costs->plantUnits.title.c_str()));
        add(table(rowsOf(data.costs->plantUnits), kCostWidths, false, false, measure, true));
    }
    if (data.userElements) {
        add(startingNewPage(heading(data.userElements->title.c_str())));
        add(table(rowsOf(*data.userElements), kCostWidths, false, false, measure, true));
        add(text({std::string(kUserElementsNote)}, measure));
    }
}

/// How the report prints one result of `namedResults`, by its key: the heading over it (none
/// for a table that follows the one before), the unit line beside the heading, its column
/// widths, bold or centred cells, and whether it opens a page.
struct PrintedResult {
    std::string_view key;
    const char *heading;
    bool unitLine;
    WidthRange widths;
    bool bold;
    bool centred;
    bool startsPage;
};

// clang-format off
constexpr std::array<PrintedResult, 12> kPrintedResults{{
    // key                  heading              unit   widths          bold   centred page
    {"projectInformation", kProjectInformation, false, kProjectWidths, true,  false,  false},
    {"systemSummary1",     kSystemSummary1,     false, kSystemWidths,  false, false,  false},
    {"array1",             nullptr,             false, kSystemWidths,  false, false,  false},
    {"stageSummary1",      kStages1,            true,  kStageWidths,   false, true,   false},
    {"ionicSummary1",      kIons1,              false, kIonWidths,     false, false,  false},
    {"arrayDetails1",      kElements1,          true,  kElementWidths, false, true,   false},
    {"warnings1",          kWarnings1,          false, kSystemWidths,  false, false,  true},
    // Pass 2's summary follows its page's project information without a heading of its own.
    {"systemSummary2",     nullptr,             false, kSystemWidths,  false, false,  false},
    {"stageSummary2",      kStages2,            true,  kStageWidths,   false, true,   false},
    {"ionicSummary2",      kIons2,              false, kIonWidths,     false, false,  false},
    {"arrayDetails2",      kElements2,          true,  kElementWidths, false, true,   false},
    {"warnings2",          kWarnings2,          false, kSystemWidths,  false, false,  true},
}};
// clang-format on

const PrintedResult &printedResult(std::string_view key) {
    for (const PrintedResult &p : kPrintedResults)
        if (p.key == key)
            return p;
    throw std::logic_error("the report has no print style for the result " + std::string(key));
}

/// The scaling table under pass 1's warnings: the page's grid, the recovery it was computed at,
/// and the concentrate at the design's recovery where that differs.
void addScaling(const ReportData &data, const Measure &measure, std::vector<ReportBand> &bands) {
    const auto add = [&](ReportBand b) { bands.push_back(std::move(b)); };
    add(heading(kScaling));
    std::vector<QStringList> grid;
    for (const auto &row : data.scalingGrid) {
        QStringList cells;
        for (const std::string &cell : row)
            cells << qs(cell);
        grid.push_back(cells);
    }
    add(table(std::move(grid), kScalingWidths, false, false, measure));
    if (!data.scalingRecoveryLine.empty())
        add(text({data.scalingRecoveryLine}, measure));
    if (const auto &at = data.scalingAtDesignRecovery) {
        // The concentrate the design itself makes, beside the page's: its column of the
        // scaling table and its messages.
        add(text({at->caption()}, measure));
        std::vector<QStringList> rows;
        for (const auto &row : at->rows())
            rows.push_back({qs(row[0]), qs(row[1])});
        add(table(std::move(rows), kScalingWidths, false, false, measure));
        if (!at->messages.empty())
            add(text(at->messages, measure));
    }
    if (const auto &t = data.thermodynamic) {
        // A second opinion beside the grid: the streams' saturation computed thermodynamically.
        add(text({ThermodynamicColumns::caption()}, measure));
        std::vector<QStringList> rows;
        for (const auto &row : t->rows()) {
            QStringList cells;
            for (const std::string &cell : row)
                cells << qs(cell);
            rows.push_back(cells);
        }
        add(table(std::move(rows), kScalingWidths, false, false, measure));
        if (const auto notes = t->noteLines(); !notes.empty())
            add(text(notes, measure));
    }
}

/// The bands of page 1 and, with two passes, page 2, in print order: the results in the order
/// of `namedResults`, the scaling table after pass 1's, and pass 2's page opening with the
/// project information again.
std::vector<ReportBand> fillTemplate(const ReportData &data) {
    const Measure measure;
    const ResultTables &t = data.tables;
    const QString unitLine = qs(data.unitLine());
    std::vector<ReportBand> bands;
    const auto add = [&](ReportBand b) { bands.push_back(std::move(b)); };
    const auto afterPass = [&](int pass) {
        if (pass == 1 && data.individualSolutes)
            addScaling(data, measure, bands);
    };

    int pass = 1;
    for (const NamedResult &n : namedResults(t)) {
        if (n.pass > data.passCount)
            break;
        if (n.pass != pass) {
            afterPass(pass);
            pass = n.pass;
            const PrintedResult &project = printedResult("projectInformation");
            add(startingNewPage(heading(project.heading)));
            add(table(rowsOf(t.projectInformation), project.widths, project.bold, project.centred,
                      measure));
        }
        const PrintedResult &p = printedResult(n.key);
        if (p.heading) {
            ReportBand h = heading(p.heading, p.unitLine ? unitLine : QString());
            add(p.startsPage ? startingNewPage(std::move(h)) : std::move(h));
        }
        if (n.table)
            add(table(rowsOf(*n.table), p.widths, p.bold, p.centred, measure));
        else
            add(text(*n.lines, measure));
    }
    afterPass(pass);
    addRequestedPages(data, measure, bands);
    return bands;
}

} // namespace

qreal reportPointSize(qreal deviceDpi) {
    return 10.0 * 96.0 / deviceDpi;
}

QFont reportFont(bool bold, qreal deviceDpi) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(reportPointSize(deviceDpi));
    f.setBold(bold);
    return f;
}

qreal ReportBand::tableWidth() const {
    qreal w = 0;
    for (qreal c : columnWidths)
        w += c;
    return w;
}

ReportDocument::ReportDocument(const ReportData &data) : bands_(fillTemplate(data)) {
    title_ = QStringLiteral("HALDREN RO design report");
    const TextTable &project = data.tables.projectInformation;
    if (project.rowCount() > 0 && project.columns > 1 && !project.cell(1, 0).empty())
        title_ += QStringLiteral(" - ") + qs(project.cell(1, 0));
    paginate();
}

} // namespace haldren::report
