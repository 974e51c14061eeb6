// The main window: its frame, start-up, the project files and the close question, driven with
// clicks, shortcuts and the toolbar.

#include "window_fixture.hpp"

#include "../support/json_value.hpp"
#include "cli/cli.hpp"
#include "project/project.hpp"
#include "ui/design_page_widget.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sstream>

using namespace haldren::ui::test;
using haldren::testing::parseJson;

namespace {

bool writeLines(const QString &path, const QStringList &lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write((lines.join("\r\n") + "\r\n").toLatin1()) > 0;
}

std::vector<std::string> projectLines(haldren::Project &project) {
    return haldren::projectFileLines(haldren::toFileData(project));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    QTemporaryDir folder;

    QMap<QString, QString> snapshot() const { return f.shown(); }

    QAction *action(const char *name) const { return f.find<QAction>(name); }
    /// Clicks the toolbar button of an action.
    void clickTool(const char *name) const {
        auto *bar = f.find<QToolBar>("ToolBar1");
        QTest::mouseClick(bar->widgetForAction(action(name)), Qt::LeftButton);
    }

private slots:
    void init() { QVERIFY(f.start()); }
    void cleanup() { f.stop(); }

    void frameMenusAndToolbar() {
        QMainWindow *w = f.window.get();
        QCOMPARE(w->windowTitle(), QString("HALDREN  RO Design Software Ver 5.0"));
        QCOMPARE(w->width(), 767);
        QCOMPARE(w->height() - w->menuBar()->height(), 628);
        QCOMPARE(w->minimumSize(), w->size()); // opens at its smallest size
        const QStringList pages{"Water Analysis", "Scaling", "Design System"};
        QCOMPARE(f.pages()->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.pages()->tabText(i), pages[i]);
            // 100 pixels, unless the font needs more for a caption; all tabs alike.
            QVERIFY(f.pages()->tabBar()->tabRect(i).width() >= 100);
            QCOMPARE(f.pages()->tabBar()->tabRect(i).width(),
                     f.pages()->tabBar()->tabRect(0).width());
        }
        QCOMPARE(f.pages()->widget(2)->objectName(), QString("TabSheet3"));
        const struct {
            const char *name, *text, *shortcut;
        } items[] = {{"OpenProject1", "Open Project...", "Ctrl+O"},
                     {"SaveProject1", "Save Project...", "Ctrl+S"},
                     {"Exit1", "E&xit", "Ctrl+X"},
                     {"help1", "help", "F1"},
                     {"About1", "About...", ""}};
        for (const auto &item : items) {
            QCOMPARE(action(item.name)->text(), QString(item.text));
            QCOMPARE(action(item.name)->shortcut().toString(), QString(item.shortcut));
        }
        const struct {
            const char *name, *text, *hint;
        } tools[] = {{"FileOpen1", "&Open...", "Open"},
                     {"FileSaveAs1", "Save &As...", "Save the Project.. "},
                     {"FileExit1", "E&xit", "Exit "}};
        const QList<QAction *> onBar = f.find<QToolBar>("ToolBar1")->actions();
        QCOMPARE(onBar.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(onBar[i]->objectName(), QString(tools[i].name));
            QCOMPARE(onBar[i]->text(), QString(tools[i].text));
            QCOMPARE(onBar[i]->toolTip(), QString(tools[i].hint));
        }
    }

