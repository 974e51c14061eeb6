#include "ui/stale_results.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QVariant>

namespace haldren::ui {
namespace {

constexpr const char *kStaleProperty = "staleResult";
/// The veil over a stale window: its background colour, letting a little of the contents show.
constexpr int kVeilAlpha = 150;

void mark(QWidget *widget, bool stale) {
    widget->setProperty(kStaleProperty, stale);
    widget->setToolTip(stale ? QString(kStaleResultTip) : QString());
}

/// A veil over a whole window, in the window's background colour, that lets the mouse through
/// (so the window's tooltip still shows) and follows the window's size.
class StaleVeil : public QWidget {
public:
    explicit StaleVeil(QWidget *window) : QWidget(window) {
        setObjectName("staleVeil");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        setGeometry(window->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        if (watched == parent() && event->type() == QEvent::ChildAdded)
            raise();
        return false;
    }
    void paintEvent(QPaintEvent *) override {
        QColor veil = palette().color(QPalette::Window);
        veil.setAlpha(kVeilAlpha);
        QPainter(this).fillRect(rect(), veil);
    }
};

} // namespace

void showWindowAsStale(QWidget *window, bool stale) {
    if (!window || shownAsStale(window) == stale)
        return;
    mark(window, stale);
    if (stale)
        new StaleVeil(window);
    else
        delete window->findChild<QWidget *>("staleVeil", Qt::FindDirectChildrenOnly);
}

void showFieldAsStale(QLineEdit *field, bool stale) {
    if (!field || shownAsStale(field) == stale)
        return;
    mark(field, stale);
    if (!stale) {
        field->setPalette(QPalette()); // the page's own colours again
        return;
    }
    QPalette palette = field->palette();
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    palette.setColor(QPalette::Active, QPalette::Text, grey);
    palette.setColor(QPalette::Inactive, QPalette::Text, grey);
    field->setPalette(palette);
}

bool shownAsStale(const QWidget *widget) {
    return widget && widget->property(kStaleProperty).toBool();
}

} // namespace haldren::ui
