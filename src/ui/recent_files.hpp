#pragma once

#include <QString>
#include <QStringList>

namespace haldren::ui {

/// How many project files the File menu's recent list offers.
inline constexpr int kRecentFileCount = 8;

/// The project files opened or saved last, most recent first, as kept in the program's
/// settings (absolute paths, at most `kRecentFileCount`).
QStringList recentProjectFiles();

/// Puts `path` at the top of the recent list (once), dropping the oldest past the count.
void rememberProjectFile(const QString &path);

/// Takes `path` off the recent list.
void forgetProjectFile(const QString &path);

} // namespace haldren::ui
