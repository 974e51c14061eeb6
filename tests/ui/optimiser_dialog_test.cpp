// Tools > Array Optimiser: the dialog's options and the settings it keeps between openings, the
// refusal of a two-pass design, the table, summary and chart it fills from the search (with its
// Pareto front), Cancel, and Apply, after which "Calculation" gives the numbers the table showed
// and the design page shows the feed pressure the table showed as the system's.

#include "project/project_costs.hpp"
#include "ui/optimiser_dialog.hpp"
#include "window_fixture.hpp"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

using namespace haldren;
using namespace haldren::ui;
using haldren::ui::test::WindowFixture;

/// A number as the table shows it: "-" where the run did not compute it.
QString shown(double v, int decimals) {
    return std::isfinite(v) ? QString::number(v, 'f', decimals) : QString("-");
}

/// Every search field of the dialog with its value, in one list to compare.
QStringList fieldsOf(const OptimiserDialog &d) {
    QStringList fields;
    for (const QSpinBox *box : {d.stagesFrom(), d.stagesTo(), d.elementsFrom(), d.elementsTo(),
                                d.exactRanks(), d.mixedModels()})
        fields << box->objectName() + "=" + box->text();
    for (const QDoubleSpinBox *box :
         {d.taperFrom(), d.taperTo(), d.fluxWindowFrom(), d.fluxWindowTo(), d.designFlux(),
          d.coldCorner(), d.warmCorner()})
        fields << box->objectName() + "=" + box->text();
    fields << "TDS limit=" + d.permeateTdsLimit()->text() << "rank by=" + d.rankBy()->currentText()
           << QString("design point only=%1").arg(d.designPointOnly()->isChecked());
    for (int i = 0; i < d.models()->count(); ++i)
        if (d.models()->item(i)->checkState() == Qt::Checked)
            fields << "ticked " + d.models()->item(i)->text();
    return fields;
}

/// Whether `a` betters `b`: as low or lower in every figure, lower in one.
bool betters(const std::array<double, 3> &a, const std::array<double, 3> &b) {
    for (std::size_t k = 0; k < 3; ++k)
        if (a[k] > b[k])
            return false;
    return a != b;
}

/// The points of a series, sorted.
std::vector<std::pair<double, double>> pointsOf(const QScatterSeries *s) {
    std::vector<std::pair<double, double>> points;
    for (const QPointF &p : s->points())
        points.emplace_back(p.x(), p.y());
    std::sort(points.begin(), points.end());
    return points;
}

/// Runs `step` on the modal dialog the next event loop shows.
void onNextDialog(std::function<void(QWidget *)> step) {
    QTimer::singleShot(0, [step = std::move(step)] { step(QApplication::activeModalWidget()); });
}

class OptimiserDialogTest : public QObject {
    Q_OBJECT
    WindowFixture w_;

    /// A dialog on the project the window holds, as Tools > Array Optimiser opens it.
    std::unique_ptr<OptimiserDialog> dialog() {
        Project shown = w_.window->project();
        changePage(shown, Page::DesignSystem);
        return std::make_unique<OptimiserDialog>(
            w_.notifier, shown, haldren::ui::test::windowCatalogue(),
            [this](const ArrayChoice &a) { return w_.window->applyArrayChoice(a); },
            w_.window.get());
    }
    /// A small search: the first model only, one or two stages, six elements per vessel.
    static void tickEveryModel(OptimiserDialog &d) {
        for (int i = 0; i < d.models()->count(); ++i)
            d.models()->item(i)->setCheckState(Qt::Checked);
    }
    static void narrow(OptimiserDialog &d) {
        // The first model is a 4-inch one, which a plant of this size searches only when ticked.
        d.models()->item(0)->setCheckState(Qt::Checked);
        for (int i = 1; i < d.models()->count(); ++i)
            d.models()->item(i)->setCheckState(Qt::Unchecked);
        d.stagesFrom()->setValue(1);
        d.stagesTo()->setValue(2);
        d.elementsFrom()->setValue(6);
        d.elementsTo()->setValue(6);
    }

private slots:
    void init() {
        // Each test starts from the dialog's defaults, not from what the last one searched.
        programSettings()->remove("optimiser");
        QVERIFY(w_.start());
        w_.window->openProject(haldren::ui::test::examplePath("brackish-2to1.hdp"));
        QVERIFY2(w_.notifier.shown.isEmpty(), qPrintable(w_.notifier.shown.join('\n')));
    }
    void cleanup() { w_.stop(); }

