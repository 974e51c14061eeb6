#include "ui/analysis_page_widget.hpp"

#include "project/page_links.hpp"
#include "ui/field_behaviour.hpp"
#include "ui/page_parts.hpp"
#include "water/analysis_fields.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace haldren::ui {
namespace {

namespace af = analysis_fields;

using Unit = ConcentrationUnit;
constexpr std::array<Unit, 3> kUnits{Unit::MgPerLitre, Unit::PpmAsCaCO3, Unit::MeqPerLitre};
std::size_t at(Unit u) {
    return static_cast<std::size_t>(u);
}

// Captions of the page.
constexpr const char *kInfoBoxCaption = "Project Information";
constexpr const char *kProjectNameHint = "Do not use / or \\ ";
constexpr const char *kFeedBoxCaption = "Feed Water";
constexpr const char *kEntryUnitLabel = "Entry unit:";
constexpr const char *kIonicBoxCaption = "Ionic Analysis";
constexpr const char *kCationSumLabel = "Cations (meq/L):";
constexpr const char *kAnionSumLabel = "Anions (meq/L):";
constexpr const char *kBalanceLabel = "Balance (meq/L):";
constexpr const char *kAutoBalanceCaption = "Auto Balance";

/// The red of the balance message and the green of a marked caption.
const QColor kMessageRed(0xFF, 0x00, 0x00);
const QColor kMarkedGreen(0x00, 0x80, 0x00);

/// The two blocks of the solute grid, row by row: cations (and boron) on the left, anions (and
/// silica) on the right. This is also the tab order of each unit column.
const std::vector<Solute> kLeftBlock(kSoluteTabOrder.begin(),
                                     kSoluteTabOrder.begin() + kLeftBlockRows);
const std::vector<Solute> kRightBlock(kSoluteTabOrder.begin() + kLeftBlockRows,
                                      kSoluteTabOrder.end());

constexpr int kFieldWidth = 78;

QLineEdit *makeField(const QString &name, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(kFieldWidth);
    return field;
}

/// The solute grid shared by the typed fields and the TDS split panel: a caption row per block,
/// then one row per solute with its three unit fields.
void buildSoluteGrid(QWidget *container,
                     std::array<std::array<QLineEdit *, 3>, kSoluteCount> &fields,
                     const std::function<QString(Solute, Unit)> &name) {
    auto *grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    const auto addBlock = [&](const auto &block, int firstColumn) {
        for (std::size_t u = 0; u < kUnits.size(); ++u) {
            auto *header = new QLabel(QString::fromUtf8(caption(kUnits[u]).data()), container);
            header->setAlignment(Qt::AlignCenter);
            header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            grid->addWidget(header, 0, firstColumn + 1 + static_cast<int>(u));
        }
        for (std::size_t row = 0; row < block.size(); ++row) {
            const Solute s = block[row];
            grid->addWidget(new QLabel(QString::fromUtf8(info(s).label.data()), container),
                            static_cast<int>(row) + 1, firstColumn);
            for (const Unit u : kUnits) {
                QLineEdit *field = makeField(name(s, u), container);
                fields[index(s)][at(u)] = field;
                grid->addWidget(field, static_cast<int>(row) + 1,
                                firstColumn + 1 + static_cast<int>(at(u)));
            }
        }
    };
    addBlock(kLeftBlock, 0);
    grid->setColumnMinimumWidth(4, 14);
    addBlock(kRightBlock, 5);
    // The cations and anions stay one grid, side by side at the start size; spare width goes
    // after them, so a large window does not split the grid to its two edges.
    grid->setColumnStretch(9, 1);
    // Spare height goes evenly to the solute rows, not to the caption row.
    for (int row = 1; row <= static_cast<int>(kLeftBlock.size()); ++row)
        grid->setRowStretch(row, 1);
}

QString panelFieldName(Solute s, Unit u) {
    if (u == Unit::MgPerLitre && s == Solute::Na)
        return "Edit61";
    if (u == Unit::MgPerLitre && s == Solute::Cl)
        return "Edit84";
    return QStringLiteral("Panel2_") + QString::fromStdString(soluteFieldName(s, u));
}

} // namespace

AnalysisPageWidget::AnalysisPageWidget(Project &project, Notifier &notifier, QWidget *parent)
    : PageWidget(project, notifier, Page::WaterAnalysis, parent) {
    setObjectName("TabSheet1");
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(4);
    buildInfoBox(page);
    buildFeedBox(page);
    buildSoluteGrids(page);
    // In a window larger than at start the rows stay together at the top and the balance row's
    // messages take the height below them.
    buildBalanceRow(page);
    attachRules();
    setTabOrder();
    refresh();
}

