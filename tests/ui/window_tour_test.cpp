// Every page, window and dialog, opened as a user opens it: no text that does not fit where it is
// shown (labels, buttons, boxes' titles, table headings, window captions), and every window
// within the screen at its opening size and its least. The suite runs at the default size, with
// the screen scaled by 1.25, and on a screen of 1024 x 700. With HALDREN_SCREENSHOT_DIR set, each
// is also saved there.
#include "window_fixture.hpp"

#include "costs/cost_inputs.hpp"
#include "project/operating_cases.hpp"
#include "ui/chart_windows.hpp"
#include "ui/costs_dialog.hpp"
#include "ui/membrane_dialog.hpp"
#include "ui/operating_cases_dialog.hpp"
#include "ui/optimiser_dialog.hpp"
#include "ui/report_preview.hpp"
#include "ui/user_elements_dialog.hpp"
#include "ui/user_guide.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

namespace haldren::ui {
namespace {

using test::examplePath;

// The widest line of `text` in `metrics`.
int widest(const QFontMetrics &metrics, const QString &text) {
    int w = 0;
    for (const QString &line : text.split('\n'))
        w = std::max(w, metrics.horizontalAdvance(line));
    return w;
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

/// What of `root` shows less than its whole text, one line each: "<window>: <widget> \"text\"".
QStringList clippedTexts(QWidget *root) {
    QStringList clipped;
    const auto note = [&](const QWidget *w, const QString &text) {
        clipped << nameOf(root) + ": " + nameOf(w) + " \"" + text + "\"";
    };
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(root) || l->wordWrap() || l->text().isEmpty() ||
            Qt::mightBeRichText(l->text()))
            continue;
        const QSize needed = l->minimumSizeHint();
        if (needed.width() > l->width() || needed.height() > l->height())
            note(l, l->text());
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(root) || b->text().isEmpty() ||
            !(qobject_cast<QPushButton *>(b) || qobject_cast<QCheckBox *>(b) ||
              qobject_cast<QRadioButton *>(b)))
            continue;
        if (b->minimumSizeHint().width() > b->width())
            note(b, b->text());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>()) {
        // The title sits within the frame, indented by about a character at each side.
        const QFontMetrics m(g->font());
        if (g->isVisibleTo(root) && widest(m, g->title()) + 2 * m.averageCharWidth() > g->width())
            note(g, g->title());
    }
    for (QTableWidget *t : root->findChildren<QTableWidget *>()) {
        if (!t->isVisibleTo(root) || t->horizontalHeader()->isHidden())
            continue;
        const QHeaderView *h = t->horizontalHeader();
        const QFontMetrics m(h->font());
        const int margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem *item = t->horizontalHeaderItem(c);
            if (!item || t->isColumnHidden(c))
                continue;
            if (widest(m, item->text()) + margins > h->sectionSize(c))
                note(t, item->text());
        }
    }
    // The caption in a title bar of about the window's width, less room for its buttons.
    if (root->isWindow() && !root->windowTitle().isEmpty()) {
        QFont title = QApplication::font();
        title.setBold(true);
        const QString caption = QString(root->windowTitle()).remove("[*]");
        if (QFontMetrics(title).horizontalAdvance(caption) + 120 > root->width())
            note(root, caption);
    }
    return clipped;
}

/// Shows `w`, saves its picture as `name` when asked, and returns what of it is clipped and,
/// at its opening size (`opening`), whether it lies beyond the screen.
QStringList shown(QWidget *w, const QString &name, bool opening = true) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return {nameOf(w) + ": not shown"};
    QApplication::processEvents();
    if (const QString target = qEnvironmentVariable("HALDREN_SCREENSHOT_DIR"); !target.isEmpty())
        w->grab().save(target + "/" + name +
                       (qgetenv("QT_SCALE_FACTOR").isEmpty() ? "" : "-scaled") + ".png");
    QStringList found = clippedTexts(w);
    // Opened within the screen's room, so that nothing of it lies off the screen.
    const QRect room = w->screen()->availableGeometry();
    // Its least size fits the smallest screen the windows are made for, 1024 x 700: a user can
    // always make the whole of it visible.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (least.width() > 1024 || least.height() > 700)
        found << nameOf(w) + QString(": needs at least %1 x %2, more than 1024 x 700")
                                 .arg(least.width())
                                 .arg(least.height());
    if (opening &&
        (w->frameGeometry().width() > room.width() || w->frameGeometry().height() > room.height()))
        found << nameOf(w) + QString(": opens at %1 x %2 on a screen of %3 x %4")
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(room.width())
                                 .arg(room.height());
    return found;
}

} // namespace