    // 60 gpm of permeate: the 4-inch models open unticked, as the command line leaves them out
    // unless named; ticking one searches it, and its remembered state is not changed by that.
    void aLargePlantOpensWithTheFourInchModelsUnticked() {
        const QStringList fourInch{"EM-101", "EM-114", "EM-129"};
        for (int pass = 0; pass < 2; ++pass) {
            auto d = dialog();
            QStringList unticked;
            for (int i = 0; i < d->models()->count(); ++i)
                if (d->models()->item(i)->checkState() != Qt::Checked)
                    unticked << d->models()->item(i)->text();
            QCOMPARE(unticked, fourInch);
            QVERIFY(d->models()->item(0)->toolTip().startsWith("4-inch: not searched"));
            d->models()->item(0)->setCheckState(Qt::Checked);
            d->reject();
            QVERIFY(!programSettings()
                         ->value("optimiser/ModelsNotTicked")
                         .toStringList()
                         .contains("EM-101"));
        }
    }

    void theSearchSettingsAreRememberedBetweenOpenings() {
        auto d = dialog();
        const QStringList defaults = fieldsOf(*d);
        const int brackish = w_.window->project().analysis.waterType;
        QCOMPARE(d->designFlux()->value(), kUsualDesignFluxGfd[brackish]);
        d->stagesFrom()->setValue(2);
        d->stagesTo()->setValue(2);
        d->elementsFrom()->setValue(5);
        d->elementsTo()->setValue(7);
        d->taperFrom()->setValue(1.5);
        d->taperTo()->setValue(2.5);
        d->permeateTdsLimit()->setText("250");
        d->rankBy()->setCurrentIndex(int(RankKey::Energy));
        d->fluxWindowFrom()->setValue(0.7);
        d->fluxWindowTo()->setValue(1.2);
        d->designFlux()->setValue(15.5);
        d->coldCorner()->setValue(10);
        d->warmCorner()->setValue(30);
        d->designPointOnly()->setChecked(true);
        d->exactRanks()->setValue(5);
        QCOMPARE(d->mixedModels()->text(), QString("off")); // off by default
        QCOMPARE(d->options()->mixedModels, std::size_t(0));
        d->mixedModels()->setValue(3);
        QCOMPARE(d->options()->mixedModels, std::size_t(3));
        d->models()->item(1)->setCheckState(Qt::Unchecked); // two 8-inch models
        d->models()->item(3)->setCheckState(Qt::Unchecked);
        const QStringList chosen = fieldsOf(*d);
        d->reject();

        auto again = dialog();
        QCOMPARE(fieldsOf(*again), chosen);
        QCOMPARE(chosen.size(), defaults.size() - 2); // two models fewer ticked
        for (int i = 0; i < 16; ++i)                  // every field other than the models changed
            QVERIFY2(chosen[i] != defaults[i], qPrintable(chosen[i]));
        again->accept(); // Apply closes the same way

        // The design flux is kept for its water type only: another water type starts from its
        // usual flux, with every other setting as chosen.
        w_.window->openProject(haldren::ui::test::examplePath("seawater-tds-only.hdp"));
        const int seawater = w_.window->project().analysis.waterType;
        QVERIFY(seawater != brackish);
        auto other = dialog();
        QCOMPARE(other->designFlux()->value(), kUsualDesignFluxGfd[seawater]);
        QCOMPARE(other->stagesFrom()->value(), 2);
        QCOMPARE(other->rankBy()->currentIndex(), int(RankKey::Energy));
        other->reject();

        // Back at its usual value, the flux follows the usual one again.
        w_.window->openProject(haldren::ui::test::examplePath("brackish-2to1.hdp"));
        auto back = dialog();
        QCOMPARE(back->designFlux()->value(), 15.5);
        back->designFlux()->setValue(kUsualDesignFluxGfd[brackish]);
        back->reject();
        QVERIFY(!programSettings()->contains(QString("optimiser/DesignFlux/%1").arg(brackish)));
        QVERIFY(programSettings()->contains(QString("optimiser/RankBy")));
    }

