#pragma once

#include "common/field_rule.hpp"

#include <QGroupBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QString>

namespace haldren::ui {

/// The caption of a field's widget: its rule's label, the name messages give the field too.
inline QString caption(const FieldRule &rule) {
    return QString::fromUtf8(rule.label.data(), static_cast<int>(rule.label.size()));
}

/// A captioned box named as the design names it, with the pages' inner margins; `layout`
/// receives its layout.
template <class Layout>
QGroupBox *captionedBox(const QString &caption, const char *name, QWidget *parent,
                        Layout *&layout) {
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    layout = new Layout(box);
    layout->setContentsMargins(8, 2, 8, 4);
    return box;
}

/// A read-only message list that takes no focus, named `name`, inside `box`'s layout.
inline QPlainTextEdit *messageList(const char *name, QGroupBox *box) {
    auto *list = new QPlainTextEdit(box);
    list->setObjectName(name);
    list->setReadOnly(true);
    list->setFocusPolicy(Qt::NoFocus);
    box->layout()->addWidget(list);
    return list;
}

} // namespace haldren::ui
