#pragma once

#include "project/page_fields.hpp"
#include "ui/notifier.hpp"

#include <QObject>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace haldren::ui {

struct FieldHandlers;

/// The hint of an input field, built from the rule the field is checked against so it names
/// the range the field enforces: "Feed Flow: (pass 1) - The raw water flow into the pass.
/// Unit: gpm. Accepts a number 0 or more." A `list` asks for one of its items; a text field
/// names no range.
QString fieldTip(const FieldRule &rule, const std::string &label, const std::string &meaning,
                 const std::string &unit, bool list = false);

/// Binds one page's field table to its widgets, found by their control names: the shared key,
/// Enter and leaving behaviour, each typed text taken into the project at once (through the
/// field's change rule where it has one), and every field shown again from the project. The
/// page runs every reaction through its `Runner`, which shows the result by the one policy.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    /// Runs one reaction and shows what it left.
    using Runner = std::function<void(const std::function<Reaction()> &)>;

    FieldBinder(QWidget *page, std::vector<PageField> fields, PageContext context,
                Notifier &notifier, Runner run);

    /// Every bound field shows the project's text (written only where it differs, so a caret
    /// stays put) and can be typed in exactly when its row says so.
    void fill();
    /// Takes the text of every field the user can type in now and that has no change rule
    /// (which keeps the project up to date key by key) into the project, as the field shows it.
    void readBack();
    /// The widget of a control name on the page (nullptr when there is none).
    QWidget *widget(const std::string &name) const;
    const std::vector<PageField> &fields() const { return fields_; }
    /// A typed key is being taken into the project (its field's change rule may be running):
    /// the field is still being edited, so nothing is committed yet.
    bool typing() const { return typing_; }

private:
    void bind(const PageField &field, QWidget *widget);
    /// An accepted key typed into the empty `edit` first puts the field's fill text there and
    /// goes in at its start; Enter fills the field the same way and keeps the focus.
    void fillOnFirstKey(const PageField &field, QLineEdit *edit, FieldHandlers &handlers);
    /// Each text typed into `edit` goes to the project, through the row's change rule when it
    /// has one.
    void takeTypedText(const PageField *row, QLineEdit *edit);
    /// Puts each input field's hint in its status tip, and in its tooltip unless the page gave
    /// it one of its own; a hint whose unit changed with the unit set is written anew.
    void showTips();

    QWidget *page_;
    std::vector<PageField> fields_;
    std::vector<QWidget *> widgets_; ///< by row
    PageContext context_;
    Notifier &notifier_;
    Runner run_;
    bool typing_ = false;
};

} // namespace haldren::ui
