#include "ui/main_window.hpp"
#include "ui/main_window_texts.hpp"

// The main window's files: open, save, export, new, the recent files, dropped files and the
// question before a design is left.

#include "project/report_extras.hpp"
#include "ui/chart_windows.hpp"

#include "project/page_links.hpp"
#include "project/project_costs.hpp"
#include "project/project_document.hpp"
#include "ui/analysis_page_widget.hpp"
#include "ui/costs_dialog.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "ui/optimiser_dialog.hpp"
#include "ui/recent_files.hpp"
#include "ui/scaling_page_widget.hpp"
#include "ui/stale_results.hpp"
#include "ui/user_elements_dialog.hpp"
#include "ui/user_guide.hpp"

#include "haldren_version.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace haldren::ui {
using namespace frame;

QString StandardProjectFileDialogs::openFileName(QWidget *parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kEitherFilter, kFileFilter, kDocumentFilter});
    dialog.setDefaultSuffix(kFileSuffix);
    dialog.setDirectory(lastFileFolder());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString StandardProjectFileDialogs::saveFileName(QWidget *parent, const QString &proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kFileFilter, kDocumentFilter});
    dialog.setDefaultSuffix(kFileSuffix);
    // A name typed without an extension takes that of the format chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &f) {
        dialog.setDefaultSuffix(f == kDocumentFilter ? kDocumentSuffix : kFileSuffix);
    });
    if (isProjectDocumentName(toPath(proposed)))
        dialog.selectNameFilter(kDocumentFilter);
    // A bare name (a new design's) goes into the folder last used; a path into its own folder.
    dialog.setDirectory(lastFileFolder());
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString MainWindow::saveQuestion(LeaveBy way) const {
    if (way == LeaveBy::Exit)
        return kCloseQuestion;
    const QString file =
        filePath_.isEmpty() ? QString("Untitled") : QFileInfo(filePath_).fileName();
    const char *before = way == LeaveBy::New    ? "starting a new project"
                         : way == LeaveBy::Drop ? "opening the dropped project"
                                                : "opening another project";
    return QString("Save changes to %1 before %2?").arg(file, before);
}

bool MainWindow::askToSaveChanges(LeaveBy way) {
    // Yes saves the design as it stands, then goes on; No goes on. Cancel (the default button,
    // Escape, the close box), a cancelled save dialog and a save that failed stop: no exit or
    // opening loses work. The question names what is about to happen and the file.
    if (!isDesignModified())
        return true;
    const QString caption = way == LeaveBy::Exit ? QString(kCloseCaption) : QString();
    switch (notifier_.question(saveQuestion(way), caption, true, Notifier::Icon::Information)) {
    case Notifier::Answer::Yes:
        return save();
    case Notifier::Answer::No:
        return true;
    default:
        return false;
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!droppedProjectFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QString file = droppedProjectFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    if (askToSaveChanges(LeaveBy::Drop))
        openProject(file);
}

QString MainWindow::droppedProjectFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && (url.toLocalFile().endsWith(".hdp", Qt::CaseInsensitive) ||
                                  isProjectDocumentName(toPath(url.toLocalFile()))))
            return url.toLocalFile();
    return {};
}

void MainWindow::askOpen() {
    if (!askToSaveChanges(LeaveBy::Open))
        return;
    const QString name = dialogs_.openFileName(this);
    if (!name.isEmpty())
        openProject(name);
}

bool MainWindow::save() {
    return filePath_.isEmpty() ? saveAs() : saveProject(filePath_);
}

bool MainWindow::exportAsProjectFile(const QString &fileName) {
    const Result<void> saved = saveProjectFile(toPath(fileName), toFileData(project_));
    if (!saved) {
        notifier_.message(QString::fromStdString(saved.error().message));
        return false;
    }
    statusBar()->showMessage(QString("Exported %1").arg(projectFilePath(fileName)),
                             kStatusMessageTime);
    return true;
}