    // The settings a search was left with are the design's own: one undoable step of it, kept by
    // its project document, and shown by the next dialog on it whatever the program's defaults.
    void theSearchSettingsBecomeTheDesignsOwn() {
        QVERIFY(w_.window->project().document.optimiserSettings.empty());
        // Opened and closed unchanged, the dialog leaves the design as it was.
        onNextDialog([](QWidget *shown) { qobject_cast<QDialog *>(shown)->reject(); });
        w_.find<QAction>("Optimiser1")->trigger();
        QVERIFY(w_.window->project().document.optimiserSettings.empty());
        QVERIFY(!w_.window->isDesignModified());

        onNextDialog([](QWidget *shown) {
            auto *d = qobject_cast<OptimiserDialog *>(shown);
            QVERIFY(d);
            d->stagesTo()->setValue(2);
            d->reject();
        });
        w_.find<QAction>("Optimiser1")->trigger();
        const auto own = w_.window->project().document.optimiserSettings;
        QCOMPARE(QString::fromStdString(own.at("StagesTo")), QString("2"));
        QVERIFY(w_.window->isDesignModified());

        // The program's defaults move on; the design's own settings stay what the next dialog
        // on it shows.
        programSettings()->setValue("optimiser/" + QString("StagesTo"), 3);
        auto again = dialog();
        QCOMPARE(again->stagesTo()->value(), 2);
        again->reject();

        const QString document = QDir(QDir::tempPath()).filePath("optimiser-own.hdpx");
        QVERIFY(w_.window->saveProject(document));
        w_.window->undo();
        QVERIFY(w_.window->project().document.optimiserSettings.empty());
        w_.window->openProject(document);
        QCOMPARE(w_.window->project().document.optimiserSettings, own);
        QFile::remove(document);
    }

