#include "ui/field_binder.hpp"

#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "ui/field_behaviour.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace haldren::ui {
namespace {

/// Marks a tooltip written by the binder, so the page's own tooltips are never replaced.
constexpr const char *kTipProperty = "fieldTip";

} // namespace

QString fieldTip(const FieldRule &rule, const std::string &label, const std::string &meaning,
                 const std::string &unit, bool list) {
    QString tip = QString::fromStdString(label);
    if (!meaning.empty())
        tip += QStringLiteral(" - ") + QString::fromStdString(meaning);
    if (!unit.empty())
        tip += QStringLiteral(" Unit: %1.").arg(QString::fromStdString(unit));
    if (list)
        return tip + QStringLiteral(" Choose an item of the list.");
    if (const std::string accepted = acceptedValues(rule); !accepted.empty())
        tip += QStringLiteral(" Accepts %1.").arg(QString::fromStdString(accepted));
    return tip;
}

FieldBinder::FieldBinder(QWidget *page, std::vector<PageField> fields, PageContext context,
                         Notifier &notifier, Runner run)
    : QObject(page), page_(page), fields_(std::move(fields)), context_(std::move(context)),
      notifier_(notifier), run_(std::move(run)) {
    widgets_.reserve(fields_.size());
    for (const PageField &field : fields_) {
        QWidget *w = widget(field.name);
        if (!w)
            qFatal("no widget named %s for the field table", field.name.c_str());
        widgets_.push_back(w);
        bind(field, w);
    }
    showTips();
}

void FieldBinder::showTips() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const PageField &field = fields_[i];
        if (!field.rule || field.keys == FieldKeys::None)
            continue;
        QWidget *w = widgets_[i];
        const std::string unit = field.unit ? field.unit(context_.project) : std::string();
        const QString tip = fieldTip(*field.rule, field.label, field.meaning, unit,
                                     qobject_cast<QComboBox *>(w) != nullptr);
        if (w->statusTip() == tip)
            continue;
        w->setStatusTip(tip);
        if (w->toolTip().isEmpty() || w->property(kTipProperty).toBool()) {
            w->setToolTip(tip);
            w->setProperty(kTipProperty, true);
        }
    }
}

QWidget *FieldBinder::widget(const std::string &name) const {
    return page_->findChild<QWidget *>(QString::fromStdString(name));
}

void FieldBinder::bind(const PageField &field, QWidget *w) {
    if (field.keys == FieldKeys::None)
        return;
    auto *edit = qobject_cast<QLineEdit *>(w);
    // Whatever is typed fits a line of the project file.
    if (edit)
        edit->setMaxLength(static_cast<int>(kMaxTypedCharacters));
    const PageField *row = &field; // rows live as long as the binder and never move
    FieldHandlers handlers;
    handlers.keys = field.keys;
    handlers.textKey = field.textKey;
    if (field.beforeKey)
        handlers.beforeKey = [this, row] { row->beforeKey(context_); };
    if (field.focusIn)
        handlers.focusIn = [this, row] { row->focusIn(context_); };
    // Leaving a field runs its leaving rule, or at least takes what was typed: either way the
    // change is committed through the page's runner. Enter without a rule of its own moves on,
    // which leaves the field; where there is nowhere to move, it commits the same way.
    const auto nothing = [] { return Reaction{}; };
    // A field without rules of its own has nothing to commit unless it was typed in.
    const auto typedIn = [edit] { return !edit || edit->isModified(); };
    handlers.leave = [this, row, nothing, typedIn] {
        if (row->leave)
            run_([this, row] { return row->leave(context_); });
        else if (typedIn())
            run_(nothing);
    };
    if (field.enter)
        handlers.enter = [this, row] {
            Reaction last;
            run_([this, row, &last] { return last = row->enter(context_); });
            return row->enterMoves == EnterMoves::Always ||
                   (row->enterMoves == EnterMoves::WhenAsked && last.ok() && last.moveFocus);
        };
    else if (!field.next)
        handlers.enter = [this, nothing, typedIn] {
            if (typedIn())
                run_(nothing);
            return true;
        };
    if (field.next)
        handlers.next = [this, row] { return widget(row->next(context_.project)); };

    if (!field.emptyFill.empty() && edit)
        fillOnFirstKey(field, edit, handlers);
    FieldBehaviour::attach(w, notifier_, std::move(handlers));

    if (edit && field.text)
        takeTypedText(row, edit);
}

void FieldBinder::fillOnFirstKey(const PageField &field, QLineEdit *edit, FieldHandlers &handlers) {
    const auto nothing = [] { return Reaction{}; };
    const QString fill = QString::fromStdString(field.emptyFill);
    const auto fillEmpty = [edit, fill] {
        if (edit->text().isEmpty() && !edit->isReadOnly()) {
            edit->setText(fill);
            edit->setCursorPosition(0);
        }
    };
    handlers.keys = FieldKeys::Text;
    handlers.textKey = [edit, fillEmpty](char key) {
        const KeyVerdict verdict = acceptsKey(edit->text().toStdString(), key, true);
        if (verdict == KeyVerdict::Accept)
            fillEmpty();
        return verdict;
    };
    handlers.enter = [this, fillEmpty, nothing] {
        fillEmpty();
        run_(nothing); // the fill itself is a change to commit
        return false;
    };
}

void FieldBinder::takeTypedText(const PageField *row, QLineEdit *edit) {
    connect(edit, &QLineEdit::textEdited, this, [this, row, edit](const QString &typed) {
        const std::string text = typed.toStdString();
        const QScopedValueRollback typing(typing_, true);
        if (row->change) {
            if (auto reaction = row->change(context_, text))
                run_([&reaction] { return *reaction; });
            // A field emptied by the user and given its reset text by the rule has that
            // text selected, so the next key replaces it instead of going after it.
            if (text.empty() && !edit->text().isEmpty())
                edit->selectAll();
            return;
        }
        row->text(context_.project) = text;
    });
}

void FieldBinder::readBack() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const PageField &field = fields_[i];
        auto *edit = qobject_cast<QLineEdit *>(widgets_[i]);
        if (!edit || !field.text || field.change || field.keys == FieldKeys::None ||
            field.keys == FieldKeys::MoveOn || edit->isReadOnly())
            continue;
        field.text(context_.project) = edit->text().toStdString();
    }
}

void FieldBinder::fill() {
    showTips();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const PageField &field = fields_[i];
        auto *edit = qobject_cast<QLineEdit *>(widgets_[i]);
        if (!edit || !field.text)
            continue;
        const QString text = QString::fromStdString(field.text(context_.project));
        if (edit->text() != text)
            edit->setText(text);
        if (field.editable)
            setFieldEditable(edit, field.editable(context_.project));
        // A number field whose text does not convert wears a red frame until it is corrected;
        // it stays editable, and the other fields go on working.
        const bool numeric = field.keys == FieldKeys::Decimal || field.keys == FieldKeys::Integer;
        const bool unreadable =
            numeric && !edit->isReadOnly() && !text.isEmpty() && !parseNumber(text.toStdString());
        if (edit->property("unreadable").toBool() != unreadable) {
            edit->setProperty("unreadable", unreadable);
            edit->setStyleSheet(unreadable ? QStringLiteral("QLineEdit { border: 2px solid red; }")
                                           : QString());
        }
    }
}

} // namespace haldren::ui