bool MainWindow::saveAs() {
    const QString proposed =
        filePath_.isEmpty() ? QString::fromStdString(project_.info.name) : filePath_;
    const QString name = dialogs_.saveFileName(this, proposed);
    return !name.isEmpty() && saveProject(name);
}

void MainWindow::startNewProject() {
    if (!askToSaveChanges(LeaveBy::New))
        return;
    Project fresh = newProject();
    fresh.info.date = today();
    catalogue_.projectElements.clear();
    replaceDesign(std::move(fresh), false);
    filePath_.clear();
    updateCaption();
    analysis_->projectNameField()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::openRecentProject(const QString &fileName) {
    if (!QFileInfo::exists(fileName)) {
        forgetProjectFile(fileName);
        rebuildRecentMenu();
        notifier_.message(QString(kMissingRecentFile).arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    if (askToSaveChanges(LeaveBy::Open))
        openProject(fileName);
}

void MainWindow::openProject(const QString &fileName) {
    const Result<ProjectSource> file = openProjectSource(toPath(fileName));
    if (!file) {
        notifier_.message(QString::fromStdString(file.error().message));
        return;
    }
    // The file is applied to a new design, as in a window just started, so what was open
    // before leaves nothing behind (texts, results, the scaling grid, the pump efficiency, the
    // selections), and a reaction that fails leaves the open design as it was.
    Project opened = newProject();
    opened.info.date = project_.info.date;
    // A project document brings its own user elements; a 118-line file none.
    Catalogue catalogue = catalogue_;
    catalogue.projectElements.clear();
    const Result<ProjectNotices> applied = applyProjectSource(opened, *file, catalogue);
    if (!applied) {
        notifier_.message(QString::fromStdString(applied.error().message));
        return;
    }
    catalogue_ = std::move(catalogue);
    replaceDesign(std::move(opened), applied->markIndividualSolutesCaption);
    filePath_ = projectFilePath(fileName);
    rememberProjectFile(filePath_);
    rebuildRecentMenu();
    updateCaption();
    showNotices(*applied);
}

void MainWindow::replaceDesign(Project project, bool markIndividualSolutes) {
    keepEverything_->hide();
    selectPage(Page::WaterAnalysis);
    project.page = Page::WaterAnalysis;
    project_ = std::move(project);
    design_->clearResults();
    analysis_->markIndividualSolutesCaption(markIndividualSolutes);
    refreshPages();
    history_.reset(project_);
    updateEditActions();
    showResultsAgainstDesign();
}

bool MainWindow::saveProject(const QString &fileName) {
    const std::filesystem::path path = toPath(fileName);
    const bool document = isProjectDocumentName(path);
    const Result<void> saved = document ? saveProjectDocument(path, project_, catalogue_)
                                        : saveProjectFile(path, toFileData(project_));
    if (!saved) {
        notifier_.message(QString::fromStdString(saved.error().message));
        return false;
    }
    // What a 118-line file cannot keep is said without a box; Save As offers the document.
    const std::vector<std::string> left =
        document ? std::vector<std::string>{} : leftOutOfProjectFile(project_, catalogue_);
    if (!left.empty())
        statusBar()->showMessage("Saved without " + QString::fromStdString(leftOutText(left)) +
                                     ": Save As a Project Document (.hdpx) keeps them.",
                                 kStatusMessageTime);
    keepEverything_->setVisible(!left.empty());
    filePath_ = projectFilePath(fileName);
    history_.markSaved(project_);
    rememberProjectFile(filePath_);
    rebuildRecentMenu();
    updateCaption();
    return true;
}

void MainWindow::rebuildRecentMenu() {
    recentMenu_->clear();
    const QStringList files = recentProjectFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QString shown = QDir::toNativeSeparators(file);
        shown.replace('&', "&&");
        QAction *item = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(shown), this,
                                               [this, file] { openRecentProject(file); });
        item->setData(file);
    }
    recentMenu_->menuAction()->setEnabled(!files.isEmpty());
}

} // namespace haldren::ui
