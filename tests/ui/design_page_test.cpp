// The "Design System" page driven through the main window on the offscreen platform: keys,
// focus changes and clicks, then the texts the fields show.

#include "../support/source_paths.hpp"
#include "cli/cli.hpp"
#include "common/text_file.hpp"
#include "design/membrane_catalogue.hpp"
#include "engine/calculation.hpp"
#include "project/project.hpp"
#include "results/result_tables.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/membrane_dialog.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>
#include <sstream>

using namespace haldren;
using namespace haldren::ui;

namespace {

const std::filesystem::path kExample = haldren::testing::exampleFile("brackish-2to1.hdp");

QStringList itemsOf(const QComboBox *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The page in a shown and active main window, the notices recorded and the report captured
// instead of opening the preview.
struct Window : test::WindowFixture {
    DesignPageWidget *page = nullptr;
    std::optional<ReportData> report;
    int reports = 0;

    explicit Window(std::filesystem::path data = defaultDataFolder()) {
        catalogue.dataFolder = std::move(data);
        if (!start())
            qFatal("the window did not become active");
        page = showDesignPage([this](const ReportData &r, QWidget *) {
            report = r;
            ++reports;
        });
    }
    Project &project() const { return window->project(); }
    /// Opens the brackish example as File > Open does, then comes back to this page.
    void openExample() {
        window->openProject(QString::fromStdString(kExample.string()));
        QVERIFY2(notifier.shown.isEmpty(), qPrintable(notifier.shown.join('\n')));
        pages()->setCurrentIndex(static_cast<int>(Page::DesignSystem));
    }

    template <class T = QLineEdit> T *get(const char *name) const {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    bool shown(const char *name) const { return get<QWidget>(name)->isVisible(); }

    /// Types `text` into an emptied field (the focus goes there first).
    void type(const char *name, const QString &text) {
        QLineEdit *f = get(name);
        f->setFocus(Qt::MouseFocusReason);
        f->clear();
        QTest::keyClicks(f, text);
    }
    /// The focus leaves for the pass-count field, which has no rule of its own.
    void leave() { get("passsetedt")->setFocus(Qt::TabFocusReason); }
    void enter(const char *name, const QString &text) {
        type(name, text);
        leave();
    }
    /// Types `text` over the selected whole text of a field and leaves it.
    void overwrite(const char *name, const QString &text) {
        QLineEdit *f = get(name);
        f->setFocus(Qt::MouseFocusReason);
        f->selectAll();
        QTest::keyClicks(f, text);
        leave();
    }
    void choose(const char *list, int index) {
        auto *combo = get<QComboBox>(list);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void click(const char *name) { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
    void clickField(const char *name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    QString diagram() const { return get<QLabel>("Image1")->property("diagram").toString(); }
};

// A copy of the program's data folder in `dir` whose catalogue has `text` on line `line`
// (counted from 1).
std::filesystem::path catalogueWith(const QTemporaryDir &dir, std::size_t line,
                                    const std::string &text) {
    const std::filesystem::path data = std::filesystem::path(dir.path().toStdString()) / "dat";
    std::filesystem::copy(defaultDataFolder(), data);
    auto lines = readTextLines(catalogueFile(data)).value().lines;
    lines.at(line - 1) = text;
    if (!writeTextLinesAtomically(catalogueFile(data), lines))
        qFatal("the catalogue copy was not written");
    return data;
}

} // namespace

class DesignPageTest : public QObject {
    Q_OBJECT
private slots:
    void unitSetConvertsEveryFlowAndPressureField();
    void choosingTheSameUnitSetReformats();
    void vesselAndElementCountsKeepTheStageTotal();
    void stageCountsMoveThePassTotal();
    void twoPassesShowThePass2Column();
    void flowsBalance();
    void rangeChecksRefuseAndReset();
    void keysAreFiltered();
    void loopsChooseTheDiagram();
    void missingDiagramLeavesAnEmptyPicture();
    void maxTakesTheWholePass2Concentrate();
    void pumpEfficiencyRange();
    void selectionDialogAppliesToStageOrPass();
    void selectionDialogRefusesAModelThatReadsAsANumber();
    void anUnknownSpacerIsToldOnceInTheStatusBar();
    void aCalculationThatChangesASavedFieldMarksTheDesign();
    void sameModelBoxCopiesTheSelectedStage();
    void pageShownResetsAreas();
    void calculationGivesTheCommandLineTables();
    void calculationReportsEngineMessages();
    void keyboardDialogTabAndTheTwoPassView();
    void aNoteSaysWhereTheScalingRecoveryDiffers();
};

// The design page notes, without a dialog, that the scaling was computed at another recovery
// than the design's pass 1 once the two differ; the scaling page always says its recovery.
void DesignPageTest::aNoteSaysWhereTheScalingRecoveryDiffers() {
    Window w;
    w.openExample();
    QLabel *note = w.get<QLabel>("DesignRecoveryNote");
    QVERIFY(!note->isVisible());
    w.overwrite("EditRecovery1", "70");
    QVERIFY(note->isVisible());
    QCOMPARE(w.notifier.shown.size(), 0); // no box takes the keys being typed
    if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR"); !target.isEmpty())
        QVERIFY(w.window->grab().save(target + "/page-design-recovery-note.png"));
    QCOMPARE(
        note->text(),
        QString("Scaling computed at 75.0 % recovery; the design's pass-1 recovery is 70.0 %."));
    w.pages()->setCurrentIndex(static_cast<int>(Page::Scaling));
    auto *scalingPage = w.window->findChild<QWidget *>("TabSheet2");
    QVERIFY(scalingPage);
    // The scaling page says the same, and what the design's own concentrate shows.
    const QString scalingNote = scalingPage->findChild<QLabel *>("ScalingRecoveryNote")->text();
    QVERIFY2(scalingNote.startsWith(note->text() + "\nAt the design recovery (70.0 %): LSI "),
             qPrintable(scalingNote));
    QVERIFY2(scalingNote.contains(" %, SiO2 "), qPrintable(scalingNote));
    if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR"); !target.isEmpty())
        QVERIFY(w.window->grab().save(target + "/page-scaling-design-recovery-note.png"));
}

void DesignPageTest::keyboardDialogTabAndTheTwoPassView() {
    Window w;
    // The model list opens from the keyboard on the stage's current model, so OK keeps it.
    MembraneDialog *dialog = w.page->membraneDialog();
    w.get("selectmem11")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.get("selectmem11"), Qt::Key_F4);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->grid()->item(dialog->grid()->currentRow(), 0)->text(), "EM-115");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QCOMPARE(w.text("selectmem11"), "EM-115");
    for (const auto key : {Qt::Key_Return, Qt::Key_Space}) {
        w.get("selectmem11")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.get("selectmem11"), key);
        QVERIFY(dialog->isVisible());
        dialog->reject();
    }

    // Tab walks past the read-only stage total.
    w.get("Edit2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.get("Edit2"), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != w.get("Edit3"));
    QCOMPARE(w.get("Edit3")->focusPolicy(), Qt::ClickFocus);

    // Two passes: the two-pass diagram at once, and the pass-2 feed pressure with its unit.
    w.click("passsetupdUp");
    QCOMPARE(w.diagram(), "2pass1.jpg");
    QVERIFY(w.get<QLabel>("Label41_2")->isVisible());
    QCOMPARE(w.get<QLabel>("Label41_2")->text(), "psi");
}

void DesignPageTest::unitSetConvertsEveryFlowAndPressureField() {
    Window w;
    w.enter("Edit54", "10");
    w.choose("ComboboxUnitset", 2); // gpm -> m3/h
    QCOMPARE(w.text("EditQf1"), "7.56");
    QCOMPARE(w.text("Edit54"), ".69");
    // Hidden fields are converted too: the pass-2 column and the stage-2 pressures.
    QCOMPARE(w.text("EditQf2"), "1.13");
    QCOMPARE(w.text("Edit42"), ".00");
    QCOMPARE(w.text("EditQc21HL"), ".00");
    QCOMPARE(w.get<QLabel>("Label25")->text(), "m3/h");
    QCOMPARE(w.get<QLabel>("Label50")->text(), "m3/h");
    QCOMPARE(w.get<QLabel>("Label41")->text(), "bar");
    QCOMPARE(w.get<QLabel>("Label43")->text(), "bar");
    QCOMPARE(w.get<QLabel>("Label28")->text(), "L/h-m2");

    w.choose("ComboboxUnitset", 1); // and back: each switch rounds to two decimals
    QCOMPARE(w.text("EditQf1"), "33.33");
    QCOMPARE(w.get<QLabel>("Label27")->text(), "gpm");
    QCOMPARE(w.get<QLabel>("Label28")->text(), "gfd");
}

void DesignPageTest::choosingTheSameUnitSetReformats() {
    Window w;
    w.choose("ComboboxUnitset", 1);
    QCOMPARE(w.text("EditQp1"), "5.00");
    QCOMPARE(w.text("EditQf1"), "33.34");
    QCOMPARE(w.text("EditQc1HL"), ".00");
    QCOMPARE(w.text("Edit55"), ".00");
}

void DesignPageTest::vesselAndElementCountsKeepTheStageTotal() {
    Window w;
    w.enter("Edit1", "4");
    w.enter("Edit2", "6");
    QCOMPARE(w.text("Edit3"), "24");
    QCOMPARE(w.text("Edit58"), "24");
    w.enter("Edit1", "");
    QCOMPARE(w.text("Edit1"), "1");
    QCOMPARE(w.text("Edit3"), "6");
    w.enter("Edit1", "0");
    QCOMPARE(w.text("Edit1"), "1");
    // Enter goes from vessels to elements per vessel to the model field, applying the rule.
    w.type("Edit1", "3");
    QTest::keyClick(w.get("Edit1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.get("Edit2"));
    QCOMPARE(w.text("Edit3"), "18");
    QTest::keyClick(w.get("Edit2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.get("selectmem11"));
    QCOMPARE(w.notifier.beeps, 0);
    w.get("Edit1")->setFocus();
    QTest::keyClick(w.get("Edit1"), '.');
    QCOMPARE(w.notifier.beeps, 1);
    QCOMPARE(w.text("Edit1"), "3");
}

void DesignPageTest::stageCountsMoveThePassTotal() {
    Window w;
    // Stages of 4, 2 and 1 elements.
    w.click("pass1_stageset_updownUp");
    w.click("pass1_stageset_updownUp");
    QCOMPARE(w.text("pass1_stageset_edt"), "3");
    QCOMPARE(itemsOf(w.get<QComboBox>("stageselect_box")),
             QStringList({"1 stage", "2 stage", "3 stage"}));
    w.enter("Edit1", "4");
    w.choose("stageselect_box", 1);
    QCOMPARE(w.get<QLabel>("passtitle")->text(), "1 pass 2 stage");
    QVERIFY(w.shown("Panel12") && w.shown("p12"));
    QVERIFY(!w.shown("Panel11") && !w.shown("P11"));
    w.enter("Edit14", "2");
    QCOMPARE(w.text("Edit58"), "7");
    QCOMPARE(w.diagram(), "3stage.jpg");

    w.click("pass1_stageset_updownDown");
    QCOMPARE(w.text("Edit58"), "6");
    QCOMPARE(w.get<QLabel>("passtitle")->text(), "1 pass 1 stage");
    QCOMPARE(w.diagram(), "2stage.jpg");
    w.click("pass1_stageset_updownUp");
    QCOMPARE(w.text("Edit58"), "7");

    // Counts stay within 1..4, stepped or typed.
    for (int i = 0; i < 3; ++i)
        w.click("pass1_stageset_updownUp");
    QCOMPARE(w.text("pass1_stageset_edt"), "4");
    w.type("pass1_stageset_edt", "7");
    QCOMPARE(w.text("pass1_stageset_edt"), "4");
    w.type("pass1_stageset_edt", "0");
    QCOMPARE(w.text("pass1_stageset_edt"), "1");
    QCOMPARE(w.text("Edit58"), "4");
    w.type("pass1_stageset_edt", "");
    w.leave();
    QCOMPARE(w.text("pass1_stageset_edt"), "1");
    QVERIFY(w.notifier.shown.isEmpty());
}

void DesignPageTest::twoPassesShowThePass2Column() {
    Window w;
    QVERIFY(!w.shown("EditQf2") && !w.shown("CheckBox5") && !w.shown("Edit59"));
    QVERIFY(!w.shown("pass2_stageset_edt"));
    w.enter("EditQp1", "6");
    w.click("passsetupdUp");
    QCOMPARE(w.text("passsetedt"), "2");
    auto *passes = w.get<QComboBox>("passselectbox");
    QCOMPARE(itemsOf(passes), QStringList({"1 pass", "2 pass"}));
    QCOMPARE(passes->currentText(), "1 pass");
    QVERIFY(w.shown("EditQf2") && w.shown("EditFlux2") && w.shown("CheckBox5") &&
            w.shown("CheckBox6") && w.shown("Edit59") && w.shown("pass2_stageset_edt"));
    QCOMPARE(w.text("EditQf2"), w.text("EditQp1"));

    w.choose("passselectbox", 1);
    QCOMPARE(w.get<QLabel>("passtitle")->text(), "2 pass 1 stage");
    QVERIFY(w.shown("Panel21") && w.shown("P21") && !w.shown("Panel11"));
    QVERIFY(w.shown("CheckBox7") && w.shown("CheckBox8") && !w.shown("CheckBox3"));
    QCOMPARE(w.diagram(), "2pass1.jpg");
    w.click("pass2_stageset_updownUp");
    QCOMPARE(w.text("pass2_stageset_edt"), "2");
    QCOMPARE(w.text("Edit59"), "2");
    QCOMPARE(w.diagram(), "2pass2.jpg");

    w.click("passsetupdDown");
    QCOMPARE(itemsOf(passes), QStringList({"1 pass"}));
    QCOMPARE(w.text("pass2_stageset_edt"), "1");
    QVERIFY(!w.shown("EditQf2") && !w.shown("Edit59") && !w.shown("CheckBox5"));
    QVERIFY(w.shown("Panel11") && w.shown("CheckBox3"));
    QCOMPARE(w.diagram(), "1stage.jpg");
}

void DesignPageTest::flowsBalance() {
    Window w;
    w.enter("EditQf1", "100");
    w.enter("EditRecovery1", "75");
    QCOMPARE(w.text("EditQp1"), "75.000");
    w.enter("EditQp1", "60");
    QCOMPARE(w.text("EditQf1"), "80.000");
    QCOMPARE(w.text("EditQf2"), "60");
    QCOMPARE(w.text("EditQp2"), "51.000"); // 60 x 85 %
    // An emptied feed is refilled from permeate and recovery.
    w.enter("EditRecovery1", "15");
    w.enter("EditQp1", "5");
    QCOMPARE(w.text("EditQf1"), "33.333");
    w.enter("EditQf1", "");
    QCOMPARE(w.text("EditQf1"), "33.333");
    // Enter in the feed moves to the recovery and balances the permeate.
    w.type("EditQf1", "20");
    QTest::keyClick(w.get("EditQf1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.get("EditRecovery1"));
    QCOMPARE(w.text("EditQp1"), "3.000");
    QCOMPARE(w.text("EditFlux1"), "11.8"); // 3 gpm x 1440 / 365 ft2
    QVERIFY(w.notifier.shown.isEmpty());
}

void DesignPageTest::rangeChecksRefuseAndReset() {
    Window w;
    w.get("EditRecovery1")->setFocus();
    const QString permeate = w.text("EditQp1");
    w.enter("EditRecovery1", "100");
    QCOMPARE(w.notifier.shown, QStringList({"The limits of recovery: 1%~100%"}));
    QCOMPARE(w.text("EditRecovery1"), "15.0"); // permeate / feed x 100, 5 / 33.34
    QCOMPARE(w.text("EditQp1"), permeate);     // and nothing else
    w.notifier.clear();
    w.enter("EditRecovery1", "99.9");
    QVERIFY(w.notifier.shown.isEmpty());

    w.enter("EditTemp1", "40.1");
    QCOMPARE(w.notifier.shown, QStringList({"Temperature Limits:0~40 C"}));
    QCOMPARE(w.text("EditTemp1"), "25");
    w.notifier.clear();
    w.enter("EditTemp1", "");
    QCOMPARE(w.text("EditTemp1"), "25.0");

    // Enter in the fouling factor: one warning, the default, the focus on to the pass count.
    w.type("Edit12", "1.2");
    QTest::keyClick(w.get("Edit12"), Qt::Key_Return);
    QCOMPARE(w.notifier.shown, QStringList({"FoulingFactor:0.1~1.0 "}));
    QCOMPARE(w.text("Edit12"), "0.85");
    QCOMPARE(QApplication::focusWidget(), w.get("passsetedt"));
    w.notifier.clear();
    w.enter("Edit12", "0.05");
    QVERIFY(w.notifier.shown.isEmpty());
    QCOMPARE(w.text("Edit12"), "0.05");

    // Counts the calculation cannot take are refused with their limit.
    w.enter("Edit1", "10000");
    QCOMPARE(w.notifier.shown, QStringList({"Pressure Vessels Limits:1~9999"}));
    QCOMPARE(w.text("Edit1"), "1");
    w.notifier.clear();
    w.enter("Edit2", "16");
    QCOMPARE(w.notifier.shown, QStringList({"Elements per Vessel Limits:1~15"}));
    QCOMPARE(w.text("Edit2"), "1");
    QCOMPARE(w.text("Edit3"), "1");
}

void DesignPageTest::keysAreFiltered() {
    Window w;
    w.type("EditQf1", "2.5");
    QTest::keyClick(w.get("EditQf1"), '.');
    QCOMPARE(w.text("EditQf1"), "2.5");
    QCOMPARE(w.notifier.beeps, 0);
    QTest::keyClick(w.get("EditQf1"), 'a');
    QCOMPARE(w.text("EditQf1"), "2.5");
    QCOMPARE(w.notifier.beeps, 1);
}

void DesignPageTest::loopsChooseTheDiagram() {
    Window w;
    QVERIFY(w.get("EditQc1HL")->isReadOnly());
    QVERIFY(!w.get<QLabel>("Image1")->pixmap().isNull());
    w.click("CheckBox4");
    QVERIFY(!w.get("EditQc1HL")->isReadOnly());
    QCOMPARE(w.diagram(), "1stage2.jpg");
    QVERIFY(!w.get<QLabel>("Image1")->pixmap().isNull());
    // A key typed into the emptied field fills it with ".00" first and goes to its start.
    w.type("EditQc1HL", "5");
    QCOMPARE(w.text("EditQc1HL"), "5.00");
    w.enter("EditQc1HL", "");
    QCOMPARE(w.text("EditQc1HL"), ".00");
    w.click("CheckBox4");
    QVERIFY(w.get("EditQc1HL")->isReadOnly());
    QCOMPARE(w.text("EditQc1HL"), "0.0");
    QCOMPARE(w.diagram(), "1stage.jpg");

    w.click("passsetupdUp");
    w.choose("passselectbox", 1);
    const std::pair<const char *, const char *> ticks[] = {
        {"CheckBox5", "2pass1to1.jpg"},
        {"CheckBox6", "2pass112.jpg"},
        {"CheckBox5", "2pass1to2.jpg"},
    };
    for (const auto &[box, diagram] : ticks) {
        w.click(box);
        QCOMPARE(w.diagram(), diagram);
    }
    // Back to one pass unticks both pass-2 loops.
    w.click("CheckBox5");
    w.click("passsetupdDown");
    QVERIFY(!w.project().design.pass2ToPass1.ticked && !w.project().design.pass2ToPass2.ticked);
    QVERIFY(!w.get<QCheckBox>("CheckBox5")->isChecked());
    QVERIFY(!w.get<QCheckBox>("CheckBox6")->isChecked());
    QCOMPARE(w.text("EditQc22HL"), "0.0");
}

void DesignPageTest::missingDiagramLeavesAnEmptyPicture() {
    Window w;
    QTemporaryDir empty;
    w.page->setDiagramFolder(empty.path().toStdString());
    QVERIFY(w.get<QLabel>("Image1")->pixmap().isNull());
    w.enter("Edit1", "3");
    w.click("pass1_stageset_updownUp");
    QCOMPARE(w.diagram(), "2stage.jpg");
    QVERIFY(w.get<QLabel>("Image1")->pixmap().isNull());
    QCOMPARE(w.text("Edit58"), "4"); // the totals are still recomputed
    QVERIFY(w.notifier.shown.isEmpty());
}

void DesignPageTest::maxTakesTheWholePass2Concentrate() {
    Window w;
    w.click("passsetupdUp");
    QCOMPARE(w.text("EditQf2"), "5");
    QCOMPARE(w.text("EditQp2"), "4.25");
    w.click("Button6"); // the loop is not ticked: nothing happens
    QCOMPARE(w.text("EditQc21HL"), "0.0");
    w.click("CheckBox5");
    w.click("Button6");
    QCOMPARE(w.text("EditQc21HL"), ".75");
}

void DesignPageTest::pumpEfficiencyRange() {
    Window w;
    QVERIFY(w.get("Edit105")->isReadOnly());
    QCOMPARE(w.text("Edit105"), "80");
    w.click("pumpCheckBox9");
    QVERIFY(!w.get("Edit105")->isReadOnly());
    for (const char *refused : {"0.5", "120"}) {
        w.notifier.clear();
        w.overwrite("Edit105", refused);
        QCOMPARE(w.notifier.shown, QStringList({"the limits of Pump Efficiency 1%~100%"}));
        QCOMPARE(w.text("Edit105"), "80");
    }
    w.notifier.clear();
    w.overwrite("Edit105", "100");
    QCOMPARE(w.notifier.shown, QStringList());
    QCOMPARE(w.text("Edit105"), "100");
    // Typed into the emptied field, a key lands before the "80" put there first.
    w.type("Edit105", "1");
    QCOMPARE(w.text("Edit105"), "180");
    w.leave();
    QCOMPARE(w.notifier.shown, QStringList({"the limits of Pump Efficiency 1%~100%"}));
    QCOMPARE(w.text("Edit105"), "80");
    w.notifier.clear();
    w.click("pumpCheckBox9");
    QCOMPARE(w.text("Edit105"), "80");
    QVERIFY(w.get("Edit105")->isReadOnly());
}

void DesignPageTest::selectionDialogAppliesToStageOrPass() {
    Window w;
    MembraneDialog *dialog = w.page->membraneDialog();
    QVERIFY(!dialog->isVisible());
    w.clickField("selectmem11");
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), "Select Membrane Elements");
    QTableWidget *grid = dialog->grid();
    QCOMPARE(grid->rowCount(), 37);
    const QStringList headers{"Model", "GPD", "Rej%", "Area", "Size", "Spacer"};
    const int widths[] = {180, 64, 64, 64, 64, 64};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), headers[c]);
        QCOMPARE(grid->columnWidth(c), widths[c]);
        QVERIFY(!grid->isColumnHidden(c));
    }
    QVERIFY(grid->isColumnHidden(6) && grid->isColumnHidden(7));
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    // Row 2 holds the second record of the catalogue; rows past its end are empty.
    const auto lines = readTextLines(catalogueFile(defaultDataFolder()));
    QVERIFY(lines.ok());
    const int records = static_cast<int>(lines->lines.size() / kCatalogueRecordLines);
    QVERIFY(records < 37);
    for (int c = 0; c < 8; ++c)
        QCOMPARE(grid->item(1, c)->text().toStdString(), lines->lines[8 + c]);
    QVERIFY(grid->item(records, 0)->text().isEmpty());
    const QString model = grid->item(1, 0)->text();
    const float area = grid->item(1, 3)->text().toFloat();
    QCOMPARE(model, "EM-102");

    // The same-model box is ticked: the whole pass takes the model and the flux follows.
    grid->selectRow(1);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    for (const char *field : {"selectmem11", "Edit17", "Edit25", "Edit29"})
        QCOMPARE(w.text(field), model);
    QCOMPARE(w.text("Edit21"), "EM-115");
    QCOMPARE(w.text("EditFlux1"), QString::number(5 * 1440 / area, 'f', 1));

    // Unticked: only the selected stage. The selection is still on row 2 at the next show.
    w.click("CheckBox3");
    w.click("pass1_stageset_updownUp");
    w.choose("stageselect_box", 1);
    w.clickField("Edit17");
    QCOMPARE(grid->currentRow(), 1);
    grid->selectRow(0);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QCOMPARE(w.text("Edit17"), grid->item(0, 0)->text());
    QCOMPARE(w.text("selectmem11"), model);
    QCOMPARE(w.text("Edit25"), model);

    // A row without a model: a message, nothing written, the dialog stays open.
    w.clickField("Edit17");
    grid->selectRow(30);
    w.notifier.clear();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QCOMPARE(w.notifier.shown.size(), 1);
    QVERIFY(w.notifier.shown[0].contains("no membrane model"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(w.text("Edit17"), grid->item(0, 0)->text());
    // ESC closes and changes nothing.
    grid->selectRow(1);
    QTest::mouseClick(dialog->escButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(w.text("Edit17"), grid->item(0, 0)->text());
}

// A catalogue whose second designation reads as a number: choosing it is refused with a
// message, the dialog stays open and the model is kept.
void DesignPageTest::selectionDialogRefusesAModelThatReadsAsANumber() {
    QTemporaryDir dir;
    Window w(catalogueWith(dir, kCatalogueRecordLines + 1, "2000"));
    MembraneDialog *dialog = w.page->membraneDialog();
    w.clickField("selectmem11");
    QCOMPARE(dialog->grid()->item(1, 0)->text(), "2000");
    dialog->grid()->selectRow(1);
    w.notifier.clear();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QCOMPARE(w.notifier.shown,
             QStringList{"The membrane model must be a model name, not the number \"2000\""});
    QVERIFY(dialog->isVisible());
    QCOMPARE(w.text("selectmem11"), "EM-115");
    QTest::mouseClick(dialog->escButton(), Qt::LeftButton);
}

// A spacer code without a factor of its own computes with the factor 1; the calculation says so
// once in the status bar (both stages use the model), naming the catalogue's line, and shows
// no message box.
void DesignPageTest::anUnknownSpacerIsToldOnceInTheStatusBar() {
    QTemporaryDir dir;
    constexpr std::size_t kEm115SpacerLine = 30;
    const auto data = catalogueWith(dir, kEm115SpacerLine, "abc");
    Window w(data);
    w.openExample();
    QSignalSpy told(w.page, &PageWidget::statusMessage);
    w.notifier.clear();
    QTest::mouseClick(w.get<QPushButton>("Button5"), Qt::LeftButton);
    QVERIFY2(w.notifier.shown.isEmpty(), qPrintable(w.notifier.shown.join('\n')));
    QCOMPARE(w.reports, 1);
    const QString warning = QString::fromStdString(
        catalogueFile(data).string() +
        ", line 30: the feed spacer \"abc\" of EM-115 is not a known code (28, 31, 34, 34-LD); "
        "its pressure drop is computed with the spacer factor 1");
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(), warning);
    QCOMPARE(w.window->statusBar()->currentMessage(), warning);
    QCOMPARE(w.text("Edtfeedp"), "157.7");
}

// The seawater example holds 365 ft2 for its element, whose catalogue area is 367: the
// calculation takes the catalogue's, a field the file saves, so the caption marks the design
// changed and the status bar names the field. A second calculation changes nothing more.
void DesignPageTest::aCalculationThatChangesASavedFieldMarksTheDesign() {
    Window w;
    w.window->openProject(
        QString::fromStdString(haldren::testing::exampleFile("seawater-tds-only.hdp").string()));
    w.pages()->setCurrentIndex(static_cast<int>(Page::DesignSystem));
    QVERIFY(!w.window->isWindowModified());
    QSignalSpy told(w.page, &PageWidget::statusMessage);
    QTest::mouseClick(w.get<QPushButton>("Button5"), Qt::LeftButton);
    QVERIFY(w.window->isWindowModified());
    QCOMPARE(w.window->project().design.passes[0].catalogue[0].area, 367.0f);
    QCOMPARE(told.count(), 1);
    QCOMPARE(w.window->statusBar()->currentMessage(),
             QString("The calculation took from the catalogue: the element area of pass 1 stage 1 "
                     "(EM-135), 367 ft2 instead of 365. The design is marked changed."));
    QTest::mouseClick(w.get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(told.count(), 1);

    // A design whose areas are the catalogue's stays unmarked.
    w.openExample();
    QTest::mouseClick(w.get<QPushButton>("Button5"), Qt::LeftButton);
    QVERIFY(!w.window->isWindowModified());
}

void DesignPageTest::sameModelBoxCopiesTheSelectedStage() {
    Window w;
    w.click("CheckBox3"); // untick
    w.click("pass1_stageset_updownUp");
    w.click("pass1_stageset_updownUp");
    w.choose("stageselect_box", 2);
    w.clickField("Edit25");
    w.page->membraneDialog()->grid()->selectRow(1);
    QTest::mouseClick(w.page->membraneDialog()->okButton(), Qt::LeftButton);
    QCOMPARE(w.text("Edit25"), "EM-102");
    QCOMPARE(w.text("selectmem11"), "EM-115");
    w.click("CheckBox3"); // tick: stage 3's model goes to the other three
    for (const char *field : {"selectmem11", "Edit17", "Edit25", "Edit29"})
        QCOMPARE(w.text(field), "EM-102");
    QCOMPARE(w.text("Edit21"), "EM-115");
}

void DesignPageTest::pageShownResetsAreas() {
    Window w;
    QCOMPARE(w.text("EditFlux1"), "19.7");
    w.clickField("selectmem11");
    w.page->membraneDialog()->grid()->selectRow(1); // EM-102, 400 ft2
    QTest::mouseClick(w.page->membraneDialog()->okButton(), Qt::LeftButton);
    QCOMPARE(w.text("EditFlux1"), "18.0");
    w.page->pageShown();
    for (const PassTexts &pass : w.project().design.passes)
        for (const StageCatalogueSlot &slot : pass.catalogue)
            QCOMPARE(slot.area, 365.0f);
    QCOMPARE(w.text("selectmem11"), "EM-102");
    w.enter("EditQf1", "33.34"); // the flux now uses 365 ft2 again
    QCOMPARE(w.text("EditFlux1"), "19.7");
}

void DesignPageTest::calculationGivesTheCommandLineTables() {
    Window w;
    w.openExample();
    QCOMPARE(w.text("Edit58"), w.project().design.passes[0].elementTotal.c_str());
    w.click("Button5");
    QVERIFY(w.notifier.shown.isEmpty());
    QCOMPARE(w.reports, 1);
    QVERIFY(w.report.has_value());

    // The command line on the same file prints the same tables.
    std::ostringstream out, err;
    QCOMPARE(runCli({kExample.string()}, out, err), kExitOk);
    const std::string tables = formatTablesAsText(w.report->tables);
    QVERIFY(!tables.empty());
    QVERIFY(out.str().find(tables) != std::string::npos);
    QCOMPARE(w.report->flowUnit, w.project().design.flowUnitLabel);
    // The feed pressure the report prints shows beside the stages.
    QCOMPARE(w.text("Edtfeedp").toStdString(), w.report->tables.systemSummary1.cell(1, 2));
    QCOMPARE(w.report->passCount, 1);
}

void DesignPageTest::calculationReportsEngineMessages() {
    Window w;
    w.openExample();

    // A model the catalogue does not hold (an edited project file): the engine's message.
    w.project().design.passes[0].stages[0].model = "EM-999";
    w.page->refresh();
    Project copy = w.project();
    const auto expected = calculate(copy, haldren::ui::test::windowCatalogue());
    QVERIFY(!expected.ok());
    w.click("Button5");
    QCOMPARE(w.notifier.shown, QStringList({QString::fromStdString(expected.error().message)}));
    QCOMPARE(w.reports, 0);

    // Twelve elements in series asked for 95 %: the tail's permeate turns negative.
    w.notifier.clear();
    w.project().design.passes[0].stages[0].model = "EM-115";
    w.page->refresh();
    w.click("pass1_stageset_updownDown");
    w.enter("Edit1", "1");
    w.enter("Edit2", "12");
    w.enter("EditQf1", "40");
    w.enter("EditRecovery1", "95");
    w.notifier.clear(); // the reminder to return to the scaling page
    w.click("Button5");
    QCOMPARE(w.notifier.shown, QStringList({kAbnormalPermeateMessage}));
    QCOMPARE(w.reports, 0);
}

QTEST_MAIN(DesignPageTest)
#include "design_page_test.moc"
