#pragma once

#include "common/number_text.hpp"
#include "common/result.hpp"

#include <optional>
#include <string>
#include <utility>

namespace haldren {

/// How a reaction's message reaches the user.
enum class Shown {
    MessageBox, ///< a plain message box (the limit messages)
    WarningBox, ///< a warning dialog with an OK button
    StatusBar,  ///< the window's status bar (a text that does not convert)
};

/// What one rule of a page (a field changed or left, a box clicked, a button pressed) asks the
/// window to do besides showing the page's texts. Every page rule returns one, and the window
/// shows every one through the same policy.
struct Reaction {
    /// The rule stopped here: a text did not convert, a division by zero, a data file that
    /// cannot be read. The texts are as the rule documents (as a rule: as they were).
    std::optional<Error> error;
    Shown errorShown = Shown::WarningBox;
    /// A notice to show after the texts: a limit message, a warning.
    std::optional<std::string> message;
    Shown messageShown = Shown::MessageBox;
    std::string messageCaption; ///< empty: the program's own caption

    /// The temperature changed: it goes on to the scaling and pass temperatures.
    bool copyTemperature = false;
    /// Leaving individual solutes: the scaling messages and the pass-1 warnings are emptied.
    bool clearRunMessages = false;
    /// The "Scaling" page may not be entered: "Water Analysis" is made active again.
    bool returnToAnalysisPage = false;
    /// The caption of "Specify Individual Solutes" is shown in green from now on.
    bool markIndividualSolutesCaption = false;
    /// On Enter, the focus moves on to the next field.
    bool moveFocus = false;

    Reaction() = default;
    /// A rule that stopped with `e`, shown in a warning dialog.
    Reaction(Error e) : error(std::move(e)) {}
    /// A text that did not convert: the status bar names the field.
    Reaction(const ConversionError &e) : error(Error{e.message()}), errorShown(Shown::StatusBar) {}

    /// A notice: a message box or a warning dialog.
    static Reaction notice(std::string text, Shown shown = Shown::MessageBox,
                           std::string caption = {}) {
        Reaction r;
        r.message = std::move(text);
        r.messageShown = shown;
        r.messageCaption = std::move(caption);
        return r;
    }

    bool ok() const { return !error; }
    explicit operator bool() const { return ok(); }

    /// Why a rule applied as a user would apply it refused what it was given: its error or its
    /// notice (a limit message); nothing when it went through.
    std::optional<std::string> refusal() const {
        if (error)
            return error->message;
        return message;
    }
};

} // namespace haldren
