#pragma once

#include "common/reaction.hpp"
#include "common/result.hpp"
#include "project/project.hpp"

#include <optional>
#include <string>
#include <utility>

namespace haldren {

// Collects what the reactions ask the window to show, and stops at the first failure.
class Reactions {
public:
    explicit Reactions(ProjectNotices &notices) : notices_(notices) {}

    bool ok() const { return !error_; }
    const Error &error() const { return *error_; }

    void take(const Reaction &r) {
        if (r.error)
            fail(r.error->message);
        else if (r.message)
            notices_.messages.push_back(*r.message);
        notices_.returnToAnalysisPage |= r.returnToAnalysisPage;
        notices_.markIndividualSolutesCaption |= r.markIndividualSolutesCaption;
    }
    void fail(std::string message) {
        if (!error_)
            error_ = Error{std::move(message)};
    }

private:
    ProjectNotices &notices_;
    std::optional<Error> error_;
};

// Sets a field and runs its change reaction when the text really changes, as a toolkit does.
template <class React> void assign(std::string &field, const std::string &value, React react) {
    if (field == value)
        return;
    react();
}

} // namespace haldren
