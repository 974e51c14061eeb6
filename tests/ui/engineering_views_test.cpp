// The engineering views: the chart windows plot the element table's own values, the report
// preview adds the pages on request by its check boxes (remembered in the program settings),
// and the command line adds them by its options.
#include "../support/examples.hpp"
#include "cli/cli.hpp"
#include "common/number_text.hpp"
#include "project/project_costs.hpp"
#include "project/report_extras.hpp"
#include "report/report_export.hpp"
#include "ui/chart_windows.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "ui/report_preview.hpp"
#include "ui/settings.hpp"
#include "ui/user_guide.hpp"
#include "window_fixture.hpp"

#include <QAbstractAxis>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <sstream>

using namespace haldren;
using namespace haldren::ui;

namespace {

using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;
using haldren::testing::openedExample;

std::string example(const char *name) {
    return haldren::testing::exampleFile(name).string();
}

OpenedCalculation opened(const char *name) {
    return openedExample(name);
}

/// The report with every page on request available, as the design page hands it on.
ReportData fullReport(const OpenedCalculation &c, const std::vector<CaseResult> *cases,
                      const CostInputs &costs = {}) {
    ReportData r = reportData(c.project, c.calculation);
    addReportExtras(r, c.project, c.calculation, {true, true, cases, &costs});
    return r;
}

/// The rows of the table bands that follow the heading `caption`, in order.
std::vector<std::vector<std::string>> rowsUnder(const report::ReportDocument &document,
                                                const QString &caption) {
    std::vector<std::vector<std::string>> rows;
    const auto &bands = document.bands();
    auto b = std::find_if(bands.begin(), bands.end(), [&](const report::ReportBand &band) {
        return band.kind == report::ReportBand::Kind::Heading && band.text == caption;
    });
    for (b = b == bands.end() ? b : b + 1;
         b != bands.end() && b->kind == report::ReportBand::Kind::Table; ++b)
        for (const QStringList &row : b->rows) {
            rows.emplace_back();
            for (const QString &cell : row)
                rows.back().push_back(cell.toStdString());
        }
    return rows;
}

QList<QPointF> pointsOf(QChartView *view, int series) {
    const auto *line = qobject_cast<QLineSeries *>(view->chart()->series().at(series));
    return line ? line->points() : QList<QPointF>{};
}

double cellNumber(const TextTable &t, int column, int row) {
    return parseNumber(t.cell(column, row)).value_or(NAN);
}

/// Records the page count of each report the command line exports, and the last report.
class CountingExporter : public ReportExporter {
public:
    std::vector<int> pages;
    std::optional<ReportData> last;
    ExportOutcome exportReport(const ReportData &report, ReportFormat,
                               const std::string &) override {
        pages.push_back(report::ReportDocument(report).pageCount());
        last = report;
        return {};
    }
};

} // namespace

class EngineeringViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(settingsDir_.isValid()); }
    void init() {
        setSettingsFolder(settingsDir_.path());
        setChosenPages({});
    }
    void cleanupTestCase() { setSettingsFolder({}); }

    void profileChartsPlotTheElementTable_data();
    void profileChartsPlotTheElementTable();
    void scalingWindowPlotsTheCoreCurves();
    void toolsMenuNeedsACalculationAndIndividualSolutes();
    void previewAddsTheTickedPages();
    void commandLineAddsThePagesAskedFor_data();
    void commandLineAddsThePagesAskedFor();
    void costsPageIsPricedWithTheInputsGiven();
    void everyWindowOpensWithinTheScreenAndClosesWithEscape();

private:
    QTemporaryDir settingsDir_;
};

void EngineeringViewsTest::profileChartsPlotTheElementTable_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("2:1 array") << "brackish-2to1.hdp";
    QTest::newRow("two passes") << "two-pass-recycle.hdp";
    QTest::newRow("m3/h and bar") << "metric-m3h.hdp";
}

