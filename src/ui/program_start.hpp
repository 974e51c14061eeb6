#pragma once

// haldren-ro's start: its desktop identity, the options answered without a window, and the
// project file opened at start.

#include <QIcon>
#include <QStringList>
#include <optional>
#include <ostream>

namespace haldren::ui {

class MainWindow;

/// Gives the application its identity on the desktop: the caption as its display name, the
/// name of its desktop entry (so desktops match its windows to the entry and its icon) and
/// programIcon() as every window's icon. Call once the QApplication exists.
void identifyApplication();

/// The program's icon in each size drawn from its SVG by the build, compiled into the program.
QIcon programIcon();

/// Answers --help (-h) and --version on `out` without any Qt object, so they need no display.
/// Returns the exit status when one of them was given, nothing otherwise.
std::optional<int> answerInformationOptions(int argc, const char *const *argv, std::ostream &out);

/// The project file named on the command line: the first argument after the program's name
/// that is not an option; empty when there is none.
QString projectFileArgument(const QStringList &arguments);

/// Shows the window, then opens the project file named in `arguments` (as QApplication's
/// arguments, the program's name first) over the start-up design, through
/// MainWindow::openProject, so a file that cannot be read is reported as from the Open dialog.
void startWindow(MainWindow &window, const QStringList &arguments);

} // namespace haldren::ui
