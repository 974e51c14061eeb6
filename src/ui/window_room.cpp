#include "ui/window_room.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace haldren::ui {

void resizeWithinScreen(QWidget *window, QSize wanted) {
    // The parent's screen when it has one, else the primary; a frame and a task bar take some
    // of the available geometry, hence the margin.
    const QWidget *shown = window->parentWidget() ? window->parentWidget() : window;
    QScreen *screen = shown->screen() ? shown->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize room = screen->availableGeometry().size() * 0.92;
        wanted = wanted.boundedTo(room).expandedTo(window->minimumSize());
    }
    window->resize(wanted);
}

namespace {

// Closes its window on an Esc that no widget inside took: a key a child leaves unused reaches
// the window itself, whichever child had the focus.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget *window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                window_->close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
};

} // namespace

void closeWithEscape(QWidget *window) {
    window->installEventFilter(new EscapeCloses(window));
}

} // namespace haldren::ui
