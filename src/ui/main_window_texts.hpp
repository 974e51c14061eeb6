#pragma once

// The texts of the main window's frame (menus, captions, questions, file filters) and the small
// helpers its files code shares.
#include "project/project_document.hpp"
#include "project/project_file.hpp"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <filesystem>
#include <string>

namespace haldren::ui::frame {

// Texts of the frame.
inline constexpr const char *kFileMenu = "&File";
inline constexpr const char *kNewMenuItem = "&New Project";
inline constexpr const char *kOpenMenuItem = "Open Project...";
inline constexpr const char *kRecentMenu = "Recent &Files";
inline constexpr const char *kSaveMenuItem = "Save Project...";
inline constexpr const char *kSaveAsMenuItem = "Save &As...";
inline constexpr const char *kExportProjectFileItem = "&Export as .hdp...";
inline constexpr const char *kKeepEverythingButton = "Save As a Project Document...";
inline constexpr const char *kEditMenu = "&Edit";
inline constexpr const char *kUndoMenuItem = "&Undo";
inline constexpr const char *kRedoMenuItem = "&Redo";
inline constexpr const char *kMissingRecentFile =
    "The project file %1 is no longer there; it was taken off the recent files.";
inline constexpr const char *kExitCaption = "E&xit";
inline constexpr const char *kHelpMenu = "&Help";
inline constexpr const char *kHelpItem = "help";
inline constexpr const char *kWebSiteItem = "HALDREN on the Web";
inline constexpr const char *kAboutItem = "About...";
inline constexpr const char *kOpenCaption = "&Open...";
inline constexpr const char *kOpenHint = "Open";
inline constexpr const char *kOpenLongHint = "Opens an existing file";
inline constexpr const char *kSaveCaption = "Save &As...";
inline constexpr const char *kSaveHint = "Save the Project.. ";
inline constexpr const char *kExitHint = "Exit ";
inline constexpr const char *kPageCaptions[] = {"Water Analysis", "Scaling", "Design System"};
inline constexpr const char *kCloseQuestion = "Do you want to save current project ?";
inline constexpr const char *kCloseCaption = " Yes:Save and Exit;  No: Exit ";
inline constexpr const char *kViewMenu = "&View";
inline constexpr const char *kPageMenuItems[] = {"&Water Analysis", "&Scaling", "&Design System"};
inline constexpr const char *kPageActionNames[] = {"ViewAnalysis1", "ViewScaling1", "ViewDesign1"};
inline constexpr const char *kCalculationMenuItem = "&Calculation";
inline constexpr const char *kToolsMenu = "&Tools";
inline constexpr const char *kOperatingCasesItem = "Operating &Cases...";
inline constexpr const char *kOptimiserItem = "&Array Optimiser...";
inline constexpr const char *kCostsItem = "C&osts...";
inline constexpr const char *kMembraneElementsItem = "&Membrane Elements...";
inline constexpr const char *kAboutCaption = "About HALDREN RO";
inline constexpr const char *kFileFilter = "Project Data File (*.hdp)";
inline constexpr const char *kFileSuffix = "hdp";
/// The project document beside the 118-line file, and both together for opening.
inline constexpr const char *kDocumentFilter = "Project Document (*.hdpx)";
inline constexpr const char *kDocumentSuffix = "hdpx";
inline constexpr const char *kEitherFilter = "HALDREN Projects (*.hdp *.hdpx)";

/// The client area of the window below its menu bar [pixels].
inline constexpr int kClientWidth = 767;
inline constexpr int kClientHeight = 628;
inline constexpr int kTabWidth = 100;
/// How long a conversion error stays in the status bar [ms].
inline constexpr int kStatusMessageTime = 10000;

inline std::filesystem::path toPath(const QString &name) {
    return std::filesystem::path(name.toStdU16String());
}

/// The absolute name of the file a project name opens or saves: a project document's as it
/// stands, else with ".hdp" added as the files do.
inline QString projectFilePath(const QString &name) {
    const std::filesystem::path path = toPath(name);
    const std::filesystem::path file = isProjectDocumentName(path) ? path : projectFileName(path);
    return QFileInfo(QString::fromStdU16String(file.u16string())).absoluteFilePath();
}

/// The design date a new design starts with: today, in the system's short form.
inline std::string today() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

} // namespace haldren::ui::frame
