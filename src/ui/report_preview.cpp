#include "ui/report_preview.hpp"

#include "common/atomic_file.hpp"
#include "project/report_extras.hpp"
#include "report/report_export.hpp"
#include "results/result_csv.hpp"
#include "ui/recent_files.hpp"
#include "ui/settings.hpp"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace haldren::ui {

using namespace report;

namespace {

constexpr qreal kMinZoom = 0.25;
constexpr qreal kMaxZoom = 4.0;
constexpr qreal kZoomStep = 1.25;

// Program settings of the pages on request.
constexpr const char *kProfilesSetting = "report/elementProfiles";
constexpr const char *kScalingSetting = "report/scalingByRecovery";
constexpr const char *kCasesSetting = "report/caseComparison";
constexpr const char *kCostsSetting = "report/costsAndEnergy";

ReportPreviewHandler &previewHandler() {
    static ReportPreviewHandler handler;
    return handler;
}

/// The folder of the last export, offered again by the next file dialog.
struct ExportKind {
    const char *title;
    const char *filter;
    const char *suffix;
};

ExportKind exportKind(ReportFormat format) {
    switch (format) {
    case ReportFormat::Html:
        return {"Export to HTML", "HTML file (*.html *.htm)", "html"};
    case ReportFormat::Jpeg:
        return {"Export to JPEG", "JPEG file (*.jpg *.jpeg)", "jpg"};
    case ReportFormat::Pdf:
        break;
    }
    return {"Export to PDF", "PDF file (*.pdf)", "pdf"};
}

} // namespace

ChosenPages chosenPages() {
    const auto settings = programSettings();
    return {settings->value(kProfilesSetting, false).toBool(),
            settings->value(kScalingSetting, false).toBool(),
            settings->value(kCasesSetting, false).toBool(),
            settings->value(kCostsSetting, false).toBool()};
}

void setChosenPages(const ChosenPages &pages) {
    const auto settings = programSettings();
    settings->setValue(kProfilesSetting, pages.profiles);
    settings->setValue(kScalingSetting, pages.scalingByRecovery);
    settings->setValue(kCasesSetting, pages.caseComparison);
    settings->setValue(kCostsSetting, pages.costs);
}

ReportData withPages(const ReportData &full, const ChosenPages &pages) {
    ReportData r = full;
    if (!pages.profiles)
        r.profiles.reset();
    if (!pages.scalingByRecovery)
        r.scalingByRecovery.reset();
    if (!pages.caseComparison)
        r.caseComparison.reset();
    if (!pages.costs)
        r.costs.reset();
    return r;
}

