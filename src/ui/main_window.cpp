#include "ui/main_window.hpp"
#include "ui/main_window_texts.hpp"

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
namespace {
/// Page tabs of one width: 100 pixels, or the width of the widest caption where the font
/// needs more.
class FixedWidthTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        int width = kTabWidth;
        for (int i = 0; i < count(); ++i)
            width = std::max(width, QTabBar::tabSizeHint(i).width());
        return {width, QTabBar::tabSizeHint(index).height()};
    }
};

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget *parent) : QTabWidget(parent) {
        setTabBar(new FixedWidthTabBar(this));
    }
};

} // namespace

MainWindow::MainWindow(Notifier &notifier, ProjectFileDialogs &dialogs, Catalogue catalogue,
                       QWidget *parent)
    : QMainWindow(parent), project_(newProject()), history_(project_), notifier_(notifier),
      dialogs_(dialogs), standardCostDialogs_(std::make_unique<StandardCostFileDialogs>()),
      costDialogs_(standardCostDialogs_.get()), catalogue_(std::move(catalogue)) {
    // "." is the decimal separator of every number shown or read, whatever the system uses.
    QLocale::setDefault(QLocale::c());
    setObjectName("Form1");
    setWindowTitle(kMainWindowCaption);

    pages_ = new PageControl(this);
    pages_->setObjectName("PageControl1");
    analysis_ = new AnalysisPageWidget(project_, notifier_, pages_);
    scaling_ = new ScalingPageWidget(project_, notifier_, pages_);
    design_ = new DesignPageWidget(project_, notifier_, catalogue_, pages_);
    design_->setCaseSource([this] { return currentCases(); });
    design_->setCostSource([this] { return costInputs(); });
    pages_->addTab(analysis_, kPageCaptions[0]);
    pages_->addTab(scaling_, kPageCaptions[1]);
    pages_->addTab(design_, kPageCaptions[2]);
    setCentralWidget(pages_);
    selectPage(Page::WaterAnalysis);
    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::pageChanged);

    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(true);
    // After a save to a 118-line file that left something out: Save As offering the document.
    keepEverything_ = new QPushButton(kKeepEverythingButton, this);
    keepEverything_->setObjectName("KeepEverything");
    keepEverything_->setToolTip("Save the design as a project document (.hdpx), which keeps what "
                                "the 118-line .hdp file cannot");
    keepEverything_->hide();
    statusBar()->addPermanentWidget(keepEverything_);
    connect(keepEverything_, &QPushButton::clicked, this, [this] {
        const QString proposed =
            QFileInfo(filePath_).path() + "/" + QFileInfo(filePath_).completeBaseName() + ".hdpx";
        const QString name = dialogs_.saveFileName(this, proposed);
        if (!name.isEmpty())
            saveProject(name);
    });
    const auto showStatus = [this](const QString &message) {
        statusBar()->showMessage(message, kStatusMessageTime);
    };
    for (PageWidget *page : std::initializer_list<PageWidget *>{analysis_, scaling_, design_})
        connect(page, &PageWidget::statusMessage, this, showStatus);
    connect(design_, &DesignPageWidget::calculated, this, &MainWindow::refreshResultWindows);
    // A calculation refused for a field's value takes the focus to that field, on its page.
    connect(design_, &PageWidget::calculationRefused, this, &MainWindow::focusFieldOf);
    for (PageWidget *page : std::initializer_list<PageWidget *>{analysis_, scaling_, design_}) {
        connect(page, &PageWidget::changeCommitted, this, &MainWindow::commitChange);
        // The scaling and design pages each name both recoveries: any committed change may
        // move one of them.
        connect(page, &PageWidget::changeCommitted, this, [this] {
            scaling_->showRecoveryNote();
            design_->showRecoveryNote();
        });
        connect(page, &PageWidget::otherPagesChanged, this, [this, page] {
            for (PageWidget *other :
                 std::initializer_list<PageWidget *>{analysis_, scaling_, design_})
                if (other != page)
                    other->refresh();
        });
    }
    watchFields();

    buildMenuAndToolBar();
    updateEditActions();
    // The window opens with its client area of 767 x 628 pixels below the menu bar; it may grow
    // (the grids and lists take the room) but not shrink below that.
    const QSize startSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    setMinimumSize(startSize);
    resize(startSize);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() {
    // The pages and their fields outlive the window's own members: what they signal while they
    // go (a field losing the focus) must not reach the design, which is gone first.
    for (QObject *sender : pages_->findChildren<QObject *>())
        disconnect(sender, nullptr, this, nullptr);
}

