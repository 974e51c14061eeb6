// Every calculation of the window computes the feed on the screen: an analysis edited after the
// pre-treatment ran is taken before the calculation, as opening the saved design takes it.

#include "window_fixture.hpp"

#include "cli/run_projects.hpp"
#include "project/project.hpp"
#include "project/project_json.hpp"
#include "water/analysis_rules.hpp"
#include "water/ph_adjustment.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

using namespace haldren::ui::test;

namespace {

constexpr int kAnalysisPage = 0;
constexpr int kScalingPage = 1;

const char *const kExamples[] = {"brackish-2to1.hdp", "seawater-tds-only.hdp",
                                 "two-pass-recycle.hdp", "acid-dosing.hdp", "metric-m3h.hdp"};

/// The project's JSON document as the command line prints it, `name` standing for the file.
std::string documentOf(const std::string &name, haldren::OpenedCalculation computed) {
    return haldren::projectJson(name, haldren::outcomeOf(name, std::move(computed)));
}

QString soluteField(haldren::Solute s) {
    return QString::fromStdString(
        haldren::soluteFieldName(s, haldren::ConcentrationUnit::MgPerLitre));
}

} // namespace

class CurrentFeedTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    QTemporaryDir folder;

    void chooseOption(int index) const {
        f.pages()->setCurrentIndex(kScalingPage);
        QTest::mouseClick(
            f.find<QRadioButton>(qPrintable(QString("adjustfeedoption%1").arg(index))),
            Qt::LeftButton);
    }
    /// Types `factor` times the field's value into an analysis field and leaves it.
    void scaleField(const QString &name, double factor) const {
        QLineEdit *field = f.edit(qPrintable(name));
        const double value = field->text().toDouble();
        f.retype(field, QString::number(std::round(value * factor * 10) / 10));
        f.focus(f.edit("TDS_edt") == field ? f.edit("PH1_edt") : f.edit("TDS_edt"));
    }
    /// The pre-treatment `option` chosen on the scaling page, pH adjustment with sulphuric acid
    /// to half a unit below the feed pH.
    void choosePretreatment(int option) const {
        chooseOption(option);
        if (option != 1)
            return;
        auto *list = f.find<QComboBox>("ComboBox1");
        list->setCurrentIndex(0);
        QLineEdit *target = f.edit("Edit9");
        f.retype(target, QString::number(target->text().toDouble() - 0.5, 'f', 2));
        f.enter(target);
    }
    /// The analysis changed as a user changes it after the pre-treatment ran: Ca and HCO3
    /// half as high again, or the TDS a fifth higher without individual solutes.
    void editAnalysis() const {
        f.pages()->setCurrentIndex(kAnalysisPage);
        if (!f.window->project().analysis.individualSolutes) {
            scaleField("TDS_edt", 1.2);
            return;
        }
        scaleField(soluteField(haldren::Solute::Ca), 1.5);
        scaleField(soluteField(haldren::Solute::HCO3), 1.5);
    }
    /// The scaling page's grid shows the project's.
    bool gridShowsTheProject() const {
        const auto *grid = f.find<QTableWidget>("sgrd");
        const auto &page = f.window->project().scaling.grid;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c)->text().toStdString() != page[r][c])
                    return false;
        return true;
    }

