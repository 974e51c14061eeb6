/*
 * Runs the array optimiser from a dialog. The form's ranges and choices become OptimiseOptions,
 * and optimise runs on a worker thread over copies of the project, options and catalogue. The
 * worker's progress calls and its final result come back to the dialog's thread as queued calls.
 * Up to kMaxRows streamed candidates are buffered in `arrived_`, a repeating timer moves new ones
 * into the table and refreshes the summary, and searchFinished replaces them with the ranked
 * result. A shared atomic flag carries cancellation, and joinWorker must run before a new worker
 * is assigned or the dialog goes away.
 */
#include "ui/optimiser_dialog.hpp"
#include "ui/optimiser_dialog_parts.hpp"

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
using namespace optimiser_parts;

OptimiserDialog::OptimiserDialog(Notifier &notifier, Project project, Catalogue catalogue,
                                 Apply apply, QWidget *parent)
    : QDialog(parent), notifier_(notifier), project_(std::move(project)),
      catalogue_(std::move(catalogue)), apply_(std::move(apply)),
      waterType_(std::clamp(project_.analysis.waterType, 0, kWaterTypeCount - 1)) {
    setObjectName("OptimiserDialog");
    setWindowTitle(kCaption);
    // Widgets are built first because fillModels and restoreSettings fill them.
    // leaveFourInchOutOfLargePlants runs after the restore, so its unticking is not overwritten by
    // it.
    buildForm();
    fillModels();
    restoreSettings();
    leaveFourInchOutOfLargePlants();
    // Without saving defaults, this captures the fields as opened into chosen_. initial_ then
    // copies it, so settingsChanged() reflects only the user's own edits.
    rememberSettings(false);
    initial_ = chosen_;
    // The timer only starts in startSearch and stops in searchFinished.
    flush_ = new QTimer(this);
    flush_->setInterval(kFlushInterval);
    connect(flush_, &QTimer::timeout, this, &OptimiserDialog::flushArrived);
    resizeWithinScreen(this, QSize(1100, 720));
}

OptimiserDialog::~OptimiserDialog() {
    // The flag is set before the join so that optimise can stop early. Destroying a still-joinable
    // std::thread would terminate the program.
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
    // A default-built OptimiseOptions gives the form its starting ranges; restoreSettings may then
    // replace them.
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
    // The combo's index is later cast straight to RankKey, so the order of kRankByTexts must
    // follow that enum.
    for (const auto &[label, phrase] : kRankByTexts)
        rankBy_->addItem(label);
    rankBy_->setToolTip("Within each tier, the arrays are ordered by this");
    // The window of the feed: from 0.5 of the design flux for a salty feed or seawater.
    const RealRange window = defaultFluxWindow(parseNumber(project_.analysis.tds).value_or(0),
                                               project_.analysis.waterType);
    // Kept so the window's usual low end stays known after the field is edited.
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
    // The special text shows at the minimum, 0, which options() passes on as exactTop 0.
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
    // Inserting at count() - 1 puts each widget before the trailing stretch, giving: from, "to",
    // to, "times", design flux.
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
    // A range of 0 to 1 at value 0 shows an empty, still bar; startSearch switches to 0 to 0, the
    // busy indicator.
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

    // The headings are kCandidateColumns followed by kMoreHeadings, so their total must match
    // ColumnCount.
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
    // Series added later are drawn over earlier ones, so tier-a points sit over the others and the
    // Pareto rings over both.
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
    // Each series is attached only after both it and the axes have been added to the chart.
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

Result<OptimiseOptions> OptimiserDialog::options() const {
    OptimiseOptions o;
    // Each pair is put in order with min and max, so "3 to 1" stages becomes 1 to 3; only the flux
    // window is refused when reversed.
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
    // An empty field means no limit. Any text that does not parse, is not finite, or is 0 or below
    // is refused; "0" and "-5" both fail.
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
    // Relies on the combo's items following RankKey's order.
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
    // The spin box shows 1 as "off", which becomes 0 here; 3 stays 3.
    o.mixedModels = mixedModels_->value() > 1 ? static_cast<std::size_t>(mixedModels_->value()) : 0;
    // The result keeps as many candidates as the table can show.
    o.keep = kMaxRows;
    o.costs = costs_;
    return o;
}

void OptimiserDialog::startSearch() {
    // Guards against a second start while a worker still runs, since assigning over a joinable
    // thread would terminate the program.
    if (searching())
        return;
    const Result<OptimiseOptions> o = options();
    if (!o) {
        notifier_.message(QString::fromStdString(o.error().message), kCaption);
        return;
    }
    // The fields are saved as the program's defaults before the search runs, even if the search
    // then fails.
    rememberSettings(true);
    // Usually a no-op, because searchFinished already joined; a joinable worker_ must not be
    // assigned over.
    joinWorker();
    arrived_.clear();
    shownArrived_ = 0;
    computedSoFar_ = 0;
    // Recorded because the field may change before the summary is written.
    exactRanksSearched_ = o->exactTop;
    result_ = {};
    table_->setSortingEnabled(false);
    table_->setRowCount(0);
    within_->clear();
    others_->clear();
    pareto_->clear();
    nothingFound_->hide();
    summary_->setText("Searching...");
    // Busy indicator until the first progress call sets a real range.
    progress_->setRange(0, 0);
    search_->setEnabled(false);
    applyButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    // A fresh flag for each search means a stale cancel does not carry over. The worker holds its
    // own shared_ptr, so the flag outlives the dialog's reset.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Cleared before the thread starts, so searching() is true and candidateArrived accepts
    // reports.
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
            // The post-increment means the count sent includes this candidate: the first computed
            // candidate travels with 1. A null `c` leaves the count alone.
            if (c && computed++ < kMaxRows)
                shown = *c;
            // Everything is captured by value, so the lambda depends on no worker-side storage
            // once it is queued.
            QMetaObject::invokeMethod(
                this,
                [this, shown = std::move(shown), computed, done, total] {
                    candidateArrived(shown, computed, int(done), int(total));
                },
                Qt::QueuedConnection);
        };
        // The captured shared_ptr keeps the flag alive for the raw pointer optimise reads.
        Result<OptimiseResult> result = optimise(project, options, data, progress, cancel.get());
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The lambda is mutable so the captured result can be moved on into searchFinished.
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result), seconds]() mutable {
                searchFinished(std::move(result), seconds);
            },
            Qt::QueuedConnection);
    });
}

