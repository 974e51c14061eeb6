#include "ui/main_window.hpp"

#include "project/report_extras.hpp"
#include "ui/chart_windows.hpp"

#include "project/page_links.hpp"
#include "ui/analysis_page_widget.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/scaling_page_widget.hpp"

#include "haldren_version.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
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
constexpr const char *kOpenMenuItem = "Open Project...";
constexpr const char *kSaveMenuItem = "Save Project...";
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
constexpr const char *kAboutCaption = "About HALDREN RO";
constexpr const char *kFileFilter = "Project Data File (*.hdp)";
constexpr const char *kFileSuffix = "hdp";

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

} // namespace

QString StandardProjectFileDialogs::openFileName(QWidget *parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(kFileSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString StandardProjectFileDialogs::saveFileName(QWidget *parent, const QString &proposed) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(kFileSuffix);
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

MainWindow::MainWindow(Notifier &notifier, ProjectFileDialogs &dialogs,
                       std::filesystem::path dataFolder, QWidget *parent)
    : QMainWindow(parent), project_(newProject()), notifier_(notifier), dialogs_(dialogs),
      dataFolder_(std::move(dataFolder)) {
    // "." is the decimal separator of every number shown or read, whatever the system uses.
    QLocale::setDefault(QLocale::c());
    setObjectName("Form1");
    setWindowTitle(kMainWindowCaption);

    pages_ = new PageControl(this);
    pages_->setObjectName("PageControl1");
    analysis_ = new AnalysisPageWidget(project_, notifier_, pages_);
    scaling_ = new ScalingPageWidget(project_, notifier_, pages_);
    design_ = new DesignPageWidget(project_, notifier_, dataFolder_, pages_);
    pages_->addTab(analysis_, kPageCaptions[0]);
    pages_->addTab(scaling_, kPageCaptions[1]);
    pages_->addTab(design_, kPageCaptions[2]);
    setCentralWidget(pages_);
    selectPage(Page::WaterAnalysis);
    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::pageChanged);

    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(true);
    const auto showStatus = [this](const QString &message) {
        statusBar()->showMessage(message, kStatusMessageTime);
    };
    for (PageWidget *page : std::initializer_list<PageWidget *>{analysis_, scaling_, design_})
        connect(page, &PageWidget::statusMessage, this, showStatus);
    connect(analysis_, &AnalysisPageWidget::otherPagesChanged, scaling_,
            &ScalingPageWidget::refresh);

    buildMenuAndToolBar();
    // The window opens with its client area of 767 x 628 pixels below the menu bar; it may grow
    // (the grids and lists take the room) but not shrink below that.
    const QSize startSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    setMinimumSize(startSize);
    resize(startSize);
    setAcceptDrops(true);
}

void MainWindow::buildMenuAndToolBar() {
    QMenu *file = menuBar()->addMenu(kFileMenu);
    QAction *open = file->addAction(kOpenMenuItem, this, &MainWindow::askOpen);
    open->setObjectName("OpenProject1");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *save = file->addAction(kSaveMenuItem, this, &MainWindow::askSave);
    save->setObjectName("SaveProject1");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    QAction *exit = file->addAction(kExitCaption, this, &QWidget::close);
    exit->setObjectName("Exit1");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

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

    QMenu *toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    toolsMenu
        ->addAction(QStringLiteral("Element &Profiles"), this, &MainWindow::showElementProfiles)
        ->setObjectName(QStringLiteral("elementProfilesAction"));
    toolsMenu
        ->addAction(QStringLiteral("&Scaling by Recovery"), this,
                    &MainWindow::showScalingByRecovery)
        ->setObjectName(QStringLiteral("scalingByRecoveryAction"));

    QMenu *help = menuBar()->addMenu(kHelpMenu);
    QAction *helpItem = help->addAction(kHelpItem);
    helpItem->setObjectName("help1");
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    QAction *web = help->addAction(kWebSiteItem, this,
                                   [] { QDesktopServices::openUrl(QUrl(kWebSiteAddress)); });
    web->setObjectName("WebSite1");
    help->addSeparator();
    help->addAction(kAboutItem, this, &MainWindow::showAbout)->setObjectName("About1");

    QToolBar *tools = addToolBar("ToolBar1");
    tools->setObjectName("ToolBar1");
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *openTool = tools->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                         kOpenCaption, this, &MainWindow::askOpen);
    openTool->setObjectName("FileOpen1");
    openTool->setToolTip(kOpenHint);
    openTool->setStatusTip(kOpenLongHint);
    QAction *saveTool = tools->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                         kSaveCaption, this, &MainWindow::askSave);
    saveTool->setObjectName("FileSaveAs1");
    saveTool->setToolTip(kSaveHint);
    QAction *exitTool = tools->addAction(kExitCaption, this, &MainWindow::exitFromToolBar);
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
    project_.info.date =
        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    analysis_->refresh();
    analysis_->projectNameField()->setFocus(Qt::OtherFocusReason);
    QLocale::setDefault(QLocale::c());
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // Yes saves the design as it stands, then closes; No closes. Escape or closing the question,
    // a cancelled save dialog and a save that failed keep the window open: no exit loses work.
    const Notifier::Answer answer =
        notifier_.question(kCloseQuestion, kCloseCaption, false, Notifier::Icon::Information);
    if (answer == Notifier::Answer::Cancel || (answer == Notifier::Answer::Yes && !askSave())) {
        event->ignore();
        return;
    }
    event->accept();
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
    openProject(file);
}