ReportPreview::ReportPreview(const ReportData &data, QWidget *parent, Notifier *notifier)
    : QDialog(parent), document_(withPages(data, chosenPages())), data_(data),
      exportName_(proposedExportName(data.projectName)) {
    if (!notifier) {
        ownNotifier_ = std::make_unique<DialogNotifier>(this);
        notifier = ownNotifier_.get();
    }
    notifier_ = notifier;
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("previewToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [&](const char *name, const QString &text, const QKeySequence &key,
                            auto slot) {
        QAction *a = toolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("printAction", QStringLiteral("Print..."), QKeySequence::Print, &ReportPreview::print);
    action("pdfAction", QStringLiteral("PDF..."), QKeySequence(),
           [this] { exportTo(ReportFormat::Pdf); });
    action("htmlAction", QStringLiteral("HTML..."), QKeySequence(),
           [this] { exportTo(ReportFormat::Html); });
    action("jpegAction", QStringLiteral("JPEG..."), QKeySequence(),
           [this] { exportTo(ReportFormat::Jpeg); });
    action("csvAction", QStringLiteral("CSV..."), QKeySequence(), &ReportPreview::exportCsv);
    toolBar->addSeparator();
    action("zoomInAction", QStringLiteral("Zoom In"), QKeySequence::ZoomIn, &ReportPreview::zoomIn);
    action("zoomOutAction", QStringLiteral("Zoom Out"), QKeySequence::ZoomOut,
           &ReportPreview::zoomOut);
    action("fitAction", QStringLiteral("Whole Page"), QKeySequence(), &ReportPreview::fitPage);
    zoomLabel_ = new QLabel(toolBar);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel_->setMinimumWidth(
        zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("400 %")) + 12);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    toolBar->addWidget(zoomLabel_);
    toolBar->addSeparator();
    first_ = action("firstPageAction", QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                    &ReportPreview::firstPage);
    previous_ = action("previousPageAction", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp),
                       &ReportPreview::previousPage);
    pageLabel_ = new QLabel(toolBar);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageLabel_->setMinimumWidth(
        pageLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Page 99 of 99")) + 12);
    toolBar->addWidget(pageLabel_);
    next_ = action("nextPageAction", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown),
                   &ReportPreview::nextPage);
    last_ = action("lastPageAction", QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End),
                   &ReportPreview::lastPage);
    toolBar->addSeparator();
    action("closeAction", QStringLiteral("Close"), QKeySequence(), &QDialog::accept);

    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("pageView"));
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(pageView_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);

    // The pages added on request, after the report's own.
    auto *pagesRow = new QWidget(this);
    pagesRow->setObjectName(QStringLiteral("pagesRow"));
    auto *pagesLayout = new QHBoxLayout(pagesRow);
    pagesLayout->setContentsMargins(8, 2, 8, 2);
    pagesLayout->addWidget(new QLabel(QStringLiteral("Add pages:"), pagesRow));
    const auto check = [&](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, pagesRow);
        box->setObjectName(QString::fromLatin1(name));
        pagesLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] {
            setChosenPages(ticked());
            rebuild();
        });
        return box;
    };
    profilesCheck_ = check("profilesCheck", QStringLiteral("Element Profiles"));
    scalingCheck_ = check("scalingCheck", QStringLiteral("Scaling by Recovery"));
    casesCheck_ = check("casesCheck", QStringLiteral("Case Comparison"));
    costsCheck_ = check("costsCheck", QStringLiteral("Costs and Energy"));
    pagesLayout->addStretch(1);
    updateChecks();
    layout->addWidget(pagesRow);
    layout->addWidget(scroll_, 1);

    QSize size(static_cast<int>(report_geometry::kPageWidth) + 80, 1000);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);
    render();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::updateChecks() {
    const ChosenPages chosen = chosenPages();
    const auto set = [](QCheckBox *box, bool available, bool ticked, const QString &why) {
        const QSignalBlocker quiet(box);
        box->setEnabled(available);
        box->setChecked(available && ticked);
        box->setToolTip(available ? QString() : why);
    };
    set(profilesCheck_, data_.profiles.has_value(), chosen.profiles,
        QStringLiteral("Available after a calculation"));
    set(scalingCheck_, data_.scalingByRecovery.has_value(), chosen.scalingByRecovery,
        data_.individualSolutes ? QStringLiteral("Available after a calculation")
                                : QString::fromUtf8(kScalingByRecoveryTdsOnlyMessage.data(),
                                                    kScalingByRecoveryTdsOnlyMessage.size()));
    set(casesCheck_, data_.caseComparison.has_value(), chosen.caseComparison,
        QStringLiteral("Available when operating cases were run"));
    set(costsCheck_, data_.costs.has_value(), chosen.costs,
        QStringLiteral("Available after a calculation that ended normally"));
}

ChosenPages ReportPreview::ticked() const {
    return {profilesCheck_->isChecked(), scalingCheck_->isChecked(), casesCheck_->isChecked(),
            costsCheck_->isChecked()};
}

void ReportPreview::rebuild() {
    document_ = ReportDocument(withPages(data_, ticked()));
    page_ = std::clamp(page_, 0, document_.pageCount() - 1);
    render();
}

void ReportPreview::setCaseResults(const std::vector<CaseResult> &cases) {
    if (cases.empty())
        data_.caseComparison.reset();
    else
        data_.caseComparison = caseComparisonPage(cases);
    updateChecks();
    rebuild();
}

