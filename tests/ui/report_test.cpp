// The printed report read back from its exports: the PDF through pdftotext and pdfinfo, the
// HTML as text, the JPEG pages as images; and the preview's navigation, zoom and exports.
#include "../failing_writes.hpp"
#include "../support/examples.hpp"
#include "../support/source_paths.hpp"
#include "design/design_rules.hpp"
#include "project/project.hpp"
#include "project/report_extras.hpp"
#include "report/report_document.hpp"
#include "report/report_export.hpp"
#include "ui/recent_files.hpp"
#include "ui/report_preview.hpp"
#include "ui/settings.hpp"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <map>

using namespace haldren;
using namespace haldren::ui;
using namespace haldren::report;

namespace {

using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

/// Opens an example and calculates it as the window does; `change` edits the design first.
ReportData computed(Project &project, const QString &example,
                    const std::function<void(Project &)> &change = {}) {
    // Fails the whole run with qFatal rather than one test when the example cannot be read or
    // applied, so no data row goes on to check an empty report. The design page is selected before
    // `change` runs, so every edit starts from that page; a `change` may switch pages itself and
    // come back, as the scaling test does.
    const auto file = openProjectFile(haldren::testing::exampleFile(example.toStdString()));
    if (!file || !applyFileData(project, *file, kCatalogue))
        qFatal("cannot open %s", qPrintable(example));
    changePage(project, Page::DesignSystem);
    if (change)
        change(project);
    // Only a run whose status is Ok goes on, which is why `*calculation` can be dereferenced below
    // without a further check.
    const auto calculation = calculate(project, kCatalogue);
    if (!calculation || calculation->result.status != RunStatus::Ok)
        qFatal("cannot calculate %s", qPrintable(example));
    // The report is built from the project as it stands after `change`, so edits made in the
    // callback show up in the returned data.
    return reportData(project, *calculation);
}

// Uses a local Project. Tests that must edit and recalculate the same project afterwards call the
// overload above with their own.
ReportData computed(const QString &example, const std::function<void(Project &)> &change = {}) {
    Project project;
    return computed(project, example, change);
}

// Waits at most 60000 ms, which is 60 s. A program that cannot start, times out or exits with a
// non-zero code aborts the run. Only standard output is returned, decoded as UTF-8; standard error
// is not read.
QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The text of each page of a PDF file; `mode` is "-layout" (as laid out) or "-raw" (in the
/// order drawn).
QStringList pdfPages(const QString &pdf, const QString &mode = QStringLiteral("-layout")) {
    // With "-" as the output file, pdftotext writes to standard output and ends each page with a
    // form feed. Splitting on '\f' therefore leaves one blank piece after the last page: "A\fB\f"
    // gives ["A", "B", ""], and the blank piece is dropped so the list holds exactly two pages.
    QStringList pages =
        run(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Turns each run of whitespace into one space and trims both ends, so cell text compares with
// pdftotext output word for word.
QString simplified(const std::string &s) {
    return QString::fromStdString(s).simplified();
}

/// Exports `data` as PDF into `dir` and returns the file.
QString pdfOf(const ReportData &data, const QTemporaryDir &dir,
              const QString &name = QStringLiteral("report.pdf")) {
    // The path lies inside `dir`, so the file lasts only as long as the caller keeps that
    // QTemporaryDir. An empty string from exportPdf means success; any other text is the error and
    // aborts the run.
    const QString path = dir.filePath(name);
    const QString error = exportPdf(ReportDocument(data), path);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return path;
}

/// The tables the report prints, in print order, with the rows it prints of each.
std::vector<std::pair<QString, std::vector<std::vector<std::string>>>>
printedTables(const ReportData &d) {
    // The expected print order, used both to check the layout bands and to check the PDF and HTML
    // text. Pass 1's ionic table leaves out the last two source rows, so its source must hold at
    // least two rows.
    const ResultTables &t = d.tables;
    std::vector<std::pair<QString, std::vector<std::vector<std::string>>>> tables = {
        {"project", t.projectInformation.rows},
        {"system 1", t.systemSummary1.rows},
        {"array 1", t.array1.rows},
        {"stages 1", t.stageSummary1.rows},
        {"ions 1", {t.ionicSummary1.rows.begin(), t.ionicSummary1.rows.end() - 2}},
        {"elements 1", t.arrayDetails1.rows},
    };
    // The scaling grid and the thermodynamic table are expected only when individual solutes are
    // set. The grid's rows are copied element by element into strings so they match the other
    // tables' type.
    if (d.individualSolutes) {
        std::vector<std::vector<std::string>> grid;
        for (const auto &row : d.scalingGrid)
            grid.emplace_back(row.begin(), row.end());
        tables.emplace_back("scaling", grid);
        if (d.thermodynamic)
            tables.emplace_back("thermodynamic", d.thermodynamic->rows());
    }
    // A second pass repeats the project information table first, then its own tables; its ionic
    // table is taken with every source row.
    if (d.passCount == 2)
        for (auto table : {std::pair<QString, const TextTable *>{"project", &t.projectInformation},
                           {"system 2", &t.systemSummary2},
                           {"stages 2", &t.stageSummary2},
                           {"ions 2", &t.ionicSummary2},
                           {"elements 2", &t.arrayDetails2}})
            tables.emplace_back(table.first, table.second->rows);
    return tables;
}

// Returns a 1-based page number, so 0 can mean "not printed". For ["a", "b x"] and "x" it returns
// 2.
int pageOf(const QStringList &pages, const QString &text) {
    for (int p = 0; p < pages.size(); ++p)
        if (pages[p].contains(text))
            return p + 1;
    return 0;
}

} // namespace

// QtTest runs each private slot as a test function in declaration order. A slot ending in `_data`
// supplies the rows for the slot of the same name without that suffix.
class ReportTest : public QObject {
    Q_OBJECT
    /// The program's settings of these previews (pages on request, the folder last used):
    /// never the user's.
    QTemporaryDir settings_;

private slots:
    // Runs once before every other test, so anything the code under test saves, such as the last
    // folder used, lands in the temporary folder.
    void initTestCase() { haldren::ui::setSettingsFolder(settings_.path()); }
    void tablesCopyTheirSourceCellByCell_data();
    void tablesCopyTheirSourceCellByCell();
    void headingsInOrderOnTheirPages_data();
    void headingsInOrderOnTheirPages();
    void everyCellPrintedInOrder_data();
    void everyCellPrintedInOrder();
    void unitLineBesideTheStageAndElementHeadings_data();
    void unitLineBesideTheStageAndElementHeadings();
    void onePassAfterTwoPassesPrintsNoSecondPass();
    void caseColumnsKeepTheirLongestWordOnThePage_data();
    void caseColumnsKeepTheirLongestWordOnThePage();
    void costsPagesFollowTheReportsOwnPagesUnchanged();
    void scalingTableOnlyWithIndividualSolutes_data();
    void scalingTableOnlyWithIndividualSolutes();
    void theDesignsConcentrateFollowsTheScalingTable();
    void longWarningListContinuesOnNewPages();
    void pdfCarriesDocumentInformationAndEmbeddedFonts();
    void htmlHoldsEveryCellAndItsPicture();
    void htmlPictureAddressFindsThePicture_data();
    void htmlPictureAddressFindsThePicture();
    void jpegWritesOneImagePerPage_data();
    void jpegWritesOneImagePerPage();
    void exportsOverwriteAndLeaveNothingWhenTheyFail();
    void failedExportKeepsThePreviousFiles_data();
    void failedExportKeepsThePreviousFiles();
    void printingHonoursThePageRange();
    void previewNavigatesZoomsAndExports();
    void previewNamesTheFilesOfAnEarlierExport();
    void showReportPreviewHandsTheReportToTheHandler();
    void exportsProposeTheProjectsName();
};

// Both examples expect 19 printed rows in each ionic table; the two-pass row checks that pass 2's
// table has the same count.
void ReportTest::tablesCopyTheirSourceCellByCell_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("ionRows"); // printed rows of each ionic table
    QTest::newRow("one pass") << "brackish-2to1.hdp" << 19;
    QTest::newRow("two passes") << "two-pass-recycle.hdp" << 19;
}

// One bordered cell per source cell, table by table in print order; the ionic tables print
// their heading row, the 17 solute rows and one empty row.
void ReportTest::tablesCopyTheirSourceCellByCell() {
    QFETCH(QString, example);
    QFETCH(int, ionRows);
    const ReportData data = computed(example);
    const ReportDocument report(data);
    // Keeps only table bands, in band order, so the n-th one lines up with the n-th entry of
    // printedTables.
    std::vector<const ReportBand *> tables;
    for (const ReportBand &b : report.bands())
        if (b.kind == ReportBand::Kind::Table)
            tables.push_back(&b);
    const auto expected = printedTables(data);
    // Equal counts mean no table is missing or added before the tables are compared one by one.
    QCOMPARE(tables.size(), expected.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const auto &[name, rows] = expected[t];
        QCOMPARE(tables[t]->rows.size(), rows.size());
        // Holds the ionic tables to the row count stated in the data row, not only to the source
        // row count.
        if (name.startsWith(QStringLiteral("ions")))
            QCOMPARE(static_cast<int>(rows.size()), ionRows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            QStringList cells;
            for (const std::string &cell : rows[r])
                cells << QString::fromStdString(cell);
            // QCOMPARE on QStringList reports the first differing row, which is why the source
            // cells are converted to QString first.
            QCOMPARE(tables[t]->rows[r], cells);
        }
        // Only the project information tables, the pass-1 one and its pass-2 copy, are printed
        // bold.
        QCOMPARE(tables[t]->bold, name == QStringLiteral("project"));
        QCOMPARE(tables[t]->centred, name.startsWith(QStringLiteral("stages")) ||
                                         name.startsWith(QStringLiteral("elements")));
    }
}

// Each expected heading as "page|text" (trimmed as pdftotext prints it), in print order.
void ReportTest::headingsInOrderOnTheirPages_data() {
    // `headings` holds "page|text" entries that must appear in that order. `absent` holds texts
    // that must appear nowhere in the document.
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("absent");
    // Pass 1 fills page 1 with its five tables; its warning list starts page 2.
    const QStringList pass1 = {"1|Project Information",
                               "1|System Summary -- Pass 1",
                               "1|Summary of All Stages -- Pass 1",
                               "1|Ionic Summary -- Pass 1(ppm)",
                               "1|Array Details -- Pass 1",
                               "2|1 Pass RO System Warnings"};
    // With individual solutes the scaling table follows the pass-1 warnings on page 2.
    QTest::newRow("one pass, individual solutes")
        << "brackish-2to1.hdp" << 2 << pass1 + QStringList{"2|Scaling Calculations"}
        << QStringList{"Pass 2"};
    // A design given only as TDS prints no scaling table, so its title must be absent.
    QTest::newRow("one pass, TDS only")
        << "seawater-tds-only.hdp" << 2 << pass1 << QStringList{"Pass 2", "Scaling Calculations"};
    // Two passes take four pages: pass 1's tables, its warnings with the scaling table, pass 2's
    // tables, then pass 2's warnings.
    QTest::newRow("two passes") << "two-pass-recycle.hdp" << 4
                                << pass1 + QStringList{"2|Scaling Calculations",
                                                       "3|Project Information",
                                                       "3|Summary of All Stages -- Pass 2",
                                                       "3|Ionic Summary -- Pass 2(ppm)",
                                                       "3|Array Details -- Pass 2",
                                                       "4|2 Pass RO System Warnings"}
                                // the pass-2 system summary prints without its heading
                                << QStringList{"System Summary -- Pass 2"};
}

void ReportTest::headingsInOrderOnTheirPages() {
    QFETCH(QString, example);
    QFETCH(int, pages);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    const QStringList text = pdfPages(pdfOf(computed(example), dir));
    QCOMPARE(text.size(), pages);
    // Headings are found page by page, each after the one before.
    int page = 1;
    qsizetype at = 0;
    for (const QString &expected : headings) {
        const int wanted = expected.section(QLatin1Char('|'), 0, 0).toInt();
        const QString heading = expected.section(QLatin1Char('|'), 1);
        if (wanted != page) {
            page = wanted;
            at = 0;
        }
        // Searching from `at` enforces the order within a page. After "Project Information" is
        // found at 10, for example, `at` becomes 29 and "System Summary" must occur at 29 or
        // later.
        const qsizetype found = text[page - 1].indexOf(heading, at);
        QVERIFY2(found >= 0, qPrintable(expected + " not found in order"));
        // Moving past the whole match keeps one printed heading from satisfying two entries.
        at = found + heading.size();
    }
    // The warning pages start with their heading.
    QVERIFY(text[1].trimmed().startsWith(QStringLiteral("1 Pass RO System Warnings")));
    // The absent texts are searched in all pages joined together, not page by page.
    for (const QString &text1 : absent)
        QVERIFY2(!text.join(QString()).contains(text1), qPrintable(text1));
}

// The examples cover one and two passes, a TDS-only feed, acid dosing and metric flow units.
void ReportTest::everyCellPrintedInOrder_data() {
    QTest::addColumn<QString>("example");
    for (const char *example : {"brackish-2to1.hdp", "seawater-tds-only.hdp",
                                "two-pass-recycle.hdp", "acid-dosing.hdp", "metric-m3h.hdp"})
        QTest::newRow(example) << example;
}

// The words of every cell, table by table and row by row, appear in that order in the text
// as drawn.
void ReportTest::everyCellPrintedInOrder() {
    // "-raw" gives text in the order it is drawn, so cells come out table by table and row by row
    // rather than as the page lays out its columns.
    QFETCH(QString, example);
    const ReportData data = computed(example);
    QTemporaryDir dir;
    const QStringList words =
        pdfPages(pdfOf(data, dir), QStringLiteral("-raw"))
            .join(QLatin1Char(' '))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // `at` indexes the document's word list. Each cell word must be found at or after the word
    // matched before it.
    qsizetype at = 0;
    int cells = 0;
    for (const auto &[name, rows] : printedTables(data))
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const std::string &cell : rows[r]) {
                for (const QString &word :
                     simplified(cell).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    // Matches whole words only. A cell such as "Feed Flow to Stage 1" needs
                    // "Feed", "Flow", "to", "Stage" and "1" as separate tokens, in that order.
                    const qsizetype found = words.indexOf(word, at);
                    QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1 row %2: \"%3\"")
                                                        .arg(name)
                                                        .arg(r)
                                                        .arg(QString::fromStdString(cell))));
                    at = found + 1;
                }
                // Blank cells add no words and are not counted.
                cells += !simplified(cell).isEmpty();
            }
    // Guards against passing with almost nothing to check, for instance if printedTables returned
    // very few rows.
    QVERIFY(cells > 150);
}

