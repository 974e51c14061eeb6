#pragma once

// The user guide: where its first page is found, and the small window that shows it.

#include "ui/notifier.hpp"

#include <QUrl>
#include <QWidget>
#include <filesystem>

class QTextBrowser;
class QAction;

namespace haldren::ui {

/// The guide's first page for a program in `programFolder`: `guide/index.html` beside the
/// program (a build), else `../share/doc/haldren/index.html` (an installation); empty when
/// neither exists.
std::filesystem::path userGuideFile(const std::filesystem::path &programFolder);
/// The same for the running program.
std::filesystem::path userGuideFile();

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
/// closes with it), raised and active; `firstPage` goes to the first page. Without a guide
/// the user is told where it was looked for and no window is made.
HelpWindow *showUserGuide(QWidget *window, Notifier &notifier, bool firstPage);

/// The text shown when the guide cannot be found.
QString missingGuideText(const std::filesystem::path &programFolder);

} // namespace haldren::ui
