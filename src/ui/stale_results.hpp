#pragma once

class QLineEdit;
class QWidget;

namespace haldren::ui {

/// The tooltip of a result computed for another design than the one the pages hold.
inline constexpr const char *kStaleResultTip =
    "Computed for an earlier state of the design; press Calculation (F9)";

/// Greys a window of results (its contents faded, the tooltip on the window) while it shows a
/// design that has changed since, and shows it plainly again once the design is back. Its
/// texts and values stay as they are.
void showWindowAsStale(QWidget *window, bool stale);

/// The same for a result field of a page: its text greyed, the tooltip on the field.
void showFieldAsStale(QLineEdit *field, bool stale);

/// Whether `widget` is shown greyed as an earlier design's result.
bool shownAsStale(const QWidget *widget);

} // namespace haldren::ui