// The feed-pressure and permeate-TDS series of the window are the core's points, and those are
// the element table's columns.
void EngineeringViewsTest::profileChartsPlotTheElementTable() {
    QFETCH(QString, file);
    const OpenedCalculation c = opened(file.toUtf8().constData());
    const ElementProfiles profiles = projectProfiles(c.project, c.calculation);
    ElementProfilesWindow window(profiles);
    const auto &views = window.chartViews();
    QCOMPARE(views.size(), profiles.passes.size() * 4);
    const auto *tabs = window.findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(std::size_t(tabs->count()), profiles.passes.size());
    for (std::size_t p = 0; p < profiles.passes.size(); ++p) {
        const PassProfile &pass = profiles.passes[p];
        const TextTable &table =
            p == 0 ? c.calculation.tables.arrayDetails1 : c.calculation.tables.arrayDetails2;
        // The tab names the pass's two feed pressures above its charts.
        const auto *line = tabs->widget(int(p))->findChild<QLabel *>("feedPressureLabel");
        QVERIFY(line && !line->isHidden());
        QCOMPARE(line->text(), QString::fromStdString(feedPressureLine(profiles, pass)));
        const auto pressure = pointsOf(views[p * 4], 0);
        const auto tds = pointsOf(views[p * 4 + 2], 0);
        QCOMPARE(std::size_t(pressure.size()), pass.points.size());
        QCOMPARE(std::size_t(tds.size()), pass.points.size());
        for (std::size_t i = 0; i < pass.points.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            QCOMPARE(pressure[i].x(), double(row));
            QCOMPARE(pressure[i].y(), pass.points[i].feedPressure);
            QCOMPARE(tds[i].y(), pass.points[i].permeateTds);
            QVERIFY(std::abs(pressure[i].y() - cellNumber(table, 6, row)) < 0.0051);
            QVERIFY(std::abs(tds[i].y() - cellNumber(table, 3, row)) < 0.0051);
        }
        // Axis captions carry the units of the run.
        const QString yCaption = views[p * 4]->chart()->axes(Qt::Vertical).at(0)->titleText();
        QVERIFY2(yCaption.contains(QString::fromStdString(c.project.design.pressureUnitLabel)),
                 qPrintable(yCaption));
    }
}

void EngineeringViewsTest::scalingWindowPlotsTheCoreCurves() {
    const OpenedCalculation c = opened("acid-dosing.hdp");
    const auto data = projectScalingByRecovery(c.project);
    QVERIFY(data.ok());
    ScalingByRecoveryWindow window(*data);
    QCOMPARE(window.chartViews().size(), kScalingLimitCount);
    for (std::size_t k = 0; k < kScalingLimitCount; ++k) {
        const auto treated = pointsOf(window.chartViews()[k], 0);
        const auto raw = pointsOf(window.chartViews()[k], 1);
        QCOMPARE(std::size_t(treated.size()), data->recoveryPercent.size());
        for (qsizetype i = 0; i < treated.size(); ++i) {
            QCOMPARE(treated[i].x(), data->recoveryPercent[i]);
            QCOMPARE(treated[i].y(), data->curves[k].treated[i]);
            QCOMPARE(raw[i].y(), data->curves[k].untreated[i]);
        }
    }
    QCOMPARE(window.findChild<QLabel *>("summaryLabel")->text(),
             QString::fromStdString(data->summary));
}

