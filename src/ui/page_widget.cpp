#include "ui/page_widget.hpp"

#include "project/page_fields.hpp"
#include "ui/field_binder.hpp"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

namespace haldren::ui {

PageWidget::PageWidget(Project &project, Notifier &notifier, Page page, QWidget *parent)
    : QWidget(parent), project_(project), notifier_(notifier), page_(page) {}

QWidget *PageWidget::fieldOfMessage(const QString &message) const {
    if (!binder_)
        return nullptr;
    QWidget *found = nullptr;
    qsizetype longest = 0;
    for (const PageField &f : binder_->fields()) {
        QString label = QString::fromStdString(f.label);
        if (label.endsWith(':'))
            label.chop(1);
        // Messages name a field first, with a colon ("pH: must be ..."), or last, in brackets
        // ("'.' is not a valid number (pH)").
        const bool named =
            message.startsWith(label + ':') || message.trimmed().endsWith('(' + label + ')');
        if (!label.isEmpty() && label.size() > longest && named)
            if (QWidget *w = binder_->widget(f.name); w && w->isEnabled()) {
                found = w;
                longest = label.size();
            }
    }
    return found;
}

void PageWidget::run(const std::function<Reaction()> &rule) {
    if (binder_)
        binder_->readBack();
    const Reaction reaction = rule();
    applyToOtherPages(project_, page_, reaction);
    refresh();
    if (reaction.copyTemperature || reaction.clearRunMessages)
        emit otherPagesChanged();
    showReaction(reaction);
}

void PageWidget::onClick(QAbstractButton *button, std::function<Reaction(bool)> rule) {
    connect(button, &QAbstractButton::clicked, this,
            [this, rule = std::move(rule)](bool checked) { run([&] { return rule(checked); }); });
}

void PageWidget::onChoice(QButtonGroup *group, std::function<Reaction(int)> rule) {
    connect(group, &QButtonGroup::idClicked, this,
            [this, rule = std::move(rule)](int id) { run([&] { return rule(id); }); });
}

void PageWidget::onList(QComboBox *list, std::function<Reaction(int)> rule) {
    connect(list, &QComboBox::activated, this,
            [this, rule = std::move(rule)](int index) { run([&] { return rule(index); }); });
}

void PageWidget::showReaction(const Reaction &reaction) {
    // The record holds the reaction's outcome now, before any notice is shown.
    if (!binder_ || !binder_->typing())
        emit changeCommitted();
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
