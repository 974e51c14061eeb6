// Tools > Operating Cases: the dialog's lists, their memory in the settings, and the "Case
// Comparison" window, which shows what the core case runner computed for the open design.

#include "ui/design_page_widget.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "window_fixture.hpp"

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace haldren;
using namespace haldren::ui;
using haldren::ui::test::WindowFixture;

// Each test gets a fresh main window: init starts the fixture and fails the test if it cannot, and
// cleanup stops it, so no window or project carries over between tests.
class OperatingCasesWindowTest : public QObject {
    Q_OBJECT
    WindowFixture w_;

    // Opening the example must raise no notice; if one appears, the failure prints every message
    // shown, one per line.
    void openExample() {
        w_.window->openProject(haldren::ui::test::examplePath("brackish-2to1.hdp"));
        QVERIFY2(w_.notifier.shown.isEmpty(), qPrintable(w_.notifier.shown.join('\n')));
    }

private slots:
    void init() { QVERIFY(w_.start()); }
    void cleanup() { w_.stop(); }

    // The window runs the plan, and the test runs the same plan again through runOperatingCases
    // with the same catalogue, so the grid is checked against freshly computed results rather than
    // fixed numbers.
    void theWindowShowsWhatTheCaseRunnerComputed() {
        openExample();
        // Two temperatures by two fouling factors give four cases, hence four rows; the last case
        // is 35 C with fouling 0.85, which the details check at row 3 relies on.
        const CaseSpec plan{{5, 35}, {1, 0.85f}};
        w_.window->runCases(plan);
        const auto expected =
            runOperatingCases(w_.window->project(), plan, haldren::ui::test::windowCatalogue());
        const TextTable table = caseComparisonTable(expected);

        CaseComparisonWindow *shown = w_.window->caseComparisonWindow();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->windowTitle(), QString("Case Comparison"));
        QTableWidget *grid = shown->table();
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->columnCount(), table.columns);
        // Row 0 of the TextTable holds the headings, so table row r appears as grid row r - 1;
        // cell takes the column first, then the row.
        for (int r = 1; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columns; ++c)
                QCOMPARE(grid->item(r - 1, c)->text(), QString::fromStdString(table.cell(c, r)));
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Temperature (C)"));
        // Long headings on lines of their own words, each whole in its tooltip.
        for (int c = 0; c < table.columns; ++c) {
            const QTableWidgetItem *h = grid->horizontalHeaderItem(c);
            QCOMPARE(h->toolTip(), QString::fromStdString(table.cell(c, 0)));
            // A heading's text is its tooltip with some spaces turned into line breaks, so joining
            // its lines with spaces must give the tooltip back exactly.
            QCOMPARE(h->text().split('\n').join(' '), h->toolTip());
        }
        QCOMPARE(grid->horizontalHeaderItem(3)->text(),
                 QString("Feed pressure\n(system) pass 1\n(psi)"));

        // The selected case's warnings are listed in full below the table.
        grid->setCurrentCell(3, 0);
        const QString details = shown->details()->toPlainText();
        QVERIFY(details.startsWith("Case 4: temperature 35 C, fouling factor 0.85"));
        for (const std::string &line : expected[3].warnings)
            QVERIFY(details.contains(QString::fromStdString(line)));

        // A screenshot is saved only when the directory variable is set and not empty, so ordinary
        // runs write no file.
        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty())
            QVERIFY(shown->grab().save(target + "/case-comparison.png"));

        // The report offers the cases while the design is the one they ran on.
        int reports = 0;
        // The callback counts only reports that carry a case comparison, so the count is 1 only if
        // the report offered the cases.
        DesignPageWidget *design =
            w_.showDesignPage([&reports](const ReportData &report, QWidget *) {
                reports += report.caseComparison ? 1 : 0;
            });
        QVERIFY(design);
        design->runCalculation();
        QCOMPARE(reports, 1);
        QCOMPARE(w_.window->currentCases().size(), std::size_t(4));
        // Editing the fouling factor of pass 0 makes the design differ from the one the cases ran
        // on, so currentCases empties and the report drops the comparison.
        w_.window->project().design.passes[0].foulingFactor = "0.9";
        QVERIFY(w_.window->currentCases().empty());
        QVERIFY(!design->fullReport()->caseComparison);
    }

    void aCaseThatFailsShowsItsMessageInItsRow() {
        openExample();
        // An empty fouling list still gives one case per temperature: two rows, and the 200 C case
        // shows "error" with a non-empty message in the last column.
        w_.window->runCases({{25, 200}, {}});
        QTableWidget *grid = w_.window->caseComparisonWindow()->table();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 2)->text(), QString("ok"));
        QCOMPARE(grid->item(1, 2)->text(), QString("error"));
        QVERIFY(!grid->item(1, grid->columnCount() - 1)->text().isEmpty());
    }

    void theDialogNamesTheFieldItCannotReadAndRemembersItsLists() {
        const struct {
            const char *temperatures, *fouling, *message;
        } refused[] = {
            {"5, warm", "1", "Temperatures (C): \" warm\" is not a number"},
            {"5", "1,,0.8", "Fouling factors: \"\" is not a number"},
            {"1,2,3,4,5,6,7,8,9,10,11,12,13", "1", "Temperatures (C): at most 12 values, not 13"},
            {"5, 45", "1",
             "Temperatures (C): \"45\" is refused: Temperature (C) takes a number above 0 and "
             "at most 40"},
            {"5", "0.85, 0",
             "Fouling factors: \"0\" is refused: Fouling Factor takes a number "
             "above 0 and at most 1"},
        };
        for (const auto &row : refused) {
            // The notifier is cleared on each pass, so the comparison sees only the message from
            // this row's input.
            w_.notifier.clear();
            OperatingCasesDialog dialog(w_.notifier, std::nullopt, w_.window.get());
            dialog.temperaturesField()->setText(row.temperatures);
            dialog.foulingFactorsField()->setText(row.fouling);
            dialog.accept();
            // A refused input keeps the dialog open and unaccepted, and exactly one message names
            // the field and the offending value.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(w_.notifier.shown, QStringList{row.message});
        }

        {
            OperatingCasesDialog dialog(w_.notifier, std::nullopt, w_.window.get());
            dialog.temperaturesField()->setText("10, 30");
            // An empty fouling field is accepted and leaves the plan's fouling list empty, unlike
            // the ",," entry above, which is refused.
            dialog.foulingFactorsField()->setText("");
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.plan().temperatures, (std::vector<float>{10, 30}));
            QVERIFY(dialog.plan().foulingFactors.empty());
        }
        // A new dialog, as after a restart, offers the lists last run.
        OperatingCasesDialog again(w_.notifier, std::nullopt, w_.window.get());
        QCOMPARE(again.temperaturesField()->text(), QString("10, 30"));
        QCOMPARE(again.foulingFactorsField()->text(), QString(""));
    }
};

QTEST_MAIN(OperatingCasesWindowTest)
#include "operating_cases_window_test.moc"
