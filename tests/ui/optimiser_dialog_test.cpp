// Tools > Array Optimiser: the dialog's options, the table and chart it fills from the search,
// Cancel, and Apply, after which "Calculation" gives the numbers the table showed and the design
// page shows the feed pressure the table showed as the system's.

#include "project/project_costs.hpp"
#include "ui/optimiser_dialog.hpp"
#include "window_fixture.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <cmath>

using namespace haldren;
using namespace haldren::ui;
using haldren::ui::test::WindowFixture;

/// A number as the table shows it: "-" where the run did not compute it.
QString shown(double v, int decimals) {
    return std::isfinite(v) ? QString::number(v, 'f', decimals) : QString("-");
}

class OptimiserDialogTest : public QObject {
    Q_OBJECT
    WindowFixture w_;

    std::unique_ptr<OptimiserDialog> dialog() {
        Project shown = w_.window->project();
        changePage(shown, Page::DesignSystem);
        return std::make_unique<OptimiserDialog>(
            w_.notifier, shown, defaultDataFolder(),
            [this](const ArrayChoice &a) { return w_.window->applyArrayChoice(a); },
            w_.window.get());
    }
    /// A small search: the first model only, one or two stages, six elements per vessel.
    static void narrow(OptimiserDialog &d) {
        for (int i = 1; i < d.models()->count(); ++i)
            d.models()->item(i)->setCheckState(Qt::Unchecked);
        d.stagesFrom()->setValue(1);
        d.stagesTo()->setValue(2);
        d.elementsFrom()->setValue(6);
        d.elementsTo()->setValue(6);
    }

private slots:
    void init() {
        QVERIFY(w_.start());
        w_.window->openProject(haldren::ui::test::examplePath("brackish-2to1.hdp"));
        QVERIFY2(w_.notifier.shown.isEmpty(), qPrintable(w_.notifier.shown.join('\n')));
    }
    void cleanup() { w_.stop(); }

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
        const auto plotted = std::count_if(ranked.begin(), ranked.end(), [](const Candidate &c) {
            return std::isfinite(c.permeateTds) && std::isfinite(c.specificEnergyKwhM3);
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

        const auto computed = calculate(w_.window->project(), defaultDataFolder());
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

    void theDefaultSearchComputesWhatCanReachTheExactRanks() {
        auto d = dialog();
        QCOMPARE(d->exactRanks()->value(), 20);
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
        QVERIFY(d->summary()->text().endsWith(" The best 1000 are shown."));
        QVERIFY2(d->summary()->text().contains(" 0 passed over on their estimate"),
                 qPrintable(d->summary()->text()));
        QVERIFY(d->withinLimitsPoints()->count() + d->otherPoints()->count() <= 1000);
    }
};

QTEST_MAIN(OptimiserDialogTest)
#include "optimiser_dialog_test.moc"