// `unitSet` is -1 to keep the unit set saved in the example, otherwise a UnitSet value to choose
// before calculating. `passes` sets how many unit lines are expected.
void ReportTest::unitLineBesideTheStageAndElementHeadings_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("unitSet"); // -1: as saved
    QTest::addColumn<QString>("unitLine");
    QTest::addColumn<int>("passes");
    QTest::newRow("gpm, psi") << "brackish-2to1.hdp" << -1
                              << "Unit: Flow gpm, Pressure psi, TDS ppm" << 1;
    QTest::newRow("m3/h, bar") << "metric-m3h.hdp" << -1 << "Unit: Flow m3/h, Pressure bar, TDS ppm"
                               << 1;
    QTest::newRow("m3/d, bar") << "brackish-2to1.hdp" << static_cast<int>(UnitSet::M3dBar)
                               << "Unit: Flow m3/d, Pressure bar, TDS ppm" << 1;
    QTest::newRow("m3/d, bar, two passes")
        << "two-pass-recycle.hdp" << static_cast<int>(UnitSet::M3dBar)
        << "Unit: Flow m3/d, Pressure bar, TDS ppm" << 2;
}

void ReportTest::unitLineBesideTheStageAndElementHeadings() {
    QFETCH(QString, example);
    QFETCH(int, unitSet);
    QFETCH(QString, unitLine);
    QFETCH(int, passes);
    // A failed QVERIFY here returns from the lambda only. The failure is still recorded for the
    // test, while the calculation goes on with the units as saved.
    const ReportData data = computed(example, [&](Project &p) {
        if (unitSet >= 0)
            QVERIFY(chooseUnitSet(p.design, p.editor, static_cast<UnitSet>(unitSet)).ok());
    });
    QCOMPARE(QString::fromStdString(data.unitLine()), unitLine);
    QTemporaryDir dir;
    const QString text = pdfPages(pdfOf(data, dir)).join(QString());
    // The unit line is printed exactly twice per pass, and the next check rules out any other
    // "Unit: " text.
    QCOMPARE(text.count(unitLine), 2 * passes);
    QCOMPARE(text.count(QStringLiteral("Unit: ")), 2 * passes);
    for (int pass = 1; pass <= passes; ++pass)
        for (const QString &heading : {QStringLiteral("Summary of All Stages -- Pass %1"),
                                       QStringLiteral("Array Details -- Pass %1")}) {
            // In "-layout" text the unit line sits on the heading's line after one or more spaces,
            // for example "Array Details -- Pass 1   Unit: Flow gpm, Pressure psi, TDS ppm". Both
            // parts are escaped because they contain '/' and '-'.
            const QRegularExpression line(QRegularExpression::escape(heading.arg(pass)) +
                                          QStringLiteral(" +") +
                                          QRegularExpression::escape(unitLine));
            QVERIFY2(line.match(text).hasMatch(), qPrintable(heading.arg(pass)));
        }
}

