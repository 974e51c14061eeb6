#pragma once

// What the design page's files share: its sizes, its small controls and the system diagram.
#include "ui/design_page_widget.hpp"

#include "project/design_history.hpp"
#include "ui/stale_results.hpp"

#include "project/report_extras.hpp"

#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/feed_pressure_display.hpp"
#include "ui/field_behaviour.hpp"
#include "ui/membrane_dialog.hpp"
#include "ui/page_parts.hpp"
#include "ui/report_preview.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace haldren::ui::design_parts {

namespace fn = field_names;
namespace df = design_fields;

inline constexpr int kRowHeight = 22;
inline constexpr int kCountWidth = 44;
inline constexpr int kFlowWidth = 72;
inline constexpr int kModelWidth = 112;
inline constexpr int kDiagramWidth = 340;
inline constexpr int kDiagramHeight = 156;

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

inline QLineEdit *makeField(QWidget *parent, std::string_view name, int width,
                            bool editable = true) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(qs(name));
    field->setFixedSize(width, kRowHeight);
    setFieldEditable(field, editable);
    return field;
}

inline QLabel *makeLabel(QWidget *parent, const QString &text, std::string_view name = {}) {
    auto *label = new QLabel(text, parent);
    if (!name.empty())
        label->setObjectName(qs(name));
    label->setFixedHeight(kRowHeight);
    return label;
}

// The caption of the field `controlName`, from its row of the page.
inline QLabel *makeCaption(QWidget *parent, std::string_view controlName) {
    return makeLabel(parent, caption(*df::rowOf(controlName)->rule));
}

// Up and down arrows that step a count, like a spin box without its own text.
inline QWidget *makeUpDown(QWidget *parent, const QString &name, std::function<void(int)> step) {
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int delta : {1, -1}) {
        auto *button = new QToolButton(box);
        button->setObjectName(name + (delta > 0 ? "Up" : "Down"));
        button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, kRowHeight / 2);
        button->setAutoRepeat(true);
        QObject::connect(button, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(button);
    }
    return box;
}

// Runs an action when a field is clicked (the model fields open the selection dialog).
class ClickAction : public QObject {
public:
    ClickAction(QWidget *field, std::function<void()> action)
        : QObject(field), action_(std::move(action)) {
        field->installEventFilter(this);
    }

protected:
    // A left click, or Enter, Space or F4 while the field has the focus.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            action_();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                key == Qt::Key_F4) {
                action_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> action_;
};

inline int countOf(const std::string &text, int fallback) {
    const auto n = parseInteger(text);
    return n ? static_cast<int>(std::clamp<long long>(*n, 0, 100)) : fallback;
}

// The system diagram: at least its picture's own size, larger with its box, the picture scaled
// to the room with its proportions kept.
class DiagramPicture : public QLabel {
public:
    explicit DiagramPicture(QWidget *parent) : QLabel(parent) {
        setMinimumSize(kDiagramWidth, kDiagramHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAlignment(Qt::AlignCenter);
    }
    void setPicture(const QPixmap &picture) {
        picture_ = picture;
        fit();
    }
    QSize sizeHint() const override { return {kDiagramWidth, kDiagramHeight}; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        if (picture_.isNull()) {
            clear();
            return;
        }
        const QSize room = contentsRect().size();
        setPixmap(picture_.size() == room
                      ? picture_
                      : picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap picture_;
};

} // namespace haldren::ui::design_parts
