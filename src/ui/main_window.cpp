#include "ui/main_window.hpp"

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
namespace {

// Texts of the frame.
constexpr const char *kFileMenu = "&File";
constexpr const char *kNewMenuItem = "&New Project";
constexpr const char *kOpenMenuItem = "Open Project...";
constexpr const char *kRecentMenu = "Recent &Files";
constexpr const char *kSaveMenuItem = "Save Project...";
constexpr const char *kSaveAsMenuItem = "Save &As...";
constexpr const char *kExportProjectFileItem = "&Export as .hdp...";
constexpr const char *kKeepEverythingButton = "Save As a Project Document...";
constexpr const char *kEditMenu = "&Edit";
constexpr const char *kUndoMenuItem = "&Undo";
constexpr const char *kRedoMenuItem = "&Redo";
constexpr const char *kMissingRecentFile =
    "The project file %1 is no longer there; it was taken off the recent files.";
constexpr const char *kExitCaption = "E&xit";
constexpr const char *kHelpMenu = "&Help";
constexpr const char *kHelpItem = "help";
constexpr const char *kWebSiteItem = "HALDREN on the Web";
constexpr const char *kAboutItem = "About...";
constexpr const char *kOpenCaption = "&Open...";
constexpr const char *kOpenHint = "Open";
constexpr const char *kOpenLongHint = "Opens an existing file";
constexpr const char *kSaveCaption = "Save &As...";
constexpr const char *kSaveHint = "Save the Project.. ";
constexpr const char *kExitHint = "Exit ";
constexpr const char *kPageCaptions[] = {"Water Analysis", "Scaling", "Design System"};
constexpr const char *kCloseQuestion = "Do you want to save current project ?";
constexpr const char *kCloseCaption = " Yes:Save and Exit;  No: Exit ";
constexpr const char *kViewMenu = "&View";
constexpr const char *kPageMenuItems[] = {"&Water Analysis", "&Scaling", "&Design System"};
constexpr const char *kPageActionNames[] = {"ViewAnalysis1", "ViewScaling1", "ViewDesign1"};
constexpr const char *kCalculationMenuItem = "&Calculation";
constexpr const char *kToolsMenu = "&Tools";
constexpr const char *kOperatingCasesItem = "Operating &Cases...";
constexpr const char *kOptimiserItem = "&Array Optimiser...";
constexpr const char *kCostsItem = "C&osts...";
constexpr const char *kMembraneElementsItem = "&Membrane Elements...";
constexpr const char *kAboutCaption = "About HALDREN RO";
constexpr const char *kFileFilter = "Project Data File (*.hdp)";
constexpr const char *kFileSuffix = "hdp";
/// The project document beside the 118-line file, and both together for opening.
constexpr const char *kDocumentFilter = "Project Document (*.hdpx)";
constexpr const char *kDocumentSuffix = "hdpx";
constexpr const char *kEitherFilter = "HALDREN Projects (*.hdp *.hdpx)";

/// The client area of the window below its menu bar [pixels].
constexpr int kClientWidth = 767;
constexpr int kClientHeight = 628;
constexpr int kTabWidth = 100;
/// How long a conversion error stays in the status bar [ms].
constexpr int kStatusMessageTime = 10000;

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

std::filesystem::path toPath(const QString &name) {
    return std::filesystem::path(name.toStdU16String());
}

/// The absolute name of the file a project name opens or saves: a project document's as it
/// stands, else with ".hdp" added as the files do.
QString projectFilePath(const QString &name) {
    const std::filesystem::path path = toPath(name);
    const std::filesystem::path file = isProjectDocumentName(path) ? path : projectFileName(path);
    return QFileInfo(QString::fromStdU16String(file.u16string())).absoluteFilePath();
}

/// The design date a new design starts with: today, in the system's short form.
std::string today() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

} // namespace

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