void ReportTest::onePassAfterTwoPassesPrintsNoSecondPass() {
    // One Project serves both reports, so the one-pass report comes from editing the two-pass
    // design, not from a fresh load.
    Project project;
    QTemporaryDir dir;
    const ReportData twoPasses = computed(project, QStringLiteral("two-pass-recycle.hdp"));
    QCOMPARE(pdfPages(pdfOf(twoPasses, dir)).size(), 4);

    // Cutting the pass count needs a new calculation; the report is then rebuilt from that new
    // result.
    QVERIFY(changePassCount(project.design, project.editor, 1, kCatalogue).ok());
    const auto again = calculate(project, kCatalogue);
    QVERIFY(again.ok());
    const ReportData onePass = reportData(project, *again);
    const QStringList pages = pdfPages(pdfOf(onePass, dir));
    QCOMPARE(pages.size(), 2); // the tables, then the warning list
    QVERIFY(pages[0].contains(QStringLiteral("Array Details -- Pass 1")));
    QVERIFY(pages[1].trimmed().startsWith(QStringLiteral("1 Pass RO System Warnings")));
    // No "Pass 2" text may remain anywhere, including the pass-2 warnings heading.
    QVERIFY(!pages.join(QString()).contains(QStringLiteral("Pass 2")));
}

// Two passes give the Case Comparison table two feed-pressure columns each, too many for one
// table on the page: it goes on in a second table below, each starting with the columns that
// name the case, and every column keeps room for the longest word it holds, so no heading is
// cut and no column is lost.
void ReportTest::caseColumnsKeepTheirLongestWordOnThePage_data() {
    // `tables` is how many table bands the Case Comparison splits into.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("tables");
    QTest::newRow("one pass") << "brackish-2to1.hdp" << 1;
    QTest::newRow("two passes") << "two-pass-recycle.hdp" << 2;
}

