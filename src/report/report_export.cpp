#include "report/report_export.hpp"

#include "common/atomic_file.hpp"
#include "common/earlier_files.hpp"
#include "report/chart_painter.hpp"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QUrl>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace haldren::report {

using namespace report_geometry;

namespace {

/// The PDF writer's resolution: fine enough that glyph advances keep their design widths.
constexpr int kPdfDpi = 1200;
/// The page-header picture of the HTML export is drawn at this multiple of its size.
constexpr int kPictureScale = 2;

/// A row of charts as a PNG picture at `kPictureScale` times the layout size, for the HTML page.
QByteArray chartBandPng(const ReportBand &band) {
    const qreal dpi = 96.0 * kPictureScale;
    QImage image(qRound(kContentWidth * kPictureScale), qRound(band.chartHeight * kPictureScale),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(kPictureScale, kPictureScale);
        paintChartRow(painter, band.charts, QRectF(0, 0, kContentWidth, band.chartHeight),
                      image.logicalDpiY());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString xmlEscaped(const QString &s) {
    return s.toHtmlEscaped();
}

/// The document's XMP packet, carrying the same author, subject and tools as its information
/// dictionary.
QByteArray xmpMetadata(const QString &title, const QDateTime &created) {
    const QString date = created.toString(Qt::ISODate);
    const QString xmp =
        QStringLiteral(
            "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
            "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
            "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt>"
            "</dc:description>\n"
            "<pdf:Producer>Qt " QT_VERSION_STR "</pdf:Producer>\n"
            "<xmp:CreatorTool>%4</xmp:CreatorTool>\n"
            "<xmp:CreateDate>%5</xmp:CreateDate>\n"
            "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>")
            .arg(xmlEscaped(title), QString::fromLatin1(kPdfAuthor),
                 QString::fromLatin1(kPdfSubject), QString::fromLatin1(kPdfCreator), date);
    return xmp.toUtf8();
}

/// A PDF text string in UTF-16 with its byte-order mark, as hex.
QByteArray pdfText(const QString &s) {
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar ch : s) {
        utf16.append(static_cast<char>(ch.unicode() >> 8));
        utf16.append(static_cast<char>(ch.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

/// The PDF writer sets only the title and creator of the document information. The author and
/// subject are added by an incremental update: the information object is written anew after
/// the document with a cross-reference section and trailer that point back to the original.
/// The bytes are returned unchanged when the trailer is not in the expected form.
QByteArray withDocumentInformation(QByteArray pdf, const QString &title, const QDateTime &created) {
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (trailerAt < 0)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt));
    const auto number = [&](const char *pattern) -> QString {
        const auto m = QRegularExpression(QString::fromLatin1(pattern)).match(trailer);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString size = number(R"(/Size\s+(\d+))");
    const QString root = number(R"(/Root\s+(\d+\s+\d+)\s+R)");
    const QString info = number(R"(/Info\s+(\d+))");
    const QString previous = number(R"(startxref\s+(\d+))");
    if (size.isEmpty() || root.isEmpty() || info.isEmpty() || previous.isEmpty())
        return pdf;

    if (!pdf.endsWith('\n'))
        pdf.append('\n');
    const qsizetype infoAt = pdf.size();
    const QByteArray date =
        "(D:" + created.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    pdf += info.toLatin1() + " 0 obj\n<<\n/Title " + pdfText(title) + "\n/Author " +
           pdfText(QString::fromLatin1(kPdfAuthor)) + "\n/Subject " +
           pdfText(QString::fromLatin1(kPdfSubject)) + "\n/Creator " +
           pdfText(QString::fromLatin1(kPdfCreator)) + "\n/Producer " +
           pdfText(QStringLiteral("Qt " QT_VERSION_STR)) + "\n/CreationDate " + date +
           "\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size();
    pdf += "xref\n" + info.toLatin1() + " 1\n" +
           QByteArray::number(infoAt).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + size.toLatin1() + "\n/Root " + root.toLatin1() + " R\n/Info " +
           info.toLatin1() + " 0 R\n/Prev " + previous.toLatin1() + "\n>>\nstartxref\n" +
           QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf;
}

/// Writes every file completely before any replaces its target (see `writeFilesAtomically`),
/// so a failed export leaves each previous file as it was.
QString saveFiles(const std::vector<std::pair<QString, QByteArray>> &files) {
    std::vector<FileContent> contents;
    contents.reserve(files.size());
    for (const auto &[path, data] : files)
        contents.push_back({std::filesystem::path(QFile::encodeName(path).toStdString()),
                            std::string(data.constData(), static_cast<std::size_t>(data.size()))});
    const auto written = writeFilesAtomically(contents);
    if (!written)
        return QString::fromStdString(written.error().message);
    return {};
}

QString saveFile(const QString &path, const QByteArray &data) {
    return saveFiles({{path, data}});
}

QString px(qreal v) {
    return QString::number(v, 'f', 1) + QStringLiteral("px");
}

} // namespace

QByteArray pdfDocument(const ReportDocument &report) {
    const QDateTime created = QDateTime::currentDateTime();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(report.title());
        writer.setCreator(QString::fromLatin1(kPdfCreator));
        writer.setDocumentXmpMetadata(xmpMetadata(report.title(), created));
        QPainter painter(&writer);
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            report.paintPage(painter, i, writer.resolution() / 96.0);
        }
    }
    return withDocumentInformation(buffer.data(), report.title(), created);
}

QString exportPdf(const ReportDocument &report, const QString &path) {
    return saveFile(path, pdfDocument(report));
}

QString jpegPagePath(const QString &path, int page) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(page) +
                               QLatin1Char('.') + suffix);
}

