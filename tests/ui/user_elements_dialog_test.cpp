// Tools > Membrane Elements: the list of the user elements, their datasheets fitted, added,
// edited and deleted in their file; the selection dialog listing them after the catalogue; a
// design computing with one and its report naming it; a project naming one this machine lacks.

#include "common/data_file_cache.hpp"
#include "common/text_file.hpp"
#include "design/user_elements.hpp"
#include "engine/element_fit.hpp"
#include "report/report_document.hpp"
#include "ui/membrane_dialog.hpp"
#include "ui/user_elements_dialog.hpp"
#include "window_fixture.hpp"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <functional>

using namespace haldren;
using namespace haldren::ui;
using haldren::ui::test::WindowFixture;

namespace {

/// Runs `step` on the modal dialog the next event loop shows.
void onNextDialog(std::function<void(QWidget *)> step) {
    // The zero-delay timer fires only once an event loop runs. Here that loop is the modal
    // dialog's own, started by the click or trigger that follows, so each test queues its step
    // before that click. qobject_cast on a null active modal widget gives null, which the steps'
    // QVERIFY catches.
    QTimer::singleShot(0, [step = std::move(step)] { step(QApplication::activeModalWidget()); });
}

/// Types the datasheet of a standard brackish element into the editor: the name, its base
/// EM-120, 10500 gpd and 99.5 %, the test conditions the editor proposes.
void typeBrackishSheet(UserElementEditor &editor, const QString &name) {
    // setText changes the text without key events. Fields not named here keep what the editor
    // starts with, so this must stay in step with brackishSheet, which starts from newUserElement.
    editor.field("name")->setText(name);
    editor.choice("base")->setCurrentText("EM-120");
    editor.field("flowGpd")->setText("10500");
    editor.field("rejectionPercent")->setText("99.5");
}

/// The datasheet `typeBrackishSheet` types, as the core takes it.
UserElement brackishSheet(const std::string &name) {
    // Starting from newUserElement gives this sheet the same untyped values the editor proposes
    // for a new element. That lets a test fit it again and expect the factors the dialog computed.
    UserElement e = newUserElement();
    e.name = name;
    e.base = "EM-120";
    e.flowGpd = 10500;
    e.rejectionPercent = 99.5f;
    return e;
}

// Nothing is grabbed unless HALDREN_SCREENSHOT_DIR names a folder, so the tests behave the same
// without it. A failed QVERIFY here returns from this helper only; the calling test goes on.
void saveScreenshot(QWidget *w, const char *name) {
    if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR"); !target.isEmpty()) {
        QApplication::processEvents(); // the layout takes in what changed
        QVERIFY(w->grab().save(target + "/" + name));
    }
}

} // namespace

// One fixture and one temporary folder serve every test. init resets the user-elements file and
// the notices before each test, and cleanup drops the window after each.
class UserElementsDialogTest : public QObject {
    Q_OBJECT
    WindowFixture w_;
    // The folder is removed with the test object, and file() is the same path in every test, so
    // init's removal is what keeps the tests apart.
    QTemporaryDir folder_;

    std::filesystem::path file() const {
        return std::filesystem::path(folder_.path().toStdString()) / "user-elements.dat";
    }
    /// Fits and keeps `e` in the test's file, as the dialog would.
    void keep(std::vector<UserElement> elements) {
        for (UserElement &e : elements) {
            const auto fit = fitUserElement(e, defaultDataFolder());
            QVERIFY2(fit, fit ? "" : fit.error().message.c_str());
            e.waterFactor = fit->waterFactor;
            e.saltFactor = fit->saltFactor;
        }
        // The whole file is replaced by `elements`, so passing a longer list rewrites the file
        // rather than appending to it.
        QVERIFY(saveUserElements(file(), elements));
    }
    std::vector<UserElement> kept() const { return loadUserElements(file()).value(); }

private slots:
    // Removing the file means each test starts with no user elements. Pointing the fixture's
    // catalogue at it before any window or dialog is built makes them read this file instead of
    // the one windowCatalogue names.
    void init() {
        std::filesystem::remove(file());
        w_.catalogue.userElementsFile = file();
        // The notice counts below compare against zero-based indices, so earlier notices must not
        // remain.
        w_.notifier.clear();
    }
    // stop also resets the notifier and the stub dialogs, not only the window.
    void cleanup() { w_.stop(); }

