#include "ui/optimiser_dialog.hpp"

#include "common/data_file_cache.hpp"
#include "common/number_text.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/user_elements.hpp"
#include "optimise/pareto.hpp"
#include "ui/notifier.hpp"
#include "ui/settings.hpp"
#include "ui/window_room.hpp"
#include "water/analysis_fields.hpp"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace haldren::ui {
namespace {

constexpr int kFlushInterval = 150; ///< [ms] between table updates while a search runs
/// The most rows the table and the chart show: the best ones once the search ends, the first
/// ones to finish while it runs (a seawater search computes tens of thousands).
constexpr int kMaxRows = 1000;
/// [C] the warmest corner: the most the feed temperature field accepts.
constexpr double kMaxCornerTemperature = analysis_fields::kTemperature.range.max;

enum Column {
    Rank,
    TierColumn,
    Array,
    Status,
    SystemPressure,
    Stage1Pressure,
    Tds,
    Power,
    Energy,
    Lcow,
    Elements,
    Flux,
    Breaches,
    Corners,
    Why,
    ColumnCount
};
/// The columns after those every list of candidates has.
constexpr const char *kMoreHeadings[] = {"Corners", "Why"};
static_assert(std::size(kCandidateColumns) == Corners && std::size(kMoreHeadings) == 2);

/// Where the search settings are kept: a field's own name after this.
constexpr const char *kSettingsGroup = "optimiser/";

QString settingsKey(const QString &name) {
    return kSettingsGroup + name;
}

/// The design flux the user gave a water type (an index of `kWaterTypeTexts`).
QString designFluxKey(int waterType) {
    return settingsKey(QString("DesignFlux/%1").arg(waterType));
}

/// The low end of the flux window is kept for salty feeds and for the others apart, each only
/// when it is not that kind's default.
QString fluxFromKey(bool salty) {
    return settingsKey(QString("FluxWindowFrom/%1").arg(salty ? "salty" : "fresh"));
}

/// The "Rank by" choices in the order of `RankKey`, and how the summary names them.
constexpr std::array<std::pair<const char *, const char *>, 4> kRankByTexts = {{
    {"Cost of water", "cost of water"},
    {"Energy per m3", "energy per m3"},
    {"Permeate TDS", "permeate TDS"},
    {"Element count", "element count"},
}};
static_assert(kRankByTexts.size() == kRankKeyTexts.size());

/// The value the chart plots against permeate TDS: the energy per m3 when ranked by it, the
/// cost of water otherwise.
double plottedKey(const Candidate &c, RankKey key) {
    return key == RankKey::Energy ? c.specificEnergyKwhM3 : c.lcowPerM3;
}

/// A cell that sorts by its number, not its text.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(double value, int decimals)
        : NumberItem(value,
                     std::isfinite(value) ? QString::number(value, 'f', decimals) : QString("-")) {}
    /// `value` shown as `text`.
    NumberItem(double value, const QString &text) : QTableWidgetItem(text) {
        setData(Qt::UserRole, std::isfinite(value) ? value : HUGE_VAL);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem &other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

/// A feed pressure [psi] in the text the system summary prints it in, so that the system
/// pressure reads as the design page shows it after Apply and Calculation.
NumberItem *pressureItem(double psi) {
    return new NumberItem(psi, QString::fromStdString(pressureText(psi)));
}

QString cornersText(const Candidate &c) {
    if (c.robust.empty())
        return c.status == CaseStatus::Ok ? QString("not checked") : QString("-");
    QStringList parts;
    for (const CornerResult &r : c.robust)
        parts << QString::fromStdString(cornerSentence(r));
    return parts.join("; ");
}

/// The model names of the catalogue, in its order; none when it cannot be read (the search
/// then reports why).
std::vector<std::string> catalogueModels(const std::filesystem::path &dataFolder) {
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    return catalogue ? catalogueModelNames((*catalogue)->lines) : std::vector<std::string>{};
}

} // namespace

OptimiserDialog::OptimiserDialog(Notifier &notifier, Project project, Catalogue catalogue,
                                 Apply apply, QWidget *parent)
    : QDialog(parent), notifier_(notifier), project_(std::move(project)),
      catalogue_(std::move(catalogue)), apply_(std::move(apply)),
      waterType_(std::clamp(project_.analysis.waterType, 0, kWaterTypeCount - 1)) {
    setObjectName("OptimiserDialog");
    setWindowTitle(kCaption);
    buildForm();
    fillModels();
    restoreSettings();
    leaveFourInchOutOfLargePlants();
    rememberSettings(false);
    initial_ = chosen_;
    flush_ = new QTimer(this);
    flush_->setInterval(kFlushInterval);
    connect(flush_, &QTimer::timeout, this, &OptimiserDialog::flushArrived);
    resizeWithinScreen(this, QSize(1100, 720));
}

OptimiserDialog::~OptimiserDialog() {
    if (cancel_)
        cancel_->store(true);
    joinWorker();
}

void OptimiserDialog::buildForm() {
    const auto spin = [this](int low, int high, int value, const char *name) {
        auto *box = new QSpinBox(this);
        box->setRange(low, high);
        box->setValue(value);
        box->setObjectName(name);
        return box;
    };
    const auto real = [this](double low, double high, double value, int decimals,
                             const char *name) {
        auto *box = new QDoubleSpinBox(this);
        box->setRange(low, high);
        box->setDecimals(decimals);
        box->setValue(value);
        box->setObjectName(name);
        return box;
    };
    const OptimiseOptions defaults;
    stagesLow_ = spin(1, 4, defaults.stages.low, "StagesFrom");
    stagesHigh_ = spin(1, 4, defaults.stages.high, "StagesTo");
    elementsLow_ = spin(1, 15, defaults.elementsPerVessel.low, "ElementsFrom");
    elementsHigh_ = spin(1, 15, defaults.elementsPerVessel.high, "ElementsTo");
    taperLow_ = real(1, 5, defaults.taper.low, 2, "TaperFrom");
    taperHigh_ = real(1, 5, defaults.taper.high, 2, "TaperTo");
    // The corners are temperatures the feed temperature field accepts (at most 40 C).
    coldTemperature_ = real(1, kMaxCornerTemperature, 5, 1, "ColdTemperature");
    warmTemperature_ = real(1, kMaxCornerTemperature, 35, 1, "WarmTemperature");
    tdsLimit_ = new QLineEdit(this);
    tdsLimit_->setObjectName("PermeateTdsLimit");
    tdsLimit_->setPlaceholderText("none");
    tdsLimit_->setToolTip("An array above this permeate TDS (mg/L) counts as breaking a limit");
    rankBy_ = new QComboBox(this);
    rankBy_->setObjectName("RankBy");
    for (const auto &[label, phrase] : kRankByTexts)
        rankBy_->addItem(label);
    rankBy_->setToolTip("Within each tier, the arrays are ordered by this");
    // The window of the feed: from 0.5 of the design flux for a salty feed or seawater.
    const RealRange window = defaultFluxWindow(parseNumber(project_.analysis.tds).value_or(0),
                                               project_.analysis.waterType);
    defaultFluxFrom_ = window.low;
    fluxLow_ = real(0.1, 3, window.low, 2, "FluxWindowFrom");
    fluxHigh_ = real(0.1, 3, window.high, 2, "FluxWindowTo");
    designFlux_ = real(1, 100, kUsualDesignFluxGfd[waterType_], 1, "DesignFlux");
    designFlux_->setSuffix(" gfd");
    designFlux_->setToolTip(
        QString("The mean flux the window is taken around: usually %1 gfd for %2 (kept for this "
                "water type once changed); arrays whose mean flux lies outside the window are "
                "not searched")
            .arg(kUsualDesignFluxGfd[waterType_])
            .arg(QString::fromUtf8(kWaterTypeTexts[waterType_].data(),
                                   qsizetype(kWaterTypeTexts[waterType_].size()))));
    designPoint_ = new QCheckBox("Rank at the &design point only", this);
    designPoint_->setObjectName("DesignPointOnly");
    designPoint_->setToolTip("Rank by the design point alone; the corners of the top 10 are "
                             "shown but do not move them");
    exactRanks_ = spin(0, kMaxRows, static_cast<int>(defaults.exactTop), "ExactRanks");
    exactRanks_->setSpecialValueText("every array");
    // 1 stands for off: one model in every stage.
    mixedModels_ = spin(1, static_cast<int>(kMostMixedModels), 1, "MixedModels");
    mixedModels_->setSpecialValueText("off");
    mixedModels_->setSuffix(" models");

    const auto pair = [](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel("to"));
        row->addWidget(b);
        row->addStretch();
        return row;
    };
    auto *form = new QFormLayout;
    // Labels with a mnemonic that moves to the row's first field.
    const auto row = [form](const char *text, QWidget *buddy, auto field) {
        auto *label = new QLabel(text);
        label->setBuddy(buddy);
        form->addRow(label, field);
        return label;
    };
    row("&Stages:", stagesLow_, pair(stagesLow_, stagesHigh_));
    row("&Elements per vessel:", elementsLow_, pair(elementsLow_, elementsHigh_));
    row("&Taper (vessels / next stage):", taperLow_, pair(taperLow_, taperHigh_));
    row("Permeate TDS &limit (mg/L):", tdsLimit_, tdsLimit_);
    row("&Rank by:", rankBy_, rankBy_);
    auto *fluxRow = pair(fluxLow_, fluxHigh_);
    fluxRow->insertWidget(fluxRow->count() - 1, new QLabel("times"));
    fluxRow->insertWidget(fluxRow->count() - 1, designFlux_);
    row("&Flux window:", fluxLow_, fluxRow);
    row("Corners &at (C):", coldTemperature_, pair(coldTemperature_, warmTemperature_))
        ->setToolTip("Every array within its limits at the design point is computed again at "
                     "the cold temperature with 0.85 of the design fouling factor and at the "
                     "warm one with the design's; one that fails there ranks below every array "
                     "that holds");
    form->addRow(QString(), designPoint_);
    auto *exactRow = new QHBoxLayout;
    exactRow->addWidget(exactRanks_);
    exactRow->addStretch();
    auto *mixedRow = new QHBoxLayout;
    mixedRow->addWidget(mixedModels_);
    mixedRow->addStretch();
    row("M&ixed models by stage:", mixedModels_, mixedRow)
        ->setToolTip("After the arrays of one model, also search arrays of two stages or more "
                     "whose stages take their own models among this many: the model of rank 1, "
                     "then the models whose arrays within the design point's limits cost least, "
                     "whatever their corners (a lower-flux lead stage can make a cheaper tail "
                     "hold). \"off\" searches one model in every stage.");
    row("E&xact ranks:", exactRanks_, exactRow)
        ->setToolTip("Every array is estimated first; those that could still reach these ranks "
                     "are computed in full, so the ranks are those of computing every array. "
                     "\"every array\" computes all of them in full.");