    void aTwoPassDesignIsRefusedWhenTheDialogIsAskedFor() {
        w_.window->openProject(haldren::ui::test::examplePath("two-pass-recycle.hdp"));
        w_.notifier.clear();
        // A dialog that opened all the same is seen and closed, so the test goes on.
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget *shown = QApplication::activeModalWidget()) {
                opened = shown->objectName();
                shown->close();
            }
        });
        w_.find<QAction>("Optimiser1")->trigger();
        QTest::qWait(10);
        QCOMPARE(opened, QString());
        QCOMPARE(w_.notifier.shown, QStringList{kSinglePassOnlyMessage});
        QCOMPARE(w_.notifier.captions, QStringList{OptimiserDialog::kCaption});
    }

    void optionsThatCannotBeReadNameTheirField() {
        auto d = dialog();
        d->permeateTdsLimit()->setText("low");
        QVERIFY(!d->options());
        QCOMPARE(d->options().error().message,
                 std::string("Permeate TDS limit (mg/L): \"low\" is not a positive number"));
        d->permeateTdsLimit()->setText("");
        for (int i = 0; i < d->models()->count(); ++i)
            d->models()->item(i)->setCheckState(Qt::Unchecked);
        d->startSearch();
        QVERIFY(!d->searching());
        QCOMPARE(w_.notifier.shown, QStringList{"Models: choose at least one model"});

        // A flux window given the wrong way round is refused, not turned round unseen.
        auto e = dialog();
        e->fluxWindowFrom()->setValue(1.5);
        e->fluxWindowTo()->setValue(1.1);
        QVERIFY(!e->options());
        QCOMPARE(e->options().error().message,
                 std::string("Flux window: from 1.50 to 1.10 runs backwards; the first value must "
                             "not be above the second"));
        e->fluxWindowTo()->setValue(1.5);
        QVERIFY(e->options());
    }

    // User elements are listed after the catalogue's models and searched only when ticked, as on
    // the command line; a tick is remembered with the search.
    void userElementsComeUnticked() {
        QTemporaryDir folder;
        const std::filesystem::path file =
            std::filesystem::path(folder.path().toStdString()) / "user-elements.dat";
        UserElement e = newUserElement();
        e.name = "BW-400 demo";
        e.base = "EM-120";
        e.flowGpd = 10500;
        e.rejectionPercent = 99.5f;
        QVERIFY(saveUserElements(file, {e}));
        Catalogue catalogue = haldren::ui::test::windowCatalogue();
        catalogue.userElementsFile = file;
        const auto open = [&] {
            Project shown = w_.window->project();
            changePage(shown, Page::DesignSystem);
            return std::make_unique<OptimiserDialog>(
                w_.notifier, shown, catalogue, [](const ArrayChoice &) { return Result<void>{}; },
                w_.window.get());
        };
        auto d = open();
        QListWidget *models = d->models();
        QListWidgetItem *own = models->item(models->count() - 1);
        QCOMPARE(own->text(), QString("BW-400 demo"));
        QCOMPARE(own->checkState(), Qt::Unchecked);
        own->setCheckState(Qt::Checked);
        d->reject();
        auto again = open();
        QCOMPARE(again->models()->item(again->models()->count() - 1)->checkState(), Qt::Checked);
        again->reject();
    }

    void theTableAndChartShowTheRankedSearchAndApplyReproducesIt() {
        auto d = dialog();
        narrow(*d);
        // The cost of water of each candidate is priced with the cost inputs handed over.
        CostInputs costs;
        costs.recovery = EnergyRecovery::PressureExchanger;
        costs[CostKey::ElectricityPrice] = 0.2;
        d->setCostInputs(costs);
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 120000);
        const std::vector<Candidate> &ranked = d->candidates();
        QVERIFY(!ranked.empty());
        QTableWidget *t = d->table();
        QCOMPARE(t->rowCount(), int(ranked.size()));
        QCOMPARE(t->horizontalHeaderItem(4)->text(), QString("Feed pressure (system) (psi)"));
        QCOMPARE(t->horizontalHeaderItem(5)->text(), QString("Feed pressure (stage 1) (psi)"));
        QCOMPARE(t->horizontalHeaderItem(8)->text(), QString("Energy (kWh/m3)"));
        QCOMPARE(t->horizontalHeaderItem(9)->text(), QString("Cost of water ($/m3)"));
        int within = 0;
        for (int r = 0; r < t->rowCount(); ++r) {
            const Candidate &c = ranked[r];
            QCOMPARE(t->item(r, 0)->text(), QString::number(r + 1));
            QCOMPARE(t->item(r, 1)->text(), QString::fromStdString(tierText(c.tier())));
            QCOMPARE(t->item(r, 2)->text(), QString::fromStdString(arrayText(c.array)));
            QCOMPARE(t->item(r, 4)->text(), shown(c.systemFeedPressurePsi, 1));
            QCOMPARE(t->item(r, 5)->text(), shown(c.feedPressurePsi, 1));
            QCOMPARE(t->item(r, 6)->text(), shown(c.permeateTds, 2));
            QCOMPARE(t->item(r, 9)->text(), shown(c.lcowPerM3, 3));
            within += c.withinLimits() ? 1 : 0;
        }
        QCOMPARE(d->withinLimitsPoints()->count(), within);
        // Ranked by cost, the chart plots the cost of water against permeate TDS.
        const auto plotted = std::count_if(ranked.begin(), ranked.end(), [](const Candidate &c) {
            return std::isfinite(c.permeateTds) && std::isfinite(c.lcowPerM3);
        });
        QCOMPARE(d->withinLimitsPoints()->count() + d->otherPoints()->count(), int(plotted));

        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty())
            QVERIFY(d->grab().save(target + "/optimiser.png"));

        // Sorting by a column reorders the rows; Apply still takes the candidate of the row.
        t->sortByColumn(6, Qt::AscendingOrder);
        const int row =
            int(std::find_if(ranked.begin(), ranked.end(),
                             [&](const Candidate &c) {
                                 return arrayText(c.array) == t->item(0, 2)->text().toStdString();
                             }) -
                ranked.begin());
        QVERIFY(row < int(ranked.size()));
        const Candidate chosen = ranked[row];
        const auto before = projectFileLines(toFileData(w_.window->project()));
        t->setCurrentCell(0, 1);
        d->applySelected();
        QCOMPARE(d->result(), int(QDialog::Accepted));

        const auto computed = calculate(w_.window->project(), haldren::ui::test::windowCatalogue());
        QVERIFY2(computed.ok(), computed ? "" : computed.error().message.c_str());
        QVERIFY(!computed->result.passes.empty());
        QCOMPARE(computed->result.passes[0].feedPressure, chosen.feedPressurePsi);
        QCOMPARE(computed->result.passes[0].permTds, chosen.permeateTds);
        QCOMPARE(projectCosts(w_.window->project(), *computed, costs).lcowPerM3, chosen.lcowPerM3);
        QCOMPARE(w_.pages()->currentIndex(), int(Page::DesignSystem));

        // Apply is one step of the history.
        QVERIFY(w_.window->canUndo());
        w_.window->undo();
        QCOMPARE(projectFileLines(toFileData(w_.window->project())), before);
    }

    // Apply, then Calculation on the design page: its feed pressure is the table's system one.
    void calculationAfterApplyShowsTheSystemFeedPressureOfTheRow() {
        auto d = dialog();
        narrow(*d);
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 120000);
        QTableWidget *t = d->table();
        QVERIFY(t->rowCount() > 1);
        const int row = 1; // not the best: an array other than the design's own
        QCOMPARE(t->item(row, 3)->text(), QString("ok"));
        const QString system = t->item(row, 4)->text();
        QVERIFY2(system != t->item(row, 5)->text(), qPrintable(system));
        t->setCurrentCell(row, 1);
        d->applySelected();
        QCOMPARE(d->result(), int(QDialog::Accepted));

        w_.showDesignPage();
        w_.notifier.clear();
        QTest::mouseClick(w_.find<QPushButton>("Button5"), Qt::LeftButton);
        QVERIFY2(w_.notifier.shown.isEmpty(), qPrintable(w_.notifier.shown.join('\n')));
        QCOMPARE(w_.text("Edtfeedp"), system);
    }

    void cancelStopsTheSearchAndKeepsWhatItHad() {
        auto d = dialog();
        d->startSearch();
        QVERIFY(d->searching());
        d->cancelSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 60000);
        QVERIFY2(d->summary()->text().startsWith("Cancelled: "), qPrintable(d->summary()->text()));
        QCOMPARE(d->table()->rowCount(), int(std::min<std::size_t>(d->candidates().size(), 1000)));
    }

    void cancelMidWayLeavesTheProgressWhereItStopped() {
        auto d = dialog();
        d->exactRanks()->setValue(0); // every model, every array in full: some thousands
        tickEveryModel(*d);
        d->fluxWindowFrom()->setValue(0.5);
        d->fluxWindowTo()->setValue(1.5);
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(d->progress()->maximum() > 0, 60000); // the first report
        d->cancelSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 60000);
        const int value = d->progress()->value(), most = d->progress()->maximum();
        QVERIFY2(0 < value && value < most, qPrintable(QString("%1 of %2").arg(value).arg(most)));
        QVERIFY(d->lastSearch().cancelled);
        const QString summary = d->summary()->text();
        QVERIFY2(
            summary.startsWith(QString("Cancelled: %1 of %2 steps done; ").arg(value).arg(most)),
            qPrintable(summary));
        QVERIFY2(summary.contains(QString(" %1 computed,").arg(d->lastSearch().computed)),
                 qPrintable(summary));
        QVERIFY(d->searchButton()->isEnabled());
    }

    // The chart plots the ranking key against permeate TDS; its Pareto series holds exactly the
    // plotted arrays no other plotted array betters in key, element count and TDS at once.
    void theParetoSeriesHoldsOnlyTheArraysNoOtherBetters_data() {
        QTest::addColumn<int>("rankBy");
        QTest::addColumn<QString>("axis");
        QTest::newRow("cost") << int(RankKey::Cost) << "Cost of water ($/m3)";
        QTest::newRow("energy") << int(RankKey::Energy) << "Energy (kWh/m3)";
        QTest::newRow("elements") << int(RankKey::Elements) << "Cost of water ($/m3)";
    }
    void theParetoSeriesHoldsOnlyTheArraysNoOtherBetters() {
        QFETCH(int, rankBy);
        QFETCH(QString, axis);
        auto d = dialog();
        d->exactRanks()->setValue(0);
        d->fluxWindowFrom()->setValue(0.7);
        d->fluxWindowTo()->setValue(1.3);
        d->rankBy()->setCurrentIndex(rankBy);
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 300000);
        const auto key = [&](const Candidate &c) {
            return RankKey(rankBy) == RankKey::Energy ? c.specificEnergyKwhM3 : c.lcowPerM3;
        };
        std::vector<const Candidate *> plotted;
        for (std::size_t i = 0; i < std::min<std::size_t>(d->candidates().size(), 1000); ++i)
            if (const Candidate &c = d->candidates()[i];
                std::isfinite(c.permeateTds) && std::isfinite(key(c)))
                plotted.push_back(&c);
        std::vector<std::pair<double, double>> front;
        for (const Candidate *c : plotted) {
            const std::array<double, 3> p{key(*c), double(c->elements), double(c->permeateTds)};
            if (std::none_of(plotted.begin(), plotted.end(), [&](const Candidate *o) {
                    return betters({key(*o), double(o->elements), double(o->permeateTds)}, p);
                }))
                front.emplace_back(double(float(c->permeateTds)), double(float(key(*c))));
        }
        std::sort(front.begin(), front.end());
        QVERIFY2(plotted.size() > 20, qPrintable(QString::number(plotted.size())));
        QVERIFY(!front.empty() && front.size() < plotted.size());
        // A series holds its points in single precision on some builds: compare as such.
        std::vector<std::pair<double, double>> series;
        for (const auto &[x, y] : pointsOf(d->paretoPoints()))
            series.emplace_back(double(float(x)), double(float(y)));
        QCOMPARE(series, front);
        QCOMPARE(d->withinLimitsPoints()->count() + d->otherPoints()->count(), int(plotted.size()));
        QCOMPARE(d->paretoPoints()->name(), QString("Pareto front"));
        QCOMPARE(d->chart()->chart()->axes(Qt::Vertical).front()->titleText(), axis);
    }

    // Acid dosing leaves solubility warnings that every array shares: told once above the
    // table, never in a row; the summary counts the tiers.
    void theSummaryTellsTheTiersAndTheSharedWarningsOnce() {
        w_.window->openProject(haldren::ui::test::examplePath("acid-dosing.hdp"));
        auto d = dialog();
        narrow(*d);
        d->elementsFrom()->setValue(3); // more arrays than the corners are checked for
        d->elementsTo()->setValue(8);
        d->designPointOnly()->setChecked(true);
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 120000);
        const OptimiseResult &r = d->lastSearch();
        QVERIFY(!r.sharedWarnings.empty());
        const QString summary = d->summary()->text();
        QCOMPARE(summary.count(QString(kSharedWarningsHeading) + ":"), 1);
        QStringList texts;
        for (const SharedWarning &w : r.sharedWarnings) {
            const QString text = QString::fromStdString(w.text).trimmed();
            texts << text;
            QVERIFY2(summary.count(text) == 1, qPrintable(summary));
        }
        for (int row = 0; row < d->table()->rowCount(); ++row)
            for (int col = 0; col < d->table()->columnCount(); ++col)
                for (const QString &text : texts)
                    QVERIFY(!d->table()->item(row, col)->text().contains(text));
        for (Tier tier : {Tier::A, Tier::B, Tier::C, Tier::D, Tier::E}) {
            const auto n = std::count_if(d->candidates().begin(), d->candidates().end(),
                                         [&](const Candidate &c) { return c.tier() == tier; });
            QVERIFY2(summary.contains(
                         QString(" %1 %2 (").arg(QString::fromStdString(tierText(tier))).arg(n)),
                     qPrintable(summary));
        }
        QVERIFY(summary.contains("Ranked by cost of water at the design point only. Tiers: a "));
        QVERIFY2(d->nothingFound()->isHidden(), qPrintable(d->nothingFound()->text()));
        QVERIFY(w_.notifier.shown.isEmpty());

        // "Own breaches" says what it counts; the corners read as sentences, or "not checked".
        QTableWidget *t = d->table();
        QVERIFY(t->horizontalHeaderItem(12)->toolTip().contains("at the design point"));
        int unchecked = 0;
        for (int row = 0; row < t->rowCount(); ++row) {
            const Candidate &c = d->candidates()[row];
            QStringList corners;
            for (const CornerResult &corner : c.robust)
                corners << QString::fromStdString(cornerSentence(corner));
            const QString expected = !c.robust.empty()            ? corners.join("; ")
                                     : c.status == CaseStatus::Ok ? QString("not checked")
                                                                  : QString("-");
            QCOMPARE(t->item(row, 13)->text(), expected);
            unchecked += expected == "not checked" ? 1 : 0;
        }
        QVERIFY(unchecked > 0 && unchecked >= int(r.inTier(Tier::B)));
    }

    // A search that finds nothing says why, above the table and in a message.
    void aSearchThatFindsNothingSaysWhy() {
        w_.window->openProject(haldren::ui::test::examplePath("seawater-tds-only.hdp"));
        w_.notifier.clear();
        auto d = dialog();
        for (int i = 0; i < d->models()->count(); ++i)
            d->models()->item(i)->setCheckState(
                d->models()->item(i)->text() == "EM-115" ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(d->options()->models, std::vector<std::string>{"EM-115"});
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 120000);
        const std::string &why = d->lastSearch().nothingFound;
        QVERIFY(!why.empty());
        const QString expected = QString("Nothing found: %1.").arg(QString::fromStdString(why));
        QVERIFY(!d->nothingFound()->isHidden());
        QCOMPARE(d->nothingFound()->text(), expected);
        QCOMPARE(w_.notifier.shown, QStringList{expected});
        QCOMPARE(d->progress()->value(), d->progress()->maximum());
        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty())
            QVERIFY(d->grab().save(target + "/optimiser-nothing-found.png"));
    }

    void theDefaultSearchComputesWhatCanReachTheExactRanks() {
        auto d = dialog();
        QCOMPARE(d->exactRanks()->value(), 20);
        tickEveryModel(*d); // the 4-inch ones too: enough arrays that some are passed over
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 120000);
        const QString summary = d->summary()->text();
        QVERIFY2(summary.contains(" Ranks 1 to 20 are exact;"), qPrintable(summary));
        QVERIFY2(!summary.contains(" 0 passed over"), qPrintable(summary));
        QCOMPARE(d->table()->rowCount(), int(std::min<std::size_t>(d->candidates().size(), 1000)));
        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty())
            QVERIFY(d->grab().save(target + "/optimiser-default.png"));
    }

    void aLargeSearchShowsItsBestThousand() {
        auto d = dialog();
        d->exactRanks()->setValue(0); // every model, every array in full: some thousands
        tickEveryModel(*d);
        d->fluxWindowFrom()->setValue(0.5);
        d->fluxWindowTo()->setValue(1.5);
        QCOMPARE(d->exactRanks()->text(), QString("every array"));
        d->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!d->searching(), 300000);
        // Thousands computed; the best thousand kept and shown.
        QCOMPARE(d->candidates().size(), std::size_t(1000));
        QTableWidget *t = d->table();
        QCOMPARE(t->rowCount(), 1000);
        QCOMPARE(t->item(999, 0)->text(), QString("1000"));
        QCOMPARE(t->item(999, 2)->text(),
                 QString::fromStdString(arrayText(d->candidates()[999].array)));
        QVERIFY(d->summary()->text().section('\n', 0, 0).endsWith(" The best 1000 are shown."));
        QVERIFY2(d->summary()->text().contains(" 0 passed over on an estimate"),
                 qPrintable(d->summary()->text()));
        QVERIFY(d->withinLimitsPoints()->count() + d->otherPoints()->count() <= 1000);
    }
};

QTEST_MAIN(OptimiserDialogTest)
#include "optimiser_dialog_test.moc"
