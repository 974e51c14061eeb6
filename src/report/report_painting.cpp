#include "report/report_document.hpp"

// Painting the report's pages: the header, the bands of each page, the footer, and a page as a
// picture.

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

void ReportDocument::paintPage(QPainter &painter, int index, qreal scale) const {
    painter.save();
    painter.scale(scale, scale);
    const qreal dpi = painter.device()->logicalDpiY();
    const QFont regular = reportFont(false, dpi);
    const QFont bold = reportFont(true, dpi);
    const qreal right = kContentLeft + kContentWidth;

    paintWordmark(painter, kWordmarkRect);
    QPen rule(Qt::black, 1.0);
    rule.setCosmetic(false);
    painter.setPen(rule);
    painter.drawLine(QPointF(kContentLeft, kHeaderLineY), QPointF(right, kHeaderLineY));
    painter.drawLine(QPointF(kContentLeft, kFooterLineY), QPointF(right, kFooterLineY));

    QPen border(Qt::black, 0.75);
    border.setCosmetic(false);
    for (const PageItem &item : pages_.at(index).items) {
        const ReportBand &b = bands_[item.band];
        const QPointF at = item.position;
        switch (b.kind) {
        case ReportBand::Kind::Heading: {
            painter.setPen(Qt::black);
            painter.setFont(bold);
            const QRectF line(at.x(), at.y(), kContentWidth, kHeadingHeight);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, b.text);
            if (!b.unitLine.isEmpty()) {
                const qreal x =
                    at.x() +
                    QFontMetricsF(bold, painter.device()).horizontalAdvance(b.text.trimmed()) + 30;
                painter.setFont(regular);
                painter.drawText(QRectF(x, at.y(), right - x, kHeadingHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, b.unitLine);
            }
            break;
        }
        case ReportBand::Kind::Table: {
            painter.setFont(b.bold ? bold : regular);
            const int align = (b.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                              Qt::TextWordWrap;
            qreal y = at.y();
            for (int r = item.first; r < item.end; ++r) {
                qreal x = at.x();
                for (int c = 0; c < static_cast<int>(b.columnWidths.size()); ++c) {
                    const QRectF cell(x, y, b.columnWidths[c], b.rowHeights[r]);
                    painter.setPen(border);
                    painter.drawRect(cell);
                    painter.setPen(Qt::black);
                    painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), align,
                                     b.rows[r][c]);
                    x += b.columnWidths[c];
                }
                y += b.rowHeights[r];
            }
            break;
        }
        case ReportBand::Kind::Chart:
            if (!b.bars.empty())
                paintBars(painter, b.bars, QRectF(at.x(), at.y(), kContentWidth, b.chartHeight),
                          dpi);
            else
                paintChartRow(painter, b.charts,
                              QRectF(at.x(), at.y(), kContentWidth, b.chartHeight), dpi);
            break;
        case ReportBand::Kind::Text: {
            painter.setPen(Qt::black);
            painter.setFont(regular);
            for (int l = item.first; l < item.end; ++l) {
                const QRectF line(at.x(), at.y() + (l - item.first) * kLineHeight, kContentWidth,
                                  kLineHeight);
                painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, b.lines[l]);
            }
            break;
        }
        }
    }
    painter.restore();
}

QImage ReportDocument::pageImage(int index, qreal dpi) const {
    const qreal scale = dpi / 96.0;
    QImage image(static_cast<int>(std::ceil(kPageWidth * scale)),
                 static_cast<int>(std::ceil(kPageHeight * scale)), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintPage(painter, index, scale);
    return image;
}

void paintWordmark(QPainter &painter, const QRectF &rect) {
    const QColor blue(0x0b, 0x5c, 0xa8);
    const QColor navy(0x14, 0x2a, 0x4c);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The emblem: a water drop with a membrane wave across it.
    const qreal h = rect.height();
    const qreal w = h * 0.78;
    const qreal cx = rect.left() + w / 2;
    const qreal top = rect.top();
    const qreal bottom = rect.bottom();
    QPainterPath drop;
    drop.moveTo(cx, top);
    drop.cubicTo(cx + w * 0.18, top + h * 0.28, cx + w * 0.5, top + h * 0.45, cx + w * 0.5,
                 top + h * 0.68);
    drop.cubicTo(cx + w * 0.5, bottom - h * 0.02, cx - w * 0.5, bottom - h * 0.02, cx - w * 0.5,
                 top + h * 0.68);
    drop.cubicTo(cx - w * 0.5, top + h * 0.45, cx - w * 0.18, top + h * 0.28, cx, top);
    painter.setBrush(blue);
    painter.drawPath(drop);
    QPainterPath wave;
    const qreal wy = top + h * 0.66;
    wave.moveTo(cx - w * 0.36, wy);
    wave.cubicTo(cx - w * 0.15, wy - h * 0.12, cx + w * 0.05, wy + h * 0.12, cx + w * 0.36,
                 wy - h * 0.02);
    QPen wavePen(Qt::white, h * 0.07);
    wavePen.setCapStyle(Qt::RoundCap);
    painter.setPen(wavePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);
    painter.setPen(Qt::NoPen);

    // The name and a line of small capitals under it, as outlines fitted into the rest.
    const QRectF words(rect.left() + w + h * 0.25, top, rect.right() - rect.left() - w - h * 0.25,
                       h);
    const auto fitted = [](const QString &text, bool bold, const QRectF &box) {
        QFont f(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(100);
        f.setBold(bold);
        QPainterPath path;
        path.addText(0, 0, f, text);
        const QRectF b = path.boundingRect();
        const qreal s = std::min(box.width() / b.width(), box.height() / b.height());
        QTransform t;
        t.translate(box.left() - b.left() * s, box.top() - b.top() * s);
        t.scale(s, s);
        return t.map(path);
    };
    painter.setBrush(navy);
    painter.drawPath(fitted(QStringLiteral("HALDREN"), true,
                            QRectF(words.left(), top + h * 0.06, words.width(), h * 0.56)));
    painter.setBrush(blue);
    painter.drawPath(fitted(QStringLiteral("R E V E R S E   O S M O S I S"), false,
                            QRectF(words.left(), top + h * 0.74, words.width(), h * 0.22)));
    painter.restore();
}

} // namespace haldren::report