void MainWindow::askOperatingCases() {
    OperatingCasesDialog dialog(notifier_, project_.document.cases, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The cases run become the design's own, one step of its history.
    const CaseSpec plan = dialog.plan();
    if (project_.document.cases != plan)
        commitDesignChange([&plan](Project &p) { p.document.cases = plan; });
    runCases(plan);
}

void MainWindow::runCases(const CaseSpec &plan) {
    openCases(plan, true);
}

void MainWindow::openCases(const CaseSpec &plan, bool toFront) {
    if (!design_->bringFeedUpToDate())
        return;
    lastPlan_ = plan;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastCases_ = runOperatingCases(project_, plan, catalogue_, 0, costInputs());
    lastCasesDesign_ = DesignHistory::designLines(project_);
    QApplication::restoreOverrideCursor();
    if (!caseWindow_)
        caseWindow_ = new CaseComparisonWindow(this);
    caseWindow_->showCases(lastCases_);
    watchResults(caseWindow_, lastCasesDesign_);
    caseWindow_->show();
    if (toFront) {
        caseWindow_->raise();
        caseWindow_->activateWindow();
    }
}

void MainWindow::askOptimiser() {
    // A design the optimiser does not take is told before the dialog opens, not after Search.
    if (passCountOf(project_.design) != 1) {
        notifier_.message(kSinglePassOnlyMessage, OptimiserDialog::kCaption);
        return;
    }
    // The search starts from the design as the Design System page shows it, on the feed as the
    // analysis page holds it.
    if (!design_->bringFeedUpToDate())
        return;
    Project shown = project_;
    changePage(shown, Page::DesignSystem);
    OptimiserDialog dialog(
        notifier_, std::move(shown), catalogue_,
        [this](const ArrayChoice &array) { return applyArrayChoice(array); }, this);
    dialog.setCostInputs(costInputs());
    dialog.exec();
    // The settings the search was left with become the design's own, one step of its history.
    if (const auto &chosen = dialog.chosenSettings();
        dialog.settingsChanged() && chosen != project_.document.optimiserSettings)
        commitDesignChange([&chosen](Project &p) { p.document.optimiserSettings = chosen; });
}

void MainWindow::askCosts() {
    Project bare = project_;
    bare.document.costs.reset();
    CostsDialog dialog(notifier_, *costDialogs_, costInputs(), costInputsOf(bare), this);
    // The last calculation priced item by item as the inputs change.
    if (const auto &last = design_->lastCalculation(); last && last->result.status == RunStatus::Ok)
        dialog.setPricing([project = project_, calculation = *last](const CostInputs &inputs) {
            return std::optional<CostResult>(projectCosts(project, calculation, inputs));
        });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The inputs become the design's own, one step of its history; a device left as the water
    // type gives it stays the water type's.
    const CostInputs inputs = dialog.inputs();
    const auto &own = project_.document.costs;
    if (!own || *own != inputs || own->recoverySetBy() != inputs.recoverySetBy())
        commitDesignChange([&inputs](Project &p) { p.document.costs = inputs; });
}

void MainWindow::askMembraneElements() {
    UserElementsDialog dialog(notifier_, catalogue_, this);
    dialog.exec();
}

CostInputs MainWindow::costInputs() const {
    return costInputsOf(project_);
}

Result<void> MainWindow::applyArrayChoice(const ArrayChoice &array) {
    // The array is tried on a copy first, so a refusal leaves the design and its history as
    // they were; the change itself is then one step of the history.
    // The design page is shown first, as a click on its tab does, so its own reactions are
    // not part of the step.
    showPage(Page::DesignSystem);
    Project changed = project_;
    if (Result<void> applied = applyArray(changed, array, catalogue_); !applied)
        return applied;
    commitDesignChange([&changed](Project &p) { p = std::move(changed); });
    return {};
}

std::vector<CaseResult> MainWindow::currentCases() const {
    if (lastCasesDesign_ != DesignHistory::designLines(project_))
        return {};
    return lastCases_;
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

void MainWindow::showResultsAgainstDesign() {
    const std::vector<std::string> design = DesignHistory::designLines(project_);
    design_->showResultsAgainst(design);
    std::erase_if(resultWindows_, [](const auto &watched) { return watched.first.isNull(); });
    for (const auto &[window, computed] : resultWindows_)
        showWindowAsStale(window, computed != design);
}

void MainWindow::watchResults(QWidget *window, std::vector<std::string> design) {
    const auto same = [window](const auto &watched) { return watched.first == window; };
    std::erase_if(resultWindows_, same);
    resultWindows_.emplace_back(window, std::move(design));
    showResultsAgainstDesign();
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

void MainWindow::refreshPages() {
    analysis_->refresh();
    scaling_->refresh();
    design_->refresh();
}

void MainWindow::showElementProfiles() {
    openElementProfiles(true);
}

void MainWindow::showScalingByRecovery() {
    openScalingByRecovery(true);
}

void MainWindow::openElementProfiles(bool toFront) {
    const auto &calculation = design_->lastCalculation();
    if (!calculation || calculation->result.passes.empty()) {
        notifier_.message(QString::fromUtf8(kNoCalculationMessage));
        return;
    }
    replaceWindow(profilesWindow_,
                  new ElementProfilesWindow(projectProfiles(project_, *calculation), this),
                  design_->computedDesign(), toFront);
}

void MainWindow::openScalingByRecovery(bool toFront) {
    if (!design_->bringFeedUpToDate())
        return;
    const Result<ScalingByRecovery> data = projectScalingByRecovery(project_);
    if (!data) {
        notifier_.message(QString::fromStdString(data.error().message));
        return;
    }
    replaceWindow(scalingWindow_, new ScalingByRecoveryWindow(*data, this),
                  DesignHistory::designLines(project_), toFront);
}

void MainWindow::replaceWindow(QPointer<QWidget> &slot, QWidget *fresh,
                               std::vector<std::string> design, bool toFront) {
    fresh->setAttribute(Qt::WA_DeleteOnClose);
    if (slot) {
        fresh->setGeometry(slot->geometry());
        delete slot.data();
    }
    slot = fresh;
    watchResults(fresh, std::move(design));
    fresh->show();
    if (toFront) {
        fresh->raise();
        fresh->activateWindow();
    }
}

void MainWindow::refreshResultWindows() {
    if (profilesWindow_)
        openElementProfiles(false);
    if (scalingWindow_)
        openScalingByRecovery(false);
    if (caseWindow_ && caseWindow_->isVisible())
        openCases(lastPlan_, false);
}

} // namespace haldren::ui