QString earlierExportWarning(const ReportDocument &report, ReportFormat format,
                             const QString &path) {
    if (format != ReportFormat::Jpeg)
        return {};
    // The names `jpegPagePath` gives, split around the page number: "name-" and ".jpg".
    const QString first = QFileInfo(jpegPagePath(path, 1)).fileName();
    const qsizetype number = first.lastIndexOf(QStringLiteral("-1.")) + 1;
    const QRegularExpression pageName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(first.left(number)) + QStringLiteral("([1-9][0-9]{0,8})") +
        QRegularExpression::escape(first.mid(number + 1))));
    // Each page shown in the folder as `path` gives it ("r-3.jpg" for "r.jpg", not "./r-3.jpg").
    const QFileInfo info(path);
    const QString folderShown = path.chopped(info.fileName().size());
    std::map<int, QString> earlier; // the pages beyond this export's, by number
    for (const QString &name : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto match = pageName.match(name);
        const int page = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (page > report.pageCount())
            earlier.emplace(page, QDir::toNativeSeparators(folderShown + name));
    }
    std::vector<std::string> shown;
    bool consecutive = true;
    int previous = 0;
    for (const auto &[page, file] : earlier) {
        consecutive = consecutive && (previous == 0 || page == previous + 1);
        previous = page;
        shown.push_back(file.toStdString());
    }
    return QString::fromStdString(earlierFilesWarning(shown, consecutive));
}

QString exportJpeg(const ReportDocument &report, const QString &path) {
    std::vector<std::pair<QString, QByteArray>> files;
    for (int i = 0; i < report.pageCount(); ++i) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(kJpegQuality);
        if (!writer.write(report.pageImage(i, kJpegDpi)))
            return QStringLiteral("Cannot write %1: %2")
                .arg(QDir::toNativeSeparators(jpegPagePath(path, i + 1)), writer.errorString());
        files.emplace_back(jpegPagePath(path, i + 1), data);
    }
    return saveFiles(files);
}

QString htmlPicturePath(const QString &path) {
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-header.png"));
}

