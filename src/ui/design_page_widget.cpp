/*
 * Builds the "Design System" page and turns its actions into design rules run through `run`, after
 * which `refresh` shows the project's design texts and editor state again. `refresh` lets the
 * binder fill the bound fields first, then sets the unit labels, check boxes and the editor: the
 * pass and stage lists, the two stacked panels, pass 2's widgets and the diagram. `runCalculation`
 * reads the typed texts back, brings the feed up to date, calculates, reports any catalogue areas
 * it changed, keeps the result and records the design it computed. `showResultsAgainst` greys the
 * feed pressures while a later design differs from that record. `fullReport` builds the report
 * from the kept calculation and the optional case and cost sources.
 */
#include "ui/design_page_widget.hpp"
#include "ui/design_page_parts.hpp"

#include "project/design_history.hpp"
#include "ui/stale_results.hpp"

#include "project/report_extras.hpp"

#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/feed_pressure_display.hpp"
#include "ui/field_behaviour.hpp"
#include "ui/membrane_dialog.hpp"
#include "ui/page_parts.hpp"
#include "ui/report_preview.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace haldren::ui {
using namespace design_parts;

DesignPageWidget::DesignPageWidget(Project &project, Notifier &notifier, const Catalogue &catalogue,
                                   QWidget *parent)
    : PageWidget(project, notifier, Page::DesignSystem, parent), catalogue_(catalogue),
      diagramFolder_(dataRoot() / "BMP"), reportSink_(showReportPreview) {
    setObjectName("TabSheet3");

    // The caption column is as wide as the vessels caption plus 8 pixels.
    captionWidth_ = fontMetrics().horizontalAdvance(caption(df::kVessels)) + 8;
    // Top: unit set and counts. Middle: the stage editor beside the diagram and the flows.
    // Bottom: the loops beside the pump efficiency and "Calculation". Built in this order,
    // which is also the order Tab walks.
    QWidget *topBar = buildTopBar();
    QWidget *stageEditor = buildStageEditor();
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    // The diagram's box takes the height a larger window gives; the flows keep theirs.
    right->addWidget(buildDiagramBox(), 1);
    right->addWidget(buildFlows());
    auto *middle = new QHBoxLayout;
    middle->setSpacing(6);
    // A larger window's width goes to the diagram's side two parts to one: the stage fields
    // keep their size.
    middle->addWidget(stageEditor, 1);
    middle->addLayout(right, 2);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(buildLoops(), 1);
    bottom->addWidget(buildCalculationBar());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(topBar);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // The dialog's apply step writes the chosen model into both the design record and the editor
    // state, checked against the window's catalogue.
    membraneDialog_ = new MembraneDialog(notifier_, catalogue_, this);
    membraneDialog_->setApply([this](const std::string &model) {
        return applyCatalogueSelection(project_.design, project_.editor, model, catalogue_);
    });
    // The dialog applied the model itself; the page shows it and the change is committed.
    connect(membraneDialog_, &MembraneDialog::applied, this,
            [this] { run([] { return Reaction{}; }); });

    // The binder must exist before `refresh` below, which calls `fill` on it; each rule a bound
    // field triggers goes through `run`.
    binder_ = new FieldBinder(this, designPageFields(), PageContext{project_, catalogue_},
                              notifier_, [this](const auto &rule) { run(rule); });
    refresh();
}

// ---- Building the page ------------------------------------------------------------------------

// ---- Showing the texts ------------------------------------------------------------------------

void DesignPageWidget::refresh() {
    const DesignPageTexts &d = project_.design;
    // The bound fields are filled first; the unbound labels, boxes and lists are set after them.
    binder_->fill();
    for (const auto &[label, quantity] : unitLabels_)
        label->setText(QString::fromStdString(quantity == Quantity::Flow       ? d.flowUnitLabel
                                              : quantity == Quantity::Pressure ? d.pressureUnitLabel
                                                                               : d.fluxUnitLabel));
    // The combo box's item order is assumed to follow the order of the unit-set enum, since its
    // value is used directly as the index.
    unitSet_->setCurrentIndex(static_cast<int>(d.unitSet));
    for (int p = 0; p < kMaxPasses; ++p) {
        passes_[p].sameModel->setChecked(d.passes[p].sameModel);
        passes_[p].sameBackPressure->setChecked(d.passes[p].sameBackPressure);
    }
    // Three loops, indexed in the order of `Loop` as `loops_` is.
    for (int i = 0; i < 3; ++i) {
        const LoopTexts &loop = loopTexts(d, static_cast<Loop>(i));
        loops_[i].box->setChecked(loop.ticked);
    }
    pumpBox_->setChecked(d.pumpEfficiencyTicked);
    showEditor();
    showRecoveryNote();
}

