#include "cli/standard_output.hpp"
#include "design/membrane_catalogue.hpp"
#include "ui/main_window.hpp"
#include "ui/notifier.hpp"
#include "ui/program_start.hpp"

#include <QApplication>
#include <QLocale>

#include <iostream>

namespace {
/// The exit status of output that could not be written, the command line's export status.
constexpr int kOutputFailed = 4;
} // namespace

int main(int argc, char **argv) {
    // --help and --version are answered before Qt starts, so they need no display.
    haldren::reportBrokenPipes();
    if (const auto status = haldren::ui::answerInformationOptions(argc, argv, std::cout))
        return haldren::finishOutput("haldren-ro", *status, kOutputFailed);

    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    haldren::ui::identifyApplication();

    haldren::ui::DialogNotifier notifier;
    haldren::ui::StandardProjectFileDialogs dialogs;
    // The installed catalogue with the user's own user elements.
    haldren::ui::MainWindow window(notifier, dialogs,
                                   haldren::Catalogue(haldren::defaultDataFolder()));
    notifier.setParent(&window);
    haldren::ui::startWindow(window, QApplication::arguments());
    return QApplication::exec();
}
