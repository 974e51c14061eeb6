#include "ui/notifier.hpp"

#include <QApplication>
#include <QMessageBox>

namespace haldren::ui {
namespace {
QString captionOr(const QString &caption) {
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
} // namespace

void DialogNotifier::message(const QString &text, const QString &caption) {
    QMessageBox::information(parent_, captionOr(caption), text);
}

void DialogNotifier::warning(const QString &text, const QString &caption) {
    QMessageBox::warning(parent_, captionOr(caption), text);
}

Notifier::Answer DialogNotifier::question(const QString &text, const QString &caption,
                                          bool withCancel) {
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    switch (QMessageBox::question(parent_, captionOr(caption), text, buttons)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void DialogNotifier::beep() { QApplication::beep(); }

void RecordingNotifier::message(const QString &text, const QString &caption) {
    shown << text;
    captions << caption;
}

void RecordingNotifier::warning(const QString &text, const QString &caption) {
    shown << text;
    captions << caption;
}

Notifier::Answer RecordingNotifier::question(const QString &text, const QString &caption, bool) {
    shown << text;
    captions << caption;
    if (answers.empty())
        return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace haldren::ui
