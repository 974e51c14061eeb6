#include "ui/user_guide.hpp"
#include "ui/window_room.hpp"

#include <QAction>
#include <QDesktopServices>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace haldren::ui {
namespace {

constexpr const char *kHelpWindowTitle = "HALDREN RO Help";
constexpr const char *kHelpWindowName = "HelpWindow";

} // namespace

QUrl userGuidePage() {
    return QUrl(QStringLiteral("qrc:/guide/index.html"));
}

HelpWindow::HelpWindow(const QUrl &firstPage, QWidget *parent)
    : QWidget(parent, Qt::Window), home_(firstPage) {
    setObjectName(kHelpWindowName);
    setWindowTitle(kHelpWindowTitle);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    // Pages of the guide open here; an address of the web goes to the desktop's browser.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl target = browser_->source().resolved(link);
        if (target.scheme() == QLatin1String("qrc") || target.isLocalFile() ||
            target.scheme().isEmpty())
            browser_->setSource(target);
        else
            QDesktopServices::openUrl(target);
    });

    auto *tools = new QToolBar(this);
    tools->setObjectName("HelpToolBar");
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back", browser_,
                                     &QTextBrowser::backward);
    back->setObjectName("HelpBack");
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction *forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward",
                                        browser_, &QTextBrowser::forward);
    forward->setObjectName("HelpForward");
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction *home = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), "Home", this,
                                     &HelpWindow::goHome);
    home->setObjectName("HelpHome");
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString(kHelpWindowTitle)
                                       : QStringLiteral("%1 - %2").arg(kHelpWindowTitle, title));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(browser_, 1);
    resizeWithinScreen(this, QSize(640, 560));
    closeWithEscape(this);
    browser_->setSource(home_);
}

void HelpWindow::goHome() {
    if (browser_->source() != home_)
        browser_->setSource(home_);
}

HelpWindow *showUserGuide(QWidget *window, bool firstPage) {
    auto *help = window->findChild<HelpWindow *>(kHelpWindowName, Qt::FindDirectChildrenOnly);
    if (!help)
        help = new HelpWindow(userGuidePage(), window);
    else if (firstPage)
        help->goHome();
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

} // namespace haldren::ui
