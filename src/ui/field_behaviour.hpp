#pragma once

#include "project/page_fields.hpp"
#include "ui/notifier.hpp"

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace haldren::ui {

/// How one input field behaves: the keys it takes, what Enter does, what leaving it does.
/// Each callback is the field's own reaction (a call into the page rules); the behaviour that
/// all fields share, filtering keys, beeping, moving the focus, running the leaving rule when
/// the focus goes, lives in `FieldBehaviour`.
struct FieldHandlers {
    FieldKeys keys = FieldKeys::Decimal;
    /// For `Text` fields: the verdict on a typed character (Accept when not set).
    std::function<KeyVerdict(char key)> textKey;
    /// Runs on every typed character before it is judged, with the text as it stands.
    std::function<void()> beforeKey;
    /// Enter: the field's Enter rule; returns whether the focus moves on (true when not set).
    std::function<bool()> enter;
    /// The field lost the focus.
    std::function<void()> leave;
    /// The field got the focus.
    std::function<void()> focusIn;
    /// Where Enter moves the focus; nullptr (or not set) keeps it.
    std::function<QWidget *()> next;
};

/// The event filter that gives a field its `FieldHandlers`. One is attached to each field and
/// lives as its child.
class FieldBehaviour : public QObject {
    Q_OBJECT
public:
    /// Attaches `rule` to `field`; refused keys beep through `notifier`.
    static FieldBehaviour *attach(QWidget *field, Notifier &notifier, FieldHandlers rule);

    const FieldHandlers &rule() const { return rule_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldBehaviour(QWidget *field, Notifier &notifier, FieldHandlers rule);
    /// True when the key was handled here and must not reach the field.
    bool keyPressed(QKeyEvent *event);
    void moveOn();
    QString currentText() const;

    QWidget *field_;
    Notifier &notifier_;
    FieldHandlers rule_;
    bool running_ = false; ///< a rule of this field is running (its notices may take the focus)
};

/// The look of a field that can or cannot be typed in: white and editable, or light grey and
/// read-only and left out of the Tab order.
void setFieldEditable(QLineEdit *field, bool editable);

} // namespace haldren::ui
