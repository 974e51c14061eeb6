#pragma once

#include "report/report_document.hpp"
#include "results/report_exporter.hpp"

#include <QByteArray>
#include <QString>

namespace haldren::report {

/// The document information every PDF export carries.
inline constexpr const char *kPdfAuthor = "HALDREN";
inline constexpr const char *kPdfCreator = "HALDREN";
inline constexpr const char *kPdfSubject = "PDF export";
/// JPEG pages are written at this resolution and quality.
inline constexpr qreal kJpegDpi = 150;
inline constexpr int kJpegQuality = 90;

/// The report as a PDF document: A4 pages, fonts embedded, PDF 1.6 (the highest version the
/// PDF writer offers), author and creator "HALDREN", subject "PDF export".
QByteArray pdfDocument(const ReportDocument &report);

// Each export writes all its files (the HTML page and its picture, every JPEG page) to
// temporary files first and replaces the targets only once every one is complete, so a failed
// export leaves no half-written file and every previous file as it was; an existing file is
// overwritten without asking. Each returns an empty text on success, else the message to show,
// naming the file and the system's reason.

QString exportPdf(const ReportDocument &report, const QString &path);
/// A fixed-width page per report page, left-aligned on no background; the page-header picture
/// is written as a PNG file beside the page (`htmlPicturePath`).
QString exportHtml(const ReportDocument &report, const QString &path);
/// One image per page: `jpegPagePath(path, 1)`, `jpegPagePath(path, 2)`, ...
QString exportJpeg(const ReportDocument &report, const QString &path);
/// The export of `format`: one of the three above.
QString exportReport(const ReportDocument &report, ReportFormat format, const QString &path);

/// "dir/name.jpg" -> "dir/name-<page>.jpg" (pages counted from 1).
QString jpegPagePath(const QString &path, int page);
/// The warning for the files beside an export of `report` as `format` to `path` that are named
/// as its files but are not part of it: the JPEG pages an earlier export of more pages left
/// ("dir/name-3.jpg ... dir/name-8.jpg are from an earlier export and are not part of this
/// one"). Empty when there are none; a PDF or HTML export replaces all its files.
QString earlierExportWarning(const ReportDocument &report, ReportFormat format,
                             const QString &path);
/// "dir/name.html" -> "dir/name-header.png".
QString htmlPicturePath(const QString &path);
/// The HTML text of the report, its picture referred to by the file name `pictureName`,
/// percent-encoded as a relative URL must be (a "#" or "?" in it would end the path).
QString reportHtml(const ReportDocument &report, const QString &pictureName);

/// Creates the application object the painting needs when the program has none, on the
/// offscreen platform when no display is given (command line, benchmarks).
void ensureGuiApplication();

/// The report exports for the command line.
class FileReportExporter final : public ReportExporter {
public:
    ExportOutcome exportReport(const ReportData &report, ReportFormat format,
                               const std::string &path) override;
};

} // namespace haldren::report