// Tools > Element Profiles before a calculation, and Tools > Scaling by Recovery with a
// TDS-only analysis, give their messages and open no window.
// The chart, case and help windows open within the screen's room, however large they would
// like to be, and Esc closes each as it closes a dialog.
void EngineeringViewsTest::everyWindowOpensWithinTheScreenAndClosesWithEscape() {
    test::WindowFixture f;
    QVERIFY(f.start());
    f.window->openProject(QString::fromStdString(example("brackish-2to1.hdp")));
    const OpenedCalculation c = opened("brackish-2to1.hdp");
    const QRect room = f.window->screen()->availableGeometry();
    std::vector<QWidget *> windows{
        new ElementProfilesWindow(projectProfiles(c.project, c.calculation), f.window.get()),
        new CaseComparisonWindow(f.window.get()), showUserGuide(f.window.get(), true)};
    f.window->showScalingByRecovery();
    windows.push_back(f.window->findChild<ScalingByRecoveryWindow *>());
    for (QWidget *w : windows) {
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY2(w->width() <= room.width() && w->height() <= room.height(),
                 qPrintable(w->objectName()));
        // Pressed in the widget that has the focus (the help's text, say), as a user would.
        QWidget *focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
}

void EngineeringViewsTest::toolsMenuNeedsACalculationAndIndividualSolutes() {
    test::WindowFixture f;
    QVERIFY(f.start());
    QMenu *tools = f.window->findChild<QMenu *>("toolsMenu");
    QVERIFY(tools);
    const QList<QAction *> menus = f.window->menuBar()->actions();
    QCOMPARE(menus.at(menus.indexOf(tools->menuAction()) - 1)->text(), QStringLiteral("&View"));
    QCOMPARE(menus.at(menus.indexOf(tools->menuAction()) + 1)->text(), QStringLiteral("&Help"));

    f.window->showElementProfiles();
    QCOMPARE(f.notifier.shown, QStringList{QString::fromUtf8(kNoCalculationMessage)});
    QVERIFY(!f.window->findChild<ElementProfilesWindow *>());

    f.notifier.clear();
    f.window->openProject(QString::fromStdString(example("seawater-tds-only.hdp")));
    f.notifier.clear();
    f.window->showScalingByRecovery();
    QCOMPARE(f.notifier.shown,
             QStringList{QString::fromUtf8(kScalingByRecoveryTdsOnlyMessage.data(),
                                           kScalingByRecoveryTdsOnlyMessage.size())});
    QVERIFY(!f.window->findChild<ScalingByRecoveryWindow *>());

    f.notifier.clear();
    f.window->openProject(QString::fromStdString(example("brackish-2to1.hdp")));
    f.window->showScalingByRecovery();
    QVERIFY(f.window->findChild<ScalingByRecoveryWindow *>());
}

// Without ticks the preview shows the report's own pages; each tick adds its page, the ticks
// are remembered for the next preview, and Case Comparison can be ticked only with cases.
void EngineeringViewsTest::previewAddsTheTickedPages() {
    const OpenedCalculation c = opened("brackish-2to1.hdp");
    const int own = report::ReportDocument(reportData(c.project, c.calculation)).pageCount();
    const int passes = static_cast<int>(c.calculation.result.passes.size());
    RecordingNotifier notifier;
    {
        ReportPreview preview(fullReport(c, nullptr), nullptr, &notifier);
        QCOMPARE(preview.document().pageCount(), own);
        auto *profiles = preview.findChild<QCheckBox *>("profilesCheck");
        auto *scaling = preview.findChild<QCheckBox *>("scalingCheck");
        auto *cases = preview.findChild<QCheckBox *>("casesCheck");
        QVERIFY(profiles->isEnabled() && scaling->isEnabled());
        QVERIFY(!cases->isEnabled());
        profiles->setChecked(true);
        QCOMPARE(preview.document().pageCount(), own + passes);
        scaling->setChecked(true);
        QCOMPARE(preview.document().pageCount(), own + passes + 1);
        preview.setCaseResults(runOperatingCases(c.project, {{5, 25}, {}}, kCatalogue));
        QVERIFY(cases->isEnabled());
        cases->setChecked(true);
        QCOMPARE(preview.document().pageCount(), own + passes + 2);
        // The costs, the cost of water by item, the plant beyond the RO island, the inputs and
        // the unit figures take four pages of their own.
        auto *costs = preview.findChild<QCheckBox *>("costsCheck");
        QCOMPARE(costs->text(), QStringLiteral("Costs and Energy"));
        QVERIFY(costs->isEnabled() && !costs->isChecked());
        QVERIFY(rowsUnder(preview.document(), "Costs and Energy").empty());
        costs->setChecked(true);
        QCOMPARE(preview.document().pageCount(), own + passes + 6);
        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty()) {
            preview.lastPage();
            QVERIFY(preview.grab().save(target + "/preview-costs.png"));
        }
    }
    const ChosenPages remembered = chosenPages();
    QVERIFY(remembered.profiles && remembered.scalingByRecovery && remembered.caseComparison &&
            remembered.costs);
    {
        // A new preview ticks what was chosen; without cases their page stays out.
        ReportPreview preview(fullReport(c, nullptr), nullptr, &notifier);
        QCOMPARE(preview.document().pageCount(), own + passes + 5);
        QVERIFY(!preview.findChild<QCheckBox *>("casesCheck")->isChecked());
    }
    {
        // A report without the costs (no calculation that ended normally) cannot add them.
        ReportData plain = reportData(c.project, c.calculation);
        ReportPreview preview(plain, nullptr, &notifier);
        auto *costs = preview.findChild<QCheckBox *>("costsCheck");
        QVERIFY(!costs->isEnabled() && !costs->isChecked());
        QCOMPARE(costs->toolTip(), QStringLiteral("Available after a calculation that ended "
                                                  "normally"));
        QCOMPARE(preview.document().pageCount(), own);
    }
    {
        const OpenedCalculation tdsOnly = opened("seawater-tds-only.hdp");
        ReportPreview preview(fullReport(tdsOnly, nullptr), nullptr, &notifier);
        auto *scaling = preview.findChild<QCheckBox *>("scalingCheck");
        QVERIFY(!scaling->isEnabled());
        QCOMPARE(scaling->toolTip(), QString::fromUtf8(kScalingByRecoveryTdsOnlyMessage.data(),
                                                       kScalingByRecoveryTdsOnlyMessage.size()));
    }
}