void AnalysisPageWidget::buildInfoBox(QVBoxLayout *page) {
    auto *box = new QGroupBox(kInfoBoxCaption, this);
    box->setObjectName("GroupBox3");
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(3);
    const auto add = [&](QLineEdit *&field, const char *name, const QString &label, int row,
                         int column) {
        field = new QLineEdit(box);
        field->setObjectName(name);
        grid->addWidget(new QLabel(label, box), row, column);
        grid->addWidget(field, row, column + 1);
    };
    add(projectName_, "projectname_edt", caption(af::kProjectName), 0, 0);
    add(designer_, "designedby_edt", caption(af::kDesigner), 0, 2);
    add(company_, "componney_edt", caption(af::kCompany), 1, 0);
    add(date_, "designdate_edt", caption(af::kDate), 1, 2);
    projectName_->setToolTip(kProjectNameHint);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    page->addWidget(box);
}

void AnalysisPageWidget::buildFeedBox(QVBoxLayout *page) {
    auto *box = new QGroupBox(kFeedBoxCaption, this);
    box->setObjectName("GroupBox4");
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(3);

    auto *values = new QHBoxLayout;
    waterType_ = new QComboBox(box);
    waterType_->setObjectName("watertype");
    for (const std::string_view item : kWaterTypeTexts)
        waterType_->addItem(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
    onList(waterType_, [this](int i) {
        project_.analysis.waterType = i;
        return Reaction{};
    });
    tds_ = makeField(QString::fromUtf8(kTdsFieldName.data()), box);
    temperature_ = makeField(QString::fromUtf8(kTemperatureFieldName.data()), box);
    ph_ = makeField(QString::fromUtf8(kPhFieldName.data()), box);
    values->addWidget(new QLabel(caption(af::kWaterType), box));
    values->addWidget(waterType_);
    values->addSpacing(10);
    values->addWidget(new QLabel(caption(af::kTds), box));
    values->addWidget(tds_);
    values->addSpacing(10);
    values->addWidget(new QLabel(caption(af::kTemperature), box));
    values->addWidget(temperature_);
    values->addSpacing(10);
    values->addWidget(new QLabel(caption(af::kPh), box));
    values->addWidget(ph_);
    values->addStretch(1);
    rows->addLayout(values);

    auto *mode = new QHBoxLayout;
    individualSolutes_ = new QCheckBox(caption(af::kIndividualSolutes), box);
    individualSolutes_->setObjectName("CheckBox1");
    mode->addWidget(individualSolutes_);
    mode->addSpacing(24);
    entryUnitLabel_ = new QLabel(kEntryUnitLabel, box);
    entryUnitLabel_->setObjectName("EntryUnitLabel");
    mode->addWidget(entryUnitLabel_);
    units_ = new QButtonGroup(this);
    constexpr std::array<const char *, 3> kUnitButtonNames{"R1", "r2", "R3"};
    for (const Unit u : kUnits) {
        auto *button = new QRadioButton(QString::fromUtf8(caption(u).data()), box);
        button->setObjectName(kUnitButtonNames[at(u)]);
        units_->addButton(button, static_cast<int>(at(u)));
        unitButtons_[at(u)] = button;
        mode->addWidget(button);
    }
    mode->addStretch(1);
    rows->addLayout(mode);
    page->addWidget(box);

    connect(individualSolutes_, &QCheckBox::clicked, this,
            &AnalysisPageWidget::individualSolutesClicked);
    onChoice(units_, [this](int id) {
        setEntryUnit(project_.analysis, static_cast<Unit>(id));
        return Reaction{};
    });
}

void AnalysisPageWidget::individualSolutesClicked(bool on) {
    run([&] {
        return on ? enterIndividualSolutes(project_.analysis) : enterTdsOnly(project_.analysis);
    });
    if (on && project_.analysis.individualSolutes)
        solute(Solute::Na, Unit::MgPerLitre)->setFocus(Qt::OtherFocusReason);
    else if (!on)
        tds_->setFocus(Qt::OtherFocusReason);
}

void AnalysisPageWidget::setIndividualSolutes(bool on) {
    if (project_.analysis.individualSolutes != on)
        individualSolutesClicked(on);
}

void AnalysisPageWidget::buildSoluteGrids(QVBoxLayout *page) {
    auto *box = new QGroupBox(kIonicBoxCaption, this);
    box->setObjectName("GroupBox1");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    soluteStack_ = new QStackedWidget(box);
    soluteFields_ = new QWidget(soluteStack_);
    soluteFields_->setObjectName("IonicFields");
    buildSoluteGrid(soluteFields_, soluteEdits_,
                    [](Solute s, Unit u) { return QString::fromStdString(soluteFieldName(s, u)); });
    panel2_ = new QWidget(soluteStack_);
    panel2_->setObjectName("Panel2");
    buildSoluteGrid(panel2_, panelEdits_, panelFieldName);
    soluteStack_->addWidget(soluteFields_);
    soluteStack_->addWidget(panel2_);
    layout->addWidget(soluteStack_);
    page->addWidget(box);

    const AnalysisPageTexts fresh;
    for (std::size_t i = 0; i < kSoluteCount; ++i) {
        const auto s = static_cast<Solute>(i);
        for (const Unit u : kUnits) {
            QLineEdit *panelField = panelEdits_[i][at(u)];
            setFieldEditable(panelField, false);
            panelField->setFocusPolicy(Qt::NoFocus);
            // The panel's fields other than Na and Cl keep the texts of a fresh page.
            panelField->setText(QString::fromStdString(fresh.text(s, u)));
        }
    }
}

void AnalysisPageWidget::buildBalanceRow(QVBoxLayout *page) {
    auto *row = new QHBoxLayout;
    auto *sums = new QGroupBox(this);
    sums->setObjectName("GroupBox2");
    auto *grid = new QGridLayout(sums);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(3);
    const auto addSum = [&](QLineEdit *&field, std::string_view name, const char *label, int r,
                            int c) {
        field = makeField(QString::fromUtf8(name.data()), sums);
        setFieldEditable(field, false);
        grid->addWidget(new QLabel(label, sums), r, c);
        grid->addWidget(field, r, c + 1);
    };
    addSum(cationSum_, kCationSumFieldName, kCationSumLabel, 0, 0);
    addSum(anionSum_, kAnionSumFieldName, kAnionSumLabel, 1, 0);
    addSum(balance_, kBalanceFieldName, kBalanceLabel, 0, 2);
    autoBalance_ = new QPushButton(kAutoBalanceCaption, sums);
    autoBalance_->setObjectName("Button1");
    grid->addWidget(autoBalance_, 1, 2, 1, 2);
    onClick(autoBalance_, [this](bool) { return autoBalance(project_.analysis); });
    row->addWidget(sums);

    QVBoxLayout *messageLayout = nullptr; // holds the message list only
    auto *messages = captionedBox(caption(af::kBalanceMessage), "GroupBox5", this, messageLayout);
    memo_ = messageList("memo1", messages);
    memo_->setMinimumHeight(40);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page keeps its layout whether the message shows or not.
    QSizePolicy policy = memo_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    memo_->setSizePolicy(policy);
    QPalette palette = memo_->palette();
    palette.setColor(QPalette::Text, kMessageRed);
    memo_->setPalette(palette);
    row->addWidget(messages, 1);
    row->setAlignment(sums, Qt::AlignTop);
    page->addLayout(row, 1);
}

void AnalysisPageWidget::attachRules() {
    binder_ = new FieldBinder(this, analysisPageFields(), PageContext{project_, noCatalogue()},
                              notifier_, [this](const auto &rule) { run(rule); });
}

void AnalysisPageWidget::setTabOrder() {
    std::vector<QWidget *> order{projectName_, designer_,  company_,
                                 date_,        waterType_, tds_,
                                 temperature_, ph_,        individualSolutes_};
    for (QRadioButton *b : unitButtons_)
        order.push_back(b);
    for (const Unit u : kUnits)
        for (const Solute s : kSoluteTabOrder)
            order.push_back(solute(s, u));
    order.push_back(autoBalance_);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QLineEdit *AnalysisPageWidget::solute(Solute s, Unit u) const {
    return soluteEdits_[index(s)][at(u)];
}

void AnalysisPageWidget::refresh() {
    const AnalysisPageTexts &a = project_.analysis;
    binder_->fill();
    waterType_->setCurrentIndex(a.waterType);
    individualSolutes_->setChecked(a.individualSolutes);
    unitButtons_[at(a.entryUnit)]->setChecked(true);
    for (QRadioButton *b : unitButtons_)
        b->setVisible(a.individualSolutes);
    entryUnitLabel_->setVisible(a.individualSolutes);

    soluteStack_->setCurrentWidget(a.individualSolutes ? soluteFields_ : panel2_);

    const QString memo = QString::fromStdString(a.memo);
    if (memo_->toPlainText() != memo)
        memo_->setPlainText(memo);
    memo_->setVisible(a.memoVisible);
}

void AnalysisPageWidget::markIndividualSolutesCaption(bool marked) {
    QPalette palette = individualSolutes_->palette();
    palette.setColor(QPalette::WindowText,
                     marked ? kMarkedGreen
                            : style()->standardPalette().color(QPalette::WindowText));
    individualSolutes_->setPalette(palette);
}

} // namespace haldren::ui
