#include "ui/design_page_widget.hpp"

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
namespace {

namespace fn = field_names;
namespace df = design_fields;

constexpr int kRowHeight = 22;
constexpr int kCountWidth = 44;
constexpr int kFlowWidth = 72;
constexpr int kModelWidth = 112;
constexpr int kDiagramWidth = 340;
constexpr int kDiagramHeight = 156;

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

QLineEdit *makeField(QWidget *parent, std::string_view name, int width, bool editable = true) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(qs(name));
    field->setFixedSize(width, kRowHeight);
    setFieldEditable(field, editable);
    return field;
}

QLabel *makeLabel(QWidget *parent, const QString &text, std::string_view name = {}) {
    auto *label = new QLabel(text, parent);
    if (!name.empty())
        label->setObjectName(qs(name));
    label->setFixedHeight(kRowHeight);
    return label;
}

// The caption of the field `controlName`, from its row of the page.
QLabel *makeCaption(QWidget *parent, std::string_view controlName) {
    return makeLabel(parent, caption(*df::rowOf(controlName)->rule));
}

// Up and down arrows that step a count, like a spin box without its own text.
QWidget *makeUpDown(QWidget *parent, const QString &name, std::function<void(int)> step) {
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int delta : {1, -1}) {
        auto *button = new QToolButton(box);
        button->setObjectName(name + (delta > 0 ? "Up" : "Down"));
        button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, kRowHeight / 2);
        button->setAutoRepeat(true);
        QObject::connect(button, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(button);
    }
    return box;
}

// Runs an action when a field is clicked (the model fields open the selection dialog).
class ClickAction : public QObject {
public:
    ClickAction(QWidget *field, std::function<void()> action)
        : QObject(field), action_(std::move(action)) {
        field->installEventFilter(this);
    }

protected:
    // A left click, or Enter, Space or F4 while the field has the focus.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            action_();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                key == Qt::Key_F4) {
                action_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> action_;
};

int countOf(const std::string &text, int fallback) {
    const auto n = parseInteger(text);
    return n ? static_cast<int>(std::clamp<long long>(*n, 0, 100)) : fallback;
}