void EngineeringViewsTest::commandLineAddsThePagesAskedFor_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("tdsOnlyMessage");
    QTest::newRow("none") << "brackish-2to1.hdp" << QStringList{} << 0 << false;
    QTest::newRow("profiles, one pass")
        << "brackish-2to1.hdp" << QStringList{"--profiles"} << 1 << false;
    QTest::newRow("profiles, two passes")
        << "two-pass-recycle.hdp" << QStringList{"--profiles"} << 2 << false;
    QTest::newRow("scaling") << "brackish-2to1.hdp" << QStringList{"--scaling-chart"} << 1 << false;
    QTest::newRow("cases") << "brackish-2to1.hdp" << QStringList{"--cases", "temperature=5,25,35"}
                           << 1 << false;
    QTest::newRow("all") << "brackish-2to1.hdp"
                         << QStringList{"--profiles", "--scaling-chart", "--cases",
                                        "temperature=5,35"}
                         << 3 << false;
    QTest::newRow("costs") << "brackish-2to1.hdp" << QStringList{"--costs"} << 4 << false;
    QTest::newRow("costs, two passes")
        << "two-pass-recycle.hdp" << QStringList{"--costs"} << 4 << false;
    QTest::newRow("cost inputs without --costs")
        << "brackish-2to1.hdp" << QStringList{"--cost", "energyRecovery=turbine"} << 0 << false;
    QTest::newRow("scaling, TDS only")
        << "seawater-tds-only.hdp" << QStringList{"--scaling-chart"} << 0 << true;
}

void EngineeringViewsTest::commandLineAddsThePagesAskedFor() {
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, added);
    QFETCH(bool, tdsOnlyMessage);
    const OpenedCalculation c = opened(file.toUtf8().constData());
    const int own = report::ReportDocument(reportData(c.project, c.calculation)).pageCount();

    std::vector<std::string> args{"--data", kDataFolder.string(), "--pdf", "unused.pdf"};
    for (const QString &o : options)
        args.push_back(o.toStdString());
    args.push_back(example(file.toUtf8().constData()));
    CountingExporter exporter;
    std::ostringstream out, err;
    QCOMPARE(runCli(args, out, err, &exporter), kExitOk);
    QCOMPARE(exporter.pages, std::vector<int>{own + added});
    QCOMPARE(err.str().find(kScalingByRecoveryTdsOnlyMessage) != std::string::npos, tdsOnlyMessage);
}

// The page the preview offers and the one the command line adds are the cost model's table for
// the inputs given, then those inputs, whichever device recovers the energy.
void EngineeringViewsTest::costsPageIsPricedWithTheInputsGiven() {
    const OpenedCalculation c = opened("brackish-2to1.hdp");
    for (const char *device : {"none", "pressure-exchanger", "turbine"}) {
        CostInputs inputs;
        QVERIFY(setCostInput(inputs, "energyRecovery", device));
        QVERIFY(setCostInput(inputs, "electricityPrice", "0.12"));
        QVERIFY(setCostInput(inputs, "plantLifeYears", "20"));
        const auto expected = costTable(projectCosts(c.project, c.calculation, inputs)).rows;
        const auto expectedInputs =
            costInputTable(inputs, double(c.calculation.inputs.pumpEfficiency) / 100).rows;

        setChosenPages({.costs = true});
        RecordingNotifier notifier;
        ReportPreview preview(fullReport(c, nullptr, inputs), nullptr, &notifier);
        QCOMPARE(rowsUnder(preview.document(), "Costs and Energy"), expected);
        QCOMPARE(rowsUnder(preview.document(), "Cost Inputs"), expectedInputs);

        std::vector<std::string> args{"--data",
                                      kDataFolder.string(),
                                      "--pdf",
                                      "unused.pdf",
                                      "--costs",
                                      "--cost",
                                      "electricityPrice=0.12",
                                      "--cost",
                                      "plantLifeYears=20",
                                      "--cost",
                                      std::string("energyRecovery=") + device,
                                      example("brackish-2to1.hdp")};
        CountingExporter exporter;
        std::ostringstream out, err;
        QCOMPARE(runCli(args, out, err, &exporter), kExitOk);
        QVERIFY(exporter.last && exporter.last->costs);
        QCOMPARE(exporter.last->costs->costs.rows, expected);
        QCOMPARE(exporter.last->costs->inputs.rows, expectedInputs);
        QCOMPARE(exporter.last->costs->notes, fullReport(c, nullptr, inputs).costs->notes);
    }
}

QTEST_MAIN(EngineeringViewsTest)
#include "engineering_views_test.moc"
