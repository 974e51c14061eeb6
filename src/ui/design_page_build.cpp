#include "ui/design_page_widget.hpp"

// The design page's controls, built panel by panel: the pass and stage counts, the stage
// editor, the loops, the diagram, the flows and the calculation bar.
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

QLabel *DesignPageWidget::makeUnit(QWidget *parent, std::string_view field,
                                   const char *objectName) {
    QLabel *unit = makeLabel(parent, {}, objectName);
    unitLabels_.emplace_back(unit, df::rowOf(field)->rule->quantity);
    return unit;
}

QWidget *DesignPageWidget::buildStageCount(int pass) {
    auto *panel = new QWidget(this);
    panel->setObjectName(pass == 0 ? "pass1_stageset_panel" : "pass2_stageset_panel");
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(makeCaption(panel, fn::kStageCount[pass]));
    PassWidgets &w = passes_[pass];
    w.stageCountPanel = panel;
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    w.stageCount = makeField(panel, fn::kStageCount[pass], 28, pass == 0);
    row->addWidget(w.stageCount);
    row->addWidget(makeUpDown(panel, pass == 0 ? "pass1_stageset_updown" : "pass2_stageset_updown",
                              [this, pass](int delta) { stepStageCount(pass, delta); }));
    return panel;
}

QWidget *DesignPageWidget::buildTopBar() {
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(makeLabel(bar, "Unit Set"));
    unitSet_ = new QComboBox(bar);
    unitSet_->setObjectName("ComboboxUnitset");
    for (const UnitSetInfo &u : kUnitSets)
        unitSet_->addItem(qs(u.listText));
    onList(unitSet_, [this](int index) {
        return chooseUnitSet(project_.design, project_.editor, static_cast<UnitSet>(index));
    });
    row->addWidget(unitSet_);
    row->addSpacing(8);
    row->addWidget(makeCaption(bar, fn::kPassCount));
    passCount_ = makeField(bar, fn::kPassCount, 28, false);
    row->addWidget(passCount_);
    row->addWidget(makeUpDown(bar, "passsetupd", [this](int delta) { stepPassCount(delta); }));
    row->addSpacing(8);
    row->addWidget(buildStageCount(0));
    row->addSpacing(8);
    row->addWidget(buildStageCount(1));
    row->addStretch();
    return bar;
}

QWidget *DesignPageWidget::buildStagePanel(int pass, int stage) {
    static constexpr const char *kPanelNames[2][4] = {{"Panel11", "Panel12", "Panel13", "Panel14"},
                                                      {"Panel21", "Panel22", "Panel23", "Panel24"}};
    auto *panel = new QWidget;
    panel->setObjectName(kPanelNames[pass][stage]);
    panel->setProperty("tag", pass == 0 ? 11 : 21);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    StageWidgets &w = passes_[pass].stages[stage];
    w.panel = panel;
    w.vessels = makeField(panel, fn::kVessels[pass][stage], kCountWidth);
    w.elementsPerVessel = makeField(panel, fn::kElementsPerVessel[pass][stage], kCountWidth);
    w.elementTotal = makeField(panel, fn::kElementTotal[pass][stage], kCountWidth, false);
    w.model = makeField(panel, fn::kModel[pass][stage], kModelWidth, false);
    w.model->setProperty("tag", pass == 0 ? 12 : 22);
    w.model->setToolTip("Select Membrane Elements");
    w.model->setCursor(Qt::PointingHandCursor);
    w.model->setFocusPolicy(Qt::StrongFocus); // read-only, but Enter, Space or F4 opens the list
    new ClickAction(w.model, [this] { openMembraneDialog(); });
    int r = 0;
    for (QLineEdit *field : {w.vessels, w.elementsPerVessel, w.elementTotal, w.model}) {
        grid->addWidget(makeCaption(panel, field->objectName().toStdString()), r, 0);
        grid->addWidget(field, r++, 1, Qt::AlignLeft);
    }
    grid->setColumnMinimumWidth(0, captionWidth_);
    grid->setColumnStretch(2, 1);
    return panel;
}