private slots:
    void init() {
        QVERIFY(f.start());
        f.designPage()->setReportSink(WindowFixture::discardReport);
    }
    void cleanup() { f.stop(); }

    void theCalculationTakesTheAnalysisAsItStands_data() {
        QTest::addColumn<QString>("example");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("byKeyboard");
        for (const char *example : kExamples) {
            const bool solutes = std::string(example) != "seawater-tds-only.hdp";
            for (int option = 0; option < (solutes ? 4 : 1); ++option)
                for (const bool keyboard : {true, false})
                    QTest::addRow("%s option %d %s", example, option,
                                  keyboard ? "F9" : "tabs then Calculation")
                        << QString(example) << (solutes ? option : -1) << keyboard;
        }
    }
    void theCalculationTakesTheAnalysisAsItStands() {
        QFETCH(QString, example);
        QFETCH(int, option);
        QFETCH(bool, byKeyboard);
        f.window->openProject(examplePath(example.toLatin1().constData()));
        if (option >= 0)
            choosePretreatment(option);
        editAnalysis();
        f.notifier.clear();
        if (byKeyboard) {
            f.window->calculateFromKeyboard();
        } else {
            // Through every tab, as a user checking the pages does.
            f.pages()->setCurrentIndex(kScalingPage);
            f.showDesignPage();
            QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
        }
        const auto &calculation = f.designPage()->lastCalculation();
        QVERIFY2(calculation, qPrintable(f.notifier.shown.join(" / ")));
        QVERIFY(gridShowsTheProject());

        const QString saved = folder.filePath("edited.hdp");
        QVERIFY(f.window->saveProject(saved));
        const std::string name = saved.toStdString();
        const std::string window = documentOf(
            name,
            haldren::OpenedCalculation{f.window->project(), {}, *calculation, windowCatalogue()});
        const std::string commandLine =
            documentOf(name, *haldren::openAndCalculate(name, windowCatalogue()));
        QCOMPARE(window, commandLine);
    }

    // A calculation refused for a field's value takes the focus to that field on its page,
    // from the keyboard and from the button alike.
    void aRefusedCalculationTakesTheFocusToItsField() {
        for (const bool keyboard : {true, false}) {
            f.window->openProject(examplePath("brackish-2to1.hdp"));
            f.pages()->setCurrentIndex(kAnalysisPage);
            QApplication::clipboard()->setText(".");
            f.focus(f.edit("PH1_edt"));
            f.edit("PH1_edt")->selectAll();
            QTest::keyClick(f.edit("PH1_edt"), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(f.edit("PH1_edt")->text(), QString("."));
            f.notifier.clear();
            if (keyboard) {
                f.window->calculateFromKeyboard();
            } else {
                f.showDesignPage();
                QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
            }
            QVERIFY(!f.notifier.shown.isEmpty());
            // F9 tells it once; the tab, then the button, each tell it.
            QCOMPARE(f.notifier.shown.size(), keyboard ? 1 : 2);
            QCOMPARE(f.notifier.shown.back(), QString("'.' is not a valid number (pH)"));
            QCOMPARE(f.pages()->currentIndex(), kAnalysisPage);
            QCOMPARE(f.nameOf(f.focused()), QString("PH1_edt"));
        }
    }

    // A target pH or leakage the edited feed has moved past is computed as it stands, and the
    // scaling page says what its field would refuse.
    void aRefusedTargetOrLeakageIsNoted() {
        f.window->openProject(examplePath("acid-dosing.hdp"));
        choosePretreatment(1);
        auto *note = f.find<QLabel>("PretreatmentNote");
        QVERIFY(note->isHidden());
        const double target = f.text("Edit9").toDouble();
        f.pages()->setCurrentIndex(kAnalysisPage);
        f.retype(f.edit("PH1_edt"), QString::number(target - 0.3, 'f', 2));
        f.focus(f.edit("TDS_edt"));
        f.notifier.clear();
        f.window->calculateFromKeyboard();
        QVERIFY(f.designPage()->lastCalculation());
        QCOMPARE(note->text(), QString(haldren::kAcidPhAboveFeedMessage.data()));
        QCOMPARE(f.text("Edit9").toDouble(), target);

        choosePretreatment(2);
        QVERIFY(note->isHidden());
        f.retype(f.edit("Edit10"), "20");
        f.enter(f.edit("Edit10"));
        f.pages()->setCurrentIndex(kAnalysisPage);
        f.retype(f.edit(qPrintable(soluteField(haldren::Solute::Ca))), "12");
        f.focus(f.edit("TDS_edt"));
        f.notifier.clear();
        f.window->calculateFromKeyboard();
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join(" / ")));
        QCOMPARE(note->text(), QString("Ca of Raw water:12.0 mg/L"));
        QCOMPARE(f.text("Edit10"), QString("20"));
        f.pages()->setCurrentIndex(kScalingPage);
        QVERIFY(note->isVisible());
    }
};

QTEST_MAIN(CurrentFeedTest)
#include "current_feed_test.moc"