void ReportTest::caseColumnsKeepTheirLongestWordOnThePage() {
    QFETCH(QString, file);
    QFETCH(int, tables);
    Project project;
    ReportData data = computed(project, file);
    // The two value lists give the four case rows that the loop below checks.
    data.caseComparison =
        caseComparisonPage(runOperatingCases(project, {{5, 35}, {1, 0.85f}}, kCatalogue));
    const ReportDocument document(data);
    const std::vector<ReportBand> &bands = document.bands();
    // The comparison's tables are the run of table bands directly after its heading band; the loop
    // below stops at the first band of another kind.
    const auto heading = std::find_if(bands.begin(), bands.end(), [](const ReportBand &b) {
        return b.kind == ReportBand::Kind::Heading && b.text == QStringLiteral("Case Comparison");
    });
    QVERIFY(heading != bands.end());
    std::vector<const ReportBand *> printed;
    for (auto b = heading + 1; b != bands.end() && b->kind == ReportBand::Kind::Table; ++b)
        printed.push_back(&*b);
    QCOMPARE(int(printed.size()), tables);

    // Measured as the layout measures: at the resolution of the PDF, in 96-dpi pixels.
    QImage device(1, 1, QImage::Format_RGB32);
    // 1200 dots per inch expressed per metre: 1200 / 0.0254 is about 47244. With that, the image
    // reports a logical dpi of 1200, so the font is sized and measured as the PDF layout measures
    // it.
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QFontMetricsF metrics(reportFont(false, device.logicalDpiY()), &device);
    QStringList headings;
    for (const ReportBand *table : printed) {
        // The small tolerance absorbs floating-point error when the column widths are summed.
        QVERIFY(table->tableWidth() <= report_geometry::kContentWidth + 1e-6);
        const QStringList &first = table->rows.front();
        // Each split table starts with the three columns that name the case.
        QCOMPARE(first.mid(0, 3), (QStringList{"Temperature (C)", "Fouling Factor", "Status"}));
        QCOMPARE(int(table->rows.size()), 5); // the heading and the four cases
        // The first table adds all its headings; later ones add only those after the three
        // repeated columns, so every comparison column is counted once.
        headings << first.mid(printed.front() == table ? 0 : 3);
        for (const QStringList &row : table->rows)
            for (int c = 0; c < row.size(); ++c)
                for (const QString &word : row[c].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    QVERIFY2(table->columnWidths[c] >= metrics.horizontalAdvance(word) +
                                                           2 * report_geometry::kCellPadding,
                             qPrintable(word));
    }
    // Every column of the comparison but the message, which no case has, in its order.
    QStringList expected;
    // Built from the source heading row; its last column is dropped because no case has a message.
    for (const std::string &h : data.caseComparison->table.rows.front())
        expected << QString::fromStdString(h);
    expected.removeLast();
    QCOMPARE(headings, expected);
}

// The Costs and Energy pages come after the report's own, which print as they did without
// them: the figures with the notes under them, then every input with its key, value and source.
void ReportTest::costsPagesFollowTheReportsOwnPagesUnchanged() {
    QTemporaryDir dir;
    // Uses an already calculated example with its project, since addReportExtras needs both.
    const OpenedCalculation c = haldren::testing::openedExample("two-pass-recycle.hdp");
    ReportData data = reportData(c.project, c.calculation);
    // The report without costs, kept as the baseline the longer report must reproduce page for
    // page.
    const QStringList own = pdfPages(pdfOf(data, dir, QStringLiteral("own.pdf")));
    CostInputs inputs;
    inputs.recovery = EnergyRecovery::PressureExchanger;
    // `inputs` is passed by address and stays alive until the exports below are done.
    addReportExtras(data, c.project, c.calculation, {.costs = &inputs});
    QVERIFY(data.costs);
    // Both exports write costs.pdf from the same data. The raw read happens before the second
    // export overwrites the file.
    const QStringList pages = pdfPages(pdfOf(data, dir, QStringLiteral("costs.pdf")), "-raw");
    const QStringList laidOut = pdfPages(pdfOf(data, dir, QStringLiteral("costs.pdf")));
    // Compared with "-layout" text: every page of the report without costs must come back
    // unchanged at the start.
    QCOMPARE(laidOut.mid(0, own.size()), own);
    const QString added = pages.mid(own.size()).join(QLatin1Char('\n')).simplified();
    // value() returns an empty string past the end, so a report with no added page fails here
    // instead of reading out of range.
    QVERIFY2(pages.value(own.size()).simplified().startsWith(QStringLiteral("Costs and Energy")),
             qPrintable(pages.value(own.size())));
    for (const auto &row : data.costs->costs.rows)
        QVERIFY2(added.contains(simplified(row[0] + " " + row[1] + " " + row[2]).trimmed()),
                 qPrintable(simplified(row[0])));
    for (const std::string &note : data.costs->notes)
        QVERIFY2(added.contains(simplified(note)), note.c_str());
    // The header of the inputs table, as its cells appear side by side in raw text.
    QVERIFY(added.contains(QStringLiteral("Cost Inputs Key Input Value Unit Source Basis year")));
    for (const char *title :
         {"Cost of Water by Item", "Plant Beyond the RO Island", "Whole-Plant Unit Figures"})
        QVERIFY2(added.contains(QLatin1String(title)), title);
    // The trailing space makes each key match as a whole token, not as the start of a longer word.
    for (const std::string_view key : costInputKeys())
        QVERIFY2(added.contains(QString::fromUtf8(key.data(), key.size()) + QLatin1Char(' ')),
                 key.data());
}

void ReportTest::scalingTableOnlyWithIndividualSolutes_data() {
    QTest::addColumn<bool>("individualSolutes");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void ReportTest::scalingTableOnlyWithIndividualSolutes() {
    QFETCH(bool, individualSolutes);
    ReportData data = computed(QStringLiteral("brackish-2to1.hdp"));
    // The example has individual solutes set, so the "not ticked" row really turns them off.
    QVERIFY(data.individualSolutes);
    data.individualSolutes = individualSolutes;
    QTemporaryDir dir;
    const QStringList pages = pdfPages(pdfOf(data, dir));
    // Two pages either way: the scaling table is printed on the warnings page, not on a page of
    // its own.
    QCOMPARE(pages.size(), 2);
    for (const char *text :
         {"Scaling Calculations", "Stiff&Davis Index", "SrSO4 Saturation %", "Adjusted Feed"}) {
        // Page 2 when printed, 0 when the text is nowhere in the PDF.
        QCOMPARE(pageOf(pages, QString::fromLatin1(text)), individualSolutes ? 2 : 0);
    }
}

// A design away from the scaling page's recovery: the concentrate it makes is printed under the
// scaling table, with its own column and messages.
void ReportTest::theDesignsConcentrateFollowsTheScalingTable() {
    // The unchanged example is calculated at the scaling page's recovery, so its report has no
    // concentrate caption.
    const ReportData same = computed(QStringLiteral("brackish-2to1.hdp"));
    QTemporaryDir dir;
    const QString caption = QStringLiteral("Concentrate at the design recovery (75.0 %)");
    QCOMPARE(pageOf(pdfPages(pdfOf(same, dir)), caption), 0);
    // Sets the scaling page's recovery to 15 and visits that page and back before calculating, so
    // the two recoveries differ.
    const ReportData data = computed(QStringLiteral("brackish-2to1.hdp"), [](Project &p) {
        p.scaling.recoveryText = "15";
        changePage(p, Page::Scaling);
        changePage(p, Page::DesignSystem);
    });
    QVERIFY(data.scalingAtDesignRecovery);
    const QStringList pages = pdfPages(pdfOf(data, dir));
    const int page = pageOf(pages, caption);
    // The caption must share a page with the scaling table's title.
    QCOMPARE(page, pageOf(pages, QStringLiteral("Scaling Calculations")));
    const QString text = pages[page - 1];
    const qsizetype after = text.indexOf(caption);
    // The scaling page's own recovery note must print before the caption.
    QVERIFY(text.indexOf(QStringLiteral("Scaling computed at 15.0 % recovery")) < after);
    // Its LSI row carries the design concentrate's value.
    const QString lsi = QString::fromStdString(data.scalingAtDesignRecovery->cells[6]);
    // Matching starts at the caption, so the LSI row found is the one printed under it, followed
    // by the value from the design concentrate's cells.
    QVERIFY(QRegularExpression(QStringLiteral("LSI\\s+") + QRegularExpression::escape(lsi))
                .match(text, after)
                .hasMatch());
}

void ReportTest::longWarningListContinuesOnNewPages() {
    ReportData data = computed(QStringLiteral("brackish-2to1.hdp"));
    // The pass-1 warning list is replaced outright: two header lines, then numbered lines.
    auto &lines = data.tables.warnings1;
    lines = {" 1 pass RO system Design Warnings", " 2 stage Warnings: "};
    const int count = 90;
    // Each line starts with a zero-padded three-digit number, "L001" to "L090", so no marker is a
    // prefix of another. The warning texts cycle by k modulo the number of texts.
    for (int k = 1; k <= count; ++k)
        lines.push_back(QStringLiteral("L%1").arg(k, 3, 10, QLatin1Char('0')).toStdString() +
                        std::string(kDesignWarningTexts[k % kDesignWarningTexts.size()]) +
                        "3.500gpm).");
    QTemporaryDir dir;
    const QStringList pages = pdfPages(pdfOf(data, dir));
    // Ninety lines cannot fit on the page after the tables, so at least four pages are expected.
    QVERIFY(pages.size() >= 4);
    QVERIFY(pages[1].trimmed().startsWith(QStringLiteral("1 Pass RO System Warnings")));
    // Every line once, in order, filling the pages after the tables without a gap.
    int page = 2;
    for (int k = 1; k <= count; ++k) {
        const QString marker = QStringLiteral("L%1 Warning:").arg(k, 3, 10, QLatin1Char('0'));
        const int on = pageOf(pages, marker);
        // Each line lies on the same page as the one before or on the next page: no page is
        // skipped and no line moves back.
        QVERIFY2(on == page || on == page + 1, qPrintable(marker));
        // Exactly once means no line is repeated at a page break.
        QCOMPARE(pages.join(QString()).count(marker), 1);
        page = on;
    }
    // The list must have reached at least page 4.
    QVERIFY(page >= 4);
    // The scaling table follows the list, whole: below its last line or on the next page.
    const QString scaling = QStringLiteral("Scaling Calculations");
    const int scalingPage = pageOf(pages, scaling);
    // The scaling table, printed after the list, lands on the last page.
    QCOMPARE(scalingPage, static_cast<int>(pages.size()));
    // Either the scaling table starts a new page right after the list, or it sits below "L090" on
    // the same page.
    QVERIFY(scalingPage == page + 1 ||
            pages[page - 1].indexOf(scaling) > pages[page - 1].indexOf(QStringLiteral("L090")));
    // Its "SiO2 Saturation %" row is on the last page too, so the table is not split across pages.
    QVERIFY(pages.last().contains(QStringLiteral("SiO2 Saturation %")));
}

void ReportTest::pdfCarriesDocumentInformationAndEmbeddedFonts() {
    QTemporaryDir dir;
    const QString pdf = pdfOf(computed(QStringLiteral("seawater-tds-only.hdp")), dir);
    // pdfinfo prints "Key: value" lines padded with spaces, hence " +" in each pattern. The dot in
    // "1.6" is escaped.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const char *line : {"Author: +HALDREN\n", "Creator: +HALDREN\n", "Subject: +PDF export\n",
                             "Title: +HALDREN RO design report", "PDF version: +1\\.6\n",
                             "Page size: +595 x 842 pts \\(A4\\)", "Encrypted: +no"})
        QVERIFY2(QRegularExpression(QString::fromLatin1(line)).match(info).hasMatch(), line);
    // Every font embedded, the fallback face of the ideographic full stop of the seawater
    // example's stage-1 warning among them when installed.
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // At least two fonts must be listed.
    QVERIFY(fonts.size() >= 2);
    for (const QString &font : fonts)
        QVERIFY2(font.contains(QRegularExpression(QStringLiteral("Identity-H +yes "))),
                 qPrintable(font));
}