void MainWindow::buildMenuAndToolBar() {
    QMenu *file = menuBar()->addMenu(kFileMenu);
    QAction *fresh = file->addAction(kNewMenuItem, this, &MainWindow::startNewProject);
    fresh->setObjectName("NewProject1");
    fresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction *open = file->addAction(kOpenMenuItem, this, &MainWindow::askOpen);
    open->setObjectName("OpenProject1");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    recentMenu_ = file->addMenu(kRecentMenu);
    recentMenu_->setObjectName("RecentFiles1");
    // Another window may have changed the list since: read it each time the menu opens.
    connect(file, &QMenu::aboutToShow, this, &MainWindow::rebuildRecentMenu);
    rebuildRecentMenu();
    file->addSeparator();
    QAction *save = file->addAction(kSaveMenuItem, this, &MainWindow::save);
    save->setObjectName("SaveProject1");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *saveAs = file->addAction(kSaveAsMenuItem, this, &MainWindow::saveAs);
    saveAs->setObjectName("SaveProjectAs1");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction *exportFile = file->addAction(kExportProjectFileItem, this, [this] {
        const QString proposed = QString::fromStdString(project_.info.name) + ".hdp";
        if (const QString name = dialogs_.saveFileName(this, proposed); !name.isEmpty())
            exportAsProjectFile(name);
    });
    exportFile->setObjectName("ExportProjectFile1");
    file->addSeparator();
    QAction *exit = file->addAction(kExitCaption, this, &QWidget::close);
    exit->setObjectName("Exit1");
    // Ctrl+X as the program always had it, and Ctrl+Q as desktops have it.
    exit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    QMenu *edit = menuBar()->addMenu(kEditMenu);
    undoAction_ = edit->addAction(kUndoMenuItem, this, &MainWindow::undo);
    undoAction_->setObjectName("Undo1");
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = edit->addAction(kRedoMenuItem, this, &MainWindow::redo);
    redoAction_->setObjectName("Redo1");
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(edit, &QMenu::aboutToShow, this, &MainWindow::updateEditActions);

    QMenu *view = menuBar()->addMenu(kViewMenu);
    for (int i = 0; i < 3; ++i) {
        const Page page = static_cast<Page>(i);
        QAction *item = view->addAction(kPageMenuItems[i], this, [this, page] { showPage(page); });
        item->setObjectName(kPageActionNames[i]);
        item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    }
    view->addSeparator();
    QAction *calculate =
        view->addAction(kCalculationMenuItem, this, &MainWindow::calculateFromKeyboard);
    calculate->setObjectName("Calculation1");
    calculate->setShortcut(QKeySequence(Qt::Key_F9));

    QMenu *tools = menuBar()->addMenu(kToolsMenu);
    tools->setObjectName("toolsMenu");
    tools->addAction(kOperatingCasesItem, this, &MainWindow::askOperatingCases)
        ->setObjectName("OperatingCases1");
    tools->addAction("Element &Profiles", this, &MainWindow::showElementProfiles)
        ->setObjectName("elementProfilesAction");
    tools->addAction("&Scaling by Recovery", this, &MainWindow::showScalingByRecovery)
        ->setObjectName("scalingByRecoveryAction");
    tools->addAction(kOptimiserItem, this, &MainWindow::askOptimiser)->setObjectName("Optimiser1");
    tools->addAction(kCostsItem, this, &MainWindow::askCosts)->setObjectName("Costs1");
    tools->addAction(kMembraneElementsItem, this, &MainWindow::askMembraneElements)
        ->setObjectName("MembraneElements1");

    QMenu *help = menuBar()->addMenu(kHelpMenu);
    // The guide opens in its own window; F1 reaches it from every window of the program.
    QAction *helpItem = help->addAction(kHelpItem, this, [this] { showUserGuide(this, false); });
    helpItem->setObjectName("help1");
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    helpItem->setShortcutContext(Qt::ApplicationShortcut);
    QAction *web = help->addAction(kWebSiteItem, this, [this] { showUserGuide(this, true); });
    web->setObjectName("WebSite1");
    help->addSeparator();
    help->addAction(kAboutItem, this, &MainWindow::showAbout)->setObjectName("About1");

    QToolBar *toolBar = addToolBar("ToolBar1");
    toolBar->setObjectName("ToolBar1");
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *openTool = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                           kOpenCaption, this, &MainWindow::askOpen);
    openTool->setObjectName("FileOpen1");
    openTool->setToolTip(kOpenHint);
    openTool->setStatusTip(kOpenLongHint);
    QAction *saveTool = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                           kSaveCaption, this, &MainWindow::saveAs);
    saveTool->setObjectName("FileSaveAs1");
    saveTool->setToolTip(kSaveHint);
    QAction *exitTool = toolBar->addAction(kExitCaption, this, &MainWindow::exitFromToolBar);
    exitTool->setObjectName("FileExit1");
    exitTool->setToolTip(kExitHint);
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The date of a design nobody touched yet is today's, and that is no change of it.
    const bool untouched = filePath_.isEmpty() && !history_.canUndo() && !isDesignModified();
    project_.info.date = today();
    analysis_->refresh();
    analysis_->projectNameField()->setFocus(Qt::OtherFocusReason);
    QLocale::setDefault(QLocale::c());
    if (untouched)
        history_.reset(project_);
    updateCaption();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (!askToSaveChanges(LeaveBy::Exit)) {
        event->ignore();
        return;
    }
    event->accept();
}

