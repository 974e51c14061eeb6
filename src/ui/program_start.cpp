#include "ui/program_start.hpp"

#include "ui/main_window.hpp"

#include "haldren_version.hpp"

#include <QApplication>
#include <QDir>

#include <string_view>

namespace haldren::ui {
namespace {

constexpr const char *kUsage = R"(Usage: haldren-ro [PROJECT.hdp | PROJECT.hdpx]

Opens the HALDREN RO design window. With a project file (a 118-line .hdp file, or a .hdpx
project document), the window opens it at start as File > Open Project... does.

Options:
  --help       show this text
  --version    print the program's version
)";

} // namespace

void identifyApplication() {
    QApplication::setApplicationDisplayName(kMainWindowCaption);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    QApplication::setWindowIcon(programIcon());
}

QIcon programIcon() {
    QIcon icon;
    const QDir folder(":/icons");
    for (const QString &name : folder.entryList({"*.png"}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}

std::optional<int> answerInformationOptions(int argc, const char *const *argv, std::ostream &out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--version") {
            out << "haldren-ro " << kVersion << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

QString projectFileArgument(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith('-'))
            return arguments[i];
    return {};
}

void startWindow(MainWindow &window, const QStringList &arguments) {
    window.show();
    const QString file = projectFileArgument(arguments);
    if (!file.isEmpty())
        window.openProject(file);
}

} // namespace haldren::ui
