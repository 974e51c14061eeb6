#pragma once

#include "common/reaction.hpp"
#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QWidget>

namespace haldren::ui {

class FieldBinder;

/// What the three pages of the main window share: the project they show, the notifier, the one
/// policy by which a reaction's error and message reach the user, and the one signal by which a
/// user's change of the design is known as committed.
class PageWidget : public QWidget {
    Q_OBJECT
public:
    PageWidget(Project &project, Notifier &notifier, QWidget *parent);

signals:
    /// A text for the window's status bar: a text that does not convert, named by its field.
    void statusMessage(const QString &message);
    /// A user's change is complete and the record holds it: a click, a choice from a list, or a
    /// field's leaving or Enter rule has run. Keys typed into a field are not complete changes
    /// (the field is still being edited), even where a rule reacts to each of them.
    void changeCommitted();

protected:
    /// Shows a reaction's error, then its message, each the way the reaction carries it. Every
    /// reaction of the page passes here, so a reaction that is not a typed key commits here.
    void showReaction(const Reaction &reaction);
    /// A change made without a reaction (a choice from a list) is complete.
    void commitChange();

    Project &project_;
    Notifier &notifier_;
    FieldBinder *binder_ = nullptr; ///< the page's field table, set by the page
};

} // namespace haldren::ui