QString ReportPreview::pageText() const {
    return QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(document_.pageCount());
}

void ReportPreview::showPage(int page) {
    page = std::clamp(page, 0, document_.pageCount() - 1);
    if (page == page_)
        return;
    page_ = page;
    render();
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(qreal zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    render();
}

void ReportPreview::zoomIn() {
    setZoom(zoom_ * kZoomStep);
}
void ReportPreview::zoomOut() {
    setZoom(zoom_ / kZoomStep);
}

void ReportPreview::fitPage() {
    const QSize view = scroll_->viewport()->size() - QSize(8, 8);
    setZoom(std::min(view.width() / report_geometry::kPageWidth,
                     view.height() / report_geometry::kPageHeight));
}

void ReportPreview::render() {
    const qreal ratio = devicePixelRatioF();
    QImage image = document_.pageImage(page_, 96.0 * zoom_ * ratio);
    image.setDevicePixelRatio(ratio);
    pageView_->setPixmap(QPixmap::fromImage(std::move(image)));
    pageView_->resize(pageView_->sizeHint());
    pageLabel_->setText(pageText());
    zoomLabel_->setText(QStringLiteral("%1 %").arg(std::lround(zoom_ * 100)));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < document_.pageCount());
    last_->setEnabled(page_ + 1 < document_.pageCount());
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(document_.title());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, document_.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() == QDialog::Accepted)
        printReport(document_, printer);
}

QString ReportPreview::askFile(ReportFormat format) {
    if (chooseFile_)
        return chooseFile_(format);
    const ExportKind kind = exportKind(format);
    const QString proposed =
        QDir(lastFileFolder())
            .filePath(exportName_ + QLatin1Char('.') + QLatin1String(kind.suffix));
    QString path = QFileDialog::getSaveFileName(this, QString::fromLatin1(kind.title), proposed,
                                                QString::fromLatin1(kind.filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(kind.suffix);
    return path;
}

void ReportPreview::exportTo(ReportFormat format) {
    const QString path = askFile(format);
    if (path.isEmpty())
        return;
    rememberFileFolder(QFileInfo(path).absolutePath());
    const QString error = exportReport(document_, format, path);
    const QString shown = error.isEmpty() ? earlierExportWarning(document_, format, path) : error;
    if (!shown.isEmpty())
        notifier_->warning(shown);
}

void ReportPreview::exportCsv() {
    const QString folder =
        chooseFolder_ ? chooseFolder_()
                      : QFileDialog::getExistingDirectory(
                            this, QStringLiteral("Export tables as CSV"), lastFileFolder());
    if (folder.isEmpty())
        return;
    rememberFileFolder(folder);
    const std::filesystem::path where(folder.toStdString());
    const std::vector<CsvFile> csv = reportCsv(data_);
    std::vector<FileContent> files;
    for (const CsvFile &f : csv)
        files.push_back({where / f.name, f.bytes});
    const auto written = writeFilesAtomically(files);
    const std::string shown = written ? earlierCsvWarning(where, csv) : written.error().message;
    if (!shown.empty())
        notifier_->warning(QString::fromStdString(shown));
}

void showReportPreview(const ReportData &report, QWidget *parent) {
    if (previewHandler()) {
        previewHandler()(report, parent);
        return;
    }
    ReportPreview preview(report, parent);
    preview.exec();
}

void setReportPreviewHandler(ReportPreviewHandler handler) {
    previewHandler() = std::move(handler);
}

QString proposedExportName(const std::string &projectName) {
    QString name = QString::fromStdString(projectName).trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("_"));
    return name.isEmpty() || name == "." || name == ".." ? QStringLiteral("report") : name;
}

void printReport(const ReportDocument &report, QPrinter &printer) {
    printer.setFullPage(true);
    int from = 1;
    int to = report.pageCount();
    if (printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage());
    }
    if (from > to)
        return;
    QPainter painter(&printer);
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        report.paintPage(painter, page - 1, printer.resolution() / 96.0);
    }
}

} // namespace haldren::ui
