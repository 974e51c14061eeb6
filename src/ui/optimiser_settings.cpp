#include "ui/optimiser_dialog.hpp"

// The optimiser window's settings: the models listed, and the search settings restored from the
// design's own or the program's defaults and remembered when it closes.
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

} // namespace haldren::ui