    models_ = new QListWidget(this);
    models_->setObjectName("Models");
    auto *modelBox = new QGroupBox("&Models", this);
    auto *modelLayout = new QVBoxLayout(modelBox);
    modelLayout->addWidget(models_);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addWidget(modelBox, 2);

    search_ = new QPushButton("&Search", this);
    search_->setObjectName("SearchButton");
    search_->setDefault(true);
    cancelButton_ = new QPushButton("&Cancel", this);
    cancelButton_->setObjectName("CancelSearchButton");
    cancelButton_->setEnabled(false);
    applyButton_ = new QPushButton("&Apply", this);
    applyButton_->setObjectName("ApplyButton");
    applyButton_->setEnabled(false);
    applyButton_->setToolTip("Puts the selected array on the Design System page");
    auto *close = new QPushButton("C&lose", this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("SearchProgress");
    progress_->setRange(0, 1);
    progress_->setValue(0);
    connect(search_, &QPushButton::clicked, this, &OptimiserDialog::startSearch);
    connect(cancelButton_, &QPushButton::clicked, this, &OptimiserDialog::cancelSearch);
    connect(applyButton_, &QPushButton::clicked, this, &OptimiserDialog::applySelected);
    connect(close, &QPushButton::clicked, this, &OptimiserDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(search_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(applyButton_);
    buttons->addWidget(close);

    summary_ = new QLabel(this);
    summary_->setObjectName("SearchSummary");
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nothingFound_ = new QLabel(this);
    nothingFound_->setObjectName("NothingFound");
    nothingFound_->setTextFormat(Qt::PlainText);
    nothingFound_->setWordWrap(true);
    nothingFound_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nothingFound_->setStyleSheet("QLabel { color: #a00000; font-weight: bold; }");
    nothingFound_->hide();

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("CandidateTable");
    QStringList headings;
    for (const char *h : kCandidateColumns)
        headings << h;
    for (const char *h : kMoreHeadings)
        headings << h;
    table_->setHorizontalHeaderLabels(headings);
    table_->horizontalHeaderItem(Breaches)->setToolTip(
        "The limits the array itself breaks at the design point; the warnings "
        "every array shares are told once above the table");
    table_->horizontalHeaderItem(Corners)->setToolTip(
        "The array computed again at each corner; \"not checked\" when its "
        "corners were not computed");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    connect(table_, &QTableWidget::itemDoubleClicked, this, &OptimiserDialog::applySelected);

    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The plot takes the room of the view rather than a frame around it.
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    within_ = new QScatterSeries;
    within_->setName("tier a");
    within_->setMarkerSize(9);
    within_->setColor(QColor(0, 128, 64));
    others_ = new QScatterSeries;
    others_->setName("other tiers");
    others_->setMarkerSize(6);
    others_->setColor(QColor(200, 120, 120));
    // Rings around the points of the front, drawn over them.
    pareto_ = new QScatterSeries;
    pareto_->setName("Pareto front");
    pareto_->setMarkerSize(15);
    pareto_->setBrush(Qt::NoBrush);
    pareto_->setPen(QPen(QColor(20, 60, 200), 2));
    chart->addSeries(others_);
    chart->addSeries(within_);
    chart->addSeries(pareto_);
    tdsAxis_ = new QValueAxis;
    tdsAxis_->setTitleText("Permeate TDS (mg/L)");
    keyAxis_ = new QValueAxis;
    for (QValueAxis *axis : {tdsAxis_, keyAxis_})
        axis->setLabelFormat("%g");
    chart->addAxis(tdsAxis_, Qt::AlignBottom);
    chart->addAxis(keyAxis_, Qt::AlignLeft);
    for (QScatterSeries *s : {within_, others_, pareto_}) {
        s->attachAxis(tdsAxis_);
        s->attachAxis(keyAxis_);
    }
    chart_ = new QChartView(chart, this);
    chart_->setObjectName("CandidateChart");
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumWidth(320);
    setChartKey(RankKey::Cost);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(table_);
    split->addWidget(chart_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(nothingFound_);
    layout->addWidget(summary_);
    layout->addWidget(split, 1);
}

void OptimiserDialog::fillModels() {
    for (const std::string &name : catalogueModels(catalogue_.dataFolder)) {
        auto *item = new QListWidgetItem(QString::fromStdString(name), models_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The user elements after them, searched only when ticked.
    if (const auto user = loadUserElements(catalogue_.userElementsFile))
        for (const UserElement &e : *user) {
            auto *item = new QListWidgetItem(QString::fromStdString(e.name), models_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            userElements_ << item->text();
            item->setToolTip("User element on the fits of " + QString::fromStdString(e.base));
        }
}

// As on the command line, a plant of more than `kMostPermeateFor4040Gpm` of permeate is not
// searched with 4-inch elements unless the user ticks them for this search; their remembered
// state is kept for smaller plants.
void OptimiserDialog::leaveFourInchOutOfLargePlants() {
    const auto basis = optimiser::basisOf(project_, catalogue_);
    if (!basis || !(basis->pass.permeateFlow > kMostPermeateFor4040Gpm))
        return;
    const auto catalogue = readDataFile(catalogueFile(catalogue_.dataFolder));
    if (!catalogue)
        return;
    for (int i = 0; i < models_->count(); ++i) {
        QListWidgetItem *item = models_->item(i);
        const auto record = readMembraneRecord(**catalogue, item->text().toStdString());
        if (!record || record->size != "4040")
            continue;
        fourInchLeftOut_ << item->text();
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(QString("4-inch: not searched for a plant of more than %1 gpm of "
                                 "permeate unless ticked")
                             .arg(kMostPermeateFor4040Gpm));
    }
}

bool OptimiserDialog::saltyFeed() const {
    return defaultFluxFrom_ < defaultFluxWindow(0, 0).low;
}

void OptimiserDialog::restoreSettings() {
    const auto settings = programSettings();
    // The design's own settings when it has them, else those the last dialog left.
    const std::map<std::string, std::string> &own = project_.document.optimiserSettings;
    const auto storedAs = [&](const QString &name, const QString &programKey) -> QVariant {
        if (own.empty())
            return settings->value(programKey);
        const auto found = own.find(name.toStdString());
        return found == own.end() ? QVariant() : QVariant(QString::fromStdString(found->second));
    };
    const auto stored = [&](const QWidget *field) {
        return storedAs(field->objectName(), settingsKey(field->objectName()));
    };
    // A value edited by hand into one a field refuses leaves the field's default; the boxes
    // bring a number outside their range within it.
    bool ok = false;
    for (QSpinBox *box :
         {stagesLow_, stagesHigh_, elementsLow_, elementsHigh_, exactRanks_, mixedModels_})
        if (const int v = stored(box).toInt(&ok); ok)
            box->setValue(v);
    for (QDoubleSpinBox *box :
         {taperLow_, taperHigh_, fluxHigh_, coldTemperature_, warmTemperature_})
        if (const double v = stored(box).toDouble(&ok); ok && std::isfinite(v))
            box->setValue(v);
    // The window's low end follows the feed's kind unless set for it.
    if (const double v = storedAs("FluxWindowFrom", fluxFromKey(saltyFeed())).toDouble(&ok);
        ok && std::isfinite(v))
        fluxLow_->setValue(v);
    if (const QVariant limit = stored(tdsLimit_); limit.isValid())
        tdsLimit_->setText(limit.toString());
    if (const QVariant only = stored(designPoint_); only.isValid())
        designPoint_->setChecked(only.toBool());
    if (const auto key = rankKeyOf(stored(rankBy_).toString().toStdString()))
        rankBy_->setCurrentIndex(static_cast<int>(*key));
    // The models left unticked: a model new to the catalogue is searched, and a list that
    // would leave none ticked ticks them all.
    const QVariant notTickedValue = storedAs("ModelsNotTicked", settingsKey("ModelsNotTicked"));
    const QStringList notTicked = own.empty()
                                      ? notTickedValue.toStringList()
                                      : notTickedValue.toString().split('\n', Qt::SkipEmptyParts);
    // The user elements are searched only when ticked, as on the command line: those the last
    // search ticked.
    const QVariant tickedValue = storedAs("UserElementsTicked", settingsKey("UserElementsTicked"));
    const QStringList userTicked = own.empty()
                                       ? tickedValue.toStringList()
                                       : tickedValue.toString().split('\n', Qt::SkipEmptyParts);
    const auto wanted = [&](const QString &name) {
        return userElements_.contains(name) ? userTicked.contains(name) : !notTicked.contains(name);
    };
    int ticked = 0;
    for (int i = 0; i < models_->count(); ++i)
        ticked += wanted(models_->item(i)->text()) ? 1 : 0;
    for (int i = 0; i < models_->count() && ticked > 0; ++i)
        models_->item(i)->setCheckState(wanted(models_->item(i)->text()) ? Qt::Checked
                                                                         : Qt::Unchecked);
    if (const double flux = storedAs("DesignFlux", designFluxKey(waterType_)).toDouble(&ok); ok)
        designFlux_->setValue(flux);
}

void OptimiserDialog::rememberSettings(bool asDefaults) {
    // The design's own (`chosenSettings`), and, when the dialog closes, the program's defaults.
    const auto settings = programSettings();
    chosen_.clear();
    const auto store = [&](const QWidget *field, const QVariant &value) {
        if (asDefaults)
            settings->setValue(settingsKey(field->objectName()), value);
        chosen_[field->objectName().toStdString()] = value.toString().toStdString();
    };
    for (const QSpinBox *box :
         {stagesLow_, stagesHigh_, elementsLow_, elementsHigh_, exactRanks_, mixedModels_})
        store(box, box->value());
    for (const QDoubleSpinBox *box :
         {taperLow_, taperHigh_, fluxHigh_, coldTemperature_, warmTemperature_})
        store(box, box->value());
    chosen_["FluxWindowFrom"] = QString::number(fluxLow_->value()).toStdString();
    if (asDefaults) {
        if (std::fabs(fluxLow_->value() - defaultFluxFrom_) < 0.005)
            settings->remove(fluxFromKey(saltyFeed()));
        else
            settings->setValue(fluxFromKey(saltyFeed()), fluxLow_->value());
    }
    store(tdsLimit_, tdsLimit_->text().trimmed());
    store(designPoint_, designPoint_->isChecked());
    const std::string_view key = text(static_cast<RankKey>(rankBy_->currentIndex()));
    store(rankBy_, QString::fromUtf8(key.data(), qsizetype(key.size())));
    // The 4-inch models left out of a large plant keep the state they had.
    const QStringList before = settings->value(settingsKey("ModelsNotTicked")).toStringList();
    QStringList notTicked, userTicked;
    for (int i = 0; i < models_->count(); ++i) {
        const QString name = models_->item(i)->text();
        if (userElements_.contains(name)) {
            if (models_->item(i)->checkState() == Qt::Checked)
                userTicked << name;
            continue;
        }
        const bool unticked = fourInchLeftOut_.contains(name)
                                  ? before.contains(name)
                                  : models_->item(i)->checkState() != Qt::Checked;
        if (unticked)
            notTicked << name;
    }
    if (asDefaults)
        settings->setValue(settingsKey("ModelsNotTicked"), notTicked);
    chosen_["ModelsNotTicked"] = notTicked.join('\n').toStdString();
    if (asDefaults)
        settings->setValue(settingsKey("UserElementsTicked"), userTicked);
    chosen_["UserElementsTicked"] = userTicked.join('\n').toStdString();
    // The design flux is kept for the water type only when it is not the usual one, so a
    // change to the usual values reaches every water type the user left alone.
    const double usual = kUsualDesignFluxGfd[waterType_];
    if (std::fabs(designFlux_->value() - usual) < 0.5 * std::pow(10.0, -designFlux_->decimals())) {
        if (asDefaults)
            settings->remove(designFluxKey(waterType_));
    } else {
        if (asDefaults)
            settings->setValue(designFluxKey(waterType_), designFlux_->value());
        chosen_["DesignFlux"] = QString::number(designFlux_->value()).toStdString();
    }
}

void OptimiserDialog::done(int result) {
    rememberSettings(true);
    QDialog::done(result);
}

Result<OptimiseOptions> OptimiserDialog::options() const {
    OptimiseOptions o;
    o.stages = {std::min(stagesLow_->value(), stagesHigh_->value()),
                std::max(stagesLow_->value(), stagesHigh_->value())};
    o.elementsPerVessel = {std::min(elementsLow_->value(), elementsHigh_->value()),
                           std::max(elementsLow_->value(), elementsHigh_->value())};
    o.taper = {std::min(taperLow_->value(), taperHigh_->value()),
               std::max(taperLow_->value(), taperHigh_->value())};
    for (int i = 0; i < models_->count(); ++i)
        if (models_->item(i)->checkState() == Qt::Checked)
            o.models.push_back(models_->item(i)->text().toStdString());
    if (o.models.empty())
        return Error{"Models: choose at least one model"};
    const QString limit = tdsLimit_->text().trimmed();
    if (!limit.isEmpty()) {
        bool ok = false;
        const double v = limit.toDouble(&ok);
        if (!ok || !std::isfinite(v) || v <= 0)
            return Error{"Permeate TDS limit (mg/L): \"" + limit.toStdString() +
                         "\" is not a positive number"};
        o.maxPermeateTds = v;
    }
    o.cornerTemperatures = {static_cast<float>(coldTemperature_->value()),
                            static_cast<float>(warmTemperature_->value())};
    o.designPointOnly = designPoint_->isChecked();
    o.rankBy = static_cast<RankKey>(rankBy_->currentIndex());
    // A window given the wrong way round is refused rather than turned round unseen.
    if (fluxLow_->value() > fluxHigh_->value())
        return Error{"Flux window: from " +
                     QString::number(fluxLow_->value(), 'f', 2).toStdString() + " to " +
                     QString::number(fluxHigh_->value(), 'f', 2).toStdString() +
                     " runs backwards; the first value must not be above the second"};
    o.fluxWindow = {fluxLow_->value(), fluxHigh_->value()};
    o.designFluxGfd = designFlux_->value();
    o.exactTop = static_cast<std::size_t>(exactRanks_->value());
    o.mixedModels = mixedModels_->value() > 1 ? static_cast<std::size_t>(mixedModels_->value()) : 0;
    o.keep = kMaxRows;
    o.costs = costs_;
    return o;
}

void OptimiserDialog::startSearch() {
    if (searching())
        return;
    const Result<OptimiseOptions> o = options();
    if (!o) {
        notifier_.message(QString::fromStdString(o.error().message), kCaption);
        return;
    }
    rememberSettings(true);
    joinWorker();
    arrived_.clear();
    shownArrived_ = 0;
    computedSoFar_ = 0;
    exactRanksSearched_ = o->exactTop;
    result_ = {};
    table_->setSortingEnabled(false);
    table_->setRowCount(0);
    within_->clear();
    others_->clear();
    pareto_->clear();
    nothingFound_->hide();
    summary_->setText("Searching...");
    progress_->setRange(0, 0);
    search_->setEnabled(false);
    applyButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    finished_ = false;
    flush_->start();
    // The worker owns copies of everything it reads; it reports back through queued calls,
    // which Qt drops once the dialog is gone.
    worker_ = std::thread([this, project = project_, options = *o, data = catalogue_,
                           cancel = cancel_] {
        QElapsedTimer clock;
        clock.start();
        // Calls come one at a time, so the count of candidates needs no lock.
        int computed = 0;
        const OptimiseProgress progress = [this, &computed](const Candidate *c, std::size_t done,
                                                            std::size_t total) {
            // Past the rows the table shows, and for an estimate, only the counts travel.
            std::optional<Candidate> shown;
            if (c && computed++ < kMaxRows)
                shown = *c;
            QMetaObject::invokeMethod(
                this,
                [this, shown = std::move(shown), computed, done, total] {
                    candidateArrived(shown, computed, int(done), int(total));
                },
                Qt::QueuedConnection);
        };
        Result<OptimiseResult> result = optimise(project, options, data, progress, cancel.get());
        const double seconds = clock.nsecsElapsed() / 1e9;
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result), seconds]() mutable {
                searchFinished(std::move(result), seconds);
            },
            Qt::QueuedConnection);
    });
}

void OptimiserDialog::cancelSearch() {
    if (cancel_)
        cancel_->store(true);
    cancelButton_->setEnabled(false);
    summary_->setText("Cancelling...");
}

void OptimiserDialog::reject() {
    cancelSearch();
    joinWorker();
    QDialog::reject();
}

void OptimiserDialog::joinWorker() {
    if (!worker_.joinable())
        return;
    worker_.join();
#ifdef __GLIBC__
    // What the search listed, estimated and computed is freed by now; glibc keeps freed memory
    // in the process unless told to give it back.
    malloc_trim(0);
#endif
}

void OptimiserDialog::candidateArrived(const std::optional<Candidate> &candidate, int computed,
                                       int done, int total) {
    if (finished_)
        return;
    if (candidate && static_cast<int>(arrived_.size()) < kMaxRows)
        arrived_.push_back(*candidate);
    computedSoFar_ = computed;
    progress_->setRange(0, total);
    progress_->setValue(done);
}

void OptimiserDialog::flushArrived() {
    const bool cancelling = cancel_ && cancel_->load();
    summary_->setText(QString("%1%2 steps of %3 done, %4 arrays computed so far...")
                          .arg(cancelling ? "Cancelling: " : "")
                          .arg(std::max(progress_->value(), 0))
                          .arg(progress_->maximum())
                          .arg(computedSoFar_));
    if (shownArrived_ == static_cast<int>(arrived_.size()))
        return;
    table_->setRowCount(static_cast<int>(arrived_.size()));
    for (int i = shownArrived_; i < static_cast<int>(arrived_.size()); ++i)
        setRow(i, arrived_[i], 0);
    shownArrived_ = static_cast<int>(arrived_.size());
}

void OptimiserDialog::searchFinished(Result<OptimiseResult> result, double seconds) {
    flush_->stop();
    finished_ = true;
    arrived_ = {};
    joinWorker();
    search_->setEnabled(true);
    cancelButton_->setEnabled(false);
    // A cancelled search leaves the bar where it stopped; one that ended fills it.
    if (progress_->maximum() == 0) {
        progress_->setRange(0, 1);
        progress_->setValue(0);
    }
    if (result && !result->cancelled)
        progress_->setValue(progress_->maximum());
    if (!result) {
        summary_->setText(QString::fromStdString(result.error().message));
        notifier_.message(QString::fromStdString(result.error().message), kCaption);
        emit searchEnded();
        return;
    }
    result_ = std::move(*result);
    showCandidates(result_.candidates);
    summary_->setText(summaryText(seconds));
    if (!result_.nothingFound.empty()) {
        const QString why =
            QString("Nothing found: %1.").arg(QString::fromStdString(result_.nothingFound));
        nothingFound_->setText(why);
        nothingFound_->show();
        notifier_.message(why, kCaption);
    }
    applyButton_->setEnabled(!result_.candidates.empty());
    if (!result_.candidates.empty())
        table_->selectRow(0);
    emit searchEnded();
}

QString OptimiserDialog::summaryText(double seconds) const {
    const OptimiseResult &r = result_;
    const auto qs = [](const std::string &s) { return QString::fromStdString(s); };
    QString done;
    if (r.cancelled)
        done = progress_->value() > 0 ? QString("Cancelled: %1 of %2 steps done; ")
                                            .arg(progress_->value())
                                            .arg(progress_->maximum())
                                      : QString("Cancelled: before the first step; ");
    QStringList lines;
    lines << QString("%1%2 arrays with a mean flux of %3 to %4 times %5 gfd: %6 computed, %7 "
                     "passed over on an estimate, %8 rejected by the prefilter, in %9 s.")
                     .arg(done)
                     .arg(r.enumerated)
                     .arg(r.fluxWindow.low)
                     .arg(r.fluxWindow.high)
                     .arg(r.designFluxGfd)
                     .arg(r.computed)
                     .arg(r.passedOver)
                     .arg(r.prefiltered)
                     .arg(seconds, 0, 'f', 2) +
                 (r.passedOver == 0 ? QString()
                                    : QString(" Ranks 1 to %1 are exact; the others rank among "
                                              "the arrays computed.")
                                          .arg(exactRanksSearched_)) +
                 (r.computed > std::size_t(kMaxRows)
                      ? QString(" The best %1 are shown.").arg(kMaxRows)
                      : QString());
    lines << QString("Ranked by %1%2. Tiers: %3.")
                 .arg(kRankByTexts[static_cast<std::size_t>(r.order.key)].second)
                 .arg(r.order.designPointOnly ? " at the design point only" : "")
                 .arg(qs(tierCountsText(r)));
    for (const std::string &note : r.notes)
        lines << "Note: " + qs(note);
    if (!r.sharedWarnings.empty()) {
        lines << QString(kSharedWarningsHeading) + ":";
        for (const SharedWarning &w : r.sharedWarnings)
            lines << QString::fromUtf8("  \u2022 ") + qs(w.text).trimmed();
    }
    return lines.join('\n');
}

void OptimiserDialog::showCandidates(const std::vector<Candidate> &ranked) {
    const std::vector<Candidate> best(
        ranked.begin(), ranked.begin() + std::min<std::size_t>(ranked.size(), kMaxRows));
    table_->setSortingEnabled(false);
    table_->setRowCount(static_cast<int>(best.size()));
    for (int i = 0; i < static_cast<int>(best.size()); ++i)
        setRow(i, best[i], i + 1);
    table_->resizeColumnsToContents();
    // Room for the sort mark beside the short heading.
    table_->setColumnWidth(Rank, table_->columnWidth(Rank) + 16);
    table_->setSortingEnabled(true);
    table_->sortByColumn(Rank, Qt::AscendingOrder);
    plot(best);
}

void OptimiserDialog::setRow(int row, const Candidate &c, int rank) {
    auto *rankItem = new NumberItem(rank > 0 ? rank : NAN, 0);
    rankItem->setData(Qt::UserRole + 1, rank - 1); // the candidate Apply takes
    table_->setItem(row, Rank, rankItem);
    table_->setItem(row, TierColumn,
                    new QTableWidgetItem(QString::fromStdString(tierText(c.tier()))));
    table_->setItem(row, Array, new QTableWidgetItem(QString::fromStdString(arrayText(c.array))));
    table_->setItem(
        row, Status,
        new QTableWidgetItem(QString::fromStdString(std::string(caseStatusText(c.status)))));
    table_->setItem(row, SystemPressure, pressureItem(c.systemFeedPressurePsi));
    table_->setItem(row, Stage1Pressure, pressureItem(c.feedPressurePsi));
    table_->setItem(row, Tds, new NumberItem(c.permeateTds, 2));
    table_->setItem(row, Power, new NumberItem(c.powerKw, 2));
    table_->setItem(row, Energy, new NumberItem(c.specificEnergyKwhM3, 3));
    table_->setItem(row, Lcow, new NumberItem(c.lcowPerM3, 3));
    table_->setItem(row, Elements, new NumberItem(c.elements, 0));
    table_->setItem(row, Flux, new NumberItem(c.meanFluxGfd, 1));
    table_->setItem(row, Breaches, new NumberItem(static_cast<double>(c.designBreaches()), 0));
    auto *corners = new QTableWidgetItem(cornersText(c));
    corners->setToolTip(corners->text());
    table_->setItem(row, Corners, corners);
    auto *why = new QTableWidgetItem(QString::fromStdString(whyText(c)));
    why->setToolTip(why->text());
    table_->setItem(row, Why, why);
}

void OptimiserDialog::setChartKey(RankKey key) {
    const bool energy = key == RankKey::Energy;
    chart_->chart()->setTitle(energy ? "Energy per m3 against permeate TDS"
                                     : "Cost of water against permeate TDS");
    keyAxis_->setTitleText(energy ? "Energy (kWh/m3)" : "Cost of water ($/m3)");
}

void OptimiserDialog::plot(const std::vector<Candidate> &candidates) {
    within_->clear();
    others_->clear();
    pareto_->clear();
    const RankKey key = result_.order.key;
    setChartKey(key);
    // The plotted arrays as (ranking key, element count, permeate TDS), all to be low.
    std::vector<optimiser::ParetoFigures> points;
    for (const Candidate &c : candidates) {
        const double y = plottedKey(c, key);
        if (!std::isfinite(c.permeateTds) || !std::isfinite(y))
            continue;
        (c.tier() == Tier::A ? within_ : others_)->append(c.permeateTds, y);
        points.push_back({y, double(c.elements), double(c.permeateTds)});
    }
    if (points.empty())
        return;
    const std::vector<bool> front = optimiser::paretoFront(points);
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [y, elements, x] = points[i];
        if (front[i])
            pareto_->append(x, y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double padX = std::max(0.05 * (maxX - minX), 0.01);
    const double padY = std::max(0.05 * (maxY - minY), 0.001);
    tdsAxis_->setRange(minX - padX, maxX + padX);
    keyAxis_->setRange(minY - padY, maxY + padY);
    tdsAxis_->applyNiceNumbers();
    keyAxis_->applyNiceNumbers();
}

void OptimiserDialog::applySelected() {
    const int row = table_->currentRow();
    if (row < 0 || !finished_)
        return;
    const int index = table_->item(row, Rank)->data(Qt::UserRole + 1).toInt();
    if (index < 0 || index >= static_cast<int>(result_.candidates.size()))
        return;
    const Result<void> applied = apply_(result_.candidates[index].array);
    if (!applied) {
        notifier_.message(QString::fromStdString(applied.error().message), kCaption);
        return;
    }
    accept();
}

} // namespace haldren::ui
