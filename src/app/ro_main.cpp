#include "design/membrane_catalogue.hpp"
#include "ui/main_window.hpp"
#include "ui/notifier.hpp"
#include "ui/program_start.hpp"

#include <QApplication>
#include <QLocale>

#include <iostream>

int main(int argc, char **argv) {
    // --help and --version are answered before Qt starts, so they need no display.
    if (const auto status = haldren::ui::answerInformationOptions(argc, argv, std::cout))
        return *status;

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
