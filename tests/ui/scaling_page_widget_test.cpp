// The "Scaling" page driven through the main window: the refusal in TDS-only mode, the page
// change, the options and their groups, and the checks of its fields.

#include "window_fixture.hpp"

#include "design/membrane_catalogue.hpp"
#include "project/project.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>

using namespace haldren::ui::test;

namespace {
// Index 0, used directly further down, is the page a refused change falls back to, and the page
// where the analysis fields such as ca1_edt are retyped.
constexpr int kScalingPage = 1;
constexpr int kDesignPage = 2;
} // namespace

// Each private slot below runs as a Qt Test case, with init() starting a fresh window through the
// fixture before it and cleanup() stopping it after.
class ScalingPageTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // In the correlations grid, row 0 holds the stream captions and column 0 the property names,
    // so the values begin at cell (1, 1).
    QTableWidget *grid() const { return f.find<QTableWidget>("sgrd"); }
    QString cell(int row, int column) const { return grid()->item(row, column)->text(); }
    // Starts at row 1 so the caption row is left out; with 13 rows this gives 12 value texts, so
    // whole columns can be compared with one QCOMPARE.
    QStringList column(int c) const {
        QStringList texts;
        for (int r = 1; r < grid()->rowCount(); ++r)
            texts << cell(r, c);
        return texts;
    }
    // The radio buttons are found by the name adjustfeedoption followed by the index. In these
    // tests option 1 shows the pH group, option 2 shows the softening group, and options 0 and 3
    // show neither.
    void chooseOption(int index) const {
        QTest::mouseClick(
            f.find<QRadioButton>(qPrintable(QString("adjustfeedoption%1").arg(index))),
            Qt::LeftButton);
    }
    /// Individual solutes on, then the scaling page entered.
    void enterScalingPage() const {
        // Individual solutes must be switched on first, because in TDS-only mode the scaling page
        // refuses to open (see refusedInTdsOnlyMode).
        f.individualSolutes();
        f.pages()->setCurrentIndex(kScalingPage);
    }