QString reportHtml(const ReportDocument &report, const QString &pictureName) {
    QString html;
    html += QStringLiteral(
                "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                "<style>\n"
                "body { margin: 0; font-family: Arial, \"Liberation Sans\", sans-serif; "
                "font-size: 10pt; color: #000; }\n"
                ".page { width: %2; padding: %3; box-sizing: border-box; "
                "page-break-after: always; }\n"
                ".header { text-align: right; height: 34px; }\n"
                ".rule { border: 0; border-top: 1px solid #000; margin: 4px 0 6px 0; }\n"
                "h2 { font-size: 10pt; font-weight: bold; margin: 4px 0 1px 0; "
                "white-space: pre; }\n"
                "h2 span { font-weight: normal; margin-left: 30px; }\n"
                "table { border-collapse: collapse; table-layout: fixed; margin: 0 0 8px 0; }\n"
                "td { border: 0.75px solid #000; padding: 0 4px; height: 15px; "
                "font-size: 10pt; overflow-wrap: anywhere; }\n"
                "table.bold td { font-weight: bold; }\n"
                "table.centred td { text-align: center; }\n"
                ".line { white-space: pre-wrap; min-height: 16px; line-height: 16px; }\n"
                "</style>\n</head>\n<body>\n")
                .arg(report.title().toHtmlEscaped(), px(kPageWidth), px(kMargin));
    for (int p = 0; p < report.pageCount(); ++p) {
        html += QStringLiteral("<div class=\"page\">\n<div class=\"header\"><img src=\"%1\" "
                               "width=\"178\" height=\"34\" alt=\"HALDREN\"></div>\n"
                               "<hr class=\"rule\">\n")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(pictureName)));
        for (const PageItem &item : report.pages()[p].items) {
            const ReportBand &b = report.bands()[item.band];
            switch (b.kind) {
            case ReportBand::Kind::Heading:
                html += QStringLiteral("<h2>") + b.text.toHtmlEscaped();
                if (!b.unitLine.isEmpty())
                    html += QStringLiteral("<span>") + b.unitLine.toHtmlEscaped() +
                            QStringLiteral("</span>");
                html += QStringLiteral("</h2>\n");
                break;
            case ReportBand::Kind::Table: {
                QString classes;
                if (b.bold)
                    classes += QStringLiteral(" bold");
                if (b.centred)
                    classes += QStringLiteral(" centred");
                html += QStringLiteral("<table class=\"%1\" style=\"width: %2\">\n")
                            .arg(classes.trimmed(), px(b.tableWidth()));
                for (qreal w : b.columnWidths)
                    html += QStringLiteral("<col style=\"width: %1\">").arg(px(w));
                html += QLatin1Char('\n');
                for (int r = item.first; r < item.end; ++r) {
                    html += QStringLiteral("<tr>");
                    for (const QString &cell : b.rows[r])
                        html +=
                            QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
                    html += QStringLiteral("</tr>\n");
                }
                html += QStringLiteral("</table>\n");
                break;
            }
            case ReportBand::Kind::Chart:
                html += QStringLiteral("<div><img src=\"data:image/png;base64,%1\" width=\"%2\" "
                                       "height=\"%3\" alt=\"chart\"></div>\n")
                            .arg(QString::fromLatin1(chartBandPng(b).toBase64()),
                                 QString::number(qRound(kContentWidth)),
                                 QString::number(qRound(b.chartHeight)));
                break;
            case ReportBand::Kind::Text:
                // One block per line of the list; the browser wraps it again.
                for (int l = item.first; l < item.end; ++l) {
                    if (l == item.first || !b.continued[l])
                        html += QLatin1String(l == item.first ? "<div class=\"line\">"
                                                              : "</div>\n<div class=\"line\">");
                    html += b.lines[l].toHtmlEscaped();
                }
                if (item.end > item.first)
                    html += QStringLiteral("</div>\n");
                break;
            }
        }
        html += QStringLiteral("<hr class=\"rule\">\n</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

QString exportHtml(const ReportDocument &report, const QString &path) {
    QImage picture(178 * kPictureScale, 34 * kPictureScale, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.scale(kPictureScale, kPictureScale);
        paintWordmark(painter, QRectF(0, 0, 178, 34));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    const QString picturePath = htmlPicturePath(path);
    const QString html = reportHtml(report, QFileInfo(picturePath).fileName());
    return saveFiles({{picturePath, png}, {path, html.toUtf8()}});
}

QString exportReport(const ReportDocument &report, ReportFormat format, const QString &path) {
    switch (format) {
    case ReportFormat::Html:
        return exportHtml(report, path);
    case ReportFormat::Jpeg:
        return exportJpeg(report, path);
    case ReportFormat::Pdf:
        break;
    }
    return exportPdf(report, path);
}

void ensureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "haldren";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

ExportOutcome FileReportExporter::exportReport(const ReportData &data, ReportFormat format,
                                               const std::string &path) {
    ensureGuiApplication();
    const ReportDocument report(data);
    const QString file = QString::fromStdString(path);
    if (const QString error = report::exportReport(report, format, file); !error.isEmpty())
        return {error.toStdString(), {}};
    return {{}, earlierExportWarning(report, format, file).toStdString()};
}

} // namespace haldren::report
