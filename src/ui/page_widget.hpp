#pragma once

#include "common/reaction.hpp"
#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;

namespace haldren::ui {

class FieldBinder;

/// What the three pages of the main window share: the project they show, the notifier, the one
/// runner every rule a user's action calls for goes through, the one policy by which a
/// reaction's error and message reach the user, and the one signal by which a user's change of
/// the design is known as committed.
class PageWidget : public QWidget {
    Q_OBJECT
public:
    PageWidget(Project &project, Notifier &notifier, Page page, QWidget *parent);

    /// Every control of the page shows the record again.
    virtual void refresh() = 0;

    /// The input field a message is about: the one whose label (as the user sees it, with its
    /// place) the message starts with or ends with in brackets, the longest such label;
    /// nullptr when none.
    QWidget *fieldOfMessage(const QString &message) const;

signals:
    /// A text for the window's status bar: a text that does not convert, named by its field,
    /// or what a calculation warns of the data files it read.
    void statusMessage(const QString &message);
    /// A user's change is complete and the record holds it: a click, a choice from a list, or a
    /// field's leaving or Enter rule has run. Keys typed into a field are not complete changes
    /// (the field is still being edited), even where a rule reacts to each of them.
    void changeCommitted();
    /// A reaction changed texts of the other pages (a temperature copied on, the scaling
    /// messages emptied).
    void otherPagesChanged();
    /// A calculation was refused with `message`, which names the field that stopped it.
    void calculationRefused(const QString &message);

protected:
    /// Runs one rule as every control of the page does: the typed texts are read back into the
    /// record, the rule runs, its links to the other pages follow, the page shows the record
    /// again and the reaction is shown (which commits the change).
    void run(const std::function<Reaction()> &rule);
    /// A click on a box or button runs `rule` with whether the box is ticked now.
    void onClick(QAbstractButton *button, std::function<Reaction(bool checked)> rule);
    /// A click in a group of radio buttons runs `rule` with the button's id.
    void onChoice(QButtonGroup *group, std::function<Reaction(int id)> rule);
    /// A choice from a list runs `rule` with the item's index.
    void onList(QComboBox *list, std::function<Reaction(int index)> rule);
    /// Shows a reaction's error, then its message, each the way the reaction carries it. Every
    /// reaction of the page passes here, so a reaction that is not a typed key commits here.
    void showReaction(const Reaction &reaction);

    Project &project_;
    Notifier &notifier_;
    FieldBinder *binder_ = nullptr; ///< the page's field table, set by the page

private:
    Page page_;
};

} // namespace haldren::ui
