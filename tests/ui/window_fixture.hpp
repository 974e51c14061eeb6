#pragma once

// A main window driven as a user drives it: its notices recorded instead of shown, its file
// dialogs answered by the test.

#include "../support/source_paths.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/project.hpp"
#include "ui/design_page_widget.hpp"
#include "ui/main_window.hpp"
#include "ui/notifier.hpp"
#include "ui/settings.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace haldren::ui::test {

/// File dialogs that answer with preset names and remember what they were offered.
class StubDialogs : public ProjectFileDialogs {
public:
    QString openName; ///< the answer of the open dialog (empty: cancelled)
    QString saveName; ///< the answer of the save dialog (empty: cancelled)
    QString proposed; ///< what the save dialog was pre-filled with
    int saveAsked = 0;

    QString openFileName(QWidget *) override { return openName; }
    QString saveFileName(QWidget *, const QString &name) override {
        ++saveAsked;
        proposed = name;
        return saveName;
    }
};

/// The program's own data folder with no user elements: a window test never reads the user's
/// library.
inline Catalogue windowCatalogue() {
    return {defaultDataFolder(), haldren::testing::kCatalogue.userElementsFile};
}

struct WindowFixture {
    /// The program's settings (the recent files) of these windows: never the user's. Declared
    /// first, so it outlives the window.
    QTemporaryDir settings;
    RecordingNotifier notifier;
    StubDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    /// The catalogue the windows read: the program's own data folder unless a test sets another,
    /// and a user-elements file of the test's (none unless a test names one).
    Catalogue catalogue = windowCatalogue();

    WindowFixture() { setSettingsFolder(settings.path()); }

    /// A fresh window built as the program builds it, not yet shown.
    void create() { window = std::make_unique<MainWindow>(notifier, dialogs, catalogue); }
    /// A fresh window, shown and active, so focus changes run the leaving rules.
    bool start() {
        create();
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    /// Closes nothing: the window is destroyed without its close question.
    void stop() {
        window.reset();
        notifier = RecordingNotifier{};
        dialogs = StubDialogs{};
    }

    template <class W = QLineEdit> W *find(const char *name) const {
        return window->findChild<W *>(name);
    }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QString text(const char *name) const { return edit(name)->text(); }
    QTabWidget *pages() const { return find<QTabWidget>("PageControl1"); }
    DesignPageWidget *designPage() const { return find<DesignPageWidget>("TabSheet3"); }
    /// A report the test does not look at.
    static void discardReport(const ReportData &, QWidget *) {}
    /// Shows the "Design System" page as a click on its tab does; the reports its calculation
    /// makes go to `sink` instead of the preview.
    DesignPageWidget *showDesignPage(DesignPageWidget::ReportSink sink = discardReport) const {
        pages()->setCurrentIndex(static_cast<int>(Page::DesignSystem));
        designPage()->setReportSink(std::move(sink));
        return designPage();
    }

    /// Puts the focus into a field as a click would, running the leaving rule of the field
    /// that had it.
    static void focus(QWidget *w) {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    /// Replaces a field's text by typing: select all, then the keys.
    static void retype(QLineEdit *field, const QString &keys) {
        focus(field);
        field->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, keys);
    }
    static void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    /// The widget that has the focus now.
    static QWidget *focused() { return QApplication::focusWidget(); }
    static QString nameOf(const QWidget *w) { return w ? w->objectName() : QString("(none)"); }

    /// Ticks "Specify Individual Solutes" with a click.
    void individualSolutes() const {
        QTest::mouseClick(find<QWidget>("CheckBox1"), Qt::LeftButton);
    }
    QString lastShown() const {
        return notifier.shown.isEmpty() ? QString() : notifier.shown.last();
    }

    /// What the window shows: every named field, box, list, message list, caption and grid
    /// cell, and the page on show.
    QMap<QString, QString> shown() const {
        QMap<QString, QString> all;
        for (auto *w : window->findChildren<QLineEdit *>())
            if (!w->objectName().isEmpty())
                all[w->objectName()] = w->text() + (w->isReadOnly() ? " (read-only)" : "");
        for (auto *w : window->findChildren<QAbstractButton *>())
            if (!w->objectName().isEmpty() && w->isCheckable())
                all[w->objectName()] = w->isChecked() ? "ticked" : "not ticked";
        for (auto *w : window->findChildren<QComboBox *>())
            if (!w->objectName().isEmpty())
                all[w->objectName()] = QString::number(w->currentIndex()) + " " + w->currentText();
        for (auto *w : window->findChildren<QPlainTextEdit *>())
            all[w->objectName()] = w->toPlainText() + (w->isVisible() ? "" : " (hidden)");
        for (auto *w : window->findChildren<QLabel *>())
            if (!w->objectName().isEmpty())
                all[w->objectName()] = w->text();
        const auto *grid = find<QTableWidget>("sgrd");
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                all[QString("sgrd %1,%2").arg(r).arg(c)] = grid->item(r, c)->text();
        all["page"] = QString::number(pages()->currentIndex());
        return all;
    }
};

/// Drags `data` onto the window and drops it there, as the window system delivers it; whether
/// the window took the drag and the drop.
inline std::pair<bool, bool> dragAndDrop(QWidget *window, const QMimeData &data) {
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(window, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

/// The lines of a project file as written (CR LF line ends); none when it cannot be read.
inline QStringList fileLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// An example project, as the window's file functions take it.
inline QString examplePath(const char *name) {
    return QString::fromStdString(haldren::testing::exampleFile(name).string());
}

} // namespace haldren::ui::test
