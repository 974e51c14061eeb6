#pragma once

// What the optimiser window's files share: its table's columns, where its settings are kept,
// the "Rank by" choices and the cells and texts of a candidate.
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

namespace haldren::ui::optimiser_parts {

inline constexpr int kFlushInterval = 150; ///< [ms] between table updates while a search runs
/// The most rows the table and the chart show: the best ones once the search ends, the first
/// ones to finish while it runs (a seawater search computes tens of thousands).
inline constexpr int kMaxRows = 1000;
/// [C] the warmest corner: the most the feed temperature field accepts.
inline constexpr double kMaxCornerTemperature = analysis_fields::kTemperature.range.max;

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
inline constexpr const char *kMoreHeadings[] = {"Corners", "Why"};
static_assert(std::size(kCandidateColumns) == Corners && std::size(kMoreHeadings) == 2);

/// Where the search settings are kept: a field's own name after this.
inline constexpr const char *kSettingsGroup = "optimiser/";

inline QString settingsKey(const QString &name) {
    return kSettingsGroup + name;
}

/// The design flux the user gave a water type (an index of `kWaterTypeTexts`).
inline QString designFluxKey(int waterType) {
    return settingsKey(QString("DesignFlux/%1").arg(waterType));
}

/// The low end of the flux window is kept for salty feeds and for the others apart, each only
/// when it is not that kind's default.
inline QString fluxFromKey(bool salty) {
    return settingsKey(QString("FluxWindowFrom/%1").arg(salty ? "salty" : "fresh"));
}

/// The "Rank by" choices in the order of `RankKey`, and how the summary names them.
inline constexpr std::array<std::pair<const char *, const char *>, 4> kRankByTexts = {{
    {"Cost of water", "cost of water"},
    {"Energy per m3", "energy per m3"},
    {"Permeate TDS", "permeate TDS"},
    {"Element count", "element count"},
}};
static_assert(kRankByTexts.size() == kRankKeyTexts.size());

/// The value the chart plots against permeate TDS: the energy per m3 when ranked by it, the
/// cost of water otherwise.
inline double plottedKey(const Candidate &c, RankKey key) {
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
inline NumberItem *pressureItem(double psi) {
    return new NumberItem(psi, QString::fromStdString(pressureText(psi)));
}

inline QString cornersText(const Candidate &c) {
    if (c.robust.empty())
        return c.status == CaseStatus::Ok ? QString("not checked") : QString("-");
    QStringList parts;
    for (const CornerResult &r : c.robust)
        parts << QString::fromStdString(cornerSentence(r));
    return parts.join("; ");
}

/// The model names of the catalogue, in its order; none when it cannot be read (the search
/// then reports why).
inline std::vector<std::string> catalogueModels(const std::filesystem::path &dataFolder) {
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    return catalogue ? catalogueModelNames((*catalogue)->lines) : std::vector<std::string>{};
}

} // namespace haldren::ui::optimiser_parts