void DesignPageWidget::showEditor() {
    const DesignEditorState &e = project_.editor;
    // The list is cleared and refilled only when its items differ from the editor's, so a refresh
    // with unchanged items keeps the existing entries and only moves the selection.
    const auto fill = [](QComboBox *list, const std::vector<std::string> &items, int selected) {
        QStringList texts;
        for (const std::string &item : items)
            texts << QString::fromStdString(item);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        if (shown != texts) {
            list->clear();
            list->addItems(texts);
        }
        list->setCurrentIndex(selected);
    };
    fill(passSelect_, e.passItems, e.selectedPass);
    fill(stageSelect_, e.stageItems, e.selectedStage);
    passTitle_->setText(QString::fromStdString(e.title));
    // One panel per pass and stage, laid out pass by pass: zero-based pass 1, stage 2 is index
    // kMaxStages + 2. The clamps keep an out-of-range editor state on the last pass or stage.
    const int panel = std::clamp(e.panelPass, 0, kMaxPasses - 1) * kMaxStages +
                      std::clamp(e.panelStage, 0, kMaxStages - 1);
    // Both stacks take the same index, so a stage's panel and its pressure panel always change
    // together.
    panels_->setCurrentIndex(panel);
    pressurePanels_->setCurrentIndex(panel);

    // Every pass 2 widget here follows the one `pass2Shown` flag, including the pass 2 loop panel.
    PassWidgets &pass2 = passes_[1];
    for (QWidget *w : std::initializer_list<QWidget *>{
             pass2.stageCountPanel, pass2.columnTitle, pass2.feedFlow, pass2.recovery,
             pass2.permeateFlow, pass2.flux, pass2.temperature, pass2.foulingFactor,
             pass2.feedPressure, pass2.feedPressureLabel, pass2.feedPressureUnit, pass2LoopPanel_,
             pass2.elementTotal, pass2.elementTotalLabel})
        w->setVisible(e.pass2Shown);
    passes_[0].sameModel->setVisible(e.pass1SameModelBoxShown);
    // Pass 1's back-pressure box is shown exactly while pass 2's same-model box is hidden. Pass
    // 2's two boxes share that same flag.
    passes_[0].sameBackPressure->setVisible(!e.pass2SameModelBoxShown);
    passes_[1].sameModel->setVisible(e.pass2SameModelBoxShown);
    passes_[1].sameBackPressure->setVisible(e.pass2SameModelBoxShown);
    showDiagram();
}

void DesignPageWidget::setDiagramFolder(std::filesystem::path folder) {
    diagramFolder_ = std::move(folder);
    showDiagram();
}

void DesignPageWidget::showDiagram() {
    const std::string &name = project_.editor.diagram;
    // The diagram's name is stored on the widget even when its file cannot be loaded.
    diagram_->setProperty("diagram", QString::fromStdString(name));
    // A missing picture leaves the box empty; the page works on without it.
    QPixmap picture;
    // On a failed load, the pixmap is reset to a null one, and `setPicture` then clears the label.
    if (!picture.load(QString::fromStdString((diagramFolder_ / name).string())))
        picture = QPixmap();
    // The cast holds only because `diagram_` is created as a `DiagramPicture`.
    static_cast<DiagramPicture *>(diagram_)->setPicture(picture);
}

void DesignPageWidget::pageShown() {
    // The project's texts are brought up to date before `refresh` shows them.
    showDesignPage(project_.design);
    refresh();
}

// ---- Reactions --------------------------------------------------------------------------------

void DesignPageWidget::stepPassCount(int delta) {
    // `countOf` parses the text, clamps it to 0–100 and falls back to 1 when it is not a number.
    // For example, a text of "0" gives now 0, and +1 gives to 1, which differs, so the rule runs.
    // At the top of the range, stepping up returns without running anything.
    const int now = countOf(project_.design.passCount, 1);
    const int to = std::clamp(now + delta, 1, kMaxPasses);
    if (to == now)
        return;
    run([this, to] { return changePassCount(project_.design, project_.editor, to, catalogue_); });
}

void DesignPageWidget::stepStageCount(int pass, int delta) {
    // Unlike the pass count, the current stage count is also clamped to 1–kMaxStages, so a text of
    // "0" counts as 1 and stepping down does nothing.
    const int now = std::clamp(countOf(project_.design.passes[pass].stageCount, 1), 1, kMaxStages);
    const int to = std::clamp(now + delta, 1, kMaxStages);
    if (to == now)
        return;
    run([this, pass, to] {
        return changeStageCount(project_.design, project_.editor, pass, to, catalogue_);
    });
}

void DesignPageWidget::openMembraneDialog() {
    // Typed texts are read back first, so the dialog shows the model as it stands in the fields.
    // The panel's pass and stage are clamped as in `showEditor`.
    binder_->readBack();
    const DesignEditorState &e = project_.editor;
    membraneDialog_->showSelection(
        project_.design.passes[std::clamp(e.panelPass, 0, kMaxPasses - 1)]
            .stages[std::clamp(e.panelStage, 0, kMaxStages - 1)]
            .model);
}

