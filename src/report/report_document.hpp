#pragma once

#include "report/chart_painter.hpp"
#include "results/chart.hpp"
#include "results/report_data.hpp"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

namespace haldren::report {

/// Geometry of the printed report in pixels at 96 dpi: A4 portrait, 10 mm margins.
namespace report_geometry {
inline constexpr qreal kPixelsPerMm = 96.0 / 25.4;
inline constexpr qreal kPageWidth = 210.0 * kPixelsPerMm;
inline constexpr qreal kPageHeight = 297.0 * kPixelsPerMm;
inline constexpr qreal kMargin = 10.0 * kPixelsPerMm;
inline constexpr qreal kContentLeft = kMargin;
inline constexpr qreal kContentWidth = kPageWidth - 2 * kMargin;
/// The page-header picture at the top right and the line under it.
inline constexpr QRectF kWordmarkRect{kPageWidth - kMargin - 178, kMargin, 178, 34};
inline constexpr qreal kHeaderLineY = kMargin + 34 + 4;
inline constexpr qreal kContentTop = kHeaderLineY + 5;
/// The page-footer line; the bands end above it.
inline constexpr qreal kFooterLineY = kPageHeight - kMargin - 2;
inline constexpr qreal kContentBottom = kFooterLineY - 6;
inline constexpr qreal kHeadingHeight = 19;
inline constexpr qreal kRowHeight = 16;  ///< one line of 10 pt text in a bordered cell
inline constexpr qreal kLineHeight = 16; ///< one line of a warning list
inline constexpr qreal kCellPadding = 4;
/// Space above a band, unless it opens a page [px].
inline constexpr qreal kSpaceBeforeHeading = 4;
inline constexpr qreal kSpaceAfterHeading = 1;
inline constexpr qreal kSpaceBetweenTables = 8;
/// A heading stays with at least this many rows or lines of its band, and a split leaves no
/// fewer on either page.
inline constexpr int kKeepWithHeading = 2;
} // namespace report_geometry

/// The point size that prints as 10 pt when the layout's 96-dpi pixels are scaled onto a
/// device of `deviceDpi` logical dots per inch.
qreal reportPointSize(qreal deviceDpi);
/// Arial 10 pt (bold for headings and the project tables) for a device of `deviceDpi`.
QFont reportFont(bool bold, qreal deviceDpi);

/// One band of the report template as filled from the report data.
struct ReportBand {
    enum class Kind { Heading, Table, Text, Chart };
    Kind kind = Kind::Heading;
    bool startsNewPage = false;

    QString text;     ///< heading caption
    QString unitLine; ///< printed beside the heading; empty for most headings

    std::vector<QStringList> rows; ///< table cells, row by row, one per source cell
    std::vector<qreal> columnWidths;
    std::vector<qreal> rowHeights;
    bool bold = false;
    bool centred = false;

    QStringList lines; ///< text band: the lines as wrapped to the page width (empty ones kept)
    std::vector<bool> continued; ///< per wrapped line: it continues the line before it

    std::vector<Chart> charts; ///< chart band: the charts side by side across the page
    qreal chartHeight = 0;     ///< chart band: its height [px]
    std::vector<Bar> bars;     ///< chart band of bars instead of charts

    qreal tableWidth() const;
};

/// A band, or the part of one that fits, placed on a page.
struct PageItem {
    int band = 0;
    int first = 0; ///< first table row or text line on this page
    int end = 0;   ///< one past the last
    QPointF position;
    qreal height = 0;
};

struct ReportPage {
    std::vector<PageItem> items;
};

/// The prepared report: the bands of the two-page template filled from one calculation and laid
/// out on A4 pages. The same pages are previewed, printed and exported.
class ReportDocument {
public:
    explicit ReportDocument(const ReportData &data);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<ReportBand> &bands() const { return bands_; }
    const std::vector<ReportPage> &pages() const { return pages_; }
    /// The document title: "HALDREN RO design report" and the project name.
    QString title() const { return title_; }

    /// Paints page `index` with its page header and footer. The painter's device is scaled by
    /// `scale` device pixels per layout pixel (device dpi / 96 for a page at its real size).
    void paintPage(QPainter &painter, int index, qreal scale) const;
    /// Page `index` as a white image of `dpi` dots per inch.
    QImage pageImage(int index, qreal dpi) const;

private:
    void paginate();

    std::vector<ReportBand> bands_;
    std::vector<ReportPage> pages_;
    QString title_;
};

/// The page-header picture: a small HALDREN wordmark fitted into `rect`, drawn as outlines.
void paintWordmark(QPainter &painter, const QRectF &rect);

} // namespace haldren::report
