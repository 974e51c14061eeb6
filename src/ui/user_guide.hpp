#pragma once

// The user guide: its first page, and the small window that shows it.

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QAction;

namespace haldren::ui {

/// The guide's first page. The build compiles the pages of doc/guide into the program, so the
/// guide needs no file of an installation (documentation folders may be left out).
QUrl userGuidePage();

/// The guide in a window of its own: the pages with their links, Back, Forward and Home.
/// Links between the guide's pages open in the window; any other address opens outside the
/// program.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    /// Shows the guide whose first page is `firstPage`.
    explicit HelpWindow(const QUrl &firstPage, QWidget *parent = nullptr);

    QTextBrowser *browser() const { return browser_; }
    QUrl firstPage() const { return home_; }
    /// Shows the first page.
    void goHome();

private:
    QUrl home_;
    QTextBrowser *browser_ = nullptr;
};

/// Shows `window`'s guide window, made on first use (a child window of `window`, so it
/// closes with it), raised and active; `firstPage` goes to the first page.
HelpWindow *showUserGuide(QWidget *window, bool firstPage);

} // namespace haldren::ui