// The system diagram: at least its picture's own size, larger with its box, the picture scaled
// to the room with its proportions kept.
class DiagramPicture : public QLabel {
public:
    explicit DiagramPicture(QWidget *parent) : QLabel(parent) {
        setMinimumSize(kDiagramWidth, kDiagramHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAlignment(Qt::AlignCenter);
    }
    void setPicture(const QPixmap &picture) {
        picture_ = picture;
        fit();
    }
    QSize sizeHint() const override { return {kDiagramWidth, kDiagramHeight}; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        if (picture_.isNull()) {
            clear();
            return;
        }
        const QSize room = contentsRect().size();
        setPixmap(picture_.size() == room
                      ? picture_
                      : picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap picture_;
};

} // namespace

DesignPageWidget::DesignPageWidget(Project &project, Notifier &notifier, const Catalogue &catalogue,
                                   QWidget *parent)
    : PageWidget(project, notifier, Page::DesignSystem, parent), catalogue_(catalogue),
      diagramFolder_(dataRoot() / "BMP"), reportSink_(showReportPreview) {
    setObjectName("TabSheet3");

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

    membraneDialog_ = new MembraneDialog(notifier_, catalogue_, this);
    membraneDialog_->setApply([this](const std::string &model) {
        return applyCatalogueSelection(project_.design, project_.editor, model, catalogue_);
    });
    // The dialog applied the model itself; the page shows it and the change is committed.
    connect(membraneDialog_, &MembraneDialog::applied, this,
            [this] { run([] { return Reaction{}; }); });

    binder_ = new FieldBinder(this, designPageFields(), PageContext{project_, catalogue_},
                              notifier_, [this](const auto &rule) { run(rule); });
    refresh();
}

// ---- Building the page ------------------------------------------------------------------------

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

// ---- Showing the texts ------------------------------------------------------------------------

void DesignPageWidget::refresh() {
    const DesignPageTexts &d = project_.design;
    binder_->fill();
    for (const auto &[label, quantity] : unitLabels_)
        label->setText(QString::fromStdString(quantity == Quantity::Flow       ? d.flowUnitLabel
                                              : quantity == Quantity::Pressure ? d.pressureUnitLabel
                                                                               : d.fluxUnitLabel));
    unitSet_->setCurrentIndex(static_cast<int>(d.unitSet));
    for (int p = 0; p < kMaxPasses; ++p) {
        passes_[p].sameModel->setChecked(d.passes[p].sameModel);
        passes_[p].sameBackPressure->setChecked(d.passes[p].sameBackPressure);
    }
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
    const int panel = std::clamp(e.panelPass, 0, kMaxPasses - 1) * kMaxStages +
                      std::clamp(e.panelStage, 0, kMaxStages - 1);
    panels_->setCurrentIndex(panel);
    pressurePanels_->setCurrentIndex(panel);

    PassWidgets &pass2 = passes_[1];
    for (QWidget *w : std::initializer_list<QWidget *>{
             pass2.stageCountPanel, pass2.columnTitle, pass2.feedFlow, pass2.recovery,
             pass2.permeateFlow, pass2.flux, pass2.temperature, pass2.foulingFactor,
             pass2.feedPressure, pass2.feedPressureLabel, pass2.feedPressureUnit, pass2LoopPanel_,
             pass2.elementTotal, pass2.elementTotalLabel})
        w->setVisible(e.pass2Shown);
    passes_[0].sameModel->setVisible(e.pass1SameModelBoxShown);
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
    diagram_->setProperty("diagram", QString::fromStdString(name));
    // A missing picture leaves the box empty; the page works on without it.
    QPixmap picture;
    if (!picture.load(QString::fromStdString((diagramFolder_ / name).string())))
        picture = QPixmap();
    static_cast<DiagramPicture *>(diagram_)->setPicture(picture);
}

void DesignPageWidget::pageShown() {
    showDesignPage(project_.design);
    refresh();
}

// ---- Reactions --------------------------------------------------------------------------------

void DesignPageWidget::stepPassCount(int delta) {
    const int now = countOf(project_.design.passCount, 1);
    const int to = std::clamp(now + delta, 1, kMaxPasses);
    if (to == now)
        return;
    run([this, to] { return changePassCount(project_.design, project_.editor, to, catalogue_); });
}

void DesignPageWidget::stepStageCount(int pass, int delta) {
    const int now = std::clamp(countOf(project_.design.passes[pass].stageCount, 1), 1, kMaxStages);
    const int to = std::clamp(now + delta, 1, kMaxStages);
    if (to == now)
        return;
    run([this, pass, to] {
        return changeStageCount(project_.design, project_.editor, pass, to, catalogue_);
    });
}

void DesignPageWidget::openMembraneDialog() {
    binder_->readBack();
    const DesignEditorState &e = project_.editor;
    membraneDialog_->showSelection(
        project_.design.passes[std::clamp(e.panelPass, 0, kMaxPasses - 1)]
            .stages[std::clamp(e.panelStage, 0, kMaxStages - 1)]
            .model);
}

bool DesignPageWidget::bringFeedUpToDate() {
    const Result<void> brought = haldren::bringFeedUpToDate(project_);
    emit otherPagesChanged();
    if (!brought) {
        notifier_.message(QString::fromStdString(brought.error().message));
        emit calculationRefused(QString::fromStdString(brought.error().message));
    }
    return brought.ok();
}

void DesignPageWidget::runCalculation() {
    binder_->readBack();
    if (!bringFeedUpToDate())
        return;
    const DesignPageTexts before = project_.design;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto calculation = calculate(project_, catalogue_);
    QApplication::restoreOverrideCursor();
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
    lastCalculation_ = std::move(*calculation);
    // What the data files hold that computed with a default is told once, in the status bar:
    // the results stand.
    QStringList warnings;
    for (const std::string &warning : lastCalculation_->inputs.dataFileWarnings)
        warnings << QString::fromStdString(warning);
    if (!warnings.isEmpty())
        emit statusMessage(warnings.join(QStringLiteral(" ")));
    computedDesign_ = DesignHistory::designLines(project_);
    showFeedPressures(project_.design, lastCalculation_->tables);
    refresh();
    showResultsAgainst(computedDesign_);
    if (lastCalculation_->result.status != RunStatus::Ok) {
        notifier_.message(QString::fromStdString(lastCalculation_->result.message));
        return;
    }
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

void DesignPageWidget::clearResults() {
    lastCalculation_.reset();
    computedDesign_.clear();
    showResultsAgainst({});
}

void DesignPageWidget::showResultsAgainst(const std::vector<std::string> &design) {
    const bool stale = lastCalculation_ && design != computedDesign_;
    for (PassWidgets &pass : passes_)
        showFieldAsStale(pass.feedPressure, stale);
}

std::optional<ReportData> DesignPageWidget::fullReport() const {
    if (!lastCalculation_ || lastCalculation_->result.status != RunStatus::Ok)
        return std::nullopt;
    ReportData report = reportData(project_, *lastCalculation_);
    const std::vector<CaseResult> cases = caseSource_ ? caseSource_() : std::vector<CaseResult>{};
    const CostInputs costs = costSource_ ? costSource_() : CostInputs{};
    addReportExtras(report, project_, *lastCalculation_,
                    {true, true, cases.empty() ? nullptr : &cases, &costs});
    return report;
}

void DesignPageWidget::showRecoveryNote() {
    recoveryNote_->setText(QString::fromStdString(scalingRecoveryLine(project_)));
    recoveryNote_->setVisible(scalingRecoveryDiffers(project_));
}

} // namespace haldren::ui