void OptimiserDialog::cancelSearch() {
    // cancel_ is null before the first search. After a search ends the flag stays, so setting it
    // again does nothing.
    if (cancel_)
        cancel_->store(true);
    cancelButton_->setEnabled(false);
    // Later timer ticks keep showing this state by prefixing "Cancelling: " while the flag is set.
    summary_->setText("Cancelling...");
}

void OptimiserDialog::reject() {
    // Blocks until the worker returns, so no search runs behind a closed dialog.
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
    // Reports arriving after searchFinished are ignored, so they cannot refill arrived_ after it
    // was emptied.
    if (finished_)
        return;
    // A second cap on top of the worker's own, so the buffer never exceeds the table's rows.
    if (candidate && static_cast<int>(arrived_.size()) < kMaxRows)
        arrived_.push_back(*candidate);
    computedSoFar_ = computed;
    // The range is set anew on each report because the total can change during the search.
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
    // The summary is still refreshed on each tick; only the table waits for new rows.
    if (shownArrived_ == static_cast<int>(arrived_.size()))
        return;
    // Only rows after shownArrived_ are filled. Rank 0 marks a streamed, not yet ranked, row.
    table_->setRowCount(static_cast<int>(arrived_.size()));
    for (int i = shownArrived_; i < static_cast<int>(arrived_.size()); ++i)
        setRow(i, arrived_[i], 0);
    shownArrived_ = static_cast<int>(arrived_.size());
}

void OptimiserDialog::searchFinished(Result<OptimiseResult> result, double seconds) {
    // Stopping the timer and setting finished_ first means no flush or late report touches
    // arrived_ after it is released.
    flush_->stop();
    finished_ = true;
    // Assigning an empty vector frees its storage, not just its elements, before joinWorker trims
    // the heap.
    arrived_ = {};
    // This call is the worker's last act, so the join returns promptly.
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
    // On error result_ stays as startSearch cleared it, so candidates() is empty and Apply stays
    // disabled.
    if (!result) {
        summary_->setText(QString::fromStdString(result.error().message));
        notifier_.message(QString::fromStdString(result.error().message), kCaption);
        emit searchEnded();
        return;
    }
    result_ = std::move(*result);
    // The ranked result replaces the rows streamed during the search.
    showCandidates(result_.candidates);
    summary_->setText(summaryText(seconds));
    if (!result_.nothingFound.empty()) {
        const QString why =
            QString("Nothing found: %1.").arg(QString::fromStdString(result_.nothingFound));
        nothingFound_->setText(why);
        nothingFound_->show();
        notifier_.message(why, kCaption);
    }
    // Selecting row 0 makes Apply act on the top-ranked array unless the user picks another.
    applyButton_->setEnabled(!result_.candidates.empty());
    if (!result_.candidates.empty())
        table_->selectRow(0);
    emit searchEnded();
}

} // namespace haldren::ui