    void toolsMenuOpensTheListOfTheUserElementsFile() {
        // Exactly one kept element, so the list opened from the menu must show one row.
        keep({brackishSheet("BW-400 demo")});
        w_.create();
        QAction *action = w_.find<QAction>("MembraneElements1");
        QVERIFY(action);
        QCOMPARE(action->text(), QString("&Membrane Elements..."));
        // rows starts at -1 so the comparison fails if the queued step never ran, for example when
        // no dialog appeared.
        int rows = -1;
        QString kept;
        // trigger() blocks until the modal dialog ends, so the list is read and the dialog closed
        // inside the step; the values are checked after trigger returns.
        onNextDialog([&](QWidget *d) {
            auto *dialog = qobject_cast<UserElementsDialog *>(d);
            QVERIFY(dialog);
            rows = dialog->list()->rowCount();
            kept = dialog->fileLabel()->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        });
        action->trigger();
        QCOMPARE(rows, 1);
        QCOMPARE(kept, "Kept in " + QString::fromStdString(file().string()));
    }

    void addFitsTheDatasheetShowsItsFactorsAndKeepsIt() {
        // Built without a main window, from the fixture's notifier and catalogue. With the file
        // removed in init, the list is empty, and Edit and Delete must be disabled.
        UserElementsDialog dialog(w_.notifier, w_.catalogue);
        dialog.show();
        QCOMPARE(dialog.list()->rowCount(), 0);
        QVERIFY(!dialog.editButton()->isEnabled() && !dialog.deleteButton()->isEnabled());
        QString fitted;
        QStringList bases;
        onNextDialog([&](QWidget *d) {
            auto *editor = qobject_cast<UserElementEditor *>(d);
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QString("Add Membrane Element"));
            // A new element proposes an 8-inch brackish test; the bases of its kind come first.
            QCOMPARE(editor->choice("size")->currentText(), QString("8040"));
            QCOMPARE(editor->field("testPressurePsi")->text(), QString("225"));
            for (int i = 0; i < editor->choice("base")->count(); ++i)
                bases << editor->choice("base")->itemText(i);
            typeBrackishSheet(*editor, "BW-400 demo");
            QTest::mouseClick(editor->fitButton(), Qt::LeftButton);
            fitted = editor->fitResult()->text();
            saveScreenshot(editor, "user-element-editor.png");
            QTest::mouseClick(editor->findChild<QPushButton *>("OKButton"), Qt::LeftButton);
        });
        // The click returns only once the editor has closed through its OK button; the values
        // captured inside it are checked below.
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        // An empty notice list means neither the fit nor the save was refused.
        QVERIFY2(w_.notifier.shown.isEmpty(), qPrintable(w_.notifier.shown.join('\n')));
        // The first two bases and the order of EM-124 before EM-133 are what the editor's base
        // list must offer.
        QCOMPARE(bases.mid(0, 2), QStringList({"EM-102", "EM-115"}));
        QVERIFY(bases.contains("EM-133"));
        QVERIFY(bases.indexOf("EM-133") > bases.indexOf("EM-124"));

        // The factors shown are those of the fit, and those the file keeps.
        const auto fit = fitUserElement(brackishSheet("BW-400 demo"), defaultDataFolder()).value();
        const QString factors = QString("Water factor %1, salt factor %2")
                                    .arg(QString::fromStdString(shortestText(fit.waterFactor)),
                                         QString::fromStdString(shortestText(fit.saltFactor)));
        QVERIFY2(fitted.startsWith(factors), qPrintable(fitted));
        QVERIFY2(fitted.contains("EM-120 itself: "), qPrintable(fitted));
        const auto elements = kept();
        QCOMPARE(elements.size(), std::size_t(1));
        QCOMPARE(elements[0].waterFactor, fit.waterFactor);
        QCOMPARE(elements[0].saltFactor, fit.saltFactor);
        // typeBrackishSheet never types a spacer, so "34" is a value the editor fills in itself
        // for the proposed element.
        QCOMPARE(elements[0].spacer, std::string("34"));

