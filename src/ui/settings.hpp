#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace haldren::ui {

/// The program's own settings (recent files, case lists, report pages on request): an INI file
/// in the user's configuration folder. Project files never hold them.
std::unique_ptr<QSettings> programSettings();

/// Keeps the settings in `folder` instead (tests use a temporary folder, so they neither read
/// nor change the user's settings); an empty folder returns to the user's.
void setSettingsFolder(const QString &folder);

} // namespace haldren::ui
