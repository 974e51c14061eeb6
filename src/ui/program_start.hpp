#pragma once

// haldren-ro's command line: the options answered without a window, and the project file
// opened at start.

#include <QStringList>
#include <optional>
#include <ostream>

namespace haldren::ui {

class MainWindow;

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
