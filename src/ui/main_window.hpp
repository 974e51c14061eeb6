#pragma once

#include "design/catalogue.hpp"
#include "optimise/optimise.hpp"
#include "project/design_history.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;
class QMenu;
class QMimeData;
class QTabWidget;

namespace haldren::ui {

class AnalysisPageWidget;
class CaseComparisonWindow;
class CostFileDialogs;
class DesignPageWidget;
class ScalingPageWidget;

/// The caption of the main window (two blanks after the maker's name).
inline constexpr const char *kMainWindowCaption = "HALDREN  RO Design Software Ver 5.0";
/// The licence of the programs.
inline constexpr const char *kLicence = "GPL-3.0-or-later";
/// Tools > Element Profiles before any calculation.
inline constexpr const char *kNoCalculationMessage =
    "Element Profiles needs a calculation: press \"Calculation\" on the Design System page first.";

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

/// The standard file dialogs, filter "Project Data File (*.hdp)", default suffix "hdp",
/// starting in lastFileFolder() (Save As of an open file: in that file's folder).
class StandardProjectFileDialogs : public ProjectFileDialogs {
public:
    QString openFileName(QWidget *parent) override;
    QString saveFileName(QWidget *parent, const QString &proposed) override;
};

/// The main window: menu, toolbar, the three pages and the project files. It owns the project
/// that the pages edit, the undo and redo steps of its design and the name of its open file.
///
/// Every user change the pages commit (see `PageWidget::changeCommitted`, and a field left
/// after typing) that alters what the project file holds is one undo step. A change made from
/// outside the pages becomes a step through `commitDesignChange`.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Notifier &notifier, ProjectFileDialogs &dialogs, Catalogue catalogue,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    Project &project() { return project_; }

    /// Opens a project file without asking about the open design (the command line's file; the
    /// menu, a recent file and a drop ask first): a missing or malformed file changes nothing
    /// and is reported; otherwise the window goes to "Water Analysis", the file is applied
    /// through the page reactions, becomes the open file and heads the recent files, and the
    /// undo steps start afresh.
    void openProject(const QString &fileName);
    /// Saves the project under `fileName` (".hdp" appended unless the name holds ".HDP"); on
    /// success that file is the open file, heads the recent files and the design is unmodified.
    bool saveProject(const QString &fileName);

    /// "Save Project..." (Ctrl+S): to the open file without a dialog; with no file open, the
    /// save dialog. Whether the design was saved.
    bool save();
    /// "Save As...": the save dialog, proposing the open file (else the project name).
    bool saveAs();
    /// File > Export as .hdp: the 118-line file of the design, whatever the open file's format;
    /// the open file and the design's saved state stay as they are.
    bool exportAsProjectFile(const QString &fileName);
    /// The button the status bar shows after a save to a 118-line file left something out.
    QPushButton *keepEverythingButton() const { return keepEverything_; }
    /// "New Project" (Ctrl+N): after the save question, the design of a window just started.
    void startNewProject();
    /// A file of the recent list: one that is missing is taken off the list with a message
    /// naming it; otherwise the save question, then the file is opened.
    void openRecentProject(const QString &fileName);
    /// The open project file (absolute); empty when none is open.
    QString openFilePath() const { return filePath_; }
    /// Whether the design would save to other lines than when it was last opened, saved or
    /// started.
    bool isDesignModified() const;

    /// "Undo" (Ctrl+Z): in a field holding text not yet committed, the field's own undo;
    /// otherwise the design goes back one step, the pages show it and the results of the last
    /// calculation are forgotten.
    void undo();
    /// "Redo" (Ctrl+Shift+Z, Ctrl+Y): the same for the step undone last.
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    /// Takes the design as it stands as committed: an undo step when what the file would hold
    /// changed since the last commit. Returns whether a step was recorded.
    bool commitChange();
    /// A change of the design made from outside the pages (a dialog's Apply) as one undo step:
    /// pending typing is committed first, then `change` edits the project, the pages show it,
    /// the results of the last calculation are forgotten and the change is committed. Returns
    /// whether a step was recorded.
    bool commitDesignChange(const std::function<void(Project &)> &change);

    /// The first local project file (name ending in ".hdp", any case) among dragged data; empty
    /// when there is none.
    static QString droppedProjectFile(const QMimeData *data);
    /// The text of the About box: caption, version, licence, the data folder in use and where
    /// the user guide is.
    QString aboutText() const;
    /// The page-selection keys' action: shows `page` as a click on its tab does.
    void showPage(Page page);
    /// "Calculation" from the keyboard: shows the design page as a click on its tab does, then
    /// calculates when the page stayed on show.
    void calculateFromKeyboard();
    /// Computes the open design at every case of `plan` and shows them in the "Case
    /// Comparison" window; the results stay for the report's "Case Comparison" page.
    void runCases(const CaseSpec &plan);
    /// The cases last run, while the design is still the one they were run on; empty once it
    /// changed (a report must not print cases of another design).
    std::vector<CaseResult> currentCases() const;
    /// Puts `array` on the Design System page through the page's rules, as one undoable step
    /// (what the optimiser's Apply does); the results shown before belong to the old array
    /// and are cleared. An error changes nothing.
    Result<void> applyArrayChoice(const ArrayChoice &array);
    /// The "Case Comparison" window; null until cases were first run.
    CaseComparisonWindow *caseComparisonWindow() const { return caseWindow_; }

