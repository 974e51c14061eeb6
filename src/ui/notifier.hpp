#pragma once

#include <QString>
#include <QStringList>
#include <deque>

class QWidget;

namespace haldren::ui {

/// Every message box, question and beep of the program goes through this interface, so tests
/// can read what was shown without a modal dialog blocking them.
class Notifier {
public:
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Icon { Question, Information };
    virtual ~Notifier() = default;
    /// A plain message box with an OK button. An empty caption is the program's own.
    virtual void message(const QString &text, const QString &caption = {}) = 0;
    /// A warning dialog with an OK button.
    virtual void warning(const QString &text, const QString &caption = {}) = 0;
    /// A question with the given buttons (Yes/No, with Cancel when asked) and icon; returns the
    /// button pressed. Escape and the close box answer Cancel.
    virtual Answer question(const QString &text, const QString &caption, bool withCancel,
                            Icon icon = Icon::Question) = 0;
    /// The warning beep of a refused key.
    virtual void beep() = 0;
};

/// The real dialogs, parented to `parent`.
/// `text` with every quoted value (in double quotes, or in single quotes without a space)
/// longer than 40 characters cut to its first 40 and "...", so a pasted 3,000-digit number
/// leaves a message box that fits the screen.
QString elideQuotedValues(const QString &text);
/// `value` cut to its first 40 characters and "..." when longer, as `elideQuotedValues` cuts
/// each value.
QString elidedValue(const QString &value);

class DialogNotifier : public Notifier {
public:
    explicit DialogNotifier(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    void message(const QString &text, const QString &caption = {}) override;
    void warning(const QString &text, const QString &caption = {}) override;
    Answer question(const QString &text, const QString &caption, bool withCancel,
                    Icon icon = Icon::Question) override;
    void beep() override;

private:
    QWidget *parent_;
};

/// Records what would have been shown; questions take queued answers (Yes when none queued).
class RecordingNotifier : public Notifier {
public:
    void message(const QString &text, const QString &caption = {}) override;
    void warning(const QString &text, const QString &caption = {}) override;
    Answer question(const QString &text, const QString &caption, bool withCancel,
                    Icon icon = Icon::Question) override;
    void beep() override { ++beeps; }

    void queueAnswer(Answer a) { answers.push_back(a); }
    void clear() {
        shown.clear();
        captions.clear();
        beeps = 0;
    }

    QStringList shown;                ///< texts of messages, warnings and questions, in order
    QStringList captions;             ///< their captions
    std::deque<Icon> questionIcons;   ///< icons of the questions asked
    std::deque<bool> questionCancels; ///< whether each question offered Cancel
    int beeps = 0;
    std::deque<Answer> answers;
};

} // namespace haldren::ui
