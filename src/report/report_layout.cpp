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

// How the report's bands are laid out on its pages.

namespace haldren::report {

using namespace report_geometry;

namespace {

/// Height of rows or lines [first, end) of a table or text band.
qreal partHeight(const ReportBand &b, int first, int end) {
    if (b.kind == ReportBand::Kind::Chart)
        return end > first ? b.chartHeight : 0;
    if (b.kind == ReportBand::Kind::Text)
        return (end - first) * kLineHeight;
    qreal h = 0;
    for (int r = first; r < end; ++r)
        h += b.rowHeights[r];
    return h;
}

int partCount(const ReportBand &b) {
    if (b.kind == ReportBand::Kind::Chart)
        return 1;
    return b.kind == ReportBand::Kind::Text ? static_cast<int>(b.lines.size())
                                            : static_cast<int>(b.rows.size());
}

/// A table that fits on one page is not split: it moves whole to the next page (with its
/// heading) when it does not fit below the bands before it.
bool keptTogether(const ReportBand &b) {
    return (b.kind == ReportBand::Kind::Table || b.kind == ReportBand::Kind::Chart) &&
           partHeight(b, 0, partCount(b)) <=
               kContentBottom - kContentTop - kHeadingHeight - kSpaceAfterHeading;
}

// Lays the bands out page by page: they flow down the page, and a band that starts a new page,
// or that does not fit, opens the next one. Tables split between rows and warning lists between
// lines; a heading moves with the first rows of its band, and a split leaves no single row
// alone.
class PageFlow {
public:
    PageFlow(const std::vector<ReportBand> &bands, std::vector<ReportPage> &pages)
        : bands_(bands), pages_(pages) {
        pages_.assign(1, ReportPage{});
    }

    void place(int i) {
        if (bands_[i].startsNewPage && !pageEmpty())
            newPage();
        if (bands_[i].kind == ReportBand::Kind::Heading)
            placeHeading(i);
        else
            placeParts(i);
    }

private:
    void newPage() {
        pages_.emplace_back();
        y_ = kContentTop;
    }
    bool pageEmpty() const { return pages_.back().items.empty(); }

    qreal spaceBefore(int i) const {
        if (pageEmpty())
            return 0.0;
        if (bands_[i].kind == ReportBand::Kind::Heading)
            return kSpaceBeforeHeading;
        return afterHeading(i) ? kSpaceAfterHeading : kSpaceBetweenTables;
    }
    bool afterHeading(int i) const {
        return i > 0 && bands_[i - 1].kind == ReportBand::Kind::Heading;
    }

    // A heading with room for the first rows of its band (all of a band kept together).
    void placeHeading(int i) {
        qreal need = spaceBefore(i) + kHeadingHeight;
        if (i + 1 < static_cast<int>(bands_.size()) && !bands_[i + 1].startsNewPage) {
            const ReportBand &next = bands_[i + 1];
            const int keep =
                keptTogether(next) ? partCount(next) : std::min(kKeepWithHeading, partCount(next));
            need += kSpaceAfterHeading + partHeight(next, 0, keep);
        }
        if (y_ + need > kContentBottom && !pageEmpty())
            newPage();
        y_ += spaceBefore(i);
        pages_.back().items.push_back({i, 0, 0, {kContentLeft, y_}, kHeadingHeight});
        y_ += kHeadingHeight;
    }

    // A table, list or chart, split over pages where it does not fit.
    void placeParts(int i) {
        const ReportBand &b = bands_[i];
        const int count = partCount(b);
        if (keptTogether(b) && y_ + spaceBefore(i) + partHeight(b, 0, count) > kContentBottom &&
            !pageEmpty() && !afterHeading(i))
            newPage();
        for (int first = 0; first < count;) {
            const qreal top = y_ + spaceBefore(i);
            int end = first;
            while (end < count && top + partHeight(b, first, end + 1) <= kContentBottom)
                ++end;
            if (end - first < std::min(kKeepWithHeading, count - first) && !pageEmpty()) {
                newPage();
                continue;
            }
            end = splitEnd(b, first, std::max(end, first + 1)); // a row taller than a page prints
            const qreal height = partHeight(b, first, end);
            pages_.back().items.push_back({i, first, end, {kContentLeft, top}, height});
            y_ = top + height;
            first = end;
            if (first < count)
                newPage();
        }
    }

    // Where a part from `first` that would end at `end` ends: a line of a list that wraps is not
    // split between pages, and no single row is left behind for the next page.
    static int splitEnd(const ReportBand &b, int first, int end) {
        const int count = partCount(b);
        while (b.kind == ReportBand::Kind::Text && end < count && end - 1 > first &&
               b.continued[end])
            --end;
        if (end < count && count - end < kKeepWithHeading && end - first > kKeepWithHeading)
            end = count - kKeepWithHeading;
        return end;
    }

    const std::vector<ReportBand> &bands_;
    std::vector<ReportPage> &pages_;
    qreal y_ = kContentTop;
};

} // namespace

void ReportDocument::paginate() {
    PageFlow flow(bands_, pages_);
    for (int i = 0; i < static_cast<int>(bands_.size()); ++i)
        flow.place(i);
}

} // namespace haldren::report
