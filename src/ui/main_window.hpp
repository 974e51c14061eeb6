#pragma once

#include "project/operating_cases.hpp"
#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <vector>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QTabWidget;

namespace haldren::ui {

class AnalysisPageWidget;
class DesignPageWidget;
class ScalingPageWidget;

/// The caption of the main window (two blanks after the maker's name).
inline constexpr const char *kMainWindowCaption = "HALDREN  RO Design Software Ver 5.0";
/// The licence of the programs.
inline constexpr const char *kLicence = "GPL-3.0-or-later";
/// Tools > Element Profiles before any calculation.
inline constexpr const char *kNoCalculationMessage =
    "Element Profiles needs a calculation: press \"Calculation\" on the Design System page first.";
/// The address the help menu's web-site item opens.
inline constexpr const char *kWebSiteAddress = "https://example.com/haldren";

/// The open and save dialogs of project files. The window asks through this interface so a
/// test can answer without a modal dialog.
class ProjectFileDialogs {
public:
    virtual ~ProjectFileDialogs() = default;
    /// The file to open; empty when the dialog was cancelled.
    virtual QString openFileName(QWidget *parent) = 0;
    /// The file to save to, the dialog pre-filled with `proposed`; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &proposed) = 0;
};

/// The standard file dialogs, filter "Project Data File (*.hdp)", default suffix "hdp".
class StandardProjectFileDialogs : public ProjectFileDialogs {
public:
    QString openFileName(QWidget *parent) override;
    QString saveFileName(QWidget *parent, const QString &proposed) override;
};

/// The main window: menu, toolbar, the three pages and the project files. It owns the project
/// that the pages edit.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Notifier &notifier, ProjectFileDialogs &dialogs, std::filesystem::path dataFolder,
               QWidget *parent = nullptr);

    Project &project() { return project_; }

    /// Opens a project file: a missing or malformed file changes nothing and is reported;
    /// otherwise the window goes to "Water Analysis" and the file is applied through the
    /// page reactions.
    void openProject(const QString &fileName);
    /// Saves the project under `fileName` (".hdp" appended unless the name holds ".HDP").
    bool saveProject(const QString &fileName);

    /// The first local project file (name ending in ".hdp", any case) among dragged data; empty
    /// when there is none.
    static QString droppedProjectFile(const QMimeData *data);
    /// The text of the About box: caption, version, licence and the data folder in use.
    QString aboutText() const;
    /// The page-selection keys' action: shows `page` as a click on its tab does.
    void showPage(Page page);
    /// "Calculation" from the keyboard: shows the design page as a click on its tab does, then
    /// calculates when the page stayed on show.
    void calculateFromKeyboard();

    /// The operating cases computed for the project (the Cases dialog hands them over); the
    /// report preview offers their "Case Comparison" page from the next calculation on.
    void setCaseResults(std::vector<CaseResult> cases);
    /// Tools > Element Profiles: a window with the profiles of the last calculation, or a
    /// message when there is none.
    void showElementProfiles();
    /// Tools > Scaling by Recovery: a window with the scaling page's concentrate over the
    /// recovery, or the message that the TDS-only analysis cannot give it.
    void showScalingByRecovery();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenuAndToolBar();
    void pageChanged(int index);
    /// Makes `page` the active page without the page-change reaction.
    void selectPage(Page page);
    void showAbout();
    void askOpen();
    /// The save dialog, then the save; whether the design was saved.
    bool askSave();
    void exitFromToolBar();
    void refreshPages();
    void showNotices(const ProjectNotices &notices);

    Project project_;
    Notifier &notifier_;
    ProjectFileDialogs &dialogs_;
    std::filesystem::path dataFolder_;

    QTabWidget *pages_ = nullptr;
    AnalysisPageWidget *analysis_ = nullptr;
    ScalingPageWidget *scaling_ = nullptr;
    DesignPageWidget *design_ = nullptr;
};

} // namespace haldren::ui
