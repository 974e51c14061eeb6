// The user guide: compiled into the program, its window with links, history and home, the help
// keys and menu items, and the hints of every input field of the three pages.

#include "window_fixture.hpp"

#include "design/field_names.hpp"
#include "project/page_fields.hpp"
#include "ui/field_binder.hpp"
#include "ui/user_guide.hpp"
#include "water/analysis_page.hpp"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace haldren::ui::test;
using haldren::testing::kSourceFolder;
using haldren::ui::HelpWindow;
using haldren::ui::userGuidePage;
namespace fn = haldren::field_names;

namespace {

QString fileName(const QUrl &url) {
    return QFileInfo(url.path()).fileName();
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    QAction *action(const char *name) const { return f.window->findChild<QAction *>(name); }
    HelpWindow *helpWindow() const { return f.window->findChild<HelpWindow *>("HelpWindow"); }
    QAction *helpAction(const char *name) const { return helpWindow()->findChild<QAction *>(name); }

private slots:
    void cleanup() { f.stop(); }

    // The guide is compiled into the program: every page of doc/guide, byte for byte.
    void everyPageOfTheGuideIsCompiledIn() {
        QCOMPARE(userGuidePage(), QUrl("qrc:/guide/index.html"));
        const QDir source(QString::fromStdString((kSourceFolder / "doc" / "guide").string()));
        const QStringList pages = source.entryList(QDir::Files);
        QVERIFY(pages.size() >= 4);
        // Beside them, the charts the build draws for the pages.
        QStringList compiled = QDir(":/guide").entryList(QDir::Files);
        for (const QString &chart : QDir(":/guide").entryList({"accuracy-*.png"}, QDir::Files))
            compiled.removeOne(chart);
        QCOMPARE(compiled, pages);
        for (const QString &page : pages) {
            QFile original(source.filePath(page)), compiled(":/guide/" + page);
            QVERIFY(original.open(QIODevice::ReadOnly) && compiled.open(QIODevice::ReadOnly));
            QVERIFY2(compiled.readAll() == original.readAll(), qPrintable(page));
        }
    }

    // Every page's links lead to a page that exists, and every page links back to the first.
    void everyLinkOfTheGuideLeadsToOneOfItsPages() {
        const QDir folder(":/guide");
        const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
        QVERIFY(pages.size() >= 4);
        static const QRegularExpression href(R"(href="([^"#]*)(#[^"]*)?")");
        for (const QString &page : pages) {
            QFile file(folder.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            bool toFirst = page == "index.html";
            for (auto m = href.globalMatch(html); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (target.isEmpty())
                    continue;
                QVERIFY2(folder.exists(target), qPrintable(page + " -> " + target));
                toFirst = toFirst || target == "index.html";
            }
            QVERIFY2(toFirst, qPrintable(page));
        }
    }

    // Every picture a page shows is compiled in and draws; every compiled picture is shown.
    void everyPictureOfTheGuideIsCompiledInAndShown() {
        const QDir folder(":/guide");
        static const QRegularExpression src("<img src=\"([^\"]*)\"");
        QSet<QString> shown;
        for (const QString &page : folder.entryList({"*.html"}, QDir::Files)) {
            QFile file(folder.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (auto m = src.globalMatch(html); m.hasNext();) {
                const QString picture = m.next().captured(1);
                const QImage image(folder.filePath(picture));
                QVERIFY2(!image.isNull() && image.width() >= 200,
                         qPrintable(page + " -> " + picture));
                shown.insert(picture);
            }
        }
        for (const QString &picture : folder.entryList({"*.png"}, QDir::Files))
            QVERIFY2(shown.contains(picture), qPrintable(picture));
        QVERIFY(shown.size() >= 10);
    }

    // Installed where documentation is left out (/usr/share/doc excluded), F1 still shows the
    // guide: nothing of it lies beside the program, in its share/doc folder or in the working
    // folder.
    void f1ShowsTheGuideWithoutAnyDocumentationFolder() {
        const QDir program(QCoreApplication::applicationDirPath());
        for (const char *folder : {"guide", "../share/doc/haldren", "../share/doc"})
            QVERIFY2(!program.exists(folder), folder);
        QTemporaryDir empty;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(empty.path()));
        QVERIFY(f.start());
        QTest::keyClick(f.window.get(), Qt::Key_F1);
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(helpWindow() && helpWindow()->isVisible());
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('|')));
        QTextBrowser *browser = helpWindow()->browser();
        QCOMPARE(browser->source(), userGuidePage());
        QVERIFY(browser->toPlainText().contains("HALDREN RO user guide"));
        emit browser->anchorClicked(QUrl("command-line.html"));
        QCOMPARE(fileName(browser->source()), QString("command-line.html"));
        QVERIFY(browser->toPlainText().contains("haldren-calc"));
    }