    /// Tools > Costs: the dialog of the cost inputs. Those accepted are kept in the program
    /// settings, never in the project file, and price the report's "Costs and Energy" page,
    /// the operating cases and the optimiser's search.
    void askCosts();
    /// Tools > Membrane Elements: the user elements, added, edited and deleted in their file.
    void askMembraneElements();
    /// The cost inputs last accepted in Tools > Costs, by this window or another.
    CostInputs costInputs() const;
    /// Replaces the cost-file dialogs of Tools > Costs (tests); `dialogs` outlives the window.
    void setCostFileDialogs(CostFileDialogs &dialogs) { costDialogs_ = &dialogs; }

    /// Tools > Element Profiles: a window with the profiles of the last calculation, or a
    /// message when there is none. One window: opened again, it shows the last calculation in
    /// the place of the one open.
    void showElementProfiles();
    /// Tools > Scaling by Recovery: a window with the scaling page's concentrate over the
    /// recovery, or the message that the TDS-only analysis cannot give it. One window, likewise.
    void showScalingByRecovery();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenuAndToolBar();
    /// After a calculation, the open profile, scaling and case windows show the design as
    /// computed now, each in its place, without taking the focus.
    void refreshResultWindows();
    void openElementProfiles(bool toFront);
    void openScalingByRecovery(bool toFront);
    void openCases(const CaseSpec &plan, bool toFront);
    /// Shows `fresh` in the place of the window `slot` held (which goes), watched against
    /// `design`.
    void replaceWindow(QPointer<QWidget> &slot, QWidget *fresh, std::vector<std::string> design,
                       bool toFront);
    void pageChanged(int index);
    /// Makes `page` the active page without the page-change reaction.
    void selectPage(Page page);
    void showAbout();
    void askOpen();
    void askOperatingCases();
    void askOptimiser();
    /// What is about to leave the open design.
    enum class LeaveBy { Exit, Open, New, Drop };
    /// The save question, asked only when the design changed since it was opened, saved or
    /// started: Yes saves (as Save does) and goes on, No goes on, Cancel stops. Whether to go
    /// on.
    bool askToSaveChanges(LeaveBy way);
    /// The question's text: Exit's own, or one that names the action and the file ("Save
    /// changes to plant.hdp before opening another project?").
    QString saveQuestion(LeaveBy way) const;
    void exitFromToolBar();
    void refreshPages();
    /// Greys every result shown (the feed-pressure displays, the result windows) that was
    /// computed for another design than the one the pages now hold, and shows plainly those
    /// computed for it.
    void showResultsAgainstDesign();
    /// `window` shows results computed for `design`; it is greyed while the design differs.
    void watchResults(QWidget *window, std::vector<std::string> design);
    void showNotices(const ProjectNotices &notices);
    /// Takes the focus to the field a message names, on its page; false when it names none.
    bool focusFieldOf(const QString &message);
    /// The open design is now `project` (a file opened, a new design): the pages show it, the
    /// results are forgotten and the undo steps start afresh.
    void replaceDesign(Project project, bool markIndividualSolutes);
    /// Undo or redo brought back `snapshot`.
    void restore(const Project &snapshot);
    /// The page field being edited with text not yet committed; nullptr when there is none.
    QLineEdit *editedField() const;
    void watchFields();
    void updateCaption();
    void updateEditActions();
    void rebuildRecentMenu();

    Project project_;
    DesignHistory history_;
    QString filePath_; ///< the open project file; empty when none
    Notifier &notifier_;
    ProjectFileDialogs &dialogs_;
    std::unique_ptr<CostFileDialogs> standardCostDialogs_;
    CostFileDialogs *costDialogs_ = nullptr;
    Catalogue catalogue_;
    QPushButton *keepEverything_ = nullptr;
    std::vector<QLineEdit *> fields_; ///< the text fields of the pages
    QAction *undoAction_ = nullptr;
    QAction *redoAction_ = nullptr;
    QMenu *recentMenu_ = nullptr;

    QTabWidget *pages_ = nullptr;
    AnalysisPageWidget *analysis_ = nullptr;
    ScalingPageWidget *scaling_ = nullptr;
    DesignPageWidget *design_ = nullptr;
    CaseComparisonWindow *caseWindow_ = nullptr;
    QPointer<QWidget> profilesWindow_, scalingWindow_;
    CaseSpec lastPlan_; ///< the cases last run
    std::vector<CaseResult> lastCases_;
    std::vector<std::string> lastCasesDesign_; ///< the design the cases ran on
    /// The open result windows and the design (`DesignHistory::designLines`) each computed.
    std::vector<std::pair<QPointer<QWidget>, std::vector<std::string>>> resultWindows_;
    /// The page-change messages shown since `calculateFromKeyboard` began.
    QStringList noticesShown_;
};

} // namespace haldren::ui
