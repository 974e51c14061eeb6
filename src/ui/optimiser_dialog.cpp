#include "ui/optimiser_dialog.hpp"

#include "common/data_file_cache.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/user_elements.hpp"
#include "ui/notifier.hpp"
#include "water/analysis_fields.hpp"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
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
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <optional>

namespace haldren::ui {
namespace {

constexpr const char *kCaption = "Array Optimiser";
constexpr int kFlushInterval = 150; ///< [ms] between table updates while a search runs
/// The most rows the table and the chart show: the best ones once the search ends, the first
/// ones to finish while it runs (a seawater search computes tens of thousands).
constexpr int kMaxRows = 1000;
/// [C] the warmest corner: the most the feed temperature field accepts.
constexpr double kMaxCornerTemperature = analysis_fields::kTemperature.range.max;

enum Column {
    Rank,
    Array,
    Status,
    SystemPressure,
    Stage1Pressure,
    Tds,
    Power,
    Energy,
    Lcow,
    Elements,
    Warnings,
    Within,
    Corners,
    Why,
    ColumnCount
};
/// The cost of water, beside the energy, among the columns every list of candidates has.
constexpr const char *kLcowHeading = "LCOW ($/m3)";
/// The columns after those every list of candidates has.
constexpr const char *kMoreHeadings[] = {"Within Limits", "Corners (C / fouling factor)", "Why"};
static_assert(std::size(kCandidateColumns) + 1 == Within && std::size(kMoreHeadings) == 3);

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

QString breachText(const LimitBreach &b) {
    QString where = b.stage > 0 ? QString("stage %1 ").arg(b.stage) : QString();
    return QString("%1%2 %3 %4 (limit %5)")
        .arg(where, QString::fromStdString(limitText(b)))
        .arg(b.value, 0, 'f', 2)
        .arg(QString::fromUtf8(limitUnit(b.kind).data(), limitUnit(b.kind).size()))
        .arg(b.limitValue, 0, 'f', 2);
}

QString whyText(const Candidate &c) {
    QStringList parts;
    if (!c.message.empty())
        parts << QString::fromStdString(c.message);
    for (const LimitBreach &b : c.why)
        parts << breachText(b);
    return parts.join("; ");
}

QString cornersText(const Candidate &c) {
    QStringList parts;
    for (const CornerResult &r : c.robust)
        parts << QString("%1 / %2: %3, %4 mg/L%5")
                     .arg(r.temperature)
                     .arg(r.foulingFactor)
                     .arg(QString::fromStdString(
                         feedPressuresText(r.systemFeedPressurePsi, r.feedPressurePsi, "psi")))
                     .arg(QString::fromStdString(fmt::computed(r.permeateTds, 2)))
                     .arg(r.withinLimits ? "" : " (outside)");
    return parts.join("; ");
}

/// The model names of the catalogue, in its order; none when it cannot be read (the search
/// then reports why).
std::vector<std::string> catalogueModels(const std::filesystem::path &dataFolder) {
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    return catalogue ? catalogueModelNames((*catalogue)->lines) : std::vector<std::string>{};
}

} // namespace

OptimiserDialog::OptimiserDialog(Notifier &notifier, Project project,
                                 std::filesystem::path dataFolder, Apply apply, QWidget *parent)
    : QDialog(parent), notifier_(notifier), project_(std::move(project)),
      dataFolder_(std::move(dataFolder)), apply_(std::move(apply)) {
    setObjectName("OptimiserDialog");
    setWindowTitle(kCaption);
    buildForm();
    fillModels();
    flush_ = new QTimer(this);
    flush_->setInterval(kFlushInterval);
    connect(flush_, &QTimer::timeout, this, &OptimiserDialog::flushArrived);
    resize(1100, 720);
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
    tdsLimit_->setToolTip("Candidates above this permeate TDS (mg/L) rank with the warned ones");
    rankWorst_ = new QCheckBox("Rank by the &worst corner", this);
    rankWorst_->setObjectName("RankByWorstCorner");
    exactRanks_ = spin(0, kMaxRows, static_cast<int>(defaults.exactTop), "ExactRanks");
    exactRanks_->setSpecialValueText("every array");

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
    row("&Robust check at (C):", coldTemperature_, pair(coldTemperature_, warmTemperature_))
        ->setToolTip("The top 10 are computed again at the cold temperature with 0.85 of the "
                     "design fouling factor, and at the warm one with the design's");
    form->addRow(QString(), rankWorst_);
    auto *exactRow = new QHBoxLayout;
    exactRow->addWidget(exactRanks_);
    exactRow->addStretch();
    row("E&xact ranks:", exactRanks_, exactRow)
        ->setToolTip("Every array is estimated first; those that could still reach these ranks "
                     "are computed in full, so the ranks are those of computing every array. "
                     "\"every array\" computes all of them in full.");

    models_ = new QListWidget(this);
    models_->setObjectName("Models");
    models_->setMaximumHeight(150);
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
    summary_->setWordWrap(true);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("CandidateTable");
    QStringList headings;
    for (const char *h : kCandidateColumns)
        headings << h;
    headings.insert(Lcow, kLcowHeading);
    for (const char *h : kMoreHeadings)
        headings << h;
    table_->setHorizontalHeaderLabels(headings);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    connect(table_, &QTableWidget::itemDoubleClicked, this, &OptimiserDialog::applySelected);

    auto *chart = new QChart;
    chart->setTitle("Energy against permeate TDS");
    chart->legend()->setAlignment(Qt::AlignBottom);
    within_ = new QScatterSeries;
    within_->setName("within limits");
    within_->setMarkerSize(9);
    within_->setColor(QColor(0, 128, 64));
    others_ = new QScatterSeries;
    others_->setName("others");
    others_->setMarkerSize(6);
    others_->setColor(QColor(200, 120, 120));
    chart->addSeries(others_);
    chart->addSeries(within_);
    auto *x = new QValueAxis;
    x->setTitleText("Permeate TDS (mg/L)");
    auto *y = new QValueAxis;
    y->setTitleText("Specific energy (kWh/m3)");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QScatterSeries *s : {within_, others_}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart_ = new QChartView(chart, this);
    chart_->setObjectName("CandidateChart");
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumWidth(320);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(table_);
    split->addWidget(chart_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(summary_);
    layout->addWidget(split, 1);
}

void OptimiserDialog::fillModels() {
    for (const std::string &name : catalogueModels(dataFolder_)) {
        auto *item = new QListWidgetItem(QString::fromStdString(name), models_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The user elements after them, searched only when ticked.
    if (const auto user = loadUserElements(userElementsFile()))
        for (const UserElement &e : *user) {
            auto *item = new QListWidgetItem(QString::fromStdString(e.name), models_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setToolTip("User element on the fits of " + QString::fromStdString(e.base));
        }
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
    o.rankByWorstCorner = rankWorst_->isChecked();
    o.exactTop = static_cast<std::size_t>(exactRanks_->value());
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
    joinWorker();
    arrived_.clear();
    shownArrived_ = 0;
    computedSoFar_ = 0;
    exactRanksSearched_ = std::max(o->exactTop, o->robustCount);
    result_ = {};
    table_->setSortingEnabled(false);
    table_->setRowCount(0);
    within_->clear();
    others_->clear();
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
    worker_ = std::thread([this, project = project_, options = *o, data = dataFolder_,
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
            this, [this, result = std::move(result), seconds] { searchFinished(result, seconds); },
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
    if (worker_.joinable())
        worker_.join();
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
    summary_->setText(QString("%1 steps of %2 done, %3 arrays computed so far...")
                          .arg(progress_->value())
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
    joinWorker();
    search_->setEnabled(true);
    cancelButton_->setEnabled(false);
    progress_->setRange(0, 1);
    progress_->setValue(1);
    if (!result) {
        summary_->setText(QString::fromStdString(result.error().message));
        notifier_.message(QString::fromStdString(result.error().message), kCaption);
        emit searchEnded();
        return;
    }
    result_ = std::move(*result);
    showCandidates(result_.candidates);
    int within = 0;
    for (const Candidate &c : result_.candidates)
        within += c.withinLimits() ? 1 : 0;
    const QString ranked = result_.passedOver.empty()
                               ? QString()
                               : QString(" Ranks 1 to %1 are exact; the others rank among the "
                                         "arrays computed.")
                                     .arg(exactRanksSearched_);
    summary_->setText(QString("%1%2 arrays computed, %3 passed over on their estimate, %4 "
                              "rejected by the mass balance, %5 within every limit, in %6 s.%7%8")
                          .arg(result_.cancelled ? "Cancelled: " : "")
                          .arg(result_.candidates.size())
                          .arg(result_.passedOver.size())
                          .arg(result_.rejected.size())
                          .arg(within)
                          .arg(seconds, 0, 'f', 2)
                          .arg(ranked)
                          .arg(int(result_.candidates.size()) > kMaxRows
                                   ? QString(" The best %1 are shown.").arg(kMaxRows)
                                   : QString()));
    applyButton_->setEnabled(!result_.candidates.empty());
    if (!result_.candidates.empty())
        table_->selectRow(0);
    emit searchEnded();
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
    table_->setItem(row, Warnings, new NumberItem(static_cast<double>(c.warnings.size()), 0));
    table_->setItem(row, Within, new QTableWidgetItem(c.withinLimits() ? "yes" : "no"));
    auto *corners = new QTableWidgetItem(cornersText(c));
    corners->setToolTip(corners->text());
    table_->setItem(row, Corners, corners);
    auto *why = new QTableWidgetItem(whyText(c));
    why->setToolTip(why->text());
    table_->setItem(row, Why, why);
}

void OptimiserDialog::plot(const std::vector<Candidate> &candidates) {
    within_->clear();
    others_->clear();
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (const Candidate &c : candidates) {
        if (!std::isfinite(c.permeateTds) || !std::isfinite(c.specificEnergyKwhM3))
            continue;
        (c.withinLimits() ? within_ : others_)->append(c.permeateTds, c.specificEnergyKwhM3);
        minX = std::min<double>(minX, c.permeateTds);
        maxX = std::max<double>(maxX, c.permeateTds);
        minY = std::min(minY, c.specificEnergyKwhM3);
        maxY = std::max(maxY, c.specificEnergyKwhM3);
    }
    if (minX > maxX)
        return;
    const auto axes = chart_->chart()->axes();
    const double padX = std::max(0.05 * (maxX - minX), 0.01);
    const double padY = std::max(0.05 * (maxY - minY), 0.001);
    axes[0]->setRange(minX - padX, maxX + padX);
    axes[1]->setRange(minY - padY, maxY + padY);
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
