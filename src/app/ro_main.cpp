#include "design/membrane_catalogue.hpp"
#include "ui/main_window.hpp"
#include "ui/notifier.hpp"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationDisplayName(haldren::ui::kMainWindowCaption);

    haldren::ui::DialogNotifier notifier;
    haldren::ui::StandardProjectFileDialogs dialogs;
    haldren::ui::MainWindow window(notifier, dialogs, haldren::defaultDataFolder());
    notifier.setParent(&window);
    window.show();
    return QApplication::exec();
}
