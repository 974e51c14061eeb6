#pragma once

#include <QString>
#include <QStringList>

namespace haldren::ui {

/// How many project files the File menu's recent list offers.
inline constexpr int kRecentFileCount = 8;

/// The project files opened or saved last, most recent first, as kept in the program's
/// settings (absolute paths, at most `kRecentFileCount`).
QStringList recentProjectFiles();

/// Puts `path` at the top of the recent list (once), dropping the oldest past the count; its
/// folder becomes lastFileFolder().
void rememberProjectFile(const QString &path);

/// Takes `path` off the recent list.
void forgetProjectFile(const QString &path);

/// The folder the user last opened or saved a project in or exported a report to, kept in the
/// program's settings, so every file dialog starts there, after a restart too; the home folder
/// before any, or once that folder is gone.
QString lastFileFolder();

/// Makes `folder` the one lastFileFolder() gives (rememberProjectFile does it for its file's).
void rememberFileFolder(const QString &folder);

} // namespace haldren::ui