void ReportTest::htmlHoldsEveryCellAndItsPicture() {
    const ReportData data = computed(QStringLiteral("two-pass-recycle.hdp"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two-pass.html"));
    // An empty result means the export succeeded.
    QCOMPARE(exportHtml(ReportDocument(data), path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const auto &[name, rows] : printedTables(data))
        for (const auto &row : rows)
            for (const std::string &cell : row) {
                // Each cell is looked for as its own <td> with HTML escaping, so even an empty
                // cell must appear as "<td></td>".
                const QString td = QStringLiteral("<td>") +
                                   QString::fromStdString(cell).toHtmlEscaped() +
                                   QStringLiteral("</td>");
                QVERIFY2(html.contains(td), qPrintable(name + QStringLiteral(": ") + td));
            }
    // Warning lines of both passes must be present, escaped like the cells.
    for (const auto *list : {&data.tables.warnings1, &data.tables.warnings2})
        for (const std::string &line : *list)
            QVERIFY2(html.contains(QString::fromStdString(line).toHtmlEscaped()), line.c_str());
    // The pass-2 stage heading is matched with its trailing space.
    for (const char *heading : {"Project Information", "Summary of All Stages -- Pass 2 ",
                                "Ionic Summary -- Pass 1(ppm)", "2 Pass RO System Warnings"})
        QVERIFY2(html.contains(QStringLiteral("<h2>") + QString::fromLatin1(heading)), heading);
    // Fixed width, not centred, no background; the picture a PNG file beside the page.
    QVERIFY(html.contains(QStringLiteral(".page { width: 793.7px;")));
    QVERIFY(!html.contains(QStringLiteral("background")));
    // No "auto" anywhere, so no margin set to auto centres the page.
    QVERIFY(!html.contains(QStringLiteral("auto")));
    // The picture file is named after the page, "two-pass.html" giving "two-pass-header.png", and
    // is written in the same folder.
    QVERIFY(html.contains(QStringLiteral("<img src=\"two-pass-header.png\"")));
    QImageReader picture(dir.filePath(QStringLiteral("two-pass-header.png")));
    QCOMPARE(picture.format(), QByteArray("png"));
    QCOMPARE(picture.size(), QSize(356, 68));
}

void ReportTest::htmlPictureAddressFindsThePicture_data() {
    QTest::addColumn<QString>("name");
    // Each name holds characters that change the meaning of a relative address unless they are
    // encoded.
    QTest::newRow("number sign") << "plant #2.html";
    QTest::newRow("percent and question mark") << "50% recovery?.html";
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Kl\u00e4ranlage &amp;.html");
}

// The page's picture address, read as a browser reads it relative to the page, is the picture
// file written beside it, whatever characters the name holds.
void ReportTest::htmlPictureAddressFindsThePicture() {
    QFETCH(QString, name);
    const ReportDocument report(computed(QStringLiteral("brackish-2to1.hdp")));
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QCOMPARE(exportHtml(report, path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Finds the picture shown at width 178, half the 356 pixels of the file, and captures its src.
    const auto img = QRegularExpression(QStringLiteral("<img src=\"([^\"]*)\" width=\"178\""))
                         .match(QString::fromUtf8(file.readAll()));
    QVERIFY(img.hasMatch());
    // Resolved against the page's file URL as a browser would. An unencoded "#" in "plant
    // #2-header.png" would make "2-header.png" a fragment and point at "plant ".
    const QUrl picture = QUrl::fromLocalFile(path).resolved(QUrl(img.captured(1)));
    // The resolved address must be exactly the path the exporter writes the picture to.
    QCOMPARE(picture.toLocalFile(), htmlPicturePath(path));
    QVERIFY(QFile::exists(picture.toLocalFile()));
}

void ReportTest::jpegWritesOneImagePerPage_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("pages");
    QTest::newRow("one pass") << "brackish-2to1.hdp" << 2;
    QTest::newRow("two passes") << "two-pass-recycle.hdp" << 4;
}

void ReportTest::jpegWritesOneImagePerPage() {
    QFETCH(QString, example);
    QFETCH(int, pages);
    QTemporaryDir dir;
    // Given "report.jpg", the pages are written as "report-1.jpg", "report-2.jpg", and so on.
    QCOMPARE(exportJpeg(ReportDocument(computed(example)), dir.filePath("report.jpg")), QString());
    for (int page = 1; page <= pages; ++page) {
        QImageReader reader(dir.filePath(QStringLiteral("report-%1.jpg").arg(page)));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // 210 / 25.4 × 150 ≈ 1240.2, rounded up to 1241; 297 / 25.4 × 150 ≈ 1753.9, giving 1754.
        QCOMPARE(reader.size(), QSize(1241, 1754)); // A4 at 150 dpi
        QVERIFY(!reader.read().isNull());
    }
    // No page beyond the last is written, and the name given is never written itself.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("report-%1.jpg").arg(pages + 1))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("report.jpg"))));
}

void ReportTest::exportsOverwriteAndLeaveNothingWhenTheyFail() {
    const ReportDocument report(computed(QStringLiteral("brackish-2to1.hdp")));
    QTemporaryDir dir;
    // A file with the target name exists before the export, so this checks that the export
    // replaces it.
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    QCOMPARE(exportPdf(report, path), QString());
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old bytes are gone and the file starts with the PDF 1.6 header.
    QVERIFY(old.readAll().startsWith("%PDF-1.6"));

    using Export = QString (*)(const ReportDocument &, const QString &);
    // Each exporter, given a path in a folder that does not exist, must return a message.
    for (Export e : {Export(exportPdf), Export(exportHtml), Export(exportJpeg)}) {
        const QString missing = dir.filePath(QStringLiteral("no-such-folder/report.out"));
        QVERIFY(!e(report, missing).isEmpty());
    }
    // After those failures only the overwritten file remains: no partial or temporary file is left
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"old.pdf"});
}

namespace {

/// Every file in a folder with its bytes.
std::map<QString, QByteArray> folderContents(const QString &folder) {
    // Keyed by the full path from the iterator, so maps from the same folder compare name by name.
    // Hidden files are included so stray temporary files count. Files that cannot be opened are
    // skipped.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files[f.fileName()] = f.readAll();
    }
    return files;
}

} // namespace

void ReportTest::failedExportKeepsThePreviousFiles_data() {
    using Step = test_support::WriteFault::Step;
    // Columns: the format as an int; the file name passed to the export; the write step to fail;
    // the errno to fail with; whether to wait for the last file; the file the message must name;
    // and the system's text for that errno.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("inLastFile"); // the fault waits until every other file is written
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("reason");
    const auto row = [](const char *name, ReportFormat format, const char *target, Step step,
                        int error, bool last, const char *failing, const char *reason) {
        QTest::newRow(name) << int(format) << QString::fromLatin1(target) << int(step) << error
                            << last << QString::fromLatin1(failing) << QString::fromLatin1(reason);
    };
    // A PDF is a single file, so the fault fails it at once.
    row("pdf, disk full", ReportFormat::Pdf, "report.pdf", Step::Write, ENOSPC, false, "report.pdf",
        "No space left on device");
    row("pdf, sync fails", ReportFormat::Pdf, "report.pdf", Step::Fsync, EIO, false, "report.pdf",
        "Input/output error");
    // HTML writes its picture as well as its page; this row fails the picture.
    row("html, disk full in the picture", ReportFormat::Html, "report.html", Step::Write, ENOSPC,
        false, "report-header.png", "No space left on device");
    row("html, disk full in the page", ReportFormat::Html, "report.html", Step::Write, ENOSPC, true,
        "report.html", "No space left on device");
    row("html, page not renamed", ReportFormat::Html, "report.html", Step::Rename, EIO, true,
        "report.html", "Input/output error");
    // The two-pass report has four JPEG pages, so "report-4.jpg" is the last file written.
    row("jpeg, disk full in the last page", ReportFormat::Jpeg, "report.jpg", Step::Write, ENOSPC,
        true, "report-4.jpg", "No space left on device");
    row("jpeg, last page not renamed", ReportFormat::Jpeg, "report.jpg", Step::Rename, EIO, true,
        "report-4.jpg", "Input/output error");
}

// A report exported before stays byte for byte when exporting another over it fails; the
// message names the file and the system's reason.
void ReportTest::failedExportKeepsThePreviousFiles() {
    QFETCH(int, format);
    QFETCH(QString, target);
    QFETCH(int, step);
    QFETCH(int, error);
    QFETCH(bool, inLastFile);
    QFETCH(QString, failing);
    QFETCH(QString, reason);
    // Dispatches every format through exportReport, as the preview does.
    const auto write = [format](const ReportDocument &report, const QString &path) {
        return exportReport(report, static_cast<ReportFormat>(format), path);
    };
    // The earlier report has one pass and the new one two, so the new export writes more files
    // than are already there.
    const ReportDocument previous(computed(QStringLiteral("brackish-2to1.hdp")));
    const ReportDocument next(computed(QStringLiteral("two-pass-recycle.hdp")));

    // The sizes of the files the failing export writes, from the same export done elsewhere.
    QTemporaryDir trial;
    // The same export into a clean folder shows which files it writes and how large they are.
    QCOMPARE(write(next, trial.filePath(target)), QString());
    const auto trialFiles = folderContents(trial.path());
    // Sums the size of every file except the one meant to fail.
    qint64 others = 0;
    for (const auto &[name, bytes] : trialFiles)
        if (!name.endsWith(QLatin1Char('/') + failing))
            others += bytes.size();

    QTemporaryDir dir;
    QCOMPARE(write(previous, dir.filePath(target)), QString());
    const auto before = folderContents(dir.path());
    QVERIFY(!before.empty());

    test_support::WriteFault fault;
    fault.step = static_cast<test_support::WriteFault::Step>(step);
    fault.error = error;
    // When the last file should fail, the fault waits for all other bytes plus 1000 more, so every
    // other file is written and the fault falls inside the failing one. Otherwise 0 fails the
    // first write.
    fault.bytesBefore = inLastFile ? static_cast<std::size_t>(others) + 1000 : 0;
    // Fails the last rename, the file count of the trial export (four for JPEG), or else the
    // first.
    fault.renameCall = inLastFile ? static_cast<int>(trialFiles.size()) : 1;
    // The fault stays in force only until `scoped` goes out of scope at the end of the test.
    test_support::ScopedWriteFault scoped(fault);
    const QString message = write(next, dir.filePath(target));
    // For example "Cannot write <dir>/report-4.jpg: No space left on device".
    QCOMPARE(message, QStringLiteral("Cannot write %1: %2").arg(dir.filePath(failing), reason));
    // Every earlier file must keep its bytes after the failed export.
    QVERIFY(folderContents(dir.path()) == before);
    // No extra entry, hidden or otherwise, may remain beside the earlier files.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        static_cast<int>(before.size()));
}

void ReportTest::printingHonoursThePageRange() {
    const ReportDocument report(computed(QStringLiteral("two-pass-recycle.hdp")));
    QTemporaryDir dir;
    // Prints to a PDF file so the printed pages can be read back with pdftotext.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Only pages 2 and 3: pass 1's warnings and pass 2's tables.
    printer.setFromTo(2, 3);
    printReport(report, printer);
    const QStringList pages = pdfPages(printer.outputFileName());
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].trimmed().startsWith(QStringLiteral("1 Pass RO System Warnings")));
    QVERIFY(pages[1].contains(QStringLiteral("Summary of All Stages -- Pass 2")));
}

