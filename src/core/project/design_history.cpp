#include "project/design_history.hpp"

#include "common/number_text.hpp"
#include "project/page_fields.hpp"
#include "project/project_file.hpp"

#include <utility>

namespace haldren {

namespace {

// The lines of the project's file, then what its project document keeps besides: the design's
// own cost inputs (a change of them is a change of the design).
std::vector<std::string> fileLines(const Project &project) {
    std::vector<std::string> lines = projectFileLines(toFileData(project));
    if (const auto &costs = project.document.costs) {
        for (const std::string_view key : costInputKeys())
            lines.push_back(std::string(key) + "=" + costInputText(*costs, key));
        lines.push_back("energyRecovery set by " + costs->recoverySetBy());
    }
    if (const auto &cases = project.document.cases) {
        std::string line = "cases";
        for (const auto *list : {&cases->temperatures, &cases->foulingFactors}) {
            line += ";";
            for (const float v : *list)
                line += " " + fmt::general(v);
        }
        lines.push_back(line);
    }
    for (const auto &[key, value] : project.document.optimiserSettings)
        lines.push_back("optimiser " + key + "=" + value);
    return lines;
}

} // namespace

DesignHistory::DesignHistory(const Project &start, std::size_t limit)
    : limit_(limit), committed_(stateOf(start)), savedLines_(fileLines(start)) {}

std::vector<std::string> DesignHistory::designLines(const Project &project) {
    // Besides the file's lines, the text of every input field and every box of the pages, so
    // an input the file does not keep (the pump efficiency, the pass-2 same-back-pressure box)
    // makes a step as well; and a chemical name typed into the list.
    static const std::vector<PageField> inputs = [] {
        std::vector<PageField> rows;
        for (auto &&table : {analysisPageFields(), scalingPageFields(), designPageFields()})
            for (const PageField &f : table)
                if (f.keys != FieldKeys::None && f.text && !f.view)
                    rows.push_back(f);
        return rows;
    }();
    static const std::vector<PageCheck> checks = pageChecks();
    std::vector<std::string> lines = fileLines(project);
    Project read = project; // the rows' texts are reached through a project they may change
    for (const PageField &f : inputs)
        lines.push_back(f.text(read));
    for (const PageCheck &c : checks)
        lines.push_back(c.ticked(project) ? "-1" : "0");
    lines.push_back(project.scaling.chemicalText);
    return lines;
}

DesignHistory::State DesignHistory::stateOf(const Project &project) {
    return {project, designLines(project)};
}

void DesignHistory::reset(const Project &project) {
    committed_ = stateOf(project);
    savedLines_ = fileLines(project);
    undo_.clear();
    redo_.clear();
}

bool DesignHistory::commit(const Project &project) {
    State now = stateOf(project);
    const bool changed = now.lines != committed_.lines;
    if (changed) {
        undo_.push_back(std::move(committed_));
        while (undo_.size() > limit_)
            undo_.pop_front();
        redo_.clear();
    }
    committed_ = std::move(now);
    return changed;
}

const Project &DesignHistory::undo() {
    redo_.push_back(std::move(committed_));
    committed_ = std::move(undo_.back());
    undo_.pop_back();
    return committed_.project;
}

const Project &DesignHistory::redo() {
    undo_.push_back(std::move(committed_));
    committed_ = std::move(redo_.back());
    redo_.pop_back();
    return committed_.project;
}

void DesignHistory::markSaved(const Project &project) {
    savedLines_ = fileLines(project);
}

bool DesignHistory::differsFromSaved(const Project &project) const {
    return fileLines(project) != savedLines_;
}

} // namespace haldren
