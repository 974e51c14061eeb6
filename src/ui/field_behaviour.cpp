#include "ui/field_behaviour.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace haldren::ui {
namespace {

constexpr char kEnter = '\r';
constexpr char kBackspace = '\b';
/// Stands for any typed character outside ASCII: no numeric field takes it.
constexpr char kOtherCharacter = '\x7f';

/// The character a key press types, as the page rules see it; nothing for keys that type no
/// character (arrows, Delete, Tab, function keys), which keep their usual editing meaning.
std::optional<char> typedCharacter(const QKeyEvent &e) {
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return kEnter;
    if (e.key() == Qt::Key_Backspace)
        return kBackspace;
    const QString text = e.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return std::nullopt;
    const char16_t c = text.at(0).unicode();
    return c < 0x80 ? static_cast<char>(c) : kOtherCharacter;
}

/// The standard editing keys a text field handles itself.
bool isEditingKey(const QKeyEvent &e) {
    for (const auto key : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
                           QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        if (e.matches(key))
            return true;
    return false;
}

bool isUndoKey(const QKeyEvent &e) {
    return e.matches(QKeySequence::Undo) || e.matches(QKeySequence::Redo);
}

/// Undo and redo are a text field's own only while it holds text typed since the design last
/// took it (a change not yet committed); otherwise they undo and redo the design's steps.
bool undoesDesign(const QLineEdit *edit, const QKeyEvent &e) {
    return edit && !edit->isModified() && isUndoKey(e);
}

/// Focus changes that leave a field: not the ones caused by another window or a menu
/// taking the focus for a while.
bool leavesField(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

} // namespace

FieldBehaviour *FieldBehaviour::attach(QWidget *field, Notifier &notifier, FieldHandlers rule) {
    return new FieldBehaviour(field, notifier, std::move(rule));
}

FieldBehaviour::FieldBehaviour(QWidget *field, Notifier &notifier, FieldHandlers rule)
    : QObject(field), field_(field), notifier_(notifier), rule_(std::move(rule)) {
    field->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

QString FieldBehaviour::currentText() const {
    if (const auto *edit = qobject_cast<const QLineEdit *>(field_))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(field_))
        return combo->currentText();
    return {};
}

bool FieldBehaviour::eventFilter(QObject *watched, QEvent *event) {
    if (watched != field_ && watched->parent() != field_)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A text field keeps its editing keys (cut, copy, paste, undo, redo, select all) even
        // where the window has a shortcut on the same keys (Ctrl+X exits elsewhere); every
        // other Ctrl key goes to the window's shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        const auto *edit = qobject_cast<QLineEdit *>(field_);
        if (edit && isEditingKey(*key) && !undoesDesign(edit, *key))
            return false;
        return (key->modifiers() & Qt::ControlModifier) != 0;
    }
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        if (watched == field_ && rule_.focusIn)
            rule_.focusIn();
        return false;
    case QEvent::FocusOut:
        if (watched == field_ && rule_.leave && !running_ &&
            leavesField(static_cast<QFocusEvent *>(event)->reason())) {
            running_ = true;
            rule_.leave();
            running_ = false;
        }
        return false;
    default:
        return false;
    }
}

bool FieldBehaviour::keyPressed(QKeyEvent *event) {
    // An undo key that no design step took (none left) does not undo the field's committed
    // text behind the design's back.
    if (undoesDesign(qobject_cast<QLineEdit *>(field_), *event))
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const std::optional<char> key = typedCharacter(*event);
    if (!key)
        return false;
    if (rule_.beforeKey)
        rule_.beforeKey();
    if (rule_.keys == FieldKeys::MoveOn) {
        // The key moves the focus on and then goes to the field that has it now, so a digit
        // typed in the list arrives in the next field.
        moveOn();
        QWidget *now = QApplication::focusWidget();
        if (now && now != field_ && *key != kEnter) {
            QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(now, &again);
        }
        return true;
    }
    KeyVerdict verdict = KeyVerdict::Accept;
    const std::string text = currentText().toStdString();
    switch (rule_.keys) {
    case FieldKeys::Decimal:
        verdict = acceptsKey(text, *key, true);
        break;
    case FieldKeys::Integer:
        verdict = acceptsKey(text, *key, false);
        break;
    case FieldKeys::Text:
        if (rule_.textKey && *key != kEnter)
            verdict = rule_.textKey(*key);
        break;
    case FieldKeys::MoveOn:
    case FieldKeys::None:
        break;
    }
    if (verdict == KeyVerdict::Beep) {
        notifier_.beep();
        return true;
    }
    if (verdict == KeyVerdict::Ignore)
        return true;
    if (*key != kEnter)
        return false;
    bool move = true;
    if (rule_.enter) {
        running_ = true;
        move = rule_.enter();
        running_ = false;
    }
    if (move)
        moveOn();
    return true;
}

void setFieldEditable(QLineEdit *field, bool editable) {
    field->setReadOnly(!editable);
    // Tab walks the fields that can be typed in; a read-only one still takes a click (to copy).
    field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, editable ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0));
    field->setPalette(palette);
}

void FieldBehaviour::moveOn() {
    if (!rule_.next)
        return;
    if (QWidget *next = rule_.next())
        next->setFocus(Qt::TabFocusReason);
}

} // namespace haldren::ui