QWidget *DesignPageWidget::buildPressurePanel(int pass, int stage) {
    static constexpr const char *kPanelNames[2][4] = {{"P11", "p12", "p13", "P14"},
                                                      {"P21", "P22", "P23", "P24"}};
    auto *panel = new QWidget;
    panel->setObjectName(kPanelNames[pass][stage]);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    StageWidgets &w = passes_[pass].stages[stage];
    w.pressurePanel = panel;
    w.backPressure = makeField(panel, fn::kBackPressure[pass][stage], kCountWidth + 16);
    // Stage 1 of a pass has no booster pump.
    w.boosterPressure =
        makeField(panel, fn::kBoosterPressure[pass][stage], kCountWidth + 16, stage != 0);
    grid->addWidget(makeCaption(panel, fn::kBackPressure[pass][stage]), 0, 0);
    grid->addWidget(w.backPressure, 0, 1);
    grid->addWidget(makeCaption(panel, fn::kBoosterPressure[pass][stage]), 1, 0);
    grid->addWidget(w.boosterPressure, 1, 1);
    grid->setColumnMinimumWidth(0, captionWidth_);
    return panel;
}

QWidget *DesignPageWidget::buildStageEditor() {
    auto *box = new QGroupBox("Passes and Stages", this);
    box->setObjectName("GroupBoxStages");
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(8, 4, 8, 6);
    rows->setSpacing(4);

    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(4);
    selectors->addWidget(makeLabel(box, "Select a pass"));
    passSelect_ = new QComboBox(box);
    passSelect_->setObjectName("passselectbox");
    passSelect_->setMinimumWidth(80);
    selectors->addWidget(passSelect_);
    selectors->addSpacing(10);
    selectors->addWidget(makeLabel(box, "Select a Stage"));
    stageSelect_ = new QComboBox(box);
    stageSelect_->setObjectName("stageselect_box");
    stageSelect_->setMinimumWidth(80);
    selectors->addWidget(stageSelect_);
    selectors->addStretch();
    rows->addLayout(selectors);
    onList(passSelect_, [this](int index) {
        return choosePass(project_.design, project_.editor, index, catalogue_);
    });
    onList(stageSelect_, [this](int index) {
        chooseStage(project_.editor, index);
        return Reaction{};
    });

    passTitle_ = makeLabel(box, {}, "passtitle");
    QFont bold = passTitle_->font();
    bold.setBold(true);
    passTitle_->setFont(bold);
    rows->addWidget(passTitle_);

    panels_ = new QStackedWidget(box);
    pressurePanels_ = new QStackedWidget(box);
    for (int p = 0; p < kMaxPasses; ++p)
        for (int s = 0; s < kMaxStages; ++s) {
            panels_->addWidget(buildStagePanel(p, s));
            pressurePanels_->addWidget(buildPressurePanel(p, s));
        }
    panels_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The pressure fields stay under the stage's fields however wide the page is.
    pressurePanels_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    rows->addWidget(panels_);
    // The pressure units sit beside the pressure panel on show, one row each.
    auto *backUnit = makeUnit(box, fn::kBackPressure[0][0], "Label42");
    auto *boosterUnit = makeUnit(box, fn::kBoosterPressure[0][0], "Label43");
    auto *units = new QVBoxLayout;
    units->setSpacing(4);
    units->addWidget(backUnit);
    units->addWidget(boosterUnit);
    auto *pressures = new QHBoxLayout;
    pressures->setSpacing(6);
    pressures->addWidget(pressurePanels_);
    pressures->addLayout(units);
    pressures->addStretch();
    rows->addLayout(pressures);

    for (int p = 0; p < kMaxPasses; ++p) {
        PassWidgets &w = passes_[p];
        const QString space = p == 0 ? "" : " ";
        w.sameModel = new QCheckBox(qs(kSameModelCaption) + space, box);
        w.sameModel->setObjectName(p == 0 ? "CheckBox3" : "CheckBox7");
        w.sameBackPressure = new QCheckBox("Same Back Pressure for all stages ", box);
        w.sameBackPressure->setObjectName(p == 0 ? "CheckBox2" : "CheckBox8");
        onClick(w.sameModel, [this, p](bool ticked) {
            setSameModel(project_.design, project_.editor, p, ticked);
            return Reaction{};
        });
        onClick(w.sameBackPressure, [this, p](bool ticked) {
            project_.design.passes[p].sameBackPressure = ticked;
            return Reaction{};
        });
    }
    // The boxes of the pass on show, one above the other.
    rows->addWidget(passes_[0].sameModel);
    rows->addWidget(passes_[1].sameModel);
    rows->addWidget(passes_[0].sameBackPressure);
    rows->addWidget(passes_[1].sameBackPressure);

    for (int p = 0; p < kMaxPasses; ++p) {
        PassWidgets &w = passes_[p];
        w.elementTotalLabel = makeCaption(box, fn::kPassElementTotal[p]);
        w.elementTotalLabel->setFixedWidth(captionWidth_ + 6);
        w.elementTotal = makeField(box, fn::kPassElementTotal[p], kCountWidth + 8, false);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(w.elementTotalLabel);
        row->addWidget(w.elementTotal);
        row->addStretch();
        rows->addLayout(row);
    }
    // The feed pressures of the last run; the unit beside pass 1's.
    for (int p = 0; p < kMaxPasses; ++p) {
        PassWidgets &w = passes_[p];
        w.feedPressureLabel = makeCaption(box, fn::kFeedPressure[p]);
        w.feedPressureLabel->setFixedWidth(captionWidth_ + 6);
        w.feedPressure = makeField(box, fn::kFeedPressure[p], kCountWidth + 16, false);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(w.feedPressureLabel);
        row->addWidget(w.feedPressure);
        // Each display shows its unit; the pass-2 one is hidden with the pass-2 parts.
        auto *unit = makeUnit(box, fn::kFeedPressure[p], p == 0 ? "Label41" : "Label41_2");
        w.feedPressureUnit = unit;
        row->addSpacing(6);
        row->addWidget(unit);
        row->addStretch();
        rows->addLayout(row);
    }
    rows->addStretch();
    return box;
}

