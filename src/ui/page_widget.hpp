#pragma once

#include "common/reaction.hpp"
#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QWidget>

namespace haldren::ui {

/// What the three pages of the main window share: the project they show, the notifier, and the
/// one policy by which a reaction's error and message reach the user.
class PageWidget : public QWidget {
    Q_OBJECT
public:
    PageWidget(Project &project, Notifier &notifier, QWidget *parent);

signals:
    /// A text for the window's status bar: a text that does not convert, named by its field.
    void statusMessage(const QString &message);

protected:
    /// Shows a reaction's error, then its message, each the way the reaction carries it.
    void showReaction(const Reaction &reaction);

    Project &project_;
    Notifier &notifier_;
};

} // namespace haldren::ui