    void helpOpensTheGuideWithLinksHistoryAndHome() {
        QVERIFY(f.start());
        QVERIFY(!helpWindow());
        action("help1")->trigger();
        HelpWindow *help = helpWindow();
        QVERIFY(help && help->isVisible());
        QTextBrowser *browser = help->browser();
        QCOMPARE(fileName(browser->source()), QString("index.html"));
        QVERIFY(browser->toPlainText().contains("HALDREN RO user guide"));
        QVERIFY(!helpAction("HelpBack")->isEnabled());

        // A link between pages, as a click on it.
        emit browser->anchorClicked(QUrl("warnings.html"));
        QCOMPARE(fileName(browser->source()), QString("warnings.html"));
        QVERIFY(browser->toPlainText().contains("Maximum element recovery has been exceeded"));
        QVERIFY(helpAction("HelpBack")->isEnabled());
        helpAction("HelpBack")->trigger();
        QCOMPARE(fileName(browser->source()), QString("index.html"));
        QVERIFY(helpAction("HelpForward")->isEnabled());
        helpAction("HelpForward")->trigger();
        QCOMPARE(fileName(browser->source()), QString("warnings.html"));
        helpAction("HelpHome")->trigger();
        QCOMPARE(fileName(browser->source()), QString("index.html"));

        // Asked again, the same window comes back where it was; the web item goes home.
        emit browser->anchorClicked(QUrl("files.html"));
        action("help1")->trigger();
        QCOMPARE(f.window->findChildren<HelpWindow *>().size(), 1);
        QCOMPARE(fileName(browser->source()), QString("files.html"));
        action("WebSite1")->trigger();
        QCOMPARE(fileName(browser->source()), QString("index.html"));
        QVERIFY(f.notifier.shown.isEmpty());
    }

    void f1InAFieldOpensTheGuide() {
        QVERIFY(f.start());
        QLineEdit *field = f.edit("TDS_edt");
        f.focus(field);
        QTest::keyClick(field, Qt::Key_F1);
        QVERIFY(helpWindow() && helpWindow()->isVisible());
    }

    void menuTextsStayAndAboutNamesTheGuide() {
        QVERIFY(f.start());
        QCOMPARE(action("help1")->text(), QString("help"));
        QCOMPARE(action("WebSite1")->text(), QString("HALDREN on the Web"));
        QVERIFY(f.window->aboutText().endsWith(
            "\nUser guide: built into the program, Help > help (F1)"));
    }

    void screenshotOfTheHelp() {
        const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
        if (target.isEmpty())
            QSKIP("set HALDREN_SCREENSHOT_DIR to write a screenshot of the help window");
        QVERIFY(f.start());
        action("help1")->trigger();
        QApplication::processEvents();
        QVERIFY(helpWindow()->grab().save(target + "/help.png"));
    }

