// The window as a desktop program: a project file named at start or dropped on the window,
// --help and --version without a display, the About box, a window that grows, and the keys
// of the pages and of Calculation.

#include "window_fixture.hpp"

#include "project/project.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/program_start.hpp"

#include "haldren_version.hpp"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <sstream>

using namespace haldren::ui::test;
using haldren::Page;
using haldren::ui::MainWindow;

namespace {

constexpr const char *kTwoPassName = "Two passes, pass-2 concentrate recycled";

struct Run {
    int status;
    QString out;
    QString err;
};

/// Runs haldren-ro from the build's program folder with no display at all.
Run runProgram(const QStringList &arguments) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationDirPath() + "/haldren-ro", arguments);
    if (!program.waitForFinished(30000))
        return {-1, {}, "did not finish"};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

class DesktopWindowTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    QAction *action(const char *name) const { return f.find<QAction>(name); }

private slots:
    void cleanup() { f.stop(); }

    void projectNamedAtStartOpens() {
        f.create();
        haldren::ui::startWindow(*f.window, {"haldren-ro", examplePath("two-pass-recycle.hdp")});
        QVERIFY(f.window->isVisible());
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('|')));
        QCOMPARE(f.text("projectname_edt"), QString(kTwoPassName));
        QCOMPARE(f.text("na1_edt"), QString("384.53"));
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(f.window->project().design.passCount, std::string("2"));
    }

    void unreadableProjectAtStartIsReportedOverTheStartUpDesign() {
        QTemporaryDir dir;
        const QString missing = dir.filePath("missing.hdp");
        f.create();
        haldren::ui::startWindow(*f.window, {"haldren-ro", missing});
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.notifier.shown.size(), 1);
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));
        // The same message as opening the file from the File menu.
        f.dialogs.openName = missing;
        action("OpenProject1")->trigger();
        QCOMPARE(f.notifier.shown.size(), 2);
        QCOMPARE(f.notifier.shown[1], f.notifier.shown[0]);
    }

    void startWithoutProjectShowsTheStartUpDesign() {
        QCOMPARE(haldren::ui::projectFileArgument({"haldren-ro"}), QString());
        QCOMPARE(haldren::ui::projectFileArgument({"haldren-ro", "--x", "a.hdp", "b.hdp"}),
                 QString("a.hdp"));
        f.create();
        haldren::ui::startWindow(*f.window, {"haldren-ro"});
        QVERIFY(f.window->isVisible());
        QVERIFY(f.notifier.shown.isEmpty());
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));
    }

    void droppedProjectFileOpens() {
        QVERIFY(f.start());
        // Any case of the extension; the first project file among the dropped ones.
        QTemporaryDir dir;
        const QString upper = dir.filePath("PLANT.HDP");
        QVERIFY(QFile::copy(examplePath("two-pass-recycle.hdp"), upper));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath("notes.txt")), QUrl::fromLocalFile(upper),
                      QUrl::fromLocalFile(examplePath("brackish-2to1.hdp"))});
        f.pages()->setCurrentIndex(2);
        QCOMPARE(dragAndDrop(f.window.get(), data), std::make_pair(true, true));
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('|')));
        QCOMPARE(f.text("projectname_edt"), QString(kTwoPassName));
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(MainWindow::droppedProjectFile(&data), upper);
    }

    void otherDropsAreRefused() {
        QVERIFY(f.start());
        QTemporaryDir dir;
        const QString text = dir.filePath("plant.hdp.txt");
        QVERIFY(QFile::copy(examplePath("two-pass-recycle.hdp"), text));
        QMimeData files, remote, plain;
        files.setUrls({QUrl::fromLocalFile(text)});
        remote.setUrls({QUrl("https://example.com/plant.hdp")});
        plain.setText(examplePath("two-pass-recycle.hdp"));
        for (const QMimeData *data : {&files, &remote, &plain}) {
            QCOMPARE(dragAndDrop(f.window.get(), *data), std::make_pair(false, false));
            QCOMPARE(MainWindow::droppedProjectFile(data), QString());
        }
        QVERIFY(f.notifier.shown.isEmpty());
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));
    }

    void helpAndVersionNeedNoDisplay() {
        const QString version = QString("haldren-ro %1\n").arg(haldren::kVersion);
        QVERIFY(QRegularExpression("^haldren-ro \\d+\\.\\d+\\.\\d+\\n$").match(version).hasMatch());
        const Run v = runProgram({"--version"});
        QCOMPARE(v.status, 0);
        QCOMPARE(v.out, version);
        QCOMPARE(v.err, QString());
        const Run h = runProgram({"--help"});
        QCOMPARE(h.status, 0);
        QVERIFY2(h.out.startsWith("Usage: haldren-ro [PROJECT.hdp | PROJECT.hdpx]"),
                 qPrintable(h.out));
        QVERIFY(h.out.contains("--version"));
        QCOMPARE(h.err, QString());
        // In-process, the same answers; anything else is left to the window.
        std::ostringstream out;
        const char *args[] = {"haldren-ro", "plant.hdp", "-h"};
        QCOMPARE(haldren::ui::answerInformationOptions(3, args, out), std::optional<int>(0));
        QCOMPARE(QString::fromStdString(out.str()), h.out);
        std::ostringstream none;
        QCOMPARE(haldren::ui::answerInformationOptions(2, args, none), std::nullopt);
        QVERIFY(none.str().empty());
    }

    // Desktops match the window to its entry by the desktop file name, and show the program's
    // icon, compiled in at every size the build draws for the icon theme.
    void applicationIdentifiesItselfToTheDesktop() {
        haldren::ui::identifyApplication();
        QCOMPARE(QGuiApplication::desktopFileName(), QString(haldren::kDesktopFileName));
        QCOMPARE(QGuiApplication::applicationDisplayName(),
                 QString(haldren::ui::kMainWindowCaption));
        const auto entry = haldren::testing::kSourceFolder / "packaging" /
                           (std::string(haldren::kDesktopFileName) + ".desktop");
        QVERIFY2(std::filesystem::is_regular_file(entry), entry.c_str());

        const QIcon icon = QApplication::windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
            // Drawn, not empty: the middle of the icon is opaque at every size.
            const QImage image = icon.pixmap(QSize(side, side)).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 255);
        }
        QVERIFY(f.start());
        QCOMPARE(f.window->windowIcon().availableSizes(), sizes);
    }

    void aboutShowsCaptionVersionLicenceAndDataFolder() {
        QVERIFY(f.start());
        action("About1")->trigger();
        QCOMPARE(f.notifier.shown.size(), 1);
        const QString about = f.notifier.shown[0];
        QVERIFY(about.contains("HALDREN  RO Design Software Ver 5.0"));
        QVERIFY(about.contains(QString("Version %1").arg(haldren::kVersion)));
        QVERIFY(about.contains("GPL-3.0-or-later"));
        const QString data = QDir::toNativeSeparators(
            QFileInfo(QString::fromStdU16String(haldren::defaultDataFolder().u16string()))
                .absoluteFilePath());
        QVERIFY2(about.contains(data), qPrintable(about + " / " + data));
        QCOMPARE(f.window->windowTitle(), QString("HALDREN  RO Design Software Ver 5.0"));
    }

    void windowGrowsAndKeepsItsStartSizeAsMinimum() {
        QVERIFY(f.start());
        QMainWindow *w = f.window.get();
        const QSize start = w->size();
        QCOMPARE(start.width(), 767);
        QCOMPARE(start.height() - w->menuBar()->height(), 628);
        QCOMPARE(w->minimumSize(), start);
        QVERIFY(w->maximumSize().width() > 2 * start.width());
        QVERIFY(w->maximumSize().height() > 2 * start.height());

        // Individual solutes, so the scaling page shows.
        f.window->openProject(examplePath("two-pass-recycle.hdp"));
        auto *name = f.edit("projectname_edt");
        auto *field = f.edit("TDS_edt");
        auto *grid = f.find<QTableWidget>("sgrd");
        auto *messages = f.find<QPlainTextEdit>("memo2");
        auto *diagram = f.find<QWidget>("GroupBoxConfiguration");
        auto *flows = f.find<QWidget>("GroupBoxFlows");
        const QSize fieldSize = field->size();
        const QSize nameSize = name->size();
        const QSize soluteSize = f.edit("na1_edt")->size();
        // The cation and anion columns of the solute grid, apart by this much.
        const int anionsRight = f.edit("cl1_edt")->x() - f.edit("na1_edt")->x();
        f.pages()->setCurrentIndex(1);
        QApplication::processEvents();
        const QSize gridSize = grid->size();
        const QSize messagesSize = messages->size();
        f.pages()->setCurrentIndex(2);
        QApplication::processEvents();
        const QSize diagramSize = diagram->size();
        const QSize flowsSize = flows->size(); // at start a little below what it asks for
        const QSize pagesSize = f.pages()->size();

        const QSize larger = start * 1.5;
        w->resize(larger);
        QApplication::processEvents();
        QCOMPARE(w->size(), larger);
        QCOMPARE(f.pages()->size(), pagesSize + (larger - start));
        // The diagram takes the height and a share of the width; the flow fields keep theirs.
        QVERIFY(diagram->height() > diagramSize.height());
        QVERIFY(diagram->width() > diagramSize.width());
        QVERIFY(flows->height() >= flowsSize.height());
        QCOMPARE(flows->height(), flows->sizeHint().height());
        // The scaling messages take the height; the grid keeps its cells.
        f.pages()->setCurrentIndex(1);
        QApplication::processEvents();
        QVERIFY(messages->height() > messagesSize.height());
        QCOMPARE(grid->size(), gridSize);
        // A number field keeps its size; the names get the width.
        f.pages()->setCurrentIndex(0);
        QApplication::processEvents();
        QCOMPARE(field->size(), fieldSize);
        QVERIFY(name->width() > nameSize.width());
        QCOMPARE(f.edit("na1_edt")->size(), soluteSize);
        // One grid: the anions stay beside the cations, not at the far edge.
        QCOMPARE(f.edit("cl1_edt")->x() - f.edit("na1_edt")->x(), anionsRight);

        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty()) {
            w->resize(1600, 1000);
            for (int page = 0; page < 3; ++page) {
                f.pages()->setCurrentIndex(page);
                QApplication::processEvents();
                QVERIFY(w->grab().save(target + QString("/large-page-%1.png").arg(page)));
            }
        }

        w->resize(start / 2);
        QApplication::processEvents();
        QCOMPARE(w->size(), start);
    }

    void pageKeysAndCalculationKey() {
        QVERIFY(f.start());
        QMainWindow *w = f.window.get();
        QStringList titles;
        for (QAction *menu : w->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Tools", "&Help"}));
        const struct {
            const char *name, *text, *shortcut;
        } items[] = {{"ViewAnalysis1", "&Water Analysis", "Ctrl+1"},
                     {"ViewScaling1", "&Scaling", "Ctrl+2"},
                     {"ViewDesign1", "&Design System", "Ctrl+3"},
                     {"Calculation1", "&Calculation", "F9"}};
        for (const auto &item : items) {
            QVERIFY2(action(item.name), item.name);
            QCOMPARE(action(item.name)->text(), QString(item.text));
            QCOMPARE(action(item.name)->shortcut().toString(), QString(item.shortcut));
        }

        // Individual solutes, so the scaling page shows.
        f.window->openProject(examplePath("two-pass-recycle.hdp"));
        for (const auto &[keys, page] :
             {std::pair{"Ctrl+3", Page::DesignSystem}, std::pair{"Ctrl+2", Page::Scaling},
              std::pair{"Ctrl+1", Page::WaterAnalysis}}) {
            QTest::keySequence(w, QKeySequence(keys));
            QCOMPARE(f.pages()->currentIndex(), static_cast<int>(page));
            QCOMPARE(f.window->project().page, page);
        }

        auto *design = f.designPage();
        int reports = 0;
        design->setReportSink([&reports](const haldren::ReportData &, QWidget *) { ++reports; });
        QVERIFY(!design->lastCalculation());
        QTest::keySequence(w, QKeySequence("F9"));
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('|')));
        QCOMPARE(f.pages()->currentIndex(), 2);
        QCOMPARE(f.window->project().page, Page::DesignSystem);
        QCOMPARE(reports, 1);
        QVERIFY(design->lastCalculation());
        // The same as the Calculation button after the page was shown.
        QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
        QCOMPARE(reports, 2);
    }
};

QTEST_MAIN(DesktopWindowTest)
#include "desktop_window_test.moc"
