#include "ui/recent_files.hpp"

#include "ui/settings.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace haldren::ui {
namespace {

constexpr const char *kRecentFilesKey = "RecentFiles";
constexpr const char *kLastFolderKey = "LastFolder";

QString absolute(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

void store(QStringList files) {
    while (files.size() > kRecentFileCount)
        files.removeLast();
    programSettings()->setValue(kRecentFilesKey, files);
}

} // namespace

QStringList recentProjectFiles() {
    QStringList files = programSettings()->value(kRecentFilesKey).toStringList();
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, kRecentFileCount);
}

void rememberProjectFile(const QString &path) {
    const QString file = absolute(path);
    QStringList files = recentProjectFiles();
    files.removeAll(file);
    files.prepend(file);
    store(files);
    rememberFileFolder(QFileInfo(file).absolutePath());
}

void forgetProjectFile(const QString &path) {
    QStringList files = recentProjectFiles();
    files.removeAll(absolute(path));
    store(files);
}

QString lastFileFolder() {
    const QString folder = programSettings()->value(kLastFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void rememberFileFolder(const QString &folder) {
    programSettings()->setValue(kLastFolderKey, QFileInfo(folder).absoluteFilePath());
}

} // namespace haldren::ui