    // The hint names the field's label and the range its rule enforces, in the words of the
    // field's messages.
    void hintsNameLabelAndEnforcedRange_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("unit");
        QTest::newRow("analysis temperature") << "temperature_edt"
                                              << "Temperature (C):"
                                              << "a number above 0 and at most 40"
                                              << "";
        QTest::newRow("pH") << "PH1_edt"
                            << "pH:"
                            << "a number from 0 to 14"
                            << "";
        QTest::newRow("scaling recovery") << "Edit7"
                                          << "Recovery(%):"
                                          << "a number at least 0 and below 100"
                                          << "";
        QTest::newRow("Ca leakage") << "Edit10"
                                    << "Ca Leakage:"
                                    << "a number 0 or more"
                                    << "mg/L";
        QTest::newRow("vessels, pass 1 stage 2")
            << "Edit14"
            << "Number of Pressure Vessels in stage: (pass 1, stage 2)"
            << "a whole number from 1 to 9999"
            << "";
        QTest::newRow("elements per vessel")
            << "Edit2"
            << "Number of Elements in Each Vessel: (pass 1, stage 1)"
            << "a whole number from 1 to 15"
            << "";
        QTest::newRow("pass 2 recovery") << "EditRecovery2"
                                         << "Recovery: (pass 2)"
                                         << "a number at least 1 and below 100"
                                         << "%";
        QTest::newRow("fouling factor") << "Edit12"
                                        << "Fouling Factor (pass 1)"
                                        << "a number above 0 and at most 1"
                                        << "";
        QTest::newRow("feed flow") << "EditQf1"
                                   << "Feed Flow: (pass 1)"
                                   << "a number 0 or more"
                                   << "gpm";
        QTest::newRow("back pressure") << "Edit54"
                                       << "Permeate Back Pressure: (pass 1, stage 1)"
                                       << "a number 0 or more"
                                       << "psi";
        QTest::newRow("pump efficiency") << "Edit105"
                                         << "Pump Efficiency"
                                         << "a number from 1 to 100"
                                         << "%";
    }
    void hintsNameLabelAndEnforcedRange() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, range);
        QFETCH(QString, unit);
        QVERIFY(f.start());
        auto *w = f.find<QWidget>(qPrintable(name));
        QVERIFY2(w, qPrintable(name));
        const QString tip = w->statusTip();
        QVERIFY2(tip.startsWith(label + " - "), qPrintable(tip));
        QVERIFY2(tip.contains("Accepts " + range + "."), qPrintable(tip));
        if (!unit.isEmpty())
            QVERIFY2(tip.contains("Unit: " + unit + "."), qPrintable(tip));
        QCOMPARE(w->toolTip(), tip);
    }

    // Every input field of the three tables has a hint from its own rule; the page's own
    // tooltips stay as they were.
    void everyInputFieldHasItsHintAndOwnTooltipsStay() {
        QVERIFY(f.start());
        int checked = 0;
        for (const auto &table : {haldren::analysisPageFields(), haldren::scalingPageFields(),
                                  haldren::designPageFields()})
            for (const haldren::PageField &row : table) {
                if (row.keys == haldren::FieldKeys::None)
                    continue;
                QVERIFY2(row.rule, row.name.c_str());
                QVERIFY2(!row.meaning.empty(), row.name.c_str());
                auto *w = f.find<QWidget>(row.name.c_str());
                const QString tip = w->statusTip();
                QVERIFY2(tip.startsWith(QString::fromStdString(row.label)), qPrintable(tip));
                const std::string accepted = haldren::acceptedValues(*row.rule);
                if (!qobject_cast<QComboBox *>(w) && !accepted.empty())
                    QVERIFY2(tip.contains(QString::fromStdString(accepted)), qPrintable(tip));
                ++checked;
            }
        QVERIFY(checked > 80);
        QCOMPARE(f.edit("projectname_edt")->toolTip(), QString("Do not use / or \\ "));
        QVERIFY(f.edit("projectname_edt")->statusTip().startsWith("Project Name:"));
    }

    void flowAndPressureHintsFollowTheUnitSet() {
        QVERIFY(f.start());
        f.pages()->setCurrentIndex(2);
        auto *units = f.find<QComboBox>("ComboboxUnitset");
        units->setCurrentIndex(2);
        emit units->activated(2);
        QApplication::processEvents();
        QVERIFY2(f.edit("EditQf1")->statusTip().contains("Unit: m3/h."),
                 qPrintable(f.edit("EditQf1")->statusTip()));
        QVERIFY(f.edit("EditQf1")->toolTip().contains("Unit: m3/h."));
        QVERIFY(f.edit("Edit54")->statusTip().contains("Unit: bar."));
        QVERIFY(f.edit("EditRecovery1")->statusTip().contains("Unit: %."));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
