#pragma once

#include "common/field_rule.hpp"
#include "common/reaction.hpp"
#include "design/catalogue.hpp"
#include "design/design_rules.hpp"
#include "project/project.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

// One table per page of the main window, a row per input or display field: everything the
// window needs to bind the field's widget (found by its control name), show the project's text
// in it, take the text typed, and run the field's rules. The window has one binder for all
// three tables; a new field is a new row.

/// What a field's rules work on: the project and the catalogue its models are looked up in
/// (the window's own, which opening a project document changes).
struct PageContext {
    Project &project;
    const Catalogue &catalogue;
};

/// No catalogue, for the pages whose rules look no model up.
const Catalogue &noCatalogue();

/// The keys a field takes.
enum class FieldKeys {
    Decimal, ///< digits, one ".", Backspace, Enter; anything else beeps
    Integer, ///< digits, Backspace, Enter; anything else beeps
    Text,    ///< any key (unless `PageField::textKey` says otherwise)
    MoveOn,  ///< any typed key moves the focus on (a list that hands over to the next field)
    None,    ///< shows a text only: no key rules, nothing read back
};

/// What Enter does after the field's Enter rule.
enum class EnterMoves {
    Always,    ///< the focus moves on to `next`
    WhenAsked, ///< only when the rule's reaction sets `moveFocus`
    Never,     ///< the focus stays
};

struct PageField {
    std::string name;  ///< control name, the widget's object name (`EditQf1`, `TDS_edt`, ...)
    std::string label; ///< the label the user sees, with its place ("Feed Flow: (pass 1)")
    /// The project text the field shows, resolved at each use; empty for a list, whose index
    /// the page shows itself.
    std::function<std::string &(Project &)> text;
    FieldKeys keys = FieldKeys::Decimal;
    /// The control Enter moves the focus to; empty: the focus stays.
    std::function<std::string(const Project &)> next;
    /// The field lost the focus.
    std::function<Reaction(PageContext &)> leave;
    /// Enter; without one Enter only moves the focus on (which runs the leaving rule).
    std::function<Reaction(PageContext &)> enter;
    EnterMoves enterMoves = EnterMoves::Always;
    /// A text typed (every key, a paste): the reaction to run, or nothing when the text is only
    /// kept as typed for now (a count half typed). Without one the typed text is kept as it is.
    std::function<std::optional<Reaction>(PageContext &, const std::string &)> change;
    /// Runs before every typed key is judged, with the text as it stood.
    std::function<void(PageContext &)> beforeKey;
    /// The field got the focus.
    std::function<void(PageContext &)> focusIn;
    /// For `Text` fields: the verdict on a typed character.
    std::function<KeyVerdict(char)> textKey;
    /// A decimal field whose accepted key, typed into an empty field, first puts this text
    /// there (the key then goes in at its start); Enter fills it the same way and stays.
    std::string emptyFill;
    /// Whether the user can type in it now; empty: always (or never, for `None`).
    std::function<bool(const Project &)> editable;
    /// Another field's value shown in other units (a solute's ppm and meq/L columns): typing in
    /// it changes that field, which the design keeps; its own text is no part of the design.
    bool view = false;

    /// The rule of what the field accepts (nullptr for a field that only shows a text), and
    /// what the field means, for the hint the window shows on it.
    const FieldRule *rule = nullptr;
    std::string meaning;
    /// The unit of the number the field holds now, when its label does not name it ("gpm",
    /// "bar", "%"); empty: none.
    std::function<std::string(const Project &)> unit;
};

/// A check box of a page: its control name, whether the project has it ticked, and how a
/// project document's value is put back.
struct PageCheck {
    std::string name;
    std::function<bool(const Project &)> ticked;
    std::function<void(Project &, bool)> tick;
};
/// The check boxes of the three pages.
std::vector<PageCheck> pageChecks();

/// A fixed next field.
std::function<std::string(const Project &)> nextField(std::string name);

/// The fields of the "Water Analysis" page and its project box.
std::vector<PageField> analysisPageFields();
/// The fields of the "Scaling" page.
std::vector<PageField> scalingPageFields();
/// The fields of the "Design System" page, both passes and all stages.
std::vector<PageField> designPageFields();

/// What a reaction of a page asks of the other pages: the analysis temperature copied on, the
/// scaling messages emptied, the scaling temperature copied to the passes.
void applyToOtherPages(Project &project, Page source, const Reaction &reaction);

} // namespace haldren
