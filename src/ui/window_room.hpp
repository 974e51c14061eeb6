#pragma once

#include <QSize>

class QWidget;

namespace haldren::ui {

/// Sizes a window of its own to `wanted`, within the room its screen gives (the available
/// geometry less a margin), so that it never opens taller or wider than the screen.
void resizeWithinScreen(QWidget *window, QSize wanted);

/// Lets Esc close a window of its own, as it closes a dialog.
void closeWithEscape(QWidget *window);

} // namespace haldren::ui
