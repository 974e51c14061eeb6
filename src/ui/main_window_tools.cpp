#include "ui/main_window.hpp"
#include "ui/main_window_texts.hpp"

// The Tools menu of the main window: operating cases, the optimiser, costs, the user elements,
// and the result windows, each opened once and kept up to the design.

#include "project/report_extras.hpp"
#include "ui/chart_windows.hpp"

#include "project/page_links.hpp"
#include "project/project_costs.hpp"
#include "project/project_document.hpp"
#include "ui/analysis_page_widget.hpp"
#include "ui/costs_dialog.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "ui/optimiser_dialog.hpp"
#include "ui/recent_files.hpp"
#include "ui/scaling_page_widget.hpp"
#include "ui/stale_results.hpp"
#include "ui/user_elements_dialog.hpp"
#include "ui/user_guide.hpp"

#include "haldren_version.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace haldren::ui {
using namespace frame;

void MainWindow::askOperatingCases() {
    OperatingCasesDialog dialog(notifier_, project_.document.cases, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The cases run become the design's own, one step of its history.
    const CaseSpec plan = dialog.plan();
    if (project_.document.cases != plan)
        commitDesignChange([&plan](Project &p) { p.document.cases = plan; });
    runCases(plan);
}

void MainWindow::runCases(const CaseSpec &plan) {
    openCases(plan, true);
}

void MainWindow::openCases(const CaseSpec &plan, bool toFront) {
    if (!design_->bringFeedUpToDate())
        return;
    lastPlan_ = plan;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastCases_ = runOperatingCases(project_, plan, catalogue_, 0, costInputs());
    lastCasesDesign_ = DesignHistory::designLines(project_);
    QApplication::restoreOverrideCursor();
    if (!caseWindow_)
        caseWindow_ = new CaseComparisonWindow(this);
    caseWindow_->showCases(lastCases_);
    watchResults(caseWindow_, lastCasesDesign_);
    caseWindow_->show();
    if (toFront) {
        caseWindow_->raise();
        caseWindow_->activateWindow();
    }
}

void MainWindow::askOptimiser() {
    // A design the optimiser does not take is told before the dialog opens, not after Search.
    if (passCountOf(project_.design) != 1) {
        notifier_.message(kSinglePassOnlyMessage, OptimiserDialog::kCaption);
        return;
    }
    // The search starts from the design as the Design System page shows it, on the feed as the
    // analysis page holds it.
    if (!design_->bringFeedUpToDate())
        return;
    Project shown = project_;
    changePage(shown, Page::DesignSystem);
    OptimiserDialog dialog(
        notifier_, std::move(shown), catalogue_,
        [this](const ArrayChoice &array) { return applyArrayChoice(array); }, this);
    dialog.setCostInputs(costInputs());
    dialog.exec();
    // The settings the search was left with become the design's own, one step of its history.
    if (const auto &chosen = dialog.chosenSettings();
        dialog.settingsChanged() && chosen != project_.document.optimiserSettings)
        commitDesignChange([&chosen](Project &p) { p.document.optimiserSettings = chosen; });
}

void MainWindow::askCosts() {
    Project bare = project_;
    bare.document.costs.reset();
    CostsDialog dialog(notifier_, *costDialogs_, costInputs(), costInputsOf(bare), this);
    // The last calculation priced item by item as the inputs change.
    if (const auto &last = design_->lastCalculation(); last && last->result.status == RunStatus::Ok)
        dialog.setPricing([project = project_, calculation = *last](const CostInputs &inputs) {
            return std::optional<CostResult>(projectCosts(project, calculation, inputs));
        });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The inputs become the design's own, one step of its history; a device left as the water
    // type gives it stays the water type's.
    const CostInputs inputs = dialog.inputs();
    const auto &own = project_.document.costs;
    if (!own || *own != inputs || own->recoverySetBy() != inputs.recoverySetBy())
        commitDesignChange([&inputs](Project &p) { p.document.costs = inputs; });
}

void MainWindow::askMembraneElements() {
    UserElementsDialog dialog(notifier_, catalogue_, this);
    dialog.exec();
}

CostInputs MainWindow::costInputs() const {
    return costInputsOf(project_);
}

Result<void> MainWindow::applyArrayChoice(const ArrayChoice &array) {
    // The array is tried on a copy first, so a refusal leaves the design and its history as
    // they were; the change itself is then one step of the history.
    // The design page is shown first, as a click on its tab does, so its own reactions are
    // not part of the step.
    showPage(Page::DesignSystem);
    Project changed = project_;
    if (Result<void> applied = applyArray(changed, array, catalogue_); !applied)
        return applied;
    commitDesignChange([&changed](Project &p) { p = std::move(changed); });
    return {};
}

std::vector<CaseResult> MainWindow::currentCases() const {
    if (lastCasesDesign_ != DesignHistory::designLines(project_))
        return {};
    return lastCases_;
}

void MainWindow::showResultsAgainstDesign() {
    const std::vector<std::string> design = DesignHistory::designLines(project_);
    design_->showResultsAgainst(design);
    std::erase_if(resultWindows_, [](const auto &watched) { return watched.first.isNull(); });
    for (const auto &[window, computed] : resultWindows_)
        showWindowAsStale(window, computed != design);
}

void MainWindow::watchResults(QWidget *window, std::vector<std::string> design) {
    const auto same = [window](const auto &watched) { return watched.first == window; };
    std::erase_if(resultWindows_, same);
    resultWindows_.emplace_back(window, std::move(design));
    showResultsAgainstDesign();
}

void MainWindow::showElementProfiles() {
    openElementProfiles(true);
}

void MainWindow::showScalingByRecovery() {
    openScalingByRecovery(true);
}

void MainWindow::openElementProfiles(bool toFront) {
    const auto &calculation = design_->lastCalculation();
    if (!calculation || calculation->result.passes.empty()) {
        notifier_.message(QString::fromUtf8(kNoCalculationMessage));
        return;
    }
    replaceWindow(profilesWindow_,
                  new ElementProfilesWindow(projectProfiles(project_, *calculation), this),
                  design_->computedDesign(), toFront);
}

void MainWindow::openScalingByRecovery(bool toFront) {
    if (!design_->bringFeedUpToDate())
        return;
    const Result<ScalingByRecovery> data = projectScalingByRecovery(project_);
    if (!data) {
        notifier_.message(QString::fromStdString(data.error().message));
        return;
    }
    replaceWindow(scalingWindow_, new ScalingByRecoveryWindow(*data, this),
                  DesignHistory::designLines(project_), toFront);
}

void MainWindow::replaceWindow(QPointer<QWidget> &slot, QWidget *fresh,
                               std::vector<std::string> design, bool toFront) {
    fresh->setAttribute(Qt::WA_DeleteOnClose);
    if (slot) {
        fresh->setGeometry(slot->geometry());
        delete slot.data();
    }
    slot = fresh;
    watchResults(fresh, std::move(design));
    fresh->show();
    if (toFront) {
        fresh->raise();
        fresh->activateWindow();
    }
}

void MainWindow::refreshResultWindows() {
    if (profilesWindow_)
        openElementProfiles(false);
    if (scalingWindow_)
        openScalingByRecovery(false);
    if (caseWindow_ && caseWindow_->isVisible())
        openCases(lastPlan_, false);
}

} // namespace haldren::ui
