#pragma once

#include "project/project.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace haldren {

/// The undo and redo steps of the design the window edits, and the state it was last opened,
/// saved or started in.
///
/// A design is what its project file holds plus every input field and box of the pages, so the
/// few the file does not keep count too (the pump efficiency and its box, the pass-2
/// same-back-pressure box), and a chemical name typed into the list. A change that leaves those
/// alone (the page on show, the stage the editor shows, the unit the solutes are typed in, the
/// scaling grid, results) records no step. Each step keeps the whole record as it stood, so undo
/// and redo bring back every text, box and selector exactly. Saved or not is a matter of the file's
/// lines alone: a save could keep nothing else.
class DesignHistory {
public:
    static constexpr std::size_t kDefaultLimit = 100;

    explicit DesignHistory(const Project &start, std::size_t limit = kDefaultLimit);

    /// Forgets every step: `project` is the committed and the saved state (a file was opened, a
    /// new design started).
    void reset(const Project &project);

    /// A user's change was committed. When the design differs from the committed one, the
    /// committed record becomes an undo step (past the limit the oldest step goes) and the redo
    /// steps are forgotten; returns whether a step was recorded. Either way `project` is the
    /// committed state from now on.
    bool commit(const Project &project);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

    /// The record before the last step, which becomes the next redo step. Only when canUndo().
    const Project &undo();
    /// The record after the step undone last, which becomes an undo step again. Only when
    /// canRedo().
    const Project &redo();
    /// The record of the last commit, undo or redo.
    const Project &committed() const { return committed_.project; }

    /// The design was saved as `project` stands.
    void markSaved(const Project &project);
    /// Whether `project` would save to other lines than the design last opened, saved or
    /// started.
    bool differsFromSaved(const Project &project) const;

    /// The lines that tell two designs apart: the project file's, then the text of every input
    /// field and box of the pages (`PageField`, `PageCheck`) and the chemical typed.
    static std::vector<std::string> designLines(const Project &project);

private:
    struct State {
        Project project;
        std::vector<std::string> lines; ///< `designLines(project)`
    };
    static State stateOf(const Project &project);

    std::size_t limit_;
    State committed_;
    std::vector<std::string> savedLines_;
    std::deque<State> undo_; ///< oldest first
    std::deque<State> redo_; ///< the next redo last
};

} // namespace haldren