void ReportTest::previewNavigatesZoomsAndExports() {
    RecordingNotifier notifier;
    ReportPreview preview(computed(QStringLiteral("two-pass-recycle.hdp")), nullptr, &notifier);
    // Finds each action by object name. A missing one fails the test from inside the lambda before
    // trigger() is reached.
    const auto trigger = [&](const char *name) {
        QAction *action = preview.findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
    };
    const auto label = [&] {
        return preview.findChild<QLabel *>(QStringLiteral("pageLabel"))->text();
    };
    // A preview opens on its first page.
    QCOMPARE(label(), QStringLiteral("Page 1 of 4"));
    // The first and last entries at the edges stay put: "previous" on page 1 and "next" on page 4
    // do not move.
    const std::pair<const char *, const char *> steps[] = {
        {"previousPageAction", "Page 1 of 4"}, {"nextPageAction", "Page 2 of 4"},
        {"nextPageAction", "Page 3 of 4"},     {"lastPageAction", "Page 4 of 4"},
        {"nextPageAction", "Page 4 of 4"},     {"previousPageAction", "Page 3 of 4"},
        {"firstPageAction", "Page 1 of 4"},
    };
    for (const auto &[action, expected] : steps) {
        trigger(action);
        QCOMPARE(label(), QString::fromLatin1(expected));
    }
    // On the first page the "previous" action is disabled.
    QVERIFY(!preview.findChild<QAction *>(QStringLiteral("previousPageAction"))->isEnabled());

    const QLabel *page = preview.findChild<QLabel *>(QStringLiteral("pageView"));
    // The pixmap's width at zoom 1, the basis for the zoomed width.
    const int width = page->pixmap().width();
    trigger("zoomInAction");
    // One zoom-in multiplies by 1.25, so the width becomes qRound(width × 1.25).
    QCOMPARE(preview.zoom(), 1.25);
    QCOMPARE(page->pixmap().width(), qRound(width * 1.25));
    trigger("zoomOutAction");
    trigger("zoomOutAction");
    // Each zoom-out divides by 1.25: 1.25 to 1, then to 0.8.
    QCOMPARE(preview.zoom(), 0.8);
    // The preview must be shown so that its scroll area has a real size to fit to.
    preview.show();
    trigger("fitAction");
    // After fitting, the whole page height fits inside the scroll area.
    QVERIFY(page->pixmap().height() <= preview.findChild<QWidget *>("pageScroll")->height());

    QTemporaryDir dir;
    QString answer;
    // The chooser's answer stands in for a file dialog; an empty answer counts as cancelled.
    preview.setFileChooser([&](ReportFormat) { return answer; });
    trigger("pdfAction"); // cancelled: nothing written
    QVERIFY(QDir(dir.path()).isEmpty());
    answer = dir.filePath(QStringLiteral("preview.pdf"));
    trigger("pdfAction");
    QCOMPARE(pdfPages(answer).size(), 4);
    // The next file dialog starts in the folder exported to.
    QCOMPARE(haldren::ui::lastFileFolder(), dir.path());
    answer = dir.filePath(QStringLiteral("preview.jpg"));
    trigger("jpegAction");
    // Four pages, so the last page file is "preview-4.jpg".
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("preview-4.jpg"))));
    answer = dir.filePath(QStringLiteral("preview.html"));
    trigger("htmlAction");
    QVERIFY(QFile::exists(answer));
    // Successful exports show no notice.
    QVERIFY(notifier.shown.isEmpty());

    // The tables as CSV files in a chosen folder, one per table, named after its key.
    const ResultTables shownTables = computed(QStringLiteral("two-pass-recycle.hdp")).tables;
    QString folder;
    // An empty folder answer counts as cancelled, and nothing is written.
    preview.setFolderChooser([&] { return folder; });
    trigger("csvAction"); // cancelled
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("systemSummary1.csv"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("csv")));
    folder = dir.filePath(QStringLiteral("csv"));
    trigger("csvAction");
    QVERIFY(notifier.shown.isEmpty());
    QCOMPARE(haldren::ui::lastFileFolder(), folder);
    for (const char *key : {"projectInformation", "systemSummary1", "stageSummary2",
                            "arrayDetails2", "warnings2", "scaling"})
        QVERIFY2(QFile::exists(QDir(folder).filePath(QString(key) + ".csv")), key);
    QFile summary(QDir(folder).filePath(QStringLiteral("systemSummary1.csv")));
    QVERIFY(summary.open(QIODevice::ReadOnly));
    // The first CSV line joins the row's cells with commas and ends with CRLF.
    QCOMPARE(summary.readLine(), QByteArray("Feed Flow to Stage 1,") +
                                     shownTables.systemSummary1.rows[0][1].c_str() +
                                     ",gpm,PermeateFlow:," +
                                     shownTables.systemSummary1.rows[0][4].c_str() + ",gpm\r\n");
    // A path in a folder that does not exist makes the export fail, and the preview reports it in
    // exactly one notice that names the path.
    answer = dir.filePath(QStringLiteral("missing/preview.pdf"));
    trigger("pdfAction");
    QCOMPARE(notifier.shown.size(), 1);
    QVERIFY(notifier.shown[0].contains(QStringLiteral("missing")));
}