        // The list shows it with its factors and the difference that remains.
        QTableWidget *list = dialog.list();
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), QString("BW-400 demo"));
        QCOMPARE(list->item(0, 1)->text(), QString("EM-120"));
        // Columns 7 and 8 hold the factors as text. Columns 9 and 10 must parse as numbers within
        // 1e-6 of zero; text that is not a number fails too.
        QCOMPARE(list->item(0, 7)->text(), QString::fromStdString(shortestText(fit.waterFactor)));
        QCOMPARE(list->item(0, 8)->text(), QString::fromStdString(shortestText(fit.saltFactor)));
        for (int column : {9, 10}) {
            bool number = false;
            const double difference = list->item(0, column)->text().toDouble(&number);
            QVERIFY(number);
            QVERIFY(std::fabs(difference) <= 1e-6);
        }
        QVERIFY(dialog.editButton()->isEnabled() && dialog.deleteButton()->isEnabled());
        // The size affects only the screenshot taken next.
        dialog.resize(1100, 360);
        saveScreenshot(&dialog, "user-elements-dialog.png");
    }

    // Each row types one bad value over an otherwise valid sheet. The message need only be
    // contained in the notice, so a row holds the fixed part, for example "would need a water
    // factor of" without the number.
    void aRefusedDatasheetIsNamedAndKeepsTheEditorOpen_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "areaFt2"
                                      << "big"
                                      << "Area (ft2) must be a number above 0 and at most 10000";
        QTest::newRow("a user element's name")
            << "name"
            << "taken"
            << "Name \"taken\" is the user element Taken already; a user element needs a name of "
               "its own";
        QTest::newRow("a catalogue model's name") << "name"
                                                  << "EM-115"
                                                  << "is the model EM-115 of the catalogue";
        QTest::newRow("a flow the fits cannot give")
            << "flowGpd"
            << "60000"
            << "Permeate flow (gpd) 60000 would need a water factor of";
        QTest::newRow("no permeate at the test pressure")
            << "testPressurePsi"
            << "15"
            << "Test pressure (psi) 15 gives no permeate";
    }
    void aRefusedDatasheetIsNamedAndKeepsTheEditorOpen() {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // "Taken" is passed as a name already in use. The row typing "taken" expects the refusal
        // to name "Taken", so the test expects the name check to match regardless of case.
        UserElementEditor editor(w_.notifier, w_.catalogue, newUserElement(), {"Taken"});
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        typeBrackishSheet(editor, "New one");
        editor.field(key.toStdString())->setText(typed);
        // A refusal must show exactly one notice, keep the editor visible and not accepted, put
        // the focus in the refused field, and write no file.
        QTest::keyClick(editor.field("flowGpd"), Qt::Key_Return); // Enter is OK
        QCOMPARE(w_.notifier.shown.size(), 1);
        QVERIFY2(w_.notifier.shown[0].contains(message), qPrintable(w_.notifier.shown[0]));
        QVERIFY(editor.isVisible());
        QVERIFY(editor.result() != QDialog::Accepted);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget *>(editor.field(key.toStdString())));
        QVERIFY(!std::filesystem::exists(file()));
        // Escape closes the editor as Rejected, which the reused fixture relies on to leave no
        // dialog open.
        QTest::keyClick(editor.field("name"), Qt::Key_Escape);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }

    // The fit's lines appear below the form without widening the editor, whatever the name;
    // a long name in the caption is cut (the name field holds all of it).
    void theEditorKeepsItsWidthWhenTheFitAppears() {
        // One short name and one of 300 characters. The width must stay under 700 and be the same
        // after the fit, and the caption must stay under 120 characters.
        for (const QString &name : {QString("Short"), QString(300, 'W')}) {
            UserElementEditor editor(w_.notifier, w_.catalogue, brackishSheet(name.toStdString()),
                                     {});
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            const int width = editor.width();
            QVERIFY2(width < 700, qPrintable(QString::number(width)));
            QVERIFY(editor.fit());
            // The layout takes in the new result label before the width is read again.
            QApplication::processEvents();
            QCOMPARE(editor.width(), width);
            auto *result = editor.findChild<QLabel *>("FitResult");
            QVERIFY(result->text().startsWith("Water factor"));
            // Every line of the result is shown: the label has the height its wrapped text needs.
            QVERIFY(result->height() >= result->heightForWidth(result->width()));
            QVERIFY(editor.windowTitle().size() < 120);
        }
    }

    void editAndDeleteChangeTheFile() {
        keep({brackishSheet("First"), brackishSheet("Second")});
        UserElementsDialog dialog(w_.notifier, w_.catalogue);
        QCOMPARE(dialog.list()->rowCount(), 2);
        // Row 1 is "Second", so Edit opens the editor on it.
        dialog.list()->selectRow(1);
        QString title;
        onNextDialog([&](QWidget *d) {
            auto *editor = qobject_cast<UserElementEditor *>(d);
            QVERIFY(editor);
            title = editor->windowTitle();
            QCOMPARE(editor->field("name")->text(), QString("Second"));
            QCOMPARE(editor->choice("base")->currentText(), QString("EM-120"));
            // This OK is refused with the "Name must not hold" notice, and the editor stays open,
            // so the same step can retype and press OK again.
            editor->field("name")->setText("Second, renamed");
            QTest::mouseClick(editor->findChild<QPushButton *>("OKButton"), Qt::LeftButton);
            // The refusal keeps it open: a name without the comma is taken.
            editor->field("name")->setText("Renamed");
            editor->field("flowGpd")->setText("12000");
            QTest::mouseClick(editor->findChild<QPushButton *>("OKButton"), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.editButton(), Qt::LeftButton);
        QCOMPARE(title, QString("Edit Membrane Element Second"));
        QCOMPARE(w_.notifier.shown.size(), 1);
        QVERIFY(w_.notifier.shown[0].startsWith("Name must not hold"));
        auto elements = kept();
        QCOMPARE(elements.size(), std::size_t(2));
        QCOMPARE(elements[1].name, std::string("Renamed"));
        QCOMPARE(elements[1].flowGpd, 12000.0f);
        // Raising the flow from 10500 to 12000 with everything else equal must fit a larger water
        // factor than the unchanged "First".
        QVERIFY(elements[1].waterFactor > elements[0].waterFactor);
        QCOMPARE(dialog.list()->currentRow(), 1);

        // Delete asks first; No keeps the element, Yes removes it from the file.
        w_.notifier.clear();
        dialog.list()->selectRow(0);
        // The queued answer is given to the next question. No leaves both elements; the Yes below
        // removes "First", leaving "Renamed".
        w_.notifier.queueAnswer(Notifier::Answer::No);
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        QCOMPARE(kept().size(), std::size_t(2));
        QVERIFY(w_.notifier.shown[0].startsWith("Delete the user element First?"));
        w_.notifier.queueAnswer(Notifier::Answer::Yes);
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        elements = kept();
        QCOMPARE(elements.size(), std::size_t(1));
        QCOMPARE(elements[0].name, std::string("Renamed"));
        QCOMPARE(dialog.list()->rowCount(), 1);
    }

    // An element another program adds while the dialog is open is kept by the dialog's next
    // change, which reads the file as it is then, and shown with it.
    void aChangeKeepsWhatAnotherProgramAddedMeanwhile() {
        keep({brackishSheet("First")});
        UserElementsDialog dialog(w_.notifier, w_.catalogue);
        QCOMPARE(dialog.list()->rowCount(), 1);
        // The file is rewritten behind the open dialog, which still shows one row until its next
        // change.
        keep({brackishSheet("First"), brackishSheet("Elsewhere")}); // another program
        dialog.list()->selectRow(0);
        w_.notifier.queueAnswer(Notifier::Answer::Yes);
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        // Only "Elsewhere" remains, so the delete worked on the file as read at that moment, not
        // on the list the dialog had loaded.
        const auto elements = kept();
        QCOMPARE(elements.size(), std::size_t(1));
        QCOMPARE(elements[0].name, std::string("Elsewhere"));
        QCOMPARE(dialog.list()->rowCount(), 1);
        QCOMPARE(dialog.list()->item(0, 0)->text(), QString("Elsewhere"));
        // And the editor's fields take no more characters than a line of the file holds.
        UserElementEditor editor(w_.notifier, w_.catalogue, brackishSheet("X"), {}, nullptr);
        // Both the name field and a line of the file are bounded by kMaxTypedCharacters.
        QCOMPARE(editor.field("name")->maxLength(), int(kMaxTypedCharacters));
    }

    // The selection dialog lists the user elements after the catalogue's models, marked; chosen,
    // one computes, and the report names it with its base and factors.
    void aUserElementIsChosenComputedAndNamedInTheReport() {
        keep({brackishSheet("BW-400 demo")});
        QVERIFY(w_.start());
        w_.window->openProject(haldren::ui::test::examplePath("brackish-2to1.hdp"));
        std::optional<ReportData> report;
        // The sink keeps the report data, so the calculation's report reaches the test instead of
        // the preview.
        DesignPageWidget *design =
            w_.showDesignPage([&report](const ReportData &data, QWidget *) { report = data; });
        QTest::mouseClick(w_.edit("selectmem11"), Qt::LeftButton);
        // The selection dialog is already visible when the click returns.
        MembraneDialog *selection = design->membraneDialog();
        QVERIFY(selection->isVisible());
        QTableWidget *grid = selection->grid();
        const int row = 15; // after the catalogue's fifteen models
        QCOMPARE(grid->item(row - 1, 0)->text(), QString("EM-135"));
        // userElementLines gives, column by column, the texts the grid row of the kept element
        // must show, up to kColumns.
        const std::vector<std::string> record = userElementLines(kept());
        for (int c = 0; c < MembraneDialog::kColumns; ++c)
            QCOMPARE(grid->item(row, c)->text().toStdString(), record[std::size_t(c)]);
        // Italics mark the user element's row and not the catalogue row above it.
        QVERIFY(grid->item(row, 0)->font().italic());
        QVERIFY(!grid->item(row - 1, 0)->font().italic());
        QCOMPARE(grid->item(row, MembraneDialog::kUserColumn)->text(),
                 QString("user element, based on EM-120"));
        // The catalogue's models by the family of their water permeability.
        const auto typeOf = [grid](const QString &model) {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == model)
                    return grid->item(r, MembraneDialog::kUserColumn)->text();
            return QString("not listed");
        };
        QCOMPARE(typeOf("EM-120"), QString("brackish"));
        QCOMPARE(typeOf("EM-135"), QString("seawater"));
        QVERIFY(!grid->isColumnHidden(MembraneDialog::kUserColumn));
        saveScreenshot(selection, "selection-with-user-element.png");
        grid->selectRow(row);
        QTest::mouseClick(selection->okButton(), Qt::LeftButton);
        // After OK, the design field holds the chosen element's name.
        QCOMPARE(w_.text("selectmem11"), QString("BW-400 demo"));

        design->runCalculation();
        // Without a report, the notices shown are printed as the reason.
        QVERIFY2(report, qPrintable(w_.notifier.shown.join('\n')));
        QVERIFY(report->userElements);
        const TextTable &table = *report->userElements;
        // The element sits in row 1 of two, with its name, its base and its water factor as kept.
        QCOMPARE(table.rows.size(), std::size_t(2));
        QCOMPARE(table.rows[1][0], std::string("BW-400 demo"));
        QCOMPARE(table.rows[1][1], std::string("EM-120"));
        QCOMPARE(table.rows[1][2], shortestText(kept()[0].waterFactor));
        // The printed report gives them a page of their own after its pages, with the note on
        // the shape of the rejections.
        const report::ReportDocument document(*report);
        // Bands are in document order. The band after the heading is the element table and the one
        // after that is the note, so the bound is checked before either is read.
        const auto &bands = document.bands();
        const auto heading = std::find_if(bands.begin(), bands.end(), [](const auto &b) {
            return b.kind == report::ReportBand::Kind::Heading && b.text == "User Elements";
        });
        QVERIFY(heading != bands.end());
        QVERIFY(heading->startsNewPage);
        QVERIFY(heading + 2 < bands.end());
        QCOMPARE((heading + 1)->rows.at(1).at(0), QString("BW-400 demo"));
        QVERIFY((heading + 2)->lines.join(' ').contains("keeps the shape of the base model's"));
    }

    void openingAProjectWithAnElementThisMachineLacksNamesItAndTheFile() {
        const QString project = folder_.filePath("lacking.hdp");
        {
            // Copies the example project with every "EM-115" replaced by "NEW-9". Each search
            // restarts from the beginning, and the loop ends because "NEW-9" does not contain
            // "EM-115".
            std::ifstream in(haldren::testing::exampleFile("brackish-2to1.hdp"), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            for (std::size_t at; (at = text.find("EM-115")) != std::string::npos;)
                text.replace(at, 6, "NEW-9");
            // Binary mode writes the text byte for byte, keeping the project's line ends.
            std::ofstream(project.toStdString(), std::ios::binary) << text;
        }
        QVERIFY(w_.start());
        const QString before = w_.text("projectname_edt");
        w_.window->openProject(project);
        // Exactly one notice, which must name the missing model and end with the path of this
        // test's user-elements file.
        QCOMPARE(w_.notifier.shown.size(), 1);
        QVERIFY2(w_.notifier.shown[0].contains("\"NEW-9\" not found in"),
                 qPrintable(w_.notifier.shown[0]));
        QVERIFY2(w_.notifier.shown[0].endsWith("nor in the user elements " +
                                               QString::fromStdString(file().string())),
                 qPrintable(w_.notifier.shown[0]));
        // The project name field keeps what it showed before the failed open.
        QCOMPARE(w_.text("projectname_edt"), before);
    }
};

// QTEST_MAIN builds the application and runs each private slot, wrapped in init and cleanup. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UserElementsDialogTest)
#include "user_elements_dialog_test.moc"
