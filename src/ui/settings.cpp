#include "ui/settings.hpp"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace haldren::ui {
namespace {

QString &settingsFolder() {
    static QString folder;
    return folder;
}

} // namespace

std::unique_ptr<QSettings> programSettings() {
    QString folder = settingsFolder();
    if (folder.isEmpty())
        folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/haldren";
    return std::make_unique<QSettings>(QDir(folder).filePath("haldren-ro.conf"),
                                       QSettings::IniFormat);
}

void setSettingsFolder(const QString &folder) {
    settingsFolder() = folder;
}

} // namespace haldren::ui
