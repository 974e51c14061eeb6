// The window's undo and redo of design changes, and its files as a desktop program keeps them:
// Save to the open file, Save As, New, the recent files, the caption with the file name and
// its modified mark, and the save question only for a changed design.

#include "window_fixture.hpp"

#include "project/design_history.hpp"
#include "project/project.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/membrane_dialog.hpp"
#include "ui/recent_files.hpp"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <functional>

using namespace haldren::ui::test;
using haldren::ui::MainWindow;
using haldren::ui::Notifier;

namespace {

constexpr const char *kCaption = "HALDREN  RO Design Software Ver 5.0";
constexpr const char *kQuestion = "Do you want to save current project ?";
constexpr const char *kPlantName = "Brackish well, 2:1 array"; ///< brackish-2to1.hdp's project

/// The design's lines: its project file's and the inputs the file does not keep.
std::vector<std::string> projectLines(MainWindow &window) {
    return haldren::DesignHistory::designLines(window.project());
}

/// The files the File menu's recent list offers, in its order.
QStringList recentItems(const MainWindow &window) {
    QStringList files;
    auto *menu = window.findChild<QMenu *>("RecentFiles1");
    for (QAction *item : menu->actions())
        files << item->data().toString();
    return files;
}

QAction *recentItem(const MainWindow &window, const QString &file) {
    for (QAction *item : window.findChild<QMenu *>("RecentFiles1")->actions())
        if (item->data().toString() == file)
            return item;
    return nullptr;
}

} // namespace

class UndoFilesTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    QTemporaryDir folder;

    QAction *action(const char *name) const { return f.find<QAction>(name); }
    /// Keys pressed where the focus is, the window active as a user's would be.
    void key(const char *keys) const {
        if (!f.window->isActiveWindow()) {
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        }
        QTest::keySequence(f.focused() ? f.focused() : f.window.get(), QKeySequence(keys));
    }
    /// A copy of an example in the test's folder, under `name`.
    QString copyOf(const char *example, const QString &name) const {
        const QString path = folder.filePath(name);
        QFile::remove(path);
        return QFile::copy(examplePath(example), path) ? path : QString();
    }
    /// The project name typed anew and the field left: one committed change.
    void renameProject(const QString &name) const {
        f.retype(f.edit("projectname_edt"), name);
        f.focus(f.edit("designedby_edt"));
    }
    /// The design page's report goes nowhere; "Calculation" is pressed.
    void calculate() const {
        f.showDesignPage();
        QTest::mouseClick(f.find<QPushButton>("Button5"), Qt::LeftButton);
    }
    const haldren::ui::DesignPageWidget *design() const { return f.designPage(); }

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }
    void init() {
        // Each test starts with an empty recent list of its own.
        haldren::ui::programSettings()->clear();
        QVERIFY(f.start());
    }
    void cleanup() { f.stop(); }

    void menusAndKeys() {
        // The menus' order: see desktop_window_test.
        const struct {
            const char *name, *text, *keys;
        } items[] = {{"NewProject1", "&New Project", "Ctrl+N"},
                     {"OpenProject1", "Open Project...", "Ctrl+O"},
                     {"SaveProject1", "Save Project...", "Ctrl+S"},
                     {"SaveProjectAs1", "Save &As...", "Ctrl+Shift+S"},
                     {"Exit1", "E&xit", "Ctrl+X; Ctrl+Q"},
                     {"Undo1", "&Undo", "Ctrl+Z"},
                     {"Redo1", "&Redo", "Ctrl+Shift+Z; Ctrl+Y"}};
        for (const auto &item : items) {
            QVERIFY2(action(item.name), item.name);
            QCOMPARE(action(item.name)->text(), QString(item.text));
            QStringList keys;
            for (const QKeySequence &k : action(item.name)->shortcuts())
                keys << k.toString();
            QCOMPARE(keys.join("; "), QString(item.keys));
        }
        QCOMPARE(f.find<QMenu>("RecentFiles1")->title(), QString("Recent &Files"));
        // Nothing to undo or redo, nothing recent in a new window.
        QVERIFY(!action("Undo1")->isEnabled());
        QVERIFY(!action("Redo1")->isEnabled());
        QVERIFY(!f.find<QMenu>("RecentFiles1")->menuAction()->isEnabled());
    }

    void eachKindOfChangeUndoesAndRedoes() {
        // Each kind of change a user commits: the record and everything the window shows go
        // back with one Ctrl+Z and forward again with one Ctrl+Shift+Z (or Ctrl+Y).
        const struct {
            const char *kind;
            const char *example; ///< opened first; none for the start-up design
            int page;
            std::function<void(WindowFixture &)> prepare; ///< committed before the change
            std::function<void(WindowFixture &)> change;
            const char *redoKeys;
        } cases[] = {
            {"typed field, left",
             nullptr,
             0,
             {},
             [](WindowFixture &w) {
                 w.retype(w.edit("TDS_edt"), "1500");
                 w.focus(w.edit("temperature_edt"));
             },
             "Ctrl+Shift+Z"},
            {"typed field, Enter",
             nullptr,
             2,
             {},
             [](WindowFixture &w) {
                 w.retype(w.edit("EditRecovery1"), "40");
                 w.enter(w.edit("EditRecovery1"));
             },
             "Ctrl+Y"},
            // A field without a leaving or Enter rule whose Enter keeps the focus: Enter alone
            // commits what was typed.
            {"typed field without a rule, Enter that stays",
             "two-pass-recycle.hdp",
             2,
             {},
             [](WindowFixture &w) {
                 w.retype(w.edit("EditQc21HL"), "20");
                 w.enter(w.edit("EditQc21HL"));
             },
             "Ctrl+Y"},
            {"check box",
             nullptr,
             2,
             {},
             [](WindowFixture &w) {
                 QTest::mouseClick(w.find<QCheckBox>("CheckBox4"), Qt::LeftButton);
             },
             "Ctrl+Shift+Z"},
            {"pump box (not kept by the file)",
             nullptr,
             2,
             {},
             [](WindowFixture &w) {
                 QTest::mouseClick(w.find<QCheckBox>("pumpCheckBox9"), Qt::LeftButton);
             },
             "Ctrl+Y"},
            {"individual solutes box",
             nullptr,
             0,
             {},
             [](WindowFixture &w) { w.individualSolutes(); },
             "Ctrl+Y"},
            {"scaling option",
             "two-pass-recycle.hdp",
             1,
             {},
             [](WindowFixture &w) {
                 QTest::mouseClick(w.find<QWidget>("adjustfeedoption2"), Qt::LeftButton);
             },
             "Ctrl+Shift+Z"},
            {"model choice",
             nullptr,
             2,
             {},
             [](WindowFixture &w) {
                 auto *page = w.find<haldren::ui::DesignPageWidget>("TabSheet3");
                 QTest::mouseClick(w.edit("selectmem11"), Qt::LeftButton);
                 page->membraneDialog()->grid()->selectRow(1);
                 QTest::mouseClick(page->membraneDialog()->okButton(), Qt::LeftButton);
             },
             "Ctrl+Y"},
            {"Auto Balance", "two-pass-recycle.hdp", 0,
             [](WindowFixture &w) {
                 w.retype(w.edit("ca1_edt"), "100");
                 w.focus(w.edit("mg1_edt"));
             },
             [](WindowFixture &w) {
                 QTest::mouseClick(w.find<QPushButton>("Button1"), Qt::LeftButton);
             },
             "Ctrl+Shift+Z"},
        };
        for (const auto &c : cases) {
            f.stop();
            QVERIFY(f.start());
            if (c.example)
                f.window->openProject(examplePath(c.example));
            f.pages()->setCurrentIndex(c.page);
            if (c.prepare)
                c.prepare(f);
            f.notifier.clear();
            const auto beforeLines = projectLines(*f.window);
            const auto before = f.shown();
            const bool stepsBefore = f.window->canUndo();

            c.change(f);
            const auto afterLines = projectLines(*f.window);
            const auto after = f.shown();
            QVERIFY2(afterLines != beforeLines, c.kind);
            QVERIFY2(f.window->canUndo(), c.kind);
            QVERIFY2(!f.window->canRedo(), c.kind);

            // The keys go to the window's Undo wherever the focus is, a field included.
            key("Ctrl+Z");
            QVERIFY2(projectLines(*f.window) == beforeLines, c.kind);
            QCOMPARE(f.shown(), before);
            QCOMPARE(f.window->canUndo(), stepsBefore);
            QVERIFY2(f.window->canRedo(), c.kind);

            key(c.redoKeys);
            QVERIFY2(projectLines(*f.window) == afterLines, c.kind);
            QCOMPARE(f.shown(), after);
            QVERIFY2(!f.window->canRedo(), c.kind);
            QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('|')));
        }
    }

    void typedKeysAreOneStepAndNotCommittedTextUndoesInTheField() {
        QLineEdit *tds = f.edit("TDS_edt");
        renameProject("Well 4");
        // Four keys, then the field is left: one step.
        f.focus(tds);
        tds->selectAll();
        for (const char *k : {"1", "5", "0", "0"})
            QTest::keyClicks(tds, k);
        QCOMPARE(f.window->project().analysis.tds, std::string("1500"));
        f.focus(f.edit("temperature_edt"));
        f.window->undo();
        QCOMPARE(tds->text(), QString("2000"));
        QCOMPARE(f.window->project().analysis.tds, std::string("2000"));
        QCOMPARE(f.window->project().info.name, std::string("Well 4"));
        f.window->redo();
        QCOMPARE(tds->text(), QString("1500"));

        // Keys typed and not yet committed: Ctrl+Z is the field's own undo, which the record
        // follows; the design's steps stay. Once the field is as committed, Ctrl+Z undoes the
        // design's last step.
        f.focus(tds);
        tds->end(false);
        QTest::keyClicks(tds, "9");
        QCOMPARE(f.window->project().analysis.tds, std::string("15009"));
        QVERIFY(action("Undo1")->isEnabled());
        QTest::keySequence(tds, QKeySequence("Ctrl+Z"));
        QCOMPARE(tds->text(), QString("1500"));
        QCOMPARE(f.window->project().analysis.tds, std::string("1500"));
        QCOMPARE(f.text("projectname_edt"), QString("Well 4"));
        QTest::keySequence(tds, QKeySequence("Ctrl+Z"));
        QCOMPARE(tds->text(), QString("2000"));
        QCOMPARE(f.text("projectname_edt"), QString("Well 4"));
        QTest::keySequence(tds, QKeySequence("Ctrl+Z"));
        QCOMPARE(f.text("projectname_edt"), QString("RO_1T_H"));
        QVERIFY(!f.window->canUndo());
        QVERIFY(!action("Undo1")->isEnabled());
        // No step left: the key leaves the field's committed text alone.
        QTest::keySequence(tds, QKeySequence("Ctrl+Z"));
        QCOMPARE(tds->text(), QString("2000"));
        QVERIFY(f.notifier.shown.isEmpty());
    }

    void calculatingIsNoChangeAndUndoKeepsTheResults() {
        f.window->openProject(examplePath("brackish-2to1.hdp"));
        calculate();
        QVERIFY(design()->lastCalculation());
        // Calculating changes no design: nothing to undo, nothing to save.
        QVERIFY(!f.window->canUndo());
        QVERIFY(!f.window->isDesignModified());
        // The results stay through undo and redo, shown greyed while the design differs from
        // the computed one (see the stale-results test).
        QTest::mouseClick(f.find<QCheckBox>("pumpCheckBox9"), Qt::LeftButton);
        f.window->undo();
        QVERIFY(design()->lastCalculation());
        f.window->redo();
        QVERIFY(design()->lastCalculation());
        QVERIFY(f.find<QCheckBox>("pumpCheckBox9")->isChecked());
    }

    void anOutsideChangeIsOneStep() {
        renameProject("Well 4");
        QLineEdit *tds = f.edit("TDS_edt");
        f.retype(tds, "1800"); // typed, not committed: a step of its own first
        QVERIFY(f.window->commitDesignChange(
            [](haldren::Project &p) { p.design.passCount = std::string(1, '2'); }));
        QCOMPARE(f.window->project().design.passCount, std::string("2"));
        f.window->undo();
        QCOMPARE(f.window->project().design.passCount, std::string("1"));
        QCOMPARE(tds->text(), QString("1800"));
        f.window->undo();
        QCOMPARE(tds->text(), QString("2000"));
        QCOMPARE(f.text("projectname_edt"), QString("Well 4"));
        // A change that leaves the design as it was is no step and keeps the redo steps.
        f.window->redo();
        QVERIFY(!f.window->commitDesignChange([](haldren::Project &) {}));
        QVERIFY(f.window->canRedo());
        f.window->redo();
        QCOMPARE(f.window->project().design.passCount, std::string("2"));
    }

    void captionAndModifiedMarkFollowTheSavedState() {
        QCOMPARE(f.window->windowTitle(), QString(kCaption));
        const QString plant = copyOf("brackish-2to1.hdp", "plant.hdp");
        f.window->openProject(plant);
        QCOMPARE(f.window->openFilePath(), plant);
        QCOMPARE(f.window->windowTitle(), QString("plant.hdp[*] - ") + kCaption);
        QCOMPARE(f.window->windowFilePath(), plant);
        QVERIFY(!f.window->isWindowModified());

        // The mark comes with the first key typed.
        f.retype(f.edit("projectname_edt"), "Well 4");
        QVERIFY(f.window->isWindowModified());
        f.focus(f.edit("designedby_edt"));
        QVERIFY(f.window->isWindowModified());

        // Ctrl+S writes the open file, no dialog.
        key("Ctrl+S");
        QCOMPARE(f.dialogs.saveAsked, 0);
        QCOMPARE(fileLines(plant).value(0), QString("Well 4"));
        QVERIFY(!f.window->isWindowModified());

        // Undo back past the save is a change; redo to the saved state is none.
        f.window->undo();
        QVERIFY(f.window->isWindowModified());
        f.window->redo();
        QVERIFY(!f.window->isWindowModified());
        renameProject("Well 5");
        QVERIFY(f.window->isWindowModified());
        renameProject("Well 4"); // typed back to the saved name
        QVERIFY(!f.window->isWindowModified());
        QVERIFY(f.notifier.shown.isEmpty());
    }

    // An untouched new design shows the program's caption alone; changed, it is "Untitled" with
    // the modified mark until it is undone or saved.
    void changedNewDesignIsUntitled() {
        QCOMPARE(f.window->windowTitle(), QString(kCaption));
        QVERIFY(!f.window->isWindowModified());
        f.retype(f.edit("projectname_edt"), "Well 4"); // the first key typed
        QCOMPARE(f.window->windowTitle(), QString("Untitled[*] - ") + kCaption);
        QVERIFY(f.window->isWindowModified());
        f.focus(f.edit("designedby_edt"));
        f.window->undo();
        QCOMPARE(f.window->windowTitle(), QString(kCaption));
        QVERIFY(!f.window->isWindowModified());
        f.window->redo();
        QCOMPARE(f.window->windowTitle(), QString("Untitled[*] - ") + kCaption);
        f.dialogs.saveName = folder.filePath("well");
        key("Ctrl+S");
        QCOMPARE(f.window->windowTitle(), QString("well.hdp[*] - ") + kCaption);
        QVERIFY(!f.window->isWindowModified());
        // A new project is untitled again, and untouched.
        key("Ctrl+N");
        QCOMPARE(f.window->windowTitle(), QString(kCaption));
        QVERIFY(!f.window->isWindowModified());
        QVERIFY(f.notifier.shown.isEmpty());
    }

    // The standard open and save dialogs start in the folder a project was last opened or saved
    // in (or a report exported to); the home folder before any or once that folder is gone.
    void fileDialogsStartInTheFolderLastUsed() {
        QCOMPARE(haldren::ui::lastFileFolder(), QDir::homePath());
        QVERIFY(QDir(folder.path()).mkdir("plants"));
        const QString plants = folder.filePath("plants");
        f.window->openProject(copyOf("brackish-2to1.hdp", "plants/plant.hdp"));
        QCOMPARE(haldren::ui::lastFileFolder(), plants);

        haldren::ui::StandardProjectFileDialogs dialogs;
        QString shownFolder, shownFile;
        const auto lookAndCancel = [&] {
            QTimer::singleShot(0, [&] {
                QWidget *shown = QApplication::activeModalWidget();
                auto *dialog = qobject_cast<QFileDialog *>(shown);
                shownFolder = dialog ? dialog->directory().absolutePath() : QString();
                shownFile = dialog ? dialog->selectedFiles().value(0) : QString();
                if (shown)
                    shown->close();
            });
        };
        lookAndCancel();
        QCOMPARE(dialogs.openFileName(f.window.get()), QString());
        QCOMPARE(shownFolder, plants);
        // A new design's name is proposed in that folder.
        lookAndCancel();
        QCOMPARE(dialogs.saveFileName(f.window.get(), "Well 4"), QString());
        QCOMPARE(QFileInfo(shownFile).absolutePath(), plants);
        QVERIFY2(QFileInfo(shownFile).fileName().startsWith("Well 4"), qPrintable(shownFile));
        // Save As of an open file starts in that file's folder.
        const QString other = copyOf("brackish-2to1.hdp", "other.hdp");
        lookAndCancel();
        QCOMPARE(dialogs.saveFileName(f.window.get(), other), QString());
        QCOMPARE(shownFolder, folder.path());
        QCOMPARE(shownFile, other);

        QVERIFY(QDir(plants).removeRecursively());
        QCOMPARE(haldren::ui::lastFileFolder(), QDir::homePath());
    }

    void saveAsProposesTheOpenFile() {
        const QString plant = copyOf("brackish-2to1.hdp", "plant.hdp");
        f.window->openProject(plant);
        renameProject("Well 4");
        f.dialogs.saveName = folder.filePath("copy");
        key("Ctrl+Shift+S");
        QCOMPARE(f.dialogs.saveAsked, 1);
        QCOMPARE(f.dialogs.proposed, plant);
        const QString copy = folder.filePath("copy.hdp");
        QCOMPARE(fileLines(copy).value(0), QString("Well 4"));
        QCOMPARE(fileLines(plant).value(0), QString(kPlantName)); // left as it was
        QCOMPARE(f.window->openFilePath(), copy);
        QCOMPARE(f.window->windowTitle(), QString("copy.hdp[*] - ") + kCaption);
        QVERIFY(!f.window->isWindowModified());
        // The toolbar's Save As asks too, now proposing the file saved last.
        f.dialogs.saveName.clear();
        QTest::mouseClick(f.find<QToolBar>("ToolBar1")->widgetForAction(action("FileSaveAs1")),
                          Qt::LeftButton);
        QCOMPARE(f.dialogs.saveAsked, 2);
        QCOMPARE(f.dialogs.proposed, copy);
        QCOMPARE(recentItems(*f.window), QStringList({copy, plant}));
    }

    void theQuestionComesOnlyForAChangedDesign() {
        // Every way the open design is left: unchanged, it goes without a question; changed,
        // the question offers Cancel (the design stays), No (it goes unsaved) and Yes (saved to
        // its file, then it goes).
        const QString other = copyOf("two-pass-recycle.hdp", "other.hdp");
        // The question names what is about to happen and the file; Exit keeps its own words.
        const QString opening = "Save changes to plant.hdp before opening another project?";
        const struct {
            const char *way;
            std::function<void(UndoFilesTest &)> leave;
            std::function<bool(UndoFilesTest &)> gone; ///< the design was left
            QString question;
        } ways[] = {
            {"Exit", [](UndoFilesTest &t) { t.f.window->close(); },
             [](UndoFilesTest &t) { return !t.f.window->isVisible(); }, kQuestion},
            {"Open",
             [other](UndoFilesTest &t) {
                 t.f.dialogs.openName = other;
                 t.action("OpenProject1")->trigger();
             },
             [other](UndoFilesTest &t) { return t.f.window->openFilePath() == other; }, opening},
            {"New", [](UndoFilesTest &t) { t.action("NewProject1")->trigger(); },
             [](UndoFilesTest &t) {
                 return t.f.window->openFilePath().isEmpty() &&
                        t.f.text("projectname_edt") == "RO_1T_H";
             },
             "Save changes to plant.hdp before starting a new project?"},
            {"drop",
             [other](UndoFilesTest &t) {
                 QMimeData data;
                 data.setUrls({QUrl::fromLocalFile(other)});
                 dragAndDrop(t.f.window.get(), data);
             },
             [other](UndoFilesTest &t) { return t.f.window->openFilePath() == other; },
             "Save changes to plant.hdp before opening the dropped project?"},
            {"Recent", [other](UndoFilesTest &t) { recentItem(*t.f.window, other)->trigger(); },
             [other](UndoFilesTest &t) { return t.f.window->openFilePath() == other; }, opening},
        };
        const struct {
            bool changed;
            Notifier::Answer answer;
            bool gone, saved;
        } answers[] = {{false, Notifier::Answer::Yes, true, false},
                       {true, Notifier::Answer::Cancel, false, false},
                       {true, Notifier::Answer::No, true, false},
                       {true, Notifier::Answer::Yes, true, true}};
        for (const auto &way : ways)
            for (const auto &a : answers) {
                const QString context = QString("%1, %2 answer %3")
                                            .arg(way.way, a.changed ? "changed" : "unchanged")
                                            .arg(static_cast<int>(a.answer));
                f.stop();
                QVERIFY(f.start());
                f.window->openProject(other);
                const QString plant = copyOf("brackish-2to1.hdp", "plant.hdp");
                f.window->openProject(plant);
                if (a.changed)
                    renameProject("Well 4");
                const auto lines = projectLines(*f.window);
                f.notifier.clear();
                f.notifier.queueAnswer(a.answer);

                way.leave(*this);
                QCOMPARE(f.notifier.shown, a.changed ? QStringList{way.question} : QStringList{});
                if (a.changed)
                    QCOMPARE(f.notifier.questionCancels, std::deque<bool>{true});
                QVERIFY2(way.gone(*this) == a.gone, qPrintable(context));
                QCOMPARE(f.dialogs.saveAsked, 0);
                QVERIFY2(fileLines(plant).value(0) == (a.saved ? "Well 4" : kPlantName),
                         qPrintable(context));
                if (!a.gone) {
                    QVERIFY2(projectLines(*f.window) == lines, qPrintable(context));
                    QCOMPARE(f.window->openFilePath(), plant);
                }
            }
    }

    void newGivesTheStartUpDesign() {
        f.stop();
        QVERIFY(f.start());
        const auto fresh = f.shown();
        f.stop();
        QVERIFY(f.start());
        f.window->openProject(copyOf("two-pass-recycle.hdp", "plant.hdp"));
        calculate();
        QTest::mouseClick(f.find<QCheckBox>("pumpCheckBox9"), Qt::LeftButton);
        f.notifier.queueAnswer(Notifier::Answer::No);
        key("Ctrl+N");
        QCOMPARE(f.notifier.shown,
                 QStringList{"Save changes to plant.hdp before starting a new project?"});
        const auto after = f.shown();
        for (auto it = fresh.begin(); it != fresh.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(QString("%1 shows \"%2\", not \"%3\"")
                                    .arg(it.key(), after.value(it.key()), it.value())));
        QCOMPARE(after.size(), fresh.size());
        QCOMPARE(f.window->windowTitle(), QString(kCaption));
        QVERIFY(f.window->openFilePath().isEmpty());
        QVERIFY(!f.window->canUndo() && !f.window->canRedo());
        QVERIFY(!design()->lastCalculation());
        QCOMPARE(f.nameOf(f.focused()), QString("projectname_edt"));
        // Save now asks for a name, proposing the project's.
        key("Ctrl+S");
        QCOMPARE(f.dialogs.saveAsked, 1);
        QCOMPARE(f.dialogs.proposed, QString("RO_1T_H"));
    }

    void openingStartsTheStepsAfresh() {
        renameProject("Well 4");
        QVERIFY(f.window->canUndo());
        f.window->openProject(examplePath("brackish-2to1.hdp"));
        QVERIFY(!f.window->canUndo() && !f.window->canRedo());
        QVERIFY(!f.window->isDesignModified());
    }

    void recentFilesKeepTheLastEightAcrossWindows() {
        QStringList files;
        for (int i = 0; i < 10; ++i)
            files << copyOf("brackish-2to1.hdp", QString("f%1.hdp").arg(i));
        for (const QString &file : files)
            f.window->openProject(file);
        QStringList expected;
        for (int i = 9; i >= 2; --i)
            expected << files[i];
        QCOMPARE(recentItems(*f.window), expected);
        QCOMPARE(f.find<QMenu>("RecentFiles1")->actions().value(0)->text(),
                 "&1 " + QDir::toNativeSeparators(files[9]));

        // Opened again, a file goes to the top, once; a save puts its file there too.
        f.window->openProject(files[5]);
        expected.removeAll(files[5]);
        expected.prepend(files[5]);
        QCOMPARE(recentItems(*f.window), expected);
        f.dialogs.saveName = folder.filePath("saved");
        action("SaveProjectAs1")->trigger();
        expected.prepend(folder.filePath("saved.hdp"));
        expected.removeLast();
        QCOMPARE(recentItems(*f.window), expected);

        // Another window, later, offers the same list.
        f.stop();
        QVERIFY(f.start());
        QCOMPARE(recentItems(*f.window), expected);
        QCOMPARE(haldren::ui::recentProjectFiles(), expected);

        // A file gone since is taken off the list with a message naming it; the design stays.
        QVERIFY(QFile::remove(files[7]));
        const auto lines = projectLines(*f.window);
        recentItem(*f.window, files[7])->trigger();
        QCOMPARE(f.notifier.shown.size(), 1);
        QVERIFY2(f.lastShown().contains(QDir::toNativeSeparators(files[7])),
                 qPrintable(f.lastShown()));
        expected.removeAll(files[7]);
        QCOMPARE(recentItems(*f.window), expected);
        QVERIFY(projectLines(*f.window) == lines);
        QVERIFY(f.window->openFilePath().isEmpty());
        // One that is there opens.
        recentItem(*f.window, files[3])->trigger();
        QCOMPARE(f.window->openFilePath(), files[3]);
    }

    void screenshotOfTheRecentFiles() {
        const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
        if (target.isEmpty())
            QSKIP("set HALDREN_SCREENSHOT_DIR to write a screenshot of the File menu");
        for (const char *name : {"acid-dosing.hdp", "brackish-2to1.hdp", "two-pass-recycle.hdp"})
            f.window->openProject(copyOf(name, name));
        renameProject("Well 4");
        QMenu *file = f.window->menuBar()->actions().value(0)->menu();
        QMenu *recent = f.find<QMenu>("RecentFiles1");
        file->popup(f.window->mapToGlobal(f.window->menuBar()->geometry().bottomLeft()));
        QApplication::processEvents();
        recent->popup(file->mapToGlobal(file->actionGeometry(recent->menuAction()).topRight()));
        QApplication::processEvents();
        // The offscreen platform draws no frame: the caption is drawn above the window as the
        // frame would show it, the menus where they opened.
        const QPixmap window = f.window->grab();
        const int bar = 24;
        QPixmap shot(window.width() + recent->width(), window.height() + bar);
        shot.fill(Qt::darkGray);
        QPainter painter(&shot);
        painter.setPen(Qt::white);
        QString caption = f.window->windowTitle();
        caption.replace("[*]", f.window->isWindowModified() ? "*" : "");
        painter.drawText(QRect(0, 0, window.width(), bar), Qt::AlignCenter, caption);
        painter.drawPixmap(0, bar, window);
        const QPoint origin = f.window->mapToGlobal(QPoint(0, 0)) - QPoint(0, bar);
        painter.drawPixmap(file->pos() - origin, file->grab());
        painter.drawPixmap(recent->pos() - origin, recent->grab());
        painter.end();
        QVERIFY(shot.save(target + "/window-recent-files.png"));
        recent->hide();
        file->hide();
    }
};

QTEST_MAIN(UndoFilesTest)
#include "undo_files_test.moc"
