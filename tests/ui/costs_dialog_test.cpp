// Tools > Costs: the dialog's inputs, their checks, Reset, the cost files it saves and loads
// (read by haldren-calc --costs-file as well), and the window that remembers the inputs and
// prices its report, cases and optimiser search with them.

#include "../support/run_cli.hpp"
#include "../support/source_paths.hpp"
#include "cli/cli_options.hpp"
#include "common/number_text.hpp"
#include "project/project_costs.hpp"
#include "ui/costs_dialog.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "ui/optimiser_dialog.hpp"
#include "window_fixture.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace haldren;
using namespace haldren::ui;
using haldren::ui::test::WindowFixture;

namespace {

/// Cost-file dialogs that answer with preset names.
class StubCostDialogs : public CostFileDialogs {
public:
    QString openName;
    QString saveName;
    QString openFileName(QWidget *) override { return openName; }
    QString saveFileName(QWidget *) override { return saveName; }
};

// Builds the QString from the view's pointer and length, so a string_view that has no terminating
// null still converts correctly.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

/// Every text the dialog's fields and choice show, in order.
QStringList shownTexts(const CostsDialog &d) {
    // The device's choice comes first, then each input in costInputInfos order, so comparing two
    // of these lists checks every text the dialog shows in one step.
    QStringList texts{d.recoveryChoice()->currentText()};
    for (const CostInputInfo &info : costInputInfos())
        texts << (info.choices.empty() ? d.field(info.key)->text()
                                       : d.choice(info.key)->currentText());
    return texts;
}

/// Sets the input `info` of `d` to its text in `inputs`.
void show(CostsDialog &d, const CostInputInfo &info, const CostInputs &inputs) {
    // A number input goes into its line edit. A list input selects the item whose text matches the
    // one costInputText gives for the key.
    const QString text = QString::fromStdString(costInputText(inputs, info.key));
    if (info.choices.empty())
        d.field(info.key)->setText(text);
    else
        d.choice(info.key)->setCurrentText(text);
}

/// Inputs none of which is its default, each as a field shows it.
CostInputs changedInputs() {
    // Starts from the default inputs, so any input the loop below fails to change would keep its
    // default.
    CostInputs inputs;
    // Turbine differs from the default device, which the first test shows as "None".
    inputs.recovery = EnergyRecovery::Turbine;
    for (const CostInputInfo &info : costInputInfos()) {
        std::string text;
        // A list input takes its second choice, and the cost year takes the text "2021".
        if (!info.choices.empty())
            text = info.choices[1];
        else if (info.id == CostKey::CostYear)
            text = "2021";
        else
            text = fmt::general(info.max > 1 ? info.defaultValue + 0.123456789
                                             : info.min + (info.max - info.min) / 3);
        // A value this helper builds but setCostInput refuses aborts the whole run, because every
        // later test relies on these inputs.
        if (!setCostInput(inputs, info.key, text))
            qFatal("%s refuses %s", info.key.data(), text.c_str());
    }
    return inputs;
}

/// Runs `step` on the modal dialog the next event loop shows.
void onNextDialog(std::function<void(QWidget *)> step) {
    // The zero-delay timer fires only once an event loop next processes events. Queued just before
    // an action is triggered, it runs while the dialog that action opens is modal, so
    // activeModalWidget returns that dialog.
    QTimer::singleShot(0, [step = std::move(step)] { step(QApplication::activeModalWidget()); });
}

} // namespace

// Each test shares the window fixture and its notifier, the stub file dialogs, and a temporary
// folder for the cost files written and read.
class CostsDialogTest : public QObject {
    Q_OBJECT
    WindowFixture w_;
    StubCostDialogs files_;
    QTemporaryDir folder_;