private slots:
    // QVERIFY ends the case at once if the window cannot start, so no test slot runs against a
    // half-built window.
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    // No individualSolutes() call is made, so the fixture stays in TDS-only mode and the page
    // change is undone back to index 0.
    void refusedInTdsOnlyMode() {
        f.pages()->setCurrentIndex(kScalingPage);
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(f.notifier.shown,
                 QStringList{"A complete feed water analysis is required for scaling calculation"});
        QCOMPARE(f.notifier.captions, QStringList{"Warning Messages"});
        QCOMPARE(f.find<QCheckBox>("CheckBox1")->palette().color(QPalette::WindowText),
                 QColor(0x00, 0x80, 0x00));
        // Joining every feed value cell into one empty string shows that the whole column is
        // blank, not just a single cell.
        QCOMPARE(column(1).join(""), QString());
        QCOMPARE(cell(0, 1), QString());
        // Any other page is entered without a word and nothing is computed.
        f.pages()->setCurrentIndex(kDesignPage);
        QCOMPARE(f.pages()->currentIndex(), kDesignPage);
        // The count stays at the one earlier warning, which shows that the change to the design
        // page added none.
        QCOMPARE(f.notifier.shown.size(), 1);
        QCOMPARE(cell(0, 1), QString());
    }

    void pageChangeFillsTheGrid() {
        enterScalingPage();
        QCOMPARE(f.pages()->currentIndex(), kScalingPage);
        QVERIFY(f.notifier.shown.isEmpty());
        // The caption of column 0 is three spaces, not an empty string, and the comparison depends
        // on that exact text.
        const QStringList captions{"   ", "Feed", "Adjusted Feed", "Concentrate"};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(cell(0, c), captions[c]);
        QCOMPARE(cell(7, 0), QString("Stiff&Davis Index"));
        QCOMPARE(cell(12, 0), QString("SiO2 Saturation %"));
        // Feed values are shown with two decimals: pH in row 1 and TDS in row 2.
        QCOMPARE(cell(1, 1), QString("7.50"));
        QCOMPARE(cell(2, 1), QString("2000.00"));
        // No chemicals: the adjusted feed is the feed; 15 % recovery concentrates it.
        QCOMPARE(column(2), column(1));
        // The concentrate TDS is the feed TDS divided by one minus the recovery: 2000 / (1 - 0.15)
        // = 2352.94.
        QCOMPARE(cell(2, 3), QString("2352.94"));
        // The column widths are fixed pixel sizes, so any change to the grid layout has to update
        // this table.
        const int widths[] = {182, 81, 114, 97};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid()->columnWidth(c), widths[c]);
        // 13 rows means the caption row plus the 12 property rows that column() returns.
        QCOMPARE(grid()->rowCount(), 13);
    }

    void optionsShowTheirGroups() {
        f.individualSolutes();
        // Ca and SO4 are given so that softening has calcium to remove and the index rows read
        // below have something to change.
        f.retype(f.edit("ca1_edt"), "100");
        f.retype(f.edit("so41_edt"), "200");
        f.pages()->setCurrentIndex(kScalingPage);
        auto *adjust = f.find<QGroupBox>("adjustphgbox");
        auto *soften = f.find<QGroupBox>("ionchangegbox");
        QVERIFY(!adjust->isVisible() && !soften->isVisible());
        chooseOption(1);
        QVERIFY(adjust->isVisible() && !soften->isVisible());
        // The target pH field starts at the feed pH.
        QCOMPARE(f.text("Edit9"), QString("7.50"));
        chooseOption(2);
        QVERIFY(!adjust->isVisible() && soften->isVisible());
        // Softening takes Ca and Mg out for sodium, 1.15 mg per mg of Ca: the adjusted columns
        // are computed, their TDS a little above the raw one.
        QTest::mouseClick(f.find<QPushButton>("Button3"), Qt::LeftButton);
        // A softened TDS that lies strictly between the raw TDS and 1.01 times it means the
        // exchange added mass, but by less than one percent.
        QVERIFY(cell(2, 2).toDouble() > cell(2, 1).toDouble());
        QVERIFY(cell(2, 2).toDouble() < 1.01 * cell(2, 1).toDouble());
        // Row 8 is above 1 for the feed and must fall below a hundredth of that value once Ca is
        // removed.
        QVERIFY(cell(8, 1).toDouble() > 1);
        QVERIFY(cell(8, 2).toDouble() < 0.01 * cell(8, 1).toDouble());
        const QStringList softened = column(2);
        // Option 3 hides both groups but leaves the softened column standing until the next page
        // change.
        chooseOption(3);
        QVERIFY(!adjust->isVisible() && !soften->isVisible());
        QCOMPARE(column(2), softened);
        // The next page change shows the adjusted feed equal to the feed again.
        f.pages()->setCurrentIndex(0);
        f.pages()->setCurrentIndex(kScalingPage);
        QCOMPARE(column(2), column(1));
    }

    void feedWaterCalculationShowsThePageChangesIndices() {
        f.individualSolutes();
        f.retype(f.edit("ca1_edt"), "200");
        f.retype(f.edit("hco31_edt"), "300");
        f.retype(f.edit("sio21_edt"), "20");
        f.pages()->setCurrentIndex(kScalingPage);
        // Row 6 is read as the LSI and row 12 as the silica saturation. The Ca, HCO3 and SiO2
        // values typed above make the LSI positive.
        const double lsi = cell(6, 1).toDouble();
        const double silica = cell(12, 1).toDouble();
        QVERIFY(lsi > 0.5);
        const QString concentrateLsi = cell(6, 3);
        QTest::mouseClick(f.find<QPushButton>("Button4"), Qt::LeftButton);
        // One water, one set of indices: the button shows what the page change showed.
        QCOMPARE(cell(6, 1).toDouble(), lsi);
        QCOMPARE(cell(12, 1).toDouble(), silica);
        QCOMPARE(cell(6, 3), concentrateLsi);
    }

    // Columns: the index of the dosing item, reached by that many Down presses; the target pH
    // typed; the text expected after Enter; and the last message expected, which is empty when the
    // value is accepted.
    void targetPhIsCheckedOnEnter_data() {
        QTest::addColumn<int>("chemical");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        // Refusals against the feed reset the field to the feed pH of 7.50, while refusals for the
        // 3 to 10 range leave the typed text in place, as the 2.5 and 10.5 rows show.
        QTest::newRow("acid above the feed")
            << 0 << "8"
            << "7.50"
            << "pH value in adjusted feed cannot be higher than original feed on scaling with "
               "HCL or H2SO4";
        QTest::newRow("acid below 3") << 1 << "2.5"
                                      << "2.5"
                                      << "Continuous Operation pH Range:3~10";
        QTest::newRow("caustic below the feed")
            << 2 << "7"
            << "7.50"
            << "pH value in adjusted feed cannot be lower than original feed on scaling with NaOH";
        QTest::newRow("caustic above 10") << 2 << "10.5"
                                          << "10.5"
                                          << "Continuous Operation pH Range:3~10";
        QTest::newRow("acid accepted") << 0 << "6.5"
                                       << "6.5"
                                       << "";
    }
    void targetPhIsCheckedOnEnter() {
        QFETCH(int, chemical);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, message);
        enterScalingPage();
        chooseOption(1);
        auto *list = f.find<QComboBox>("ComboBox1");
        f.focus(list);
        // Each Down press moves the list on by one item and is written into the project at once,
        // so the press count equals the stored DosingChemical.
        for (int i = 0; i < chemical; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.window->project().scaling.chemical,
                 std::optional(haldren::DosingChemical(chemical)));
        f.retype(f.edit("Edit9"), typed);
        f.enter(f.edit("Edit9"));
        QCOMPARE(f.text("Edit9"), after);
        QCOMPARE(f.lastShown(), message);
        // Enter moves focus to Button2 whether the value was accepted or refused.
        QCOMPARE(f.nameOf(f.focused()), QString("Button2"));
        QTest::mouseClick(f.find<QPushButton>("Button2"), Qt::LeftButton);
        // Button2 computes with whatever Edit9 now holds, and row 1 shows it with two decimals,
        // for example "2.5" becomes "2.50".
        QCOMPARE(cell(1, 2), QString::number(after.toDouble(), 'f', 2));
    }

    // A chemical typed into the list is taken when it names an item, ignoring case; any other
    // text is refused when the list is left and the item chosen last comes back.
    void aTypedChemicalIsAnItemOrRefused() {
        enterScalingPage();
        chooseOption(1);
        auto *list = f.find<QComboBox>("ComboBox1");
        f.focus(list);
        QTest::keyClick(list, Qt::Key_Down); // HCL chosen
        // The notifier is cleared so that only messages caused by the typed text are counted
        // below.
        f.notifier.clear();
        list->lineEdit()->selectAll();
        // Lower-case "naoh" is matched to the NaOH item, and moving focus to Edit9 is what commits
        // it.
        QTest::keyClicks(list->lineEdit(), "naoh");
        f.focus(f.edit("Edit9"));
        QCOMPARE(f.window->project().scaling.chemical,
                 std::optional(haldren::DosingChemical::NaOH));
        QCOMPARE(list->currentText(), QString("NaOH"));
        QVERIFY(f.notifier.shown.isEmpty());

        f.focus(list);
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), "HNO3");
        f.focus(f.edit("Edit9"));
        // The refused text leaves NaOH, the item chosen last, both in the project and in the list.
        QCOMPARE(f.lastShown(), QString("Choose H2SO4, HCL or NaOH from the list."));
        QCOMPARE(f.window->project().scaling.chemical,
                 std::optional(haldren::DosingChemical::NaOH));
        QCOMPARE(list->currentText(), QString("NaOH"));
    }

    void leakagesAreCheckedAgainstTheRawWater() {
        enterScalingPage();
        chooseOption(2);
        // The analysis holds no Ca: only 0 is accepted.
        f.focus(f.edit("Edit10"));
        f.focus(f.edit("Edit11"));
        QCOMPARE(f.lastShown(), QString("Ca of Raw water:0.0 mg/L"));
        QCOMPARE(f.text("Edit10"), QString("0.1"));
        // The page change resets the option, so option 2 has to be chosen again after the analysis
        // is edited.
        f.pages()->setCurrentIndex(0);
        f.retype(f.edit("ca1_edt"), "12");
        f.retype(f.edit("mg1_edt"), "5");
        f.pages()->setCurrentIndex(kScalingPage);
        chooseOption(2);
        f.notifier.clear();
        // 13 is above the raw Ca of 12, so the field returns to 0.1 and keeps the focus for
        // another try.
        f.retype(f.edit("Edit10"), "13");
        f.enter(f.edit("Edit10"));
        QCOMPARE(f.lastShown(), QString("Ca of Raw water:12.0 mg/L"));
        QCOMPARE(f.text("Edit10"), QString("0.1"));
        QCOMPARE(f.nameOf(f.focused()), QString("Edit10"));
        // An empty field is accepted on Enter, shows 0.1 and passes focus on. Enter then moves
        // Edit10 to Edit11 and Edit11 to Button3.
        f.retype(f.edit("Edit10"), "");
        f.enter(f.edit("Edit10"));
        QCOMPARE(f.text("Edit10"), QString("0.1"));
        QCOMPARE(f.nameOf(f.focused()), QString("Edit11"));
        f.enter(f.edit("Edit11"));
        QCOMPARE(f.nameOf(f.focused()), QString("Button3"));
        // Only the single refusal of 13 has been shown since the clear.
        QCOMPARE(f.notifier.shown.size(), 1);
    }

    void theDoseShowsBesideTheTargetPhAsTheReportPrintsIt() {
        f.window->openProject(examplePath("acid-dosing.hdp"));
        f.pages()->setCurrentIndex(kScalingPage);
        // The same file is calculated outside the window with the window's catalogue, so the label
        // can be checked against the report table.
        const auto computed = haldren::openAndCalculate(
            examplePath("acid-dosing.hdp").toStdString(), windowCatalogue());
        QVERIFY(computed.ok());
        // Row 7 of the first system summary is the dose row, and the prefix check confirms that
        // before its cells are used.
        const auto &row = computed->calculation.tables.systemSummary1.rows[7];
        QVERIFY(row[0].rfind("Chem.Dose(100%", 0) == 0);
        // Non-breaking spaces in the label are turned into spaces before it is compared with the
        // report's "name: value unit" text.
        QCOMPARE(f.find<QLabel>("LabelDose")->text().replace(QChar(0xA0), ' ').toStdString(),
                 row[0] + ": " + row[1] + " " + row[2]);
        QVERIFY(f.find<QLabel>("LabelDose")->isVisible());

        // Another option shows no dose.
        chooseOption(0);
        QCOMPARE(f.find<QLabel>("LabelDose")->text(), QString());
    }

    // The switch over the grid shows the same three streams computed thermodynamically, cell by
    // cell as the core gives them, and back the correlations' grid; the figures follow the page
    // when the pre-treatment changes it.
    void theSwitchShowsTheThermodynamicGrid() {
        f.window->openProject(examplePath("acid-dosing.hdp"));
        f.pages()->setCurrentIndex(kScalingPage);
        auto *model = f.find<QTabBar>("ScalingModel");
        auto *thermodynamic = f.find<QTableWidget>("ScalingThermodynamicGrid");
        QCOMPARE(model->tabText(0), QString("Correlations"));
        QCOMPARE(model->tabText(1), QString("Thermodynamic (Pitzer)"));
        QCOMPARE(model->currentIndex(), 0);
        QVERIFY(grid()->isVisible());
        QVERIFY(!thermodynamic->isVisible());
        // Every cell of the thermodynamic grid is copied, so a whole grid can be compared at once.
        const auto shownRows = [&] {
            std::vector<std::vector<std::string>> rows;
            for (int r = 0; r < thermodynamic->rowCount(); ++r) {
                rows.emplace_back();
                for (int c = 0; c < thermodynamic->columnCount(); ++c)
                    rows.back().push_back(thermodynamic->item(r, c)->text().toStdString());
            }
            return rows;
        };
        // The expected rows are recomputed from the project on each call, so they follow changes
        // to the option.
        const auto expected = [&] {
            return haldren::scalingThermodynamic(f.window->project()).value().rows();
        };
        // The click lands at the centre of the second tab, which selects it just as a user would.
        QTest::mouseClick(model, Qt::LeftButton, {}, model->tabRect(1).center());
        QCOMPARE(model->currentIndex(), 1);
        QVERIFY(thermodynamic->isVisible());
        QVERIFY(!grid()->isVisible());
        QVERIFY(shownRows() == expected());
        QCOMPARE(thermodynamic->item(4, 0)->text(), QString("Gypsum (CaSO4) saturation index"));

        // Without the acid the adjusted feed is the feed again.
        const QString dosed = thermodynamic->item(2, 2)->text();
        chooseOption(0);
        QVERIFY(shownRows() == expected());
        QCOMPARE(thermodynamic->item(2, 2)->text(), thermodynamic->item(2, 1)->text());
        QVERIFY(thermodynamic->item(2, 2)->text() != dosed);
        QTest::mouseClick(model, Qt::LeftButton, {}, model->tabRect(0).center());
        QVERIFY(grid()->isVisible());
    }

    void recoveryAndTemperatureLimits() {
        enterScalingPage();
        // A recovery of 100 is refused, the field returns to 15 and keeps the focus; 99.9 is then
        // accepted and focus moves to Edit8.
        f.retype(f.edit("Edit7"), "100");
        f.enter(f.edit("Edit7"));
        QCOMPARE(f.lastShown(), QString("The limits of recovery: 1%~100%"));
        QCOMPARE(f.text("Edit7"), QString("15"));
        QCOMPARE(f.nameOf(f.focused()), QString("Edit7"));
        f.retype(f.edit("Edit7"), "99.9");
        f.enter(f.edit("Edit7"));
        QCOMPARE(f.nameOf(f.focused()), QString("Edit8"));
        // 40.5 is refused when focus leaves the field, and the temperature returns to 25.
        f.retype(f.edit("Edit8"), "40.5");
        f.focus(f.edit("Edit7"));
        QCOMPARE(f.lastShown(), QString("Temperature Limits:0~40 C"));
        QCOMPARE(f.text("Edit8"), QString("25"));
        f.notifier.clear();
        // A valid temperature goes on to the pass temperatures; every key copies the text
        // as it stood before the key.
        f.retype(f.edit("Edit8"), "33");
        // Keys are typed one at a time, so after "33" the pass temperature still holds "3"; Enter
        // commits "33" to both passes.
        const auto &passes = f.window->project().design.passes;
        QCOMPARE(QString::fromStdString(passes[0].temperature), QString("3"));
        f.enter(f.edit("Edit8"));
        QCOMPARE(QString::fromStdString(passes[0].temperature), QString("33"));
        QCOMPARE(QString::fromStdString(passes[1].temperature), QString("33"));
        // An accepted temperature moves focus to Button4 and shows no message.
        QCOMPARE(f.nameOf(f.focused()), QString("Button4"));
        QVERIFY(f.notifier.shown.isEmpty());
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ScalingPageTest)
#include "scaling_page_widget_test.moc"