bool DesignPageWidget::bringFeedUpToDate() {
    const Result<void> brought = haldren::bringFeedUpToDate(project_);
    // The other pages are told of the change whether or not the feed could be brought up to date.
    emit otherPagesChanged();
    if (!brought) {
        notifier_.message(QString::fromStdString(brought.error().message));
        emit calculationRefused(QString::fromStdString(brought.error().message));
    }
    return brought.ok();
}

void DesignPageWidget::runCalculation() {
    // The calculation works on the record, so the typed texts must be in it first.
    binder_->readBack();
    if (!bringFeedUpToDate())
        return;
    // This copy is compared with the design after the calculation to find the element areas it
    // replaced.
    const DesignPageTexts before = project_.design;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto calculation = calculate(project_, catalogue_);
    QApplication::restoreOverrideCursor();
    // The page is refreshed and the changed areas are reported before the error check, so even a
    // refused calculation shows and reports the fields it changed.
    refresh();
    // The calculation takes each stage's element area from the catalogue; an area the file held
    // otherwise is a saved field it changed, so the design is marked changed and the status bar
    // says why.
    const QStringList taken = catalogueAreasTaken(before, project_.design);
    if (!taken.isEmpty()) {
        emit changeCommitted();
        emit statusMessage("The calculation took from the catalogue: " + taken.join("; ") +
                           ". The design is marked changed.");
    }
    if (!calculation) {
        notifier_.message(QString::fromStdString(calculation.error().message));
        emit calculationRefused(QString::fromStdString(calculation.error().message));
        return;
    }
    // The kept result is replaced only when `calculate` succeeds, even if its run status is not
    // Ok.
    lastCalculation_ = std::move(*calculation);
    // What the data files hold that computed with a default is told once, in the status bar:
    // the results stand.
    QStringList warnings;
    for (const std::string &warning : lastCalculation_->inputs.dataFileWarnings)
        warnings << QString::fromStdString(warning);
    if (!warnings.isEmpty())
        emit statusMessage(warnings.join(QStringLiteral(" ")));
    // Comparing the page against the design it just computed clears any grey on the feed
    // pressures.
    computedDesign_ = DesignHistory::designLines(project_);
    showFeedPressures(project_.design, lastCalculation_->tables);
    refresh();
    showResultsAgainst(computedDesign_);
    // With a status other than Ok, the tables are kept and shown, but no report is made and
    // `calculated` is not emitted.
    if (lastCalculation_->result.status != RunStatus::Ok) {
        notifier_.message(QString::fromStdString(lastCalculation_->result.message));
        return;
    }
    // `fullReport` has a value here, because the status is Ok. An empty sink skips the report, and
    // `calculated` is still emitted.
    if (reportSink_)
        reportSink_(*fullReport(), this);
    emit calculated();
}

QStringList DesignPageWidget::catalogueAreasTaken(const DesignPageTexts &before,
                                                  const DesignPageTexts &after) {
    QStringList taken;
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (int s = 0; s < kMaxStages; ++s) {
            const float was = before.passes[pass].catalogue[s].area;
            const float is = after.passes[pass].catalogue[s].area;
            // The areas are compared exactly, so any difference at all is listed.
            if (was != is)
                taken << QString("the element area of pass %1 stage %2 (%3), %4 ft2 instead of %5")
                             .arg(pass + 1)
                             .arg(s + 1)
                             .arg(QString::fromStdString(after.passes[pass].stages[s].model))
                             .arg(QString::fromStdString(shortestText(is)))
                             .arg(QString::fromStdString(shortestText(was)));
        }
    return taken;
}

// With no calculation and an empty record, `showResultsAgainst` ungreys every feed pressure.
void DesignPageWidget::clearResults() {
    lastCalculation_.reset();
    computedDesign_.clear();
    showResultsAgainst({});
}

void DesignPageWidget::showResultsAgainst(const std::vector<std::string> &design) {
    // Without a kept calculation, nothing is greyed, whatever the design.
    const bool stale = lastCalculation_ && design != computedDesign_;
    for (PassWidgets &pass : passes_)
        showFieldAsStale(pass.feedPressure, stale);
}

std::optional<ReportData> DesignPageWidget::fullReport() const {
    if (!lastCalculation_ || lastCalculation_->result.status != RunStatus::Ok)
        return std::nullopt;
    ReportData report = reportData(project_, *lastCalculation_);
    // With no cases, a null pointer is passed, so the report leaves out its case comparison.
    // Without a cost source, the default cost inputs are used.
    const std::vector<CaseResult> cases = caseSource_ ? caseSource_() : std::vector<CaseResult>{};
    const CostInputs costs = costSource_ ? costSource_() : CostInputs{};
    addReportExtras(report, project_, *lastCalculation_,
                    {true, true, cases.empty() ? nullptr : &cases, &costs});
    return report;
}

void DesignPageWidget::showRecoveryNote() {
    // The text is set on every call, but it is shown only while the scaling recovery differs.
    recoveryNote_->setText(QString::fromStdString(scalingRecoveryLine(project_)));
    recoveryNote_->setVisible(scalingRecoveryDiffers(project_));
}

} // namespace haldren::ui
