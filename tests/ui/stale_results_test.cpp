// Results computed for an earlier state of the design: greyed with a tooltip wherever they show
// (the feed-pressure displays and the result windows), their texts unchanged, and plain again
// once the design is back to the computed one or computed anew.

#include "window_fixture.hpp"

#include "optimise/array_choice.hpp"
#include "ui/chart_windows.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "ui/stale_results.hpp"

#include <QCheckBox>
#include <QPushButton>

using namespace haldren::ui::test;
using haldren::ui::shownAsStale;

namespace {

const QString kTip = haldren::ui::kStaleResultTip;

} // namespace

class StaleResultsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    void calculate() const {
        f.showDesignPage();
        QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
    }
    QLineEdit *feedPressure() const { return f.edit("Edtfeedp"); }
    /// The display shows its computed text greyed, with the tooltip.
    bool greyed(const QWidget *w) const { return shownAsStale(w) && w->toolTip() == kTip; }
    bool plain(const QWidget *w) const { return !shownAsStale(w) && w->toolTip().isEmpty(); }

private slots:
    void init() {
        QVERIFY(f.start());
        f.window->openProject(examplePath("brackish-2to1.hdp"));
        calculate();
        QVERIFY(f.designPage()->lastCalculation());
    }
    void cleanup() { f.stop(); }

    void theFeedPressureIsGreyedWhileTheDesignDiffers() {
        const QString computed = feedPressure()->text();
        QVERIFY(plain(feedPressure()));
        const QColor normal = feedPressure()->palette().color(QPalette::Text);

        // An input the project file does not keep counts as well as a file line.
        QTest::mouseClick(f.find<QCheckBox>("pumpCheckBox9"), Qt::LeftButton);
        QVERIFY(greyed(feedPressure()));
        QVERIFY(feedPressure()->palette().color(QPalette::Text) != normal);
        QCOMPARE(feedPressure()->text(), computed);
        f.window->undo();
        QVERIFY(plain(feedPressure()));
        QCOMPARE(feedPressure()->palette().color(QPalette::Text), normal);
        f.window->redo();
        QVERIFY(greyed(feedPressure()));
        f.window->undo();

        f.retype(f.edit("Edit1"), "3");
        f.enter(f.edit("Edit1"));
        QVERIFY(greyed(feedPressure()));
        QCOMPARE(feedPressure()->text(), computed);
        // Typed back by hand, the design is the computed one again.
        f.retype(f.edit("Edit1"), "2");
        f.enter(f.edit("Edit1"));
        QVERIFY(plain(feedPressure()));
    }

    void anAppliedArrayGreysTheResultsUntilCalculated() {
        const QString computed = feedPressure()->text();
        QVERIFY(f.window->applyArrayChoice({{{3, 6, "EM-115"}, {1, 6, "EM-115"}}}).ok());
        QVERIFY(greyed(feedPressure()));
        QCOMPARE(feedPressure()->text(), computed);
        // The profiles of the last calculation draw the old array: greyed from the start.
        f.window->showElementProfiles();
        auto *profiles = f.window->findChild<haldren::ui::ElementProfilesWindow *>();
        QVERIFY(profiles);
        QVERIFY(greyed(profiles));

        // A new calculation shows the new array in the same window, in its place.
        const QRect place(40, 50, 700, 500);
        profiles->setGeometry(place);
        calculate();
        QVERIFY(plain(feedPressure()));
        QVERIFY(feedPressure()->text() != computed);
        const auto open = f.window->findChildren<haldren::ui::ElementProfilesWindow *>();
        QCOMPARE(open.size(), 1);
        profiles = open.front();
        QVERIFY(plain(profiles));
        QCOMPARE(profiles->geometry(), place);
        f.window->undo();
        QVERIFY(greyed(feedPressure()));
        QVERIFY(greyed(profiles));
        // Opened again, it is the one window still.
        f.window->showElementProfiles();
        QCOMPARE(f.window->findChildren<haldren::ui::ElementProfilesWindow *>().size(), 1);
    }

    void theResultWindowsFollowTheDesign() {
        f.window->runCases({{15, 30}, {}});
        auto *cases = f.window->caseComparisonWindow();
        f.window->showScalingByRecovery();
        auto *scaling = f.window->findChild<haldren::ui::ScalingByRecoveryWindow *>();
        QVERIFY(scaling);
        QVERIFY(plain(cases) && plain(scaling));

        f.showDesignPage();
        f.retype(f.edit("Edit12"), "0.8");
        f.enter(f.edit("Edit12"));
        QVERIFY(greyed(cases) && greyed(scaling));
        QVERIFY(greyed(feedPressure()));
        // The report offers no cases of another design.
        QVERIFY(f.window->currentCases().empty());
        f.window->undo();
        QVERIFY(plain(cases) && plain(scaling) && plain(feedPressure()));
        QCOMPARE(f.window->currentCases().size(), std::size_t(2));

        // A new calculation on a changed design brings the open windows up to it.
        f.retype(f.edit("Edit12"), "0.8");
        f.enter(f.edit("Edit12"));
        QVERIFY(greyed(cases) && greyed(scaling));
        calculate();
        QCOMPARE(f.window->findChildren<haldren::ui::ScalingByRecoveryWindow *>().size(), 1);
        scaling = f.window->findChild<haldren::ui::ScalingByRecoveryWindow *>();
        QVERIFY(plain(cases) && plain(scaling));
        QCOMPARE(f.window->currentCases().size(), std::size_t(2));

        // Another design opened: its results are not these.
        f.window->openProject(examplePath("acid-dosing.hdp"));
        QVERIFY(greyed(cases) && greyed(scaling));
        QVERIFY(plain(feedPressure()));
    }
};

QTEST_MAIN(StaleResultsTest)
#include "stale_results_test.moc"
