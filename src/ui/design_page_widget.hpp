#pragma once

#include "design/catalogue.hpp"
#include "project/operating_cases.hpp"
#include "project/project.hpp"
#include "results/report_data.hpp"
#include "ui/field_binder.hpp"
#include "ui/page_widget.hpp"

#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace haldren::ui {

class MembraneDialog;

/// The "Design System" page: unit set, passes and stages, flows, membrane selection, loops,
/// the configuration diagram and the "Calculation" button. It edits the design of `project`
/// through the design rules and shows their texts.
///
/// The page keeps no values of its own: its fields are bound by the page's field table (typed
/// texts go into the project's design record as they are typed), every reaction runs a rule
/// and then shows the record's texts and the editor state again.
class DesignPageWidget : public PageWidget {
    Q_OBJECT
public:
    DesignPageWidget(Project &project, Notifier &notifier, const Catalogue &catalogue,
                     QWidget *parent = nullptr);

    /// The page was shown (the main window's page change): catalogue values go back to their
    /// defaults and the fields show the project's texts.
    void pageShown();
    /// Shows the record's texts, captions, boxes and the editor state.
    void refresh() override;
    /// The note shown while the scaling was computed at another recovery than pass 1's.
    void showRecoveryNote();

    /// Where a finished calculation's report goes; the report preview unless replaced.
    using ReportSink = std::function<void(const ReportData &, QWidget *)>;
    void setReportSink(ReportSink sink) { reportSink_ = std::move(sink); }
    /// The folder of the configuration diagrams (BMP in the data root unless replaced).
    void setDiagramFolder(std::filesystem::path folder);

    MembraneDialog *membraneDialog() const { return membraneDialog_; }
    /// The last calculation that produced tables, kept until the next one.
    const std::optional<Calculation> &lastCalculation() const { return lastCalculation_; }

    /// Forgets the last calculation (another design was opened or started).
    void clearResults();
    /// The design the last calculation computed (`DesignHistory::designLines`); empty without
    /// one.
    const std::vector<std::string> &computedDesign() const { return computedDesign_; }
    /// The design now is `design`: the results shown (the feed-pressure displays) are greyed
    /// while it differs from the computed one, their texts unchanged.
    void showResultsAgainst(const std::vector<std::string> &design);

    /// Where the report finds the operating cases computed for the design as it stands; the
    /// report offers its "Case Comparison" page while there are any.
    using CaseSource = std::function<std::vector<CaseResult>()>;
    void setCaseSource(CaseSource source) { caseSource_ = std::move(source); }
    /// Where the report finds the cost inputs of its "Costs and Energy" page; the defaults
    /// without one.
    using CostSource = std::function<CostInputs()>;
    void setCostSource(CostSource source) { costSource_ = std::move(source); }
    /// The report of the last calculation with every page the preview can add: the element
    /// profiles, the scaling by recovery (individual solutes only), the case comparison
    /// (when cases were handed over) and the costs and energy. Nothing without a calculation
    /// that ended normally.
    std::optional<ReportData> fullReport() const;

    /// "Calculation" (Button5): brings the feed up to date, runs the engine on the page and
    /// opens the report.
    void runCalculation();
    /// What every calculation starts with: the scaling streams brought up to date with the
    /// analysis as it stands, and the other pages shown again. A field that stops it is named
    /// in a message; whether the calculation may go on.
    bool bringFeedUpToDate();

signals:
    /// A calculation finished and its report was handed on.
    void calculated();

private:
    /// The element areas a calculation took from the catalogue where the design held others,
    /// in words ("the element area of pass 1 stage 1 (EM-135), 367 ft2 instead of 365").
    static QStringList catalogueAreasTaken(const DesignPageTexts &before,
                                           const DesignPageTexts &after);

    struct StageWidgets {
        QWidget *panel = nullptr; ///< Panel11 ...
        QLineEdit *vessels = nullptr;
        QLineEdit *elementsPerVessel = nullptr;
        QLineEdit *elementTotal = nullptr;
        QLineEdit *model = nullptr;
        QWidget *pressurePanel = nullptr; ///< P11 ...
        QLineEdit *backPressure = nullptr;
        QLineEdit *boosterPressure = nullptr;
    };
    struct PassWidgets {
        std::array<StageWidgets, 4> stages{};
        QWidget *stageCountPanel = nullptr;
        QLineEdit *stageCount = nullptr;
        QLineEdit *elementTotal = nullptr;
        QLabel *elementTotalLabel = nullptr;
        QLabel *columnTitle = nullptr;
        QLineEdit *feedFlow = nullptr;
        QLineEdit *recovery = nullptr;
        QLineEdit *permeateFlow = nullptr;
        QLineEdit *flux = nullptr;
        QLineEdit *temperature = nullptr;
        QLineEdit *foulingFactor = nullptr;
        QLineEdit *feedPressure = nullptr;
        QLabel *feedPressureLabel = nullptr;
        QLabel *feedPressureUnit = nullptr;
        QCheckBox *sameModel = nullptr;
        QCheckBox *sameBackPressure = nullptr;
    };
    struct LoopWidgets {
        QCheckBox *box = nullptr;
        QLineEdit *flow = nullptr;
    };

    QWidget *buildTopBar();
    QWidget *buildStageEditor();
    QWidget *buildLoops();
    QWidget *buildDiagramBox();
    QWidget *buildFlows();
    QWidget *buildCalculationBar();
    QWidget *buildStagePanel(int pass, int stage);
    QWidget *buildPressurePanel(int pass, int stage);
    /// A unit label named `objectName` beside the field `field`, showing its quantity's unit.
    QLabel *makeUnit(QWidget *parent, std::string_view field, const char *objectName);
    QWidget *buildStageCount(int pass);
    void showEditor();
    void showDiagram();

    void stepPassCount(int delta);
    void stepStageCount(int pass, int delta);
    void openMembraneDialog();

    /// The window's catalogue, which opening a project document changes.
    const Catalogue &catalogue_;
    std::filesystem::path diagramFolder_;
    ReportSink reportSink_;
    std::optional<Calculation> lastCalculation_;
    std::vector<std::string> computedDesign_;
    CaseSource caseSource_;
    CostSource costSource_;

    QComboBox *unitSet_ = nullptr;
    QLineEdit *passCount_ = nullptr;
    QComboBox *passSelect_ = nullptr;
    QComboBox *stageSelect_ = nullptr;
    QLabel *passTitle_ = nullptr;
    QStackedWidget *panels_ = nullptr;
    QStackedWidget *pressurePanels_ = nullptr;
    std::array<PassWidgets, 2> passes_{};
    std::array<LoopWidgets, 3> loops_{}; ///< in the order of `Loop`
    QWidget *pass2LoopPanel_ = nullptr;
    QPushButton *maxButton_ = nullptr;
    QCheckBox *pumpBox_ = nullptr;
    QLineEdit *pumpEfficiency_ = nullptr;
    QLabel *diagram_ = nullptr;
    QPushButton *calculate_ = nullptr;
    QLabel *recoveryNote_ = nullptr;
    /// The unit labels beside the fields, each showing the unit of its field's quantity.
    std::vector<std::pair<QLabel *, Quantity>> unitLabels_;
    int captionWidth_ = 0; ///< the caption column of the stage and pressure panels
    MembraneDialog *membraneDialog_ = nullptr;
};

} // namespace haldren::ui