class WindowTourTest : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QStringList clipped;

private slots:
    void initTestCase() {
        QVERIFY(f.start());
        f.window->openProject(examplePath("brackish-2to1.hdp"));
        f.showDesignPage();
        f.window->calculateFromKeyboard();
        QVERIFY2(f.notifier.shown.isEmpty(), qPrintable(f.notifier.shown.join('\n')));
    }
    void cleanupTestCase() { f.stop(); }
    void init() { clipped.clear(); }

    void thePagesAtTheirOpeningSizeAndLarger() {
        QMainWindow *w = f.window.get();
        const QSize start = w->size();
        for (const QSize size : {start, QSize(1600, 1000)}) {
            w->resize(size);
            for (int page = 0; page < 3; ++page) {
                f.pages()->setCurrentIndex(page);
                clipped +=
                    shown(w, QString("page-%1-%2").arg(page).arg(size.width()), size == start);
            }
        }
        w->resize(start);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }

    void theStatusTipsFitTheStatusBar() {
        // A status tip longer than the bar at the opening size is cut off at its right.
        QMainWindow *w = f.window.get();
        const QFontMetrics m(w->statusBar()->font());
        for (QAction *a : w->findChildren<QAction *>())
            if (m.horizontalAdvance(a->statusTip()) > w->statusBar()->width() - 20)
                clipped << "status tip of " + a->objectName() + ": " + a->statusTip();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }

    void theDialogs() {
        QWidget *parent = f.window.get();
        Project p = f.window->project();
        OptimiserDialog optimiser(
            f.notifier, p, f.catalogue, [](const ArrayChoice &) { return Result<void>{}; }, parent);
        // A small search, so that its table shows its headings with rows.
        for (int i = 1; i < optimiser.models()->count(); ++i)
            optimiser.models()->item(i)->setCheckState(Qt::Unchecked);
        optimiser.models()->item(0)->setCheckState(Qt::Checked);
        optimiser.elementsFrom()->setValue(6);
        optimiser.elementsTo()->setValue(6);
        optimiser.startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!optimiser.searching(), 120000);
        clipped += shown(&optimiser, "optimiser");

        StandardCostFileDialogs files;
        CostsDialog costs(f.notifier, files, CostInputs{}, CostInputs{}, parent);
        clipped += shown(&costs, "costs");
        MembraneDialog membranes(f.notifier, f.catalogue, parent);
        QVERIFY(membranes.refill());
        clipped += shown(&membranes, "membranes");
        UserElementsDialog elements(f.notifier, f.catalogue, parent);
        clipped += shown(&elements, "user-elements");
        UserElementEditor editor(f.notifier, f.catalogue, UserElement{}, {}, parent);
        clipped += shown(&editor, "user-element");
        OperatingCasesDialog cases(f.notifier, std::nullopt, parent);
        clipped += shown(&cases, "operating-cases");
        Project calculated = f.window->project();
        const auto calculation = calculate(calculated, f.catalogue);
        QVERIFY(calculation);
        ReportPreview preview(reportData(calculated, *calculation), parent, &f.notifier);
        clipped += shown(&preview, "report-preview");
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }

    void theWindows() {
        QWidget *parent = f.window.get();
        f.window->showElementProfiles();
        f.window->showScalingByRecovery();
        for (const char *name :
             {"haldren::ui::ElementProfilesWindow", "haldren::ui::ScalingByRecoveryWindow"}) {
            QWidget *w = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->inherits(name) && top->isVisible())
                    w = top;
            QVERIFY2(w, name);
            clipped += shown(w, name);
        }
        f.window->runCases({{5, 35}, {1, 0.85f}});
        QVERIFY(f.window->caseComparisonWindow());
        clipped += shown(f.window->caseComparisonWindow(), "case-comparison");
        QWidget *help = showUserGuide(parent, true);
        clipped += shown(help, "help");
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }
};

} // namespace haldren::ui

QTEST_MAIN(haldren::ui::WindowTourTest)
#include "window_tour_test.moc"