QString MainWindow::aboutText() const {
    const QString folder = QDir::toNativeSeparators(
        QFileInfo(QString::fromStdU16String(catalogue_.dataFolder.u16string())).absoluteFilePath());
    return QString("%1\nVersion %2\nLicence: %3\nData folder: %4\nUser guide: built into the "
                   "program, Help > help (F1)")
        .arg(QString(kMainWindowCaption), QString(kVersion), QString(kLicence), folder);
}

void MainWindow::showAbout() {
    notifier_.message(aboutText(), kAboutCaption);
}

void MainWindow::showPage(Page page) {
    pages_->setCurrentIndex(static_cast<int>(page));
}

void MainWindow::calculateFromKeyboard() {
    noticesShown_.clear();
    showPage(Page::DesignSystem);
    if (project_.page == Page::DesignSystem) {
        design_->runCalculation();
        return;
    }
    // The page change was refused for a field's value: the focus goes to that field.
    for (const QString &message : noticesShown_)
        if (focusFieldOf(message))
            return;
}

bool MainWindow::focusFieldOf(const QString &message) {
    for (PageWidget *page : std::initializer_list<PageWidget *>{analysis_, scaling_, design_})
        if (QWidget *field = page->fieldOfMessage(message)) {
            pages_->setCurrentWidget(page);
            field->setFocus(Qt::OtherFocusReason);
            return true;
        }
    return false;
}

void MainWindow::exitFromToolBar() {
    close();
}

void MainWindow::selectPage(Page page) {
    const QSignalBlocker quiet(pages_);
    pages_->setCurrentIndex(static_cast<int>(page));
    project_.page = page;
}

void MainWindow::pageChanged(int index) {
    // Text typed on the page left behind is a change of its own; what the page change computes
    // is none.
    commitChange();
    const ProjectNotices notices = changePage(project_, static_cast<Page>(index));
    if (notices.returnToAnalysisPage)
        selectPage(Page::WaterAnalysis);
    if (notices.markIndividualSolutesCaption)
        analysis_->markIndividualSolutesCaption(true);
    scaling_->refresh();
    if (project_.page == Page::DesignSystem)
        design_->pageShown();
    commitChange();
    showNotices(notices);
}