QWidget *DesignPageWidget::buildLoops() {
    auto *box = new QGroupBox("Recirculation Loops", this);
    box->setObjectName("GroupBoxLoops");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    static constexpr const char *kBoxes[3] = {"CheckBox4", "CheckBox5", "CheckBox6"};
    const FieldRule *kCaptions[3] = {&df::kLoop11, &df::kLoop21, &df::kLoop22};
    static constexpr std::string_view kFields[3] = {fn::kLoop11Flow, fn::kLoop21Flow,
                                                    fn::kLoop22Flow};
    static constexpr const char *kUnits[3] = {"Label46", "Label48", "Label50"};

    pass2LoopPanel_ = new QWidget(box);
    pass2LoopPanel_->setObjectName("Panel_loops2");
    auto *pass2Rows = new QVBoxLayout(pass2LoopPanel_);
    pass2Rows->setContentsMargins(0, 0, 0, 0);
    pass2Rows->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        QWidget *owner = i == 0 ? box : pass2LoopPanel_;
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        LoopWidgets &w = loops_[i];
        w.box = new QCheckBox(caption(*kCaptions[i]), owner);
        w.box->setObjectName(kBoxes[i]);
        w.flow = makeField(owner, kFields[i], kFlowWidth - 12, false);
        auto *unit = makeUnit(owner, kFields[i], kUnits[i]);
        unit->setFixedWidth(34);
        row->addWidget(w.box);
        row->addWidget(makeLabel(owner, "Recycle Flow:"));
        row->addWidget(w.flow);
        row->addWidget(unit);
        if (i == 1) {
            maxButton_ = new QPushButton("Max", owner);
            maxButton_->setObjectName("Button6");
            maxButton_->setFixedSize(40, kRowHeight + 2);
            onClick(maxButton_, [this](bool) { return pressMax(project_.design); });
            row->addWidget(maxButton_);
        }
        row->addStretch();
        if (i == 0)
            layout->addLayout(row);
        else
            pass2Rows->addLayout(row);
        const Loop loop = static_cast<Loop>(i);
        onClick(w.box, [this, loop](bool ticked) {
            return setLoop(project_.design, project_.editor, loop, ticked, catalogue_);
        });
    }
    layout->addWidget(pass2LoopPanel_);
    // The flow fields of the three rows line up.
    int boxWidth = 0;
    for (const LoopWidgets &w : loops_)
        boxWidth = std::max(boxWidth, w.box->sizeHint().width());
    for (const LoopWidgets &w : loops_)
        w.box->setFixedWidth(boxWidth);
    return box;
}

