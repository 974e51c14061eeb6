/*
 * Fills the optimiser window's results once a search has run. `summaryText` turns `result_` and
 * the progress bar into the summary, and `showCandidates` keeps at most `kMaxRows` candidates,
 * fills one table row per candidate through `setRow` and hands the same candidates to `plot`.
 * `plot` splits them into a tier A series and a series for the others, and marks their Pareto
 * front. `applySelected` finds a row's candidate through the index stored on its rank cell, so the
 * user may sort the table in any order, and it does nothing until `finished_` is set.
 */
#include "ui/optimiser_dialog.hpp"

// The optimiser window's results: the summary, the table of candidates, the chart and Apply.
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

QString OptimiserDialog::summaryText(double seconds) const {
    const OptimiseResult &r = result_;
    const auto qs = [](const std::string &s) { return QString::fromStdString(s); };
    QString done;
    // The prefix reports how far a cancelled search got; for example, 3 of 10 steps reads
    // "Cancelled: 3 of 10 steps done; ", and a progress value of 0 gives the "before the first
    // step" text instead.
    if (r.cancelled)
        done = progress_->value() > 0 ? QString("Cancelled: %1 of %2 steps done; ")
                                            .arg(progress_->value())
                                            .arg(progress_->maximum())
                                      : QString("Cancelled: before the first step; ");
    QStringList lines;
    // The two tail sentences appear only when they apply: the exact-ranks one when some arrays
    // were passed over, and "The best 1000 are shown." when, for example, 25000 were computed.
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
    // Indexing `kRankByTexts` by the key's integer value relies on its entries following the order
    // of `RankKey`.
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
    // Only the first `kMaxRows` of `ranked` are kept, so a list of 25000 yields 1000 rows; the
    // chart gets the same slice.
    const std::vector<Candidate> best(
        ranked.begin(), ranked.begin() + std::min<std::size_t>(ranked.size(), kMaxRows));
    // Sorting stays off while the rows are filled, because with it on the table would re-sort as
    // each item is set and move rows away from the indices `setRow` writes to.
    table_->setSortingEnabled(false);
    table_->setRowCount(static_cast<int>(best.size()));
    for (int i = 0; i < static_cast<int>(best.size()); ++i)
        setRow(i, best[i], i + 1);
    table_->resizeColumnsToContents();
    // Room for the sort mark beside the short heading.
    table_->setColumnWidth(Rank, table_->columnWidth(Rank) + 16);
    table_->setSortingEnabled(true);
    // Whatever column the user sorted by before, the fresh rows start in rank order.
    table_->sortByColumn(Rank, Qt::AscendingOrder);
    plot(best);
}

void OptimiserDialog::setRow(int row, const Candidate &c, int rank) {
    // A rank of 0 or less shows "-", and through `NumberItem` it sorts after every real rank.
    auto *rankItem = new NumberItem(rank > 0 ? rank : NAN, 0);
    // This index into `result_.candidates` stays with the row whatever the sort; rank 1 stores 0,
    // and a rank of 0 stores -1, which `applySelected` refuses.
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
    // The corner and reason texts can be long, so the tooltip shows each in full.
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
    // The series are cleared first so that a second call does not add to the points of the first.
    within_->clear();
    others_->clear();
    pareto_->clear();
    const RankKey key = result_.order.key;
    setChartKey(key);
    // The plotted arrays as (ranking key, element count, permeate TDS), all to be low.
    std::vector<optimiser::ParetoFigures> points;
    for (const Candidate &c : candidates) {
        const double y = plottedKey(c, key);
        // A candidate whose TDS or key is not finite is left off the chart and out of the Pareto
        // front.
        if (!std::isfinite(c.permeateTds) || !std::isfinite(y))
            continue;
        (c.tier() == Tier::A ? within_ : others_)->append(c.permeateTds, y);
        // The fields are (key, element count, TDS), the order the unpacking below reads them back
        // in.
        points.push_back({y, double(c.elements), double(c.permeateTds)});
    }
    if (points.empty())
        return;
    // `front[i]` tells whether `points[i]` is on the front, so both vectors share the index.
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
    // The padding is 5% of the span, with a floor so that a single point or equal values still get
    // a range; TDS from 100 to 300 gives a padding of 10, so the axis runs from 90 to 310 before
    // nice numbers round it.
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
    // The row's index comes from its rank cell rather than from its position, which changes when
    // the table is sorted.
    const int index = table_->item(row, Rank)->data(Qt::UserRole + 1).toInt();
    if (index < 0 || index >= static_cast<int>(result_.candidates.size()))
        return;
    const Result<void> applied = apply_(result_.candidates[index].array);
    // When the array cannot be applied, the message is shown and the dialog stays open.
    if (!applied) {
        notifier_.message(QString::fromStdString(applied.error().message), kCaption);
        return;
    }
    // `accept` goes through `done`, which remembers the settings as the program's defaults before
    // the dialog closes.
    accept();
}

} // namespace haldren::ui
