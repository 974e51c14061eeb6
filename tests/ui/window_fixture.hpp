#pragma once

// A main window driven as a user drives it: its notices recorded instead of shown, its file
// dialogs answered by the test.

#include "design/membrane_catalogue.hpp"
#include "ui/main_window.hpp"
#include "ui/notifier.hpp"

#include <QLineEdit>
#include <QTabWidget>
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

struct WindowFixture {
    RecordingNotifier notifier;
    StubDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    /// A fresh window, shown and active, so focus changes run the leaving rules.
    bool start() {
        window = std::make_unique<MainWindow>(notifier, dialogs, defaultDataFolder());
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
};

inline QString examplePath(const char *name) {
    return QString(HALDREN_SOURCE_DIR) + "/examples/" + name;
}

} // namespace haldren::ui::test
