// The "Water Analysis" page driven with keys, focus changes and clicks.
//
// Reference values are those of the analysis rules (the TDS split takes 0.393235 of the TDS as
// Na; Ca is 40.08 g/mol with 2.5 ppm as CaCO3 per mg/L; Cl is made up at 35.5 mg per meq);
// texts are compared exactly because what is shown is what later rules read.

#include "window_fixture.hpp"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using namespace haldren::ui::test;

class AnalysisPageTest : public QObject {
    Q_OBJECT
    WindowFixture f;

private slots:
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    void opensInTdsOnlyModeWithTheSplitOf2000() {
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(f.pages()->tabText(0), QString("Water Analysis"));
        QVERIFY(f.find<QWidget>("Panel2")->isVisible());
        QVERIFY(!f.find<QWidget>("na1_edt")->isVisible());
        QVERIFY(!f.find<QWidget>("R1")->isVisible());
        QCOMPARE(f.text("TDS_edt"), QString("2000"));
        QVERIFY(!f.edit("TDS_edt")->isReadOnly());
        const char *expected[][2] = {
            {"Edit61", "786.47"},       {"Panel2_na2_edt", "1714.50"}, {"Panel2_na3_edt", "34.19"},
            {"Edit84", "1213.53"},      {"Panel2_cl2_edt", "1711.08"}, {"Panel2_cl3_edt", "34.23"},
            {"Panel2_ca1_edt", "0.00"}, {"Panel2_b2_edt", "n.a"},
        };
        for (const auto &[name, text] : expected)
            QCOMPARE(f.text(name), QString(text));
        QCOMPARE(f.text("Edit4"), QString("34.2"));
        QCOMPARE(f.text("Edit5"), QString("34.2"));
        QCOMPARE(f.text("Edit6"), QString("0.0"));
        QVERIFY(!f.find<QWidget>("memo1")->isVisible());
        // Read-only fields are light grey, typed fields white.
        QCOMPARE(f.edit("Edit61")->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(f.edit("TDS_edt")->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void typedTdsIsSplitAndAnEmptyTdsBecomes2000() {
        // 1000 x 0.393235 held in single precision is 393.234985..., shown as 393.23.
        f.retype(f.edit("TDS_edt"), "1000");
        QCOMPARE(f.text("Edit61"), QString("393.23"));
        QCOMPARE(f.text("Edit84"), QString("606.77"));
        f.retype(f.edit("TDS_edt"), "");
        QCOMPARE(f.text("TDS_edt"), QString());
        f.focus(f.edit("temperature_edt"));
        QCOMPARE(f.text("TDS_edt"), QString("2000.0"));
        QCOMPARE(f.text("Edit61"), QString("786.47"));
        QCOMPARE(f.text("Edit84"), QString("1213.53"));
    }

    void switchingModesBothWays() {
        f.individualSolutes();
        QVERIFY(!f.find<QWidget>("Panel2")->isVisible());
        QVERIFY(f.find<QWidget>("na1_edt")->isVisible());
        QVERIFY(f.find<QRadioButton>("R1")->isVisible());
        QVERIFY(f.find<QRadioButton>("R1")->isChecked());
        QVERIFY(f.edit("TDS_edt")->isReadOnly());
        QVERIFY(f.edit("co31_edt")->isReadOnly());
        QCOMPARE(f.nameOf(f.focused()), QString("na1_edt"));
        QCOMPARE(f.text("TDS_edt"), QString("2000"));
        QCOMPARE(f.edit("na1_edt")->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(f.edit("na2_edt")->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));

        f.retype(f.edit("so41_edt"), "96");
        QCOMPARE(f.text("TDS_edt"), QString("2096.0"));
        f.individualSolutes();
        // Back to TDS only: the TDS of the last split, not the solutes' sum.
        QVERIFY(f.find<QWidget>("Panel2")->isVisible());
        QVERIFY(!f.find<QRadioButton>("R1")->isVisible());
        QCOMPARE(f.text("TDS_edt"), QString("2000.0"));
        QVERIFY(!f.edit("TDS_edt")->isReadOnly());
        QCOMPARE(f.nameOf(f.focused()), QString("TDS_edt"));
        f.individualSolutes();
        QCOMPARE(f.text("so41_edt"), QString("96"));
        QCOMPARE(f.text("TDS_edt"), QString("2096"));
    }

    void typingInEachUnitColumn() {
        f.individualSolutes();
        // mg/L: the sister fields follow, the TDS gets one decimal.
        f.retype(f.edit("so41_edt"), "96");
        QCOMPARE(f.text("so42_edt"), QString("99.84"));
        QCOMPARE(f.text("so43_edt"), QString("2.00"));
        // ppm as CaCO3: only that column can be typed in; B and SiO2 cannot.
        QTest::mouseClick(f.find<QRadioButton>("r2"), Qt::LeftButton);
        QVERIFY(f.edit("b1_edt")->isReadOnly());
        QVERIFY(f.edit("sio21_edt")->isReadOnly());
        QVERIFY(f.edit("mg1_edt")->isReadOnly());
        f.retype(f.edit("mg2_edt"), "41.2");
        QCOMPARE(f.text("mg1_edt"), QString("10.00"));
        QCOMPARE(f.text("mg3_edt"), QString(".82"));
        QCOMPARE(f.text("TDS_edt"), QString("2106"));
        // meq/L: 40 meq/L of Ca.
        QTest::mouseClick(f.find<QRadioButton>("R3"), Qt::LeftButton);
        f.retype(f.edit("ca3_edt"), "40");
        QCOMPARE(f.text("ca1_edt"), QString("801.60"));
        QCOMPARE(f.text("ca2_edt"), QString("2004.00"));
        // An emptied field of the entry column reads ".00".
        f.retype(f.edit("ca3_edt"), "");
        QCOMPARE(f.text("ca3_edt"), QString(".00"));
        QCOMPARE(f.text("ca1_edt"), QString(".00"));
        // Boron counts 5.72 times, with two decimals after its field.
        QTest::mouseClick(f.find<QRadioButton>("R1"), Qt::LeftButton);
        f.retype(f.edit("b1_edt"), "1");
        QCOMPARE(f.text("TDS_edt"), QString("2111.72"));
    }

    void autoBalanceMakesUpTheMissingAnions() {
        f.individualSolutes();
        // Ca 6.01 mg/L is 0.30 meq/L of cations in excess.
        f.retype(f.edit("ca1_edt"), "6.01");
        QCOMPARE(f.text("Edit6"), QString("0.3"));
        auto *memo = f.find<QPlainTextEdit>("memo1");
        QVERIFY(memo->isVisible());
        QCOMPARE(memo->toPlainText(), QString(" Warning:Ions out of Balance."));
        QTest::mouseClick(f.find<QPushButton>("Button1"), Qt::LeftButton);
        // 0.3 meq/L of Cl at 35.5 mg per meq: 10.65 mg/L more.
        QCOMPARE(f.text("cl1_edt"), QString("1224.18"));
        QCOMPARE(f.text("Edit6"), QString("0.0"));
        QVERIFY(!memo->isVisible());
        QCOMPARE(memo->toPlainText(), QString("Nothing"));
        // A balance that shows as 0.0 is left alone.
        QTest::mouseClick(f.find<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(f.text("cl1_edt"), QString("1224.18"));
    }

    void temperatureLimitsAndCopies_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("0 by Enter") << "0" << true << "25"
                                    << "Temperature Limits:0~40 C";
        QTest::newRow("41 on leaving") << "41" << false << "25"
                                       << "Temperature Limits:0~40 C";
        QTest::newRow("40 accepted") << "40" << true << "40"
                                     << "";
        QTest::newRow("empty") << "" << false << "25"
                               << "";
    }
    void temperatureLimitsAndCopies() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QLineEdit *temperature = f.edit("temperature_edt");
        f.retype(temperature, typed);
        // Every change is copied at once to the scaling and pass temperatures.
        QCOMPARE(f.text("Edit8"), typed);
        if (byEnter)
            f.enter(temperature);
        else
            f.focus(f.edit("TDS_edt"));
        QCOMPARE(temperature->text(), shown);
        QCOMPARE(f.lastShown(), message);
        QCOMPARE(f.text("Edit8"), shown);
        const auto &passes = f.window->project().design.passes;
        QCOMPARE(QString::fromStdString(passes[0].temperature), shown);
        QCOMPARE(QString::fromStdString(passes[1].temperature), shown);
        if (byEnter)
            QCOMPARE(f.nameOf(f.focused()), QString("PH1_edt"));
    }

    void phLimits() {
        QLineEdit *ph = f.edit("PH1_edt");
        f.retype(ph, "14");
        f.enter(ph);
        QCOMPARE(ph->text(), QString("14"));
        QVERIFY(f.notifier.shown.isEmpty());
        QCOMPARE(f.nameOf(f.focused()), QString("Button1"));
        f.retype(ph, "14.1");
        f.enter(ph);
        QCOMPARE(ph->text(), QString("7.5"));
        QCOMPARE(f.notifier.shown, QStringList{"Limits of pH:0~14"});
        QCOMPARE(f.nameOf(f.focused()), QString("Button1"));
    }

    void keyFilterBeepsAndRefusesASecondPoint() {
        QLineEdit *temperature = f.edit("temperature_edt");
        f.retype(temperature, "2.5");
        QTest::keyClick(temperature, Qt::Key_A);
        QCOMPARE(temperature->text(), QString("2.5"));
        QCOMPARE(f.notifier.beeps, 1);
        QTest::keyClick(temperature, Qt::Key_Period);
        QCOMPARE(temperature->text(), QString("2.5"));
        QCOMPARE(f.notifier.beeps, 1);
        QTest::keyClick(temperature, Qt::Key_Minus);
        QCOMPARE(f.notifier.beeps, 2);
        QTest::keyClick(temperature, Qt::Key_Backspace);
        QCOMPARE(temperature->text(), QString("2."));
        // The project name takes letters but drops "." without a beep.
        f.retype(f.edit("projectname_edt"), "Plant.A");
        QCOMPARE(f.text("projectname_edt"), QString("PlantA"));
        QCOMPARE(QString::fromStdString(f.window->project().info.name), QString("PlantA"));
        QCOMPARE(f.notifier.beeps, 2);
    }

    void enterMovesAlongTheFixedPath() {
        const char *path[] = {"projectname_edt", "designedby_edt", "componney_edt", "watertype"};
        f.focus(f.find<QWidget>(path[0]));
        for (int i = 1; i < 4; ++i) {
            f.enter(f.focused());
            QCOMPARE(f.nameOf(f.focused()), QString(path[i]));
        }
        // Any key in the water-type list hands on to the TDS field, where a digit arrives.
        QTest::keyClick(f.focused(), Qt::Key_5);
        QCOMPARE(f.nameOf(f.focused()), QString("TDS_edt"));
        QCOMPARE(f.text("TDS_edt"), QString("5"));
        QCOMPARE(f.find<QComboBox>("watertype")->currentIndex(), 0);
        f.focus(f.find<QWidget>("watertype"));
        QTest::keyClick(f.focused(), Qt::Key_X); // a letter moves on and beeps in the TDS
        QCOMPARE(f.nameOf(f.focused()), QString("TDS_edt"));
        QCOMPARE(f.notifier.beeps, 1);
        f.enter(f.focused());
        QCOMPARE(f.nameOf(f.focused()), QString("temperature_edt"));
        f.enter(f.focused());
        QCOMPARE(f.nameOf(f.focused()), QString("PH1_edt"));
        f.enter(f.focused());
        QCOMPARE(f.nameOf(f.focused()), QString("Button1"));

        // Solute fields: the next field of the entry column that can be typed in.
        f.individualSolutes();
        const char *solutes[] = {"na1_edt", "ca1_edt",  "mg1_edt",  "k1_edt",    "ba1_edt",
                                 "sr1_edt", "nh41_edt", "b1_edt",   "cl1_edt",   "hco31_edt",
                                 "f1_edt",  "no31_edt", "so41_edt", "sio21_edt", "Button1"};
        QCOMPARE(f.nameOf(f.focused()), QString(solutes[0]));
        for (std::size_t i = 1; i < std::size(solutes); ++i) {
            f.enter(f.focused());
            QCOMPARE(f.nameOf(f.focused()), QString(solutes[i]));
        }
        QTest::mouseClick(f.find<QRadioButton>("R3"), Qt::LeftButton);
        f.focus(f.edit("so43_edt"));
        f.enter(f.focused());
        QCOMPARE(f.nameOf(f.focused()), QString("Button1"));
    }

    void aTextThatIsNoNumberIsReportedWithTheFieldName() {
        // A lone "." is no number: the leaving rule stops and names the field in the status
        // bar; the field keeps what was typed.
        f.retype(f.edit("temperature_edt"), "");
        QTest::keyClicks(f.edit("temperature_edt"), ".");
        f.focus(f.edit("PH1_edt"));
        QCOMPARE(f.text("temperature_edt"), QString("."));
        QCOMPARE(f.window->statusBar()->currentMessage(),
                 QString("'.' is not a valid number (Temperature (C))"));
        QVERIFY(f.notifier.shown.isEmpty());
    }

    void typingIntoAnEmptiedFieldReplacesItsResetText() {
        f.individualSolutes();
        QLineEdit *ca = f.edit("ca1_edt");
        f.retype(ca, "80");
        QTest::keyClick(ca, Qt::Key_End);
        QTest::keyClick(ca, Qt::Key_Backspace);
        QTest::keyClick(ca, Qt::Key_Backspace);
        QCOMPARE(ca->text(), QString(".00")); // the reset text, selected
        QTest::keyClicks(ca, "5");
        QCOMPARE(ca->text(), QString("5"));
        QCOMPARE(f.text("ca3_edt"), QString(".25"));
    }

    void aPastedTextThatIsNoNumberStopsOnlyItsField() {
        f.individualSolutes();
        QTest::mouseClick(f.find<QRadioButton>("R3"), Qt::LeftButton);
        QLineEdit *ca = f.edit("ca3_edt");
        f.retype(ca, "4");
        const QString sum = f.text("Edit4");
        QApplication::clipboard()->setText("abc");
        f.focus(ca);
        ca->selectAll();
        QTest::keySequence(ca, QKeySequence::Paste);
        QCOMPARE(ca->text(), QString("abc"));
        QVERIFY(!ca->isReadOnly());
        QVERIFY(ca->styleSheet().contains("red"));
        QCOMPARE(f.window->statusBar()->currentMessage(),
                 QString("'abc' is not a valid number (Ca (meq/L))"));

        // Another field goes on converting; the sums wait for the bad text.
        f.retype(f.edit("na3_edt"), "8.7");
        QCOMPARE(f.text("na1_edt"), QString("200.10"));
        QCOMPARE(f.text("Edit4"), sum);
        QCOMPARE(f.window->statusBar()->currentMessage(),
                 QString("'abc' is not a valid number (Ca (meq/L))"));

        // Corrected, the frame goes and the sums follow.
        f.retype(ca, "4");
        QVERIFY(!ca->styleSheet().contains("red"));
        QCOMPARE(f.text("Edit4"), QString("12.7"));
        QVERIFY(f.notifier.shown.isEmpty());
    }

    void leavingIndividualSolutesEmptiesTheScalingMessages() {
        f.individualSolutes();
        f.window->project().scaling.messages = {"a scaling message"};
        f.individualSolutes();
        QCOMPARE(f.find<QPlainTextEdit>("memo2")->toPlainText(), QString());
    }
};

QTEST_MAIN(AnalysisPageTest)
#include "analysis_page_widget_test.moc"