// Exporting a one-pass design over the files of a two-pass one: the JPEG pages and the CSV
// tables the export does not replace are named in a warning, and left where they are.
void ReportTest::previewNamesTheFilesOfAnEarlierExport() {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("r.jpg"));
    const QString folder = dir.path();
    RecordingNotifier notifier;
    {
        // Inside a block, so this preview is destroyed before the second one exports into the same
        // folder.
        ReportPreview earlier(computed(QStringLiteral("two-pass-recycle.hdp")), nullptr, &notifier);
        earlier.setFileChooser([&](ReportFormat) { return jpeg; });
        earlier.setFolderChooser([&] { return folder; });
        earlier.exportTo(ReportFormat::Jpeg);
        earlier.exportCsv();
    }
    QVERIFY(notifier.shown.isEmpty());
    const auto before = folderContents(folder);

    // The one-pass report writes only two JPEG pages and no pass-2 tables.
    ReportPreview preview(computed(QStringLiteral("brackish-2to1.hdp")), nullptr, &notifier);
    preview.setFileChooser([&](ReportFormat) { return jpeg; });
    preview.setFolderChooser([&] { return folder; });
    preview.exportTo(ReportFormat::Jpeg);
    preview.exportCsv();
    const auto in = [&](const char *name) { return QDir(folder).filePath(QLatin1String(name)); };
    // One notice per export. The leftover names are joined with ", " and " and " before the last
    // one.
    QCOMPARE(notifier.shown,
             (QStringList{in("r-3.jpg") + " and " + in("r-4.jpg") +
                              " are from an earlier export and are not part of this one",
                          in("systemSummary2.csv") + ", " + in("stageSummary2.csv") + ", " +
                              in("ionicSummary2.csv") + ", " + in("arrayDetails2.csv") + " and " +
                              in("warnings2.csv") +
                              " are from an earlier export and are not part of this one"}));
    const auto after = folderContents(folder);
    // The leftovers keep their bytes, while the rewritten first page has changed.
    for (const char *name : {"r-3.jpg", "r-4.jpg", "warnings2.csv"})
        QVERIFY2(after.at(in(name)) == before.at(in(name)), name);
    QVERIFY(after.at(in("r-1.jpg")) != before.at(in("r-1.jpg")));
}