QWidget *DesignPageWidget::buildDiagramBox() {
    auto *box = new QGroupBox("System Configuration", this);
    box->setObjectName("GroupBoxConfiguration");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    diagram_ = new DiagramPicture(box);
    diagram_->setObjectName("Image1");
    diagram_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(diagram_);
    return box;
}

QWidget *DesignPageWidget::buildFlows() {
    auto *box = new QGroupBox("Configuration for System", this);
    box->setObjectName("GroupBoxFlows");
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(8);

    auto *feedUnit = makeUnit(box, fn::kFeedFlow[0], "Label25");
    auto *permeateUnit = makeUnit(box, fn::kPermeateFlow[0], "Label27");
    auto *fluxUnit = makeUnit(box, fn::kFlux[0], "Label28");

    const std::pair<const FieldRule *, QLabel *> rows[] = {
        {&df::kFeedFlow, feedUnit},
        {&df::kRecovery, makeLabel(box, "%")},
        {&df::kPermeateFlow, permeateUnit},
        {&df::kFlux, fluxUnit},
        {&df::kTemperature, makeLabel(box, "C")},
        {&df::kFoulingFactor, nullptr},
    };
    for (int p = 0; p < kMaxPasses; ++p) {
        PassWidgets &w = passes_[p];
        w.columnTitle = makeLabel(box, QString("Pass %1").arg(p + 1));
        w.feedFlow = makeField(box, fn::kFeedFlow[p], kFlowWidth);
        w.recovery = makeField(box, fn::kRecovery[p], kFlowWidth);
        w.permeateFlow = makeField(box, fn::kPermeateFlow[p], kFlowWidth);
        w.flux = makeField(box, fn::kFlux[p], kFlowWidth, false);
        w.temperature = makeField(box, fn::kTemperature[p], kFlowWidth);
        w.foulingFactor = makeField(box, fn::kFoulingFactor[p], kFlowWidth);
        QWidget *column[] = {w.feedFlow, w.recovery,    w.permeateFlow,
                             w.flux,     w.temperature, w.foulingFactor};
        grid->addWidget(w.columnTitle, 0, 1 + p, Qt::AlignHCenter);
        for (int r = 0; r < 6; ++r)
            grid->addWidget(column[r], 1 + r, 1 + p);
    }
    int r = 1;
    for (const auto &[rule, unit] : rows) {
        grid->addWidget(makeLabel(box, caption(*rule)), r, 0);
        if (unit)
            grid->addWidget(unit, r, 3);
        ++r;
    }
    grid->setColumnMinimumWidth(2, kFlowWidth);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);
    return box;
}

QWidget *DesignPageWidget::buildCalculationBar() {
    auto *bar = new QWidget(this);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto *pump = new QHBoxLayout;
    pump->setSpacing(4);
    pumpBox_ = new QCheckBox(caption(df::kPumpEfficiency), bar);
    pumpBox_->setObjectName("pumpCheckBox9");
    pumpBox_->setToolTip("The pump efficiency beside is used for the pump power and the energy "
                         "whether this box is ticked or not; tick it to type another value than "
                         "80 %.");
    pumpEfficiency_ = makeField(bar, fn::kPumpEfficiency, 44, false);
    pump->addWidget(pumpBox_);
    pump->addWidget(pumpEfficiency_);
    pump->addWidget(makeLabel(bar, "%"));
    column->addLayout(pump);
    // A note where the scaling was computed at another recovery than the design's pass 1.
    recoveryNote_ = new QLabel(bar);
    recoveryNote_->setObjectName("DesignRecoveryNote");
    recoveryNote_->setWordWrap(true);
    recoveryNote_->setMaximumWidth(260);
    column->addWidget(recoveryNote_);
    column->addStretch();
    calculate_ = new QPushButton("Calculation", bar);
    calculate_->setObjectName("Button5");
    calculate_->setMinimumSize(120, 34);
    column->addWidget(calculate_, 0, Qt::AlignRight);
    onClick(pumpBox_, [this](bool ticked) {
        setPumpEfficiencyBox(project_.design, ticked);
        return Reaction{};
    });
    connect(calculate_, &QPushButton::clicked, this, &DesignPageWidget::runCalculation);
    return bar;
}

} // namespace haldren::ui
