#include "ui/page_widget.hpp"

#include "ui/field_binder.hpp"

namespace haldren::ui {

PageWidget::PageWidget(Project &project, Notifier &notifier, QWidget *parent)
    : QWidget(parent), project_(project), notifier_(notifier) {}

void PageWidget::commitChange() {
    emit changeCommitted();
}

void PageWidget::showReaction(const Reaction &reaction) {
    // The record holds the reaction's outcome now, before any notice is shown.
    if (!binder_ || !binder_->typing())
        commitChange();
    const auto show = [this](Shown shown, const std::string &text, const std::string &caption) {
        const QString t = QString::fromStdString(text);
        const QString c = QString::fromStdString(caption);
        switch (shown) {
        case Shown::MessageBox:
            notifier_.message(t, c);
            break;
        case Shown::WarningBox:
            notifier_.warning(t, c);
            break;
        case Shown::StatusBar:
            emit statusMessage(t);
            break;
        }
    };
    if (reaction.error)
        show(reaction.errorShown, reaction.error->message, {});
    if (reaction.message)
        show(reaction.messageShown, *reaction.message, reaction.messageCaption);
}

} // namespace haldren::ui