void ReportTest::showReportPreviewHandsTheReportToTheHandler() {
    std::vector<int> passCounts;
    // While a handler is set, showReportPreview passes each report to it together with the parent
    // widget.
    setReportPreviewHandler(
        [&](const ReportData &d, QWidget *) { passCounts.push_back(d.passCount); });
    showReportPreview(computed(QStringLiteral("two-pass-recycle.hdp")), nullptr);
    showReportPreview(computed(QStringLiteral("brackish-2to1.hdp")), nullptr);
    // Clears the handler before `passCounts` goes out of scope, since the handler holds a
    // reference to it.
    setReportPreviewHandler({});
    // Pass counts arrive in the order of the calls.
    QCOMPARE(passCounts, (std::vector<int>{2, 1}));
}

void ReportTest::exportsProposeTheProjectsName() {
    // Each of ':', '/', '\\', '*' and '?' becomes '_'. A name of only spaces, or "..", falls back
    // to "report".
    const std::pair<std::string, QString> cases[] = {
        {"Brackish well, 2:1 array", "Brackish well, 2_1 array"},
        {"RO_1T_H", "RO_1T_H"},
        {"a/b\\c*?", "a_b_c__"},
        {"  ", "report"},
        {"..", "report"},
    };
    for (const auto &[name, proposed] : cases)
        QCOMPARE(proposedExportName(name), proposed);
    // The report of a calculation carries its project's name.
    QCOMPARE(computed(QStringLiteral("brackish-2to1.hdp")).projectName,
             std::string("Brackish well, 2:1 array"));
}

// QTEST_MAIN provides main(), which runs every slot of ReportTest. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
