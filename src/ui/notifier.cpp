#include "ui/notifier.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace haldren::ui {
namespace {
QString captionOr(const QString &caption) {
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
} // namespace

QString elidedValue(const QString &value) {
    constexpr qsizetype kLongestShown = 40;
    return value.size() > kLongestShown ? value.left(kLongestShown) + "..." : value;
}

QString elideQuotedValues(const QString &text) {
    // A value in double quotes, or in single quotes without a space (a field's text, as in
    // "'1e5000' is not a valid number (pH)"; an apostrophe in words has a space before the next).
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\"|'([^'\\s]*)'"));
    QString out;
    qsizetype from = 0;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool single = m.capturedStart(2) >= 0;
        const QString value = m.captured(single ? 2 : 1);
        const QChar mark = single ? '\'' : '"';
        out += text.mid(from, m.capturedStart(0) - from);
        out += mark + elidedValue(value) + mark;
        from = m.capturedEnd(0);
    }
    return out + text.mid(from);
}

void DialogNotifier::message(const QString &text, const QString &caption) {
    QMessageBox::information(parent_, captionOr(caption), elideQuotedValues(text));
}

void DialogNotifier::warning(const QString &text, const QString &caption) {
    QMessageBox::warning(parent_, captionOr(caption), elideQuotedValues(text));
}

Notifier::Answer DialogNotifier::question(const QString &text, const QString &caption,
                                          bool withCancel, Icon icon) {
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(icon == Icon::Information ? QMessageBox::Information : QMessageBox::Question,
                    captionOr(caption), elideQuotedValues(text), buttons, parent_);
    // Where Cancel is offered it is the default: Enter after a shortcut keeps the design as it
    // is rather than overwriting a file or discarding the changes.
    if (withCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    if (!withCancel) {
        // Escape and the close box answer Cancel, not No, through a button that is not shown.
        QPushButton *dismiss = box.addButton(QMessageBox::Cancel);
        dismiss->hide();
        box.setEscapeButton(dismiss);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void DialogNotifier::beep() {
    QApplication::beep();
}

void RecordingNotifier::message(const QString &text, const QString &caption) {
    shown << text;
    captions << caption;
}

void RecordingNotifier::warning(const QString &text, const QString &caption) {
    shown << text;
    captions << caption;
}

Notifier::Answer RecordingNotifier::question(const QString &text, const QString &caption,
                                             bool withCancel, Icon icon) {
    shown << text;
    captions << caption;
    questionIcons.push_back(icon);
    questionCancels.push_back(withCancel);
    if (answers.empty())
        return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace haldren::ui