    void showingPutsFocusAndDate() {
        QCOMPARE(f.nameOf(f.focused()), QString("projectname_edt"));
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));
        QCOMPARE(f.text("designedby_edt"), QString("Untitled"));
        QCOMPARE(f.text("componney_edt"), QString("Untitled"));
        QCOMPARE(f.text("designdate_edt"),
                 QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
        QCOMPARE(QLocale().decimalPoint(), QString("."));
    }

    void openTwoPassThenOnePass() {
        f.pages()->setCurrentIndex(2);
        f.dialogs.openName = examplePath("two-pass-recycle.hdp");
        clickTool("FileOpen1");
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('|')));
        QCOMPARE(f.pages()->currentIndex(), 0);
        QCOMPARE(f.text("projectname_edt"), QString("Two passes, pass-2 concentrate recycled"));
        QCOMPARE(f.text("designdate_edt"), QString("2026-12-12"));
        QVERIFY(f.find<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(!f.find<QWidget>("Panel2")->isVisibleTo(f.window.get()));
        QCOMPARE(f.text("na1_edt"), QString("384.53"));
        QCOMPARE(f.text("f1_edt"), QString(".50"));
        QCOMPARE(f.text("Edit8"), QString("25"));
        // The file's option ran its "Scale Calculation": the grid holds values.
        QVERIFY(!f.find<QTableWidget>("sgrd")->item(2, 1)->text().isEmpty());
        haldren::Project &p = f.window->project();
        QCOMPARE(p.design.passCount, std::string("2"));
        QVERIFY(p.editor.pass2Shown);

        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+O"));
        QCOMPARE(f.text("projectname_edt"), QString("Two passes, pass-2 concentrate recycled"));
        f.dialogs.openName = examplePath("brackish-2to1.hdp");
        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+O"));
        QVERIFY(f.notifier.shown.isEmpty());
        QCOMPARE(f.text("projectname_edt"), QString("Brackish well, 2:1 array"));
        QCOMPARE(p.design.passCount, std::string("1"));
        QVERIFY(!p.editor.pass2Shown);
    }

    void aLine119IsAddedToTheScalingMessages() {
        QVERIFY(folder.isValid());
        QStringList lines = fileLines(examplePath("brackish-2to1.hdp"));
        QCOMPARE(lines.size(), 118);
        lines << "Saved with a note";
        const QString path = folder.filePath("note.hdp");
        QVERIFY(writeLines(path, lines));
        f.window->openProject(path);
        QVERIFY(f.notifier.shown.isEmpty());
        QVERIFY(f.find<QPlainTextEdit>("memo2")->toPlainText().endsWith("\nSaved with a note"));
    }

    void aMalformedOrMissingFileChangesNothing() {
        QVERIFY(folder.isValid());
        QStringList lines = fileLines(examplePath("brackish-2to1.hdp"));
        lines[6] = "x"; // the water type index
        const QString path = folder.filePath("broken.hdp");
        QVERIFY(writeLines(path, lines));
        f.pages()->setCurrentIndex(2);
        const auto before = projectLines(f.window->project());
        f.dialogs.openName = path;
        clickTool("FileOpen1");
        QCOMPARE(f.notifier.shown.size(), 1);
        QVERIFY2(f.lastShown().contains("Line 7"), qPrintable(f.lastShown()));
        QCOMPARE(projectLines(f.window->project()), before);
        QCOMPARE(f.pages()->currentIndex(), 2);
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));

        // A value the field would refuse: the file once, the line and the field's label.
        lines[6] = "1";
        lines[43] = "0";
        QVERIFY(writeLines(path, lines));
        f.window->openProject(path);
        QCOMPARE(f.lastShown(),
                 path + ": Line 44: Number of Pressure Vessels in stage: (pass 1, stage 1) must "
                        "be a whole number from 1 to 9999, not \"0\"");
        QCOMPARE(projectLines(f.window->project()), before);

        f.window->openProject(folder.filePath("absent"));
        QCOMPARE(f.lastShown(), QString("The File not Exist"));
        QCOMPARE(projectLines(f.window->project()), before);
    }

    // A project document saved from the window opens to the same design, and the caption names
    // it; one cut short or not UTF-8 is refused naming its file and place, and the open design
    // stays as it was.
    void aProjectDocumentSavesAndOpensAndABrokenOneChangesNothing() {
        QVERIFY(folder.isValid());
        f.window->openProject(examplePath("two-pass-recycle.hdp"));
        const auto opened = projectLines(f.window->project());
        const QString document = folder.filePath("plant.hdpx");
        QVERIFY(f.window->saveProject(document));
        QVERIFY(QFileInfo::exists(document));
        QVERIFY(!QFileInfo::exists(document + ".hdp"));
        QFile written(document);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.contains("\"format\": \"haldren-project\""));

        f.window->openProject(examplePath("brackish-2to1.hdp"));
        f.window->openProject(document);
        QCOMPARE(projectLines(f.window->project()), opened);
        QVERIFY2(f.window->windowTitle().contains("plant.hdpx"),
                 qPrintable(f.window->windowTitle()));

        const auto before = projectLines(f.window->project());
        const int shown = f.notifier.shown.size();
        const QString broken = folder.filePath("broken.HDPX");
        for (const QByteArray &bytes : {text.left(text.size() / 2),
                                        QByteArray(text).replace("Two passes", "Two\xff passes")}) {
            QFile out(broken);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            f.window->openProject(broken);
            QVERIFY2(f.lastShown().startsWith(broken + " is not a valid project document: parse "
                                                       "error at line "),
                     qPrintable(f.lastShown()));
            QCOMPARE(projectLines(f.window->project()), before);
        }
        QCOMPARE(f.notifier.shown.size(), shown + 2);
    }

    // A .hdp save that leaves the design's own cost inputs out says so, and its button saves a
    // project document that keeps them; Export as .hdp writes the 118-line file of any design
    // and leaves the open file as it was.
    void aProjectFileSaveSaysWhatItLeftOutAndExportWritesTheFile() {
        QVERIFY(folder.isValid());
        f.window->openProject(examplePath("brackish-2to1.hdp"));
        haldren::CostInputs costs;
        costs[haldren::CostKey::ElectricityPrice] = 0.2;
        QVERIFY(f.window->commitDesignChange(
            [&costs](haldren::Project &p) { p.document.costs = costs; }));
        QPushButton *keep = f.window->keepEverythingButton();
        QVERIFY(!keep->isVisible());
        QVERIFY(f.window->saveProject(folder.filePath("plant.hdp")));
        QVERIFY(keep->isVisible());
        QVERIFY2(f.window->statusBar()->currentMessage().contains("cost inputs"),
                 qPrintable(f.window->statusBar()->currentMessage()));
        f.dialogs.saveName = folder.filePath("plant.hdpx");
        QTest::mouseClick(keep, Qt::LeftButton);
        QVERIFY(!keep->isVisible());
        QVERIFY(f.window->windowTitle().contains("plant.hdpx"));

        QVERIFY(f.window->exportAsProjectFile(folder.filePath("exported")));
        QCOMPARE(fileLines(folder.filePath("exported.hdp")).size(), 118);
        QVERIFY(f.window->windowTitle().contains("plant.hdpx"));
        QVERIFY(!f.window->isDesignModified());
    }

    // A message box cuts a long quoted value (a 3,000-digit paste) to its first 40 characters,
    // so it fits the screen; short values and the rest of the text stay.
    void longQuotedValuesAreCutInMessageBoxes() {
        const QString digits(3000, '7');
        QCOMPARE(haldren::ui::elideQuotedValues("pH: \"" + digits + "\" is not a number; \"8\""),
                 "pH: \"" + QString(40, '7') + "...\" is not a number; \"8\"");
        const QString exact = "\"" + QString(40, 'x') + "\" and \"\"";
        QCOMPARE(haldren::ui::elideQuotedValues(exact), exact);
        QCOMPARE(haldren::ui::elideQuotedValues("an \"unclosed quote"),
                 QString("an \"unclosed quote"));
        // A field's text in single quotes likewise; apostrophes in words are left alone.
        QCOMPARE(haldren::ui::elideQuotedValues("'" + digits + "' is not a valid number (pH)"),
                 "'" + QString(40, '7') + "...' is not a valid number (pH)");
        const QString words = "the site's water and the " + QString(50, 'x') + "'s limits";
        QCOMPARE(haldren::ui::elideQuotedValues(words), words);
    }

    void commandLineFieldsAreWhatTheWindowShows() {
        // The JSON "fields" and "checks" of every example equal the window's own texts and
        // boxes after opening it and pressing Calculation in a fresh window.
        for (const char *example : {"brackish-2to1.hdp", "seawater-tds-only.hdp",
                                    "two-pass-recycle.hdp", "acid-dosing.hdp", "metric-m3h.hdp"}) {
            f.stop();
            QVERIFY(f.start());
            std::ostringstream out, err;
            QCOMPARE(haldren::runCli({"--json", examplePath(example).toStdString()}, out, err),
                     haldren::kExitOk);
            const auto json = parseJson(out.str());
            QVERIFY(json && json->at("fields") && json->at("checks"));

            f.window->openProject(examplePath(example));
            f.showDesignPage();
            QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
            QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join(" / ")));

            const auto &fields = *json->at("fields")->object();
            QVERIFY(fields.size() > 100);
            for (const auto &[name, text] : fields) {
                QLineEdit *w = f.edit(name.c_str());
                QVERIFY2(w, name.c_str());
                QCOMPARE(w->text().toStdString() + " " + name, *text.text() + " " + name);
            }
            for (const auto &[name, ticked] : *json->at("checks")->object()) {
                auto *box = f.find<QCheckBox>(name.c_str());
                QVERIFY2(box, name.c_str());
                QCOMPARE(box->isChecked(), std::get<bool>(ticked.v));
            }
        }
    }

    void openingGivesWhatAFreshWindowGives() {
        // Every ordered pair of examples (A then B, B twice included): B opened after A, whose
        // design was calculated and whose unsaved settings were changed, shows exactly what B
        // opened in a fresh window shows.
        const char *examples[] = {"brackish-2to1.hdp", "seawater-tds-only.hdp",
                                  "two-pass-recycle.hdp", "acid-dosing.hdp", "metric-m3h.hdp"};
        for (const char *b : examples) {
            f.stop();
            QVERIFY(f.start());
            f.window->openProject(examplePath(b));
            const QMap<QString, QString> fresh = snapshot();
            for (const char *a : examples) {
                f.stop();
                QVERIFY(f.start());
                f.window->openProject(examplePath(a));
                f.showDesignPage();
                QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
                QTest::mouseClick(f.find<QCheckBox>("pumpCheckBox9"), Qt::LeftButton);
                f.retype(f.edit("Edit105"), "70");
                f.focus(f.edit("EditQf1"));
                f.window->openProject(examplePath(b));
                const QMap<QString, QString> after = snapshot();
                for (auto it = fresh.begin(); it != fresh.end(); ++it)
                    QVERIFY2(
                        after.value(it.key()) == it.value(),
                        qPrintable(QString("%1 after %2: %3 shows \"%4\", not \"%5\"")
                                       .arg(b, a, it.key(), after.value(it.key()), it.value())));
                QCOMPARE(after.size(), fresh.size());
            }
        }
    }

    void saveWrites118LinesAndOpensAgain() {
        QVERIFY(folder.isValid());
        f.dialogs.saveName = folder.filePath("plant");
        f.retype(f.edit("TDS_edt"), "1500");
        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+S"));
        QCOMPARE(f.dialogs.proposed, QString("RO_1T_H"));
        const QStringList lines = fileLines(folder.filePath("plant.hdp"));
        QCOMPARE(lines.size(), 118);
        QCOMPARE(lines[0], QString("RO_1T_H"));
        QCOMPARE(lines[5], QString("0"));
        QCOMPARE(lines[8], QString("1500"));
        QCOMPARE(lines[35], QString("365"));

        const auto saved = projectLines(f.window->project());
        f.retype(f.edit("TDS_edt"), "900");
        f.retype(f.edit("projectname_edt"), "Other");
        f.dialogs.openName = folder.filePath("plant.hdp");
        // The changed design is not saved over the file: No.
        f.notifier.clear();
        f.notifier.queueAnswer(haldren::ui::Notifier::Answer::No);
        clickTool("FileOpen1");
        QCOMPARE(f.notifier.shown,
                 QStringList{"Save changes to plant.hdp before opening another project?"});
        QCOMPARE(f.text("TDS_edt"), QString("1500"));
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));
        QCOMPARE(projectLines(f.window->project()), saved);
    }

    void exitAsksAndOnlyYesOrNoClose() {
        // The question comes for a changed design (an unchanged one closes without it).
        f.retype(f.edit("TDS_edt"), "1500");
        f.focus(f.edit("temperature_edt"));
        QVERIFY(f.notifier.shown.isEmpty());
        // Yes, then the save dialog cancelled: the window stays open.
        f.notifier.queueAnswer(haldren::ui::Notifier::Answer::Yes);
        QVERIFY(!f.window->close());
        QCOMPARE(f.notifier.shown, QStringList{"Do you want to save current project ?"});
        QCOMPARE(f.notifier.captions, QStringList{" Yes:Save and Exit;  No: Exit "});
        QCOMPARE(f.notifier.questionIcons.size(), std::size_t(1));
        QVERIFY(f.notifier.questionIcons.front() == haldren::ui::Notifier::Icon::Information);
        QCOMPARE(f.notifier.questionCancels, std::deque<bool>{true});
        QCOMPARE(f.dialogs.saveAsked, 1);
        QVERIFY(f.window->isVisible());

        // Escape (or the question's close box) cancels the exit without a save dialog.
        f.notifier.queueAnswer(haldren::ui::Notifier::Answer::Cancel);
        QVERIFY(!f.window->close());
        QCOMPARE(f.dialogs.saveAsked, 1);
        QVERIFY(f.window->isVisible());

        // No closes without saving; Ctrl+X outside a text field is the Exit shortcut.
        f.notifier.queueAnswer(haldren::ui::Notifier::Answer::No);
        f.focus(f.find<QWidget>("Button1"));
        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+X"));
        QCOMPARE(f.dialogs.saveAsked, 1);
        QVERIFY(!f.window->isVisible());
    }

    // A question that offers Cancel has it as its default button: Enter keeps the design.
    void enterOnTheSaveQuestionAnswersCancel() {
        haldren::ui::DialogNotifier dialogs(f.window.get());
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(dialogs.question("Save changes to plant.hdp before opening another project?", {},
                                  true, haldren::ui::Notifier::Icon::Information),
                 haldren::ui::Notifier::Answer::Cancel);
    }

    void escapeOnTheQuestionAnswersCancel() {
        haldren::ui::DialogNotifier dialogs(f.window.get());
        QTimer::singleShot(0, [] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(dialogs.question("Do you want to save current project ?",
                                  " Yes:Save and Exit;  No: Exit ", false,
                                  haldren::ui::Notifier::Icon::Information),
                 haldren::ui::Notifier::Answer::Cancel);
    }

    void ctrlXInATextFieldCuts() {
        QLineEdit *name = f.edit("projectname_edt");
        f.focus(name);
        name->selectAll();
        QTest::keySequence(name, QKeySequence("Ctrl+X"));
        QVERIFY(f.notifier.shown.isEmpty());
        QVERIFY(f.window->isVisible());
        QCOMPARE(name->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QString("RO_1T_H"));
    }

    void exitSavesTheDesignAsItStood() {
        QVERIFY(folder.isValid());
        f.individualSolutes();
        const auto before = projectLines(f.window->project());
        f.notifier.queueAnswer(haldren::ui::Notifier::Answer::Yes);
        f.dialogs.saveName = folder.filePath("on-exit");
        clickTool("FileExit1");
        QVERIFY(!f.window->isVisible());
        const QStringList lines = fileLines(folder.filePath("on-exit.hdp"));
        QCOMPARE(lines.size(), 118);
        QCOMPARE(lines[7], QString("-1")); // individual solutes as they were
        for (int i = 0; i < 118; ++i)
            QCOMPARE(lines[i].toStdString(), before[i]);
    }

    void screenshotsOfThePages() {
        const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
        if (target.isEmpty())
            QSKIP("set HALDREN_SCREENSHOT_DIR to write screenshots of the pages");
        f.window->openProject(examplePath("acid-dosing.hdp"));
        QVERIFY(f.notifier.shown.isEmpty());
        const char *names[] = {"analysis", "scaling", "design"};
        for (int i = 0; i < 3; ++i) {
            f.pages()->setCurrentIndex(i);
            QApplication::processEvents();
            QVERIFY(f.window->grab().save(target + "/page-" + names[i] + ".png"));
        }
        // The same pages in a window half as large again.
        const QSize startSize = f.window->size();
        f.window->resize(startSize * 1.5);
        for (int i = 0; i < 3; ++i) {
            f.pages()->setCurrentIndex(i);
            QApplication::processEvents();
            QVERIFY(f.window->grab().save(target + "/page-" + names[i] + "-large.png"));
        }
        f.window->resize(startSize);
        f.pages()->setCurrentIndex(1);
        QTest::mouseClick(f.find<QWidget>("adjustfeedoption2"), Qt::LeftButton);
        QVERIFY(f.window->grab().save(target + "/page-scaling-softening.png"));
        f.window->openProject(examplePath("seawater-tds-only.hdp"));
        f.pages()->setCurrentIndex(0);
        QVERIFY(f.window->grab().save(target + "/page-analysis-tds.png"));
        f.individualSolutes();
        f.retype(f.edit("ca1_edt"), "100");
        QVERIFY(f.find<QPlainTextEdit>("memo1")->isVisible());
        QVERIFY(f.window->grab().save(target + "/page-analysis-warning.png"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