void MainWindow::showNotices(const ProjectNotices &notices) {
    // The only notice that sends the user back is the scaling page's refusal, with its caption.
    const QString caption =
        notices.returnToAnalysisPage ? QString(kScalingRefusalCaption.data()) : QString();
    for (const std::string &message : notices.messages) {
        noticesShown_ << QString::fromStdString(message);
        notifier_.message(QString::fromStdString(message), caption);
    }
}

bool MainWindow::isDesignModified() const {
    return history_.differsFromSaved(project_);
}

QLineEdit *MainWindow::editedField() const {
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    const bool ours = std::find(fields_.begin(), fields_.end(), edit) != fields_.end();
    return ours && edit->isModified() && !edit->isReadOnly() ? edit : nullptr;
}

bool MainWindow::canUndo() const {
    return history_.canUndo();
}

bool MainWindow::canRedo() const {
    return history_.canRedo();
}

void MainWindow::undo() {
    if (QLineEdit *edit = editedField()) {
        edit->undo();
        return;
    }
    // Typed text a rule took in without leaving the field is the step undone first.
    commitChange();
    if (history_.canUndo())
        restore(history_.undo());
}

void MainWindow::redo() {
    if (QLineEdit *edit = editedField()) {
        edit->redo();
        return;
    }
    commitChange();
    if (history_.canRedo())
        restore(history_.redo());
}

void MainWindow::restore(const Project &snapshot) {
    // The page on show stays, and so do the feed pressures the last calculation showed: they
    // are greyed while the design differs from the computed one.
    const Page page = project_.page;
    std::array<std::string, kMaxPasses> feedPressures;
    for (int pass = 0; pass < kMaxPasses; ++pass)
        feedPressures[pass] = project_.design.passes[pass].feedPressure;
    project_ = snapshot;
    project_.page = page;
    for (int pass = 0; pass < kMaxPasses; ++pass)
        project_.design.passes[pass].feedPressure = feedPressures[pass];
    refreshPages();
    showResultsAgainstDesign();
    for (QLineEdit *field : fields_)
        field->setModified(false);
    updateEditActions();
    updateCaption();
}

bool MainWindow::commitChange() {
    const bool step = history_.commit(project_);
    // The fields' own undo ends with the commit: from now on Ctrl+Z undoes the design's steps.
    for (QLineEdit *field : fields_)
        field->setModified(false);
    updateEditActions();
    updateCaption();
    showResultsAgainstDesign();
    return step;
}

bool MainWindow::commitDesignChange(const std::function<void(Project &)> &change) {
    commitChange();
    change(project_);
    refreshPages();
    return commitChange();
}

void MainWindow::watchFields() {
    const QList<QLineEdit *> fields = pages_->findChildren<QLineEdit *>();
    fields_.assign(fields.begin(), fields.end());
    for (QLineEdit *field : fields_) {
        // The pages commit what a field's leaving or Enter took; each typed key only moves the
        // modified mark.
        connect(field, &QLineEdit::textEdited, this, [this] {
            updateCaption();
            updateEditActions();
        });
    }
}

void MainWindow::updateCaption() {
    if (filePath_.isEmpty()) {
        // A new design keeps the program's caption until it changes; then it is "Untitled",
        // marked as changed.
        const bool modified = isDesignModified();
        setWindowFilePath({});
        setWindowTitle(modified ? QString("Untitled[*] - ") + kMainWindowCaption
                                : QString(kMainWindowCaption));
        setWindowModified(modified);
        return;
    }
    setWindowFilePath(filePath_);
    setWindowTitle(QFileInfo(filePath_).fileName() + "[*] - " + kMainWindowCaption);
    setWindowModified(isDesignModified());
}

void MainWindow::updateEditActions() {
    if (!undoAction_)
        return;
    const bool edited = editedField() != nullptr;
    undoAction_->setEnabled(edited || history_.canUndo());
    redoAction_->setEnabled(edited || history_.canRedo());
}

void MainWindow::refreshPages() {
    analysis_->refresh();
    scaling_->refresh();
    design_->refresh();
}

} // namespace haldren::ui
