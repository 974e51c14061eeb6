#pragma once

#include "project/operating_cases.hpp"
#include "report/report_document.hpp"
#include "results/report_data.hpp"
#include "results/report_exporter.hpp"
#include "ui/notifier.hpp"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QScrollArea;
class QAction;
class QPrinter;

namespace haldren::ui {

using report::ReportDocument;

struct ChosenPages;

/// The modal report preview: one page at a time with page navigation and zoom, printing with
/// the printer set-up, and export to PDF, HTML and JPEG.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    /// Asks for the file of an export; an empty answer cancels it.
    using FileChooser = std::function<QString(ReportFormat)>;

    explicit ReportPreview(const ReportData &data, QWidget *parent = nullptr,
                           Notifier *notifier = nullptr);
    ~ReportPreview() override;

    const ReportDocument &document() const { return document_; }
    int currentPage() const { return page_; } ///< from 0
    qreal zoom() const { return zoom_; }      ///< 1 = the page at its real size on screen
    QString pageText() const;                 ///< "Page 1 of 2"

    /// Replaces the file dialogs of the exports (tests).
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    /// Asks for the folder of the CSV export; an empty answer cancels it.
    using FolderChooser = std::function<QString()>;
    /// Replaces the folder dialog of the CSV export (tests).
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    /// The operating cases to offer as the "Case Comparison" page (the Cases dialog hands them
    /// over); an empty list takes the page away.
    void setCaseResults(const std::vector<CaseResult> &cases);

public slots:
    void showPage(int page);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(page_ - 1); }
    void nextPage() { showPage(page_ + 1); }
    void lastPage() { showPage(document_.pageCount() - 1); }
    void zoomIn();
    void zoomOut();
    void fitPage();
    void print();
    /// Exports the report to a file the user picks; a warning names the failure, or the files
    /// of an earlier export of the same name that this one left beside its own.
    void exportTo(ReportFormat format);
    /// Every result table as a CSV file named after its key, in a folder the user picks,
    /// written all or none; a warning names the failure, or the tables of an earlier export
    /// left in the folder.
    void exportCsv();

private:
    void setZoom(qreal zoom);
    /// The document anew from the report and the pages ticked; back to page 1 if it has gone.
    void rebuild();
    /// Each check box enabled when its page can be printed, ticked as last chosen.
    void updateChecks();
    /// The pages the check boxes tick.
    ChosenPages ticked() const;
    void render();
    QString askFile(ReportFormat format);

    ReportDocument document_;
    ReportData data_;
    QString exportName_; ///< the file name the export dialogs propose, without its suffix
    std::unique_ptr<DialogNotifier> ownNotifier_;
    Notifier *notifier_;
    FileChooser chooseFile_;
    FolderChooser chooseFolder_;
    int page_ = 0;
    qreal zoom_ = 1;
    QScrollArea *scroll_ = nullptr;
    QLabel *pageView_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QLabel *zoomLabel_ = nullptr;
    QCheckBox *profilesCheck_ = nullptr;
    QCheckBox *scalingCheck_ = nullptr;
    QCheckBox *casesCheck_ = nullptr;
    QCheckBox *costsCheck_ = nullptr;
    QAction *first_ = nullptr;
    QAction *previous_ = nullptr;
    QAction *next_ = nullptr;
    QAction *last_ = nullptr;
};

/// The pages on request the preview adds to the report, as last ticked (program settings).
struct ChosenPages {
    bool profiles = false;
    bool scalingByRecovery = false;
    bool caseComparison = false;
    bool costs = false; ///< "Costs and Energy"
};
ChosenPages chosenPages();
void setChosenPages(const ChosenPages &pages);
/// `full` with only the pages of `pages` kept among its pages on request.
ReportData withPages(const ReportData &full, const ChosenPages &pages);

/// Prepares the report of the last calculation anew and opens it in the modal preview, from
/// which the user prints it or exports it to PDF, HTML or JPEG.
void showReportPreview(const ReportData &report, QWidget *parent);

/// Replaces the modal preview of `showReportPreview` while set, so a test of the calculation
/// can take the report instead of blocking on the dialog. An empty handler restores it.
using ReportPreviewHandler = std::function<void(const ReportData &, QWidget *)>;
void setReportPreviewHandler(ReportPreviewHandler handler);

/// The file name the export dialogs propose for a project: its name with the characters a
/// file name cannot hold replaced by "_"; "report" for a project without a name.
QString proposedExportName(const std::string &projectName);

/// Prints the pages in the printer's page range (every page when none is set), each page at
/// its real size on the full sheet.
void printReport(const report::ReportDocument &report, QPrinter &printer);

} // namespace haldren::ui