    // Builds an unparented dialog that shows `inputs`, reports through the fixture's notifier and
    // asks the stub for file names.
    std::unique_ptr<CostsDialog> dialog(const CostInputs &inputs = {}) {
        return std::make_unique<CostsDialog>(w_.notifier, files_, inputs, CostInputs{}, nullptr);
    }
    // Joins `name` to the temporary folder, so the files the tests write stay inside it.
    QString file(const char *name) const { return folder_.filePath(name); }
    // Truncates any earlier content and checks that every byte was written before a test loads the
    // file.
    void write(const QString &path, const QByteArray &bytes) const {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private slots:
    // Runs before each test, so open and save names set by one test never carry over: an empty
    // name stands for a cancelled file dialog.
    void init() { files_ = StubCostDialogs{}; }
    // Runs after each test. It stops the window the fixture may have started and empties the
    // notifier, so each test sees only its own messages.
    void cleanup() {
        w_.stop();
        w_.notifier.clear();
    }

    // Checks the device list's names and its "None" default. Then, for each input, it checks the
    // widget, its default text, a tooltip naming the default, source and basis year, its label,
    // its group box and its unit.
    void everyInputShowsItsLabelUnitGroupDefaultAndSource() {
        auto d = dialog();
        QCOMPARE(d->objectName(), QString("CostsDialog"));
        QCOMPARE(d->recoveryChoice()->count(), int(kEnergyRecoveryNames.size()));
        for (std::size_t i = 0; i < kEnergyRecoveryNames.size(); ++i)
            QCOMPARE(d->recoveryChoice()->itemText(int(i)), qs(kEnergyRecoveryNames[i]));
        QCOMPARE(d->recoveryChoice()->currentText(), QString("None"));
        // A screenshot is saved only when HALDREN_SCREENSHOT_DIR is set and non-empty; otherwise
        // this step is skipped.
        if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
            !target.isEmpty())
            QVERIFY(d->grab().save(target + "/costs-dialog.png"));
        // Every label is collected once; each input's caption is then found by the label whose
        // buddy is that input's widget.
        const QList<QLabel *> labels = d->findChildren<QLabel *>();
        for (const CostInputInfo &info : costInputInfos()) {
            // A number in a field, an input chosen from a list in a list.
            QWidget *field = info.choices.empty() ? static_cast<QWidget *>(d->field(info.key))
                                                  : d->choice(info.key);
            QVERIFY2(field, info.key.data());
            const QString shown = info.choices.empty() ? d->field(info.key)->text()
                                                       : d->choice(info.key)->currentText();
            QCOMPARE(shown, QString::fromStdString(costInputText(CostInputs{}, info.key)));
            const QString tip = field->toolTip();
            QVERIFY2(tip.contains(qs(info.source)), qPrintable(tip));
            // The tooltip must open with the shown default, e.g. "Default: " followed by the same
            // text as the field.
            QVERIFY2(tip.startsWith("Default: " + shown), qPrintable(tip));
            if (info.basisYear != 0)
                QVERIFY2(tip.contains(QString("(%1 dollars)").arg(info.basisYear)),
                         qPrintable(tip));
            // The label names the field, its group box names the group, the unit stands beside.
            const auto caption = std::find_if(labels.begin(), labels.end(),
                                              [&](QLabel *l) { return l->buddy() == field; });
            QVERIFY2(caption != labels.end(), info.key.data());
            QCOMPARE((*caption)->text(), qs(info.label) + ":");
            auto *group = qobject_cast<QGroupBox *>(field->parentWidget());
            QVERIFY(group);
            // Ampersands are removed before comparing, because a group title carries the mnemonic
            // marker behind the Alt shortcuts tested in keysMoveThroughTheDialog.
            QCOMPARE(group->title().remove('&'),
                     qs(kCostGroupNames[static_cast<std::size_t>(info.group)]));
            auto *grid = qobject_cast<QGridLayout *>(group->layout());
            int row = 0, column = 0, rows = 0, columns = 0;
            // Finds the grid row of the input, so the unit label can be looked up beside it in the
            // same row.
            grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &columns);
            if (!info.choices.empty())
                continue; // a list takes the unit's column too
            // The unit label sits in column 2 of the input's row; a unit of "-" is shown as an
            // empty label.
            auto *unit = qobject_cast<QLabel *>(grid->itemAtPosition(row, 2)->widget());
            QCOMPARE(unit->text(), info.unit == "-" ? QString() : qs(info.unit));
        }
    }

    // Each row gives the input's key, the text typed into it and the exact message expected. A
    // unit appears in parentheses after the label, and the "no unit" row shows a label with none.
    void aRefusedValueIsNamedWithItsRangeAndKeepsTheDialogOpen_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "membranePricePerM2"
                                      << "cheap"
                                      << "Membrane price ($/m2) takes a number from 0 to "
                                         "3000, not \"cheap\"";
        QTest::newRow("below") << "plantLifeYears"
                               << "0"
                               << "Plant life (years) takes a number from 1 to 100, not \"0\"";
        QTest::newRow("above") << "pressureExchangerEfficiency"
                               << "1.2"
                               << "Pressure exchanger efficiency (fraction) takes a number "
                                  "from 0 to 1, not \"1.2\"";
        QTest::newRow("empty") << "interestRate"
                               << ""
                               << "Interest rate (fraction a year) takes a number from 0 to 1, "
                                  "not \"\"";
        QTest::newRow("no unit") << "turbinePriceExponent"
                                 << "-1"
                                 << "Turbine price exponent takes a number from 0.3 to 1.2, "
                                    "not \"-1\"";
    }
    void aRefusedValueIsNamedWithItsRangeAndKeepsTheDialogOpen() {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // The dialog opens with changed inputs, so a refused OK that wrongly applied the defaults
        // or the typed text would show up in inputs().
        const CostInputs opened = changedInputs();
        auto d = dialog(opened);
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QLineEdit *field = d->field(key.toStdString());
        field->setText(typed);
        // Return pressed in a different field acts as the default OK button, which checks every
        // field and meets the refused one.
        QTest::keyClick(d->field("vesselPrice"), Qt::Key_Return); // Enter is OK
        // Exactly one message is shown, captioned "Costs". The dialog stays open and moves focus
        // to the field that was refused.
        QCOMPARE(w_.notifier.shown, QStringList{message});
        QCOMPARE(w_.notifier.captions, QStringList{"Costs"});
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        // A refused OK leaves inputs() as the dialog opened with them.
        QVERIFY(d->inputs() == opened);
        // Escape is Cancel: the inputs stay those the dialog opened with.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(d->inputs() == opened);
    }

    // The first block fills a default dialog with the changed inputs and accepts them. The second
    // block checks that Reset only alters what is shown until OK is pressed.
    void okTakesTheFieldsAndResetShowsTheDefaults() {
        const CostInputs changed = changedInputs();
        {
            auto d = dialog();
            // The index is the enum's value, which relies on the list holding the device names in
            // enum order, as the first test checks item by item.
            d->recoveryChoice()->setCurrentIndex(int(changed.recovery));
            for (const CostInputInfo &info : costInputInfos())
                show(*d, info, changed);
            d->accept();
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QVERIFY(d->inputs() == changed);
        }
        auto d = dialog(changed);
        QCOMPARE(d->recoveryChoice()->currentText(), QString("Turbine on the pump shaft"));
        // The Reset button is found by its object name. Afterwards the shown texts must match
        // those of a fresh dialog with default inputs.
        QTest::mouseClick(d->findChild<QPushButton *>("ResetCosts"), Qt::LeftButton);
        QCOMPARE(shownTexts(*d), shownTexts(*dialog()));
        QVERIFY(d->inputs() == changed); // until OK
        d->accept();
        // After OK the reset texts become the inputs, all defaults, and no message was raised.
        QVERIFY(d->inputs() == CostInputs{});
        QVERIFY(w_.notifier.shown.isEmpty());
    }

    // A saved file loads back to the same inputs, in the window and on the command line.
    void aSavedFileLoadsBackInTheWindowAndOnTheCommandLine() {
        const CostInputs changed = changedInputs();
        files_.saveName = file("plant-costs.json");
        // The stub answers the save dialog with a path inside the temporary folder, so no real
        // file dialog opens.
        dialog(changed)->saveToFile();
        QVERIFY(w_.notifier.shown.isEmpty());

        QFile saved(files_.saveName);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject object = QJsonDocument::fromJson(saved.readAll()).object();
        // The saved JSON object holds one member per cost input key, and the device is saved as
        // its lower-case name "turbine" rather than the shown "Turbine on the pump shaft".
        QCOMPARE(object.size(), int(costInputKeys().size()));
        QCOMPARE(object.value("energyRecovery").toString(), QString("turbine"));

        files_.openName = files_.saveName;
        auto d = dialog();
        // Loading only fills the fields; inputs() takes them after accept, as with typed values.
        d->loadFromFile();
        QVERIFY(w_.notifier.shown.isEmpty());
        d->accept();
        QVERIFY(d->inputs() == changed);

        const std::string path = files_.saveName.toStdString();
        // Only the arguments are parsed here, so "plant.hdp" need not exist.
        const ParsedArguments parsed = parseArguments({"--costs-file", path, "plant.hdp"});
        QVERIFY(std::holds_alternative<CliOptions>(parsed));
        // Set over a design's own inputs, each attributed to the file.
        const CostInputs read = std::get<CliOptions>(parsed).costInputsFor(Project{});
        QVERIFY(read == changed);
        QCOMPARE(QString::fromStdString(read.source(CostKey::ElectricityPrice)),
                 QString::fromStdString(path));
        // The whole program takes it and prices the plant with it.
        std::string out, err;
        // Runs the whole program with JSON output and the cost report, so the file's values are
        // checked where they price an example design.
        QCOMPARE(haldren::testing::runCli(
                     {"--data", defaultDataFolder().string(), "--json", "--costs", "--costs-file",
                      path, haldren::testing::exampleFile("brackish-2to1.hdp").string()},
                     out, err),
                 kExitOk);
        // Each input is read from costs.inputs.<key>.value in the program's JSON output.
        const QJsonObject inputs = QJsonDocument::fromJson(QByteArray::fromStdString(out))
                                       .object()["costs"]
                                       .toObject()["inputs"]
                                       .toObject();
        QCOMPARE(inputs["energyRecovery"].toObject()["value"].toString(), QString("turbine"));
        for (const CostInputInfo &info : costInputInfos())
            if (info.choices.empty())
                QCOMPARE(float(inputs[qs(info.key)].toObject()["value"].toDouble()),
                         float(changed[info.id]));
            else
                QCOMPARE(inputs[qs(info.key)].toObject()["value"].toString(),
                         QString::fromStdString(costInputText(changed, info.key)));
    }

    // Each row gives the bytes written to the file and the reason expected in both the dialog's
    // message and the command line's error.
    void aFileThatIsNoCostFileIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The text is 18 characters long, so the parser reports column 19, just past its last
        // character.
        QTest::newRow("not JSON") << QByteArray("{\"vesselPrice\": 12")
                                  << "is not a JSON object of cost inputs: a syntax error at "
                                     "line 1, column 19";
        QTest::newRow("a key twice") << QByteArray("{\"vesselPrice\": 12,\n \"vesselPrice\": 13}")
                                     << "names \"vesselPrice\" twice";
        QTest::newRow("an array") << QByteArray("[1, 2]") << "is not a JSON object of cost inputs";
        QTest::newRow("unknown key") << QByteArray("{\"vesselPrice\": 12, \"vesselCount\": 3}")
                                     << "unknown cost input \"vesselCount\"";
        // A refused value in a file is named by its key first, then its label and unit in
        // parentheses, unlike the dialog's field message.
        QTest::newRow("refused value")
            << QByteArray("{\"plantLifeYears\": 0}")
            << "plantLifeYears (Plant life, years) takes a number from 1 to 100, not \"0\"";
        QTest::newRow("refused device") << QByteArray("{\"energyRecovery\": \"pelton\"}")
                                        << "energyRecovery takes none, pressure-exchanger or "
                                           "turbine, not \"pelton\"";
        QTest::newRow("neither number nor text") << QByteArray("{\"utilisation\": true}")
                                                 << "\"utilisation\" must be a number or a text";
        // Valid JSON followed by kMaxCostFileBytes spaces makes the file 18 bytes over the limit,
        // which the message gives as 1048576.
        QTest::newRow("too large")
            << QByteArray("{\"vesselPrice\": 12}") + QByteArray(int(kMaxCostFileBytes), ' ')
            << "is larger than a cost file can be (1048576 bytes)";
    }
    void aFileThatIsNoCostFileIsRefusedAndChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        files_.openName = file("refused.json");
        write(files_.openName, bytes);
        const CostInputs opened = changedInputs();
        auto d = dialog(opened);
        const QStringList before = shownTexts(*d);
        d->loadFromFile();
        // The message is the path, a colon, the reason and "Nothing was loaded."
        const QString message = files_.openName + ": " + reason + ". Nothing was loaded.";
        QCOMPARE(w_.notifier.shown, QStringList{message});
        // The shown texts are unchanged, so a refused file touches no field.
        QCOMPARE(shownTexts(*d), before);
        // The command line refuses the same file.
        std::string out, err;
        // The same file is refused by the program with kExitInvalidInput, and its error output
        // carries the same reason.
        QCOMPARE(haldren::testing::runCli({"--costs-file", files_.openName.toStdString(), "x.hdp"},
                                          out, err),
                 kExitInvalidInput);
        QVERIFY2(QString::fromStdString(err).contains(reason), err.c_str());
    }

    void aMissingFileIsNamedAndACancelledDialogDoesNothing() {
        // The folder's file list is taken first, so a cancelled save that still wrote a file would
        // be detected.
        const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
        auto d = dialog();
        // With both stub names empty, neither call shows a message nor creates a file.
        d->loadFromFile(); // no name: cancelled
        d->saveToFile();
        QVERIFY(w_.notifier.shown.isEmpty());
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Files), files);
        // A name that does not exist yields one message naming the path and "cannot be read (",
        // followed by a reason this test does not check.
        files_.openName = file("gone.json");
        d->loadFromFile();
        QCOMPARE(w_.notifier.shown.size(), 1);
        QVERIFY2(w_.notifier.shown[0].startsWith(files_.openName + ": cannot be read ("),
                 qPrintable(w_.notifier.shown[0]));
        // A field refused stops the save before the file is asked for.
        w_.notifier.clear();
        files_.saveName = file("never.json");
        // "-5" is refused, so the save shows one message and never creates the file.
        d->field("vesselPrice")->setText("-5");
        d->saveToFile();
        QCOMPARE(w_.notifier.shown.size(), 1);
        QVERIFY(!QFile::exists(files_.saveName));
    }

    // Checks that Alt with a group's letter jumps to its first field, that Tab follows the device
    // group's order, and that Alt+R presses Reset.
    void keysMoveThroughTheDialog() {
        auto d = dialog();
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        // Alt and a group's letter moves to the group's first field; Tab goes down the group.
        for (const auto &[key, first] :
             {std::pair{Qt::Key_P, "membranePricePerM2"}, std::pair{Qt::Key_T, "utilisation"},
              std::pair{Qt::Key_I, "interestRate"}}) {
            QTest::keyClick(d.get(), key, Qt::AltModifier);
            QCOMPARE(WindowFixture::nameOf(QApplication::focusWidget()), QString(first));
        }
        QTest::keyClick(d.get(), Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->recoveryChoice()));
        QStringList order;
        // Five Tabs from the device list pass through the pressure exchanger and turbine fields
        // and then cross into the next group at intakePretreatment.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << WindowFixture::nameOf(QApplication::focusWidget());
        }
        QCOMPARE(order, (QStringList{"pressureExchangerEfficiency", "pressureExchangerLeakage",
                                     "pressureExchangerMixing", "turbineEfficiency",
                                     "intakePretreatment"}));
        // Alt and a button's letter presses it.
        d->field("utilisation")->setText("0.5");
        // QTRY_COMPARE polls until the field shows the default again, here "0.9" for utilisation.
        QTest::keyClick(d.get(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(d->field("utilisation")->text(), QString("0.9"));
    }

    // The guide's table of the inputs gives each one's label, unit, default, range and source
    // as the dialog and the command line take them.
    void theGuideListsEveryInputWithItsUnitDefaultRangeAndSource() {
        // The guide is read from the source tree, so the table is checked against the inputs the
        // code defines.
        QFile guide(QString::fromStdString(
            (haldren::testing::kSourceFolder / "doc" / "guide" / "tools.html").string()));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(guide.readAll());
        QMap<QString, QStringList> rows; // by key
        // The first cell's code text is the key, and the remaining cells are split one by one; the
        // lazy cell pattern keeps adjacent cells apart.
        static const QRegularExpression row("<tr><td><code>([^<]+)</code></td>(.*)</tr>");
        static const QRegularExpression cell("<td>(.*?)</td>");
        for (auto r = row.globalMatch(html); r.hasNext();) {
            const auto m = r.next();
            QStringList cells;
            for (auto c = cell.globalMatch(m.captured(2)); c.hasNext();)
                cells << c.next().captured(1);
            rows[m.captured(1)] = cells;
        }
        const auto general = [](double v) { return QString::fromStdString(fmt::general(v)); };
        for (const CostInputInfo &info : costInputInfos()) {
            // For a list input the default value is an index into its choices. The choices are
            // joined as "a, b or c", with ", " between the first ones and " or " before the last.
            QString shown = general(info.defaultValue), accepted;
            if (info.choices.empty()) {
                accepted = general(info.min) + " to " + general(info.max);
            } else {
                shown = qs(info.choices[static_cast<std::size_t>(info.defaultValue)]);
                for (std::size_t c = 0; c < info.choices.size(); ++c)
                    accepted += QString(c == 0                         ? ""
                                        : c + 1 == info.choices.size() ? " or "
                                                                       : ", ") +
                                qs(info.choices[c]);
            }
            // The expected cells are label, unit (or "text" when it has none), default, accepted
            // values, source, and the basis year (or empty when it is 0).
            QCOMPARE(rows.value(qs(info.key)),
                     (QStringList{qs(info.label), info.unit.empty() ? "text" : qs(info.unit), shown,
                                  accepted, qs(info.source),
                                  info.basisYear ? QString::number(info.basisYear) : ""}));
        }
        // The device is not among costInputInfos, so its row is checked on its own: the default is
        // "by water type".
        QCOMPARE(
            rows.value("energyRecovery"),
            (QStringList{"Device", "text", "by water type", "none, pressure-exchanger or turbine",
                         QString::fromStdString(energyRecoverySource(CostInputs{})), ""}));
        // The equal count shows the guide has no rows beyond the inputs checked.
        QCOMPARE(rows.size(), int(costInputKeys().size()));
    }

    // Accepted inputs are the design's own, undone like a field; a design without its own takes
    // the defaults, its device by its water type; the inputs price the report, the operating
    // cases and the optimiser's search, and the dialog prices the last calculation item by item.
    void theInputsAreTheDesignsOwnAndPriceEverything() {
        QVERIFY(w_.start());
        w_.window->setCostFileDialogs(files_);
        // A design without its own costs takes the defaults, with the device set by its water
        // type: the seawater example gets the pressure exchanger, while the brackish one gets the
        // plain defaults.
        w_.window->openProject(haldren::ui::test::examplePath("seawater-tds-only.hdp"));
        QCOMPARE(w_.window->costInputs().recovery, EnergyRecovery::PressureExchanger);
        w_.window->openProject(haldren::ui::test::examplePath("brackish-2to1.hdp"));
        QVERIFY(w_.window->costInputs() == CostInputs{});
        // Only the device and the electricity price differ from the defaults, which is what the
        // dialog below sets.
        CostInputs chosen;
        chosen.recovery = EnergyRecovery::PressureExchanger;
        chosen[CostKey::ElectricityPrice] = 0.15;
        onNextDialog([](QWidget *shown) {
            auto *d = qobject_cast<CostsDialog *>(shown);
            QVERIFY(d);
            d->recoveryChoice()->setCurrentIndex(int(EnergyRecovery::PressureExchanger));
            d->field("electricityPrice")->setText("0.15");
            d->accept();
        });
        // The dialog opens from the "Costs1" action; the queued step fills it and presses OK.
        w_.find<QAction>("Costs1")->trigger();
        QVERIFY(w_.notifier.shown.isEmpty());
        QVERIFY(w_.window->costInputs() == chosen);
        QCOMPARE(QString::fromStdString(w_.window->costInputs().source(CostKey::ElectricityPrice)),
                 QString("set by the user"));
        // They are the design's own now: a change of it, undone and redone like a field's.
        QVERIFY(w_.window->project().document.costs == chosen);
        QVERIFY(w_.window->isDesignModified());
        // Undo removes the design's own costs entirely and clears the modified mark; redo brings
        // the same inputs back.
        w_.window->undo();
        QVERIFY(!w_.window->project().document.costs);
        QVERIFY(!w_.window->isDesignModified());
        w_.window->redo();
        QVERIFY(w_.window->project().document.costs == chosen);

        // Cancel keeps them.
        onNextDialog([](QWidget *shown) {
            auto *d = qobject_cast<CostsDialog *>(shown);
            QVERIFY(d);
            d->field("electricityPrice")->setText("0.5");
            d->reject();
        });
        w_.find<QAction>("Costs1")->trigger();
        QVERIFY(w_.window->costInputs() == chosen);

        // The report's page.
        std::optional<ReportData> report;
        // The callback keeps the report data the page produces, so its cost rows can be compared
        // with a direct pricing using the chosen inputs.
        DesignPageWidget *design =
            w_.showDesignPage([&report](const ReportData &data, QWidget *) { report = data; });
        design->runCalculation();
        QVERIFY(report && report->costs);
        const Calculation &calculation = *design->lastCalculation();
        QCOMPARE(report->costs->costs.rows,
                 costTable(projectCosts(w_.window->project(), calculation, chosen)).rows);

        // The operating cases.
        const CaseSpec plan{{10, 30}, {}};
        w_.window->runCases(plan);
        // The same plan is run directly with the chosen inputs. Each case's LCOW and energy with
        // recovery must equal the window's.
        const auto expected = runOperatingCases(w_.window->project(), plan,
                                                haldren::ui::test::windowCatalogue(), 0, chosen);
        const auto ran = w_.window->currentCases();
        QCOMPARE(ran.size(), expected.size());
        for (std::size_t i = 0; i < ran.size(); ++i) {
            QCOMPARE(ran[i].lcowPerM3, expected[i].lcowPerM3);
            QCOMPARE(ran[i].specificEnergyWithRecoveryKwhM3,
                     expected[i].specificEnergyWithRecoveryKwhM3);
        }
        QTableWidget *grid = w_.window->caseComparisonWindow()->table();
        QStringList headings;
        for (int c = 0; c < grid->columnCount(); ++c)
            headings << grid->horizontalHeaderItem(c)->toolTip(); // the whole heading
        const int lcow = int(headings.indexOf("LCOW ($/m3)"));
        QCOMPARE(headings.indexOf("Specific Energy with Recovery (kWh/m3)"), lcow - 1);
        QCOMPARE(headings.indexOf("Specific Energy (kWh/m3)"), lcow - 2);
        // Each LCOW cell shows the expected value as fmt::computed formats it to 3.
        for (int r = 0; r < grid->rowCount(); ++r)
            QCOMPARE(grid->item(r, lcow)->text(),
                     QString::fromStdString(fmt::computed(expected[r].lcowPerM3, 3)));

        // The optimiser's search.
        std::optional<CostInputs> searched;
        onNextDialog([&searched](QWidget *shown) {
            auto *d = qobject_cast<OptimiserDialog *>(shown);
            QVERIFY(d);
            // If options() returns nothing, `searched` stays empty and the check after the trigger
            // fails.
            if (const auto options = d->options())
                searched = options->costs;
            d->close();
        });
        w_.find<QAction>("Optimiser1")->trigger();
        QVERIFY(searched && *searched == chosen);

        // With a calculation, the dialog prices it item by item as an input changes.
        QString before, after;
        onNextDialog([&before, &after](QWidget *shown) {
            auto *d = qobject_cast<CostsDialog *>(shown);
            QVERIFY(d);
            // With a calculation, the second tab is enabled and its table ends in a "Whole plant"
            // row whose second column holds the total.
            QTableWidget *table = d->breakdownTable();
            QVERIFY(table);
            auto *tabs = d->findChild<QTabWidget *>("CostTabs");
            QVERIFY(tabs && tabs->count() == 2 && tabs->isTabEnabled(1));
            tabs->setCurrentIndex(1);
            QCOMPARE(table->item(table->rowCount() - 1, 0)->text(), QString("Whole plant"));
            before = table->item(table->rowCount() - 1, 1)->text();
            // The total is read again right after the change, so the table must update before OK.
            // The dialog is then cancelled, leaving the inputs untouched.
            d->choice("brineDisposal")->setCurrentText("evaporation-pond");
            after = table->item(table->rowCount() - 1, 1)->text();
            if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR");
                !target.isEmpty())
                QVERIFY(d->grab().save(target + "/costs-breakdown.png"));
            d->reject();
        });
        w_.find<QAction>("Costs1")->trigger();
        // An evaporation pond must raise the whole plant's cost above the earlier figure.
        QVERIFY2(after.toDouble() > before.toDouble(), qPrintable(before + " -> " + after));
    }
};

// Creates the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(CostsDialogTest)
#include "costs_dialog_test.moc"