QString MainWindow::droppedProjectFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(".hdp", Qt::CaseInsensitive))
            return url.toLocalFile();
    return {};
}

QString MainWindow::aboutText() const {
    const QString folder = QDir::toNativeSeparators(
        QFileInfo(QString::fromStdU16String(dataFolder_.u16string())).absoluteFilePath());
    return QString("%1\nVersion %2\nLicence: %3\nData folder: %4")
        .arg(QString(kMainWindowCaption), QString(kVersion), QString(kLicence), folder);
}

void MainWindow::showAbout() {
    notifier_.message(aboutText(), kAboutCaption);
}

void MainWindow::showPage(Page page) {
    pages_->setCurrentIndex(static_cast<int>(page));
}

void MainWindow::calculateFromKeyboard() {
    showPage(Page::DesignSystem);
    if (project_.page == Page::DesignSystem)
        design_->runCalculation();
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
    const ProjectNotices notices = changePage(project_, static_cast<Page>(index));
    if (notices.returnToAnalysisPage)
        selectPage(Page::WaterAnalysis);
    if (notices.markIndividualSolutesCaption)
        analysis_->markIndividualSolutesCaption(true);
    scaling_->refresh();
    if (project_.page == Page::DesignSystem)
        design_->pageShown();
    showNotices(notices);
}

void MainWindow::showNotices(const ProjectNotices &notices) {
    // The only notice that sends the user back is the scaling page's refusal, with its caption.
    const QString caption =
        notices.returnToAnalysisPage ? QString(kScalingRefusalCaption.data()) : QString();
    for (const std::string &message : notices.messages)
        notifier_.message(QString::fromStdString(message), caption);
}

void MainWindow::askOpen() {
    const QString name = dialogs_.openFileName(this);
    if (!name.isEmpty())
        openProject(name);
}

bool MainWindow::askSave() {
    const QString name = dialogs_.saveFileName(this, QString::fromStdString(project_.info.name));
    return !name.isEmpty() && saveProject(name);
}

void MainWindow::openProject(const QString &fileName) {
    const Result<ProjectFileData> file = openProjectFile(toPath(fileName));
    if (!file) {
        notifier_.message(QString::fromStdString(file.error().message));
        return;
    }
    // The file is applied to a new design, as in a window just started, so what was open
    // before leaves nothing behind (texts, results, the scaling grid, the pump efficiency, the
    // selections), and a reaction that fails leaves the open design as it was.
    Project opened = newProject();
    opened.info.date = project_.info.date;
    const Result<ProjectNotices> applied = applyFileData(opened, *file, dataFolder_);
    if (!applied) {
        notifier_.message(QString::fromStdString(applied.error().message));
        return;
    }
    selectPage(Page::WaterAnalysis);
    project_ = std::move(opened);
    design_->clearResults();
    analysis_->markIndividualSolutesCaption(applied->markIndividualSolutesCaption);
    refreshPages();
    showNotices(*applied);
}

bool MainWindow::saveProject(const QString &fileName) {
    const Result<bool> saved = saveProjectFile(toPath(fileName), toFileData(project_));
    if (!saved)
        notifier_.message(QString::fromStdString(saved.error().message));
    return saved.ok();
}

void MainWindow::refreshPages() {
    analysis_->refresh();
    scaling_->refresh();
    design_->refreshFromProject();
}

void MainWindow::setCaseResults(std::vector<CaseResult> cases) {
    design_->setCaseResults(std::move(cases));
}

void MainWindow::showElementProfiles() {
    const auto &calculation = design_->lastCalculation();
    if (!calculation || calculation->result.passes.empty()) {
        notifier_.message(QString::fromUtf8(kNoCalculationMessage));
        return;
    }
    auto *window = new ElementProfilesWindow(projectProfiles(project_, *calculation), this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void MainWindow::showScalingByRecovery() {
    const Result<ScalingByRecovery> data = projectScalingByRecovery(project_);
    if (!data) {
        notifier_.message(QString::fromStdString(data.error().message));
        return;
    }
    auto *window = new ScalingByRecoveryWindow(*data, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace haldren::ui
