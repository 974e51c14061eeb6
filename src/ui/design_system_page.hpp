#pragma once

#include "project/project.hpp"
#include "ui/notifier.hpp"

#include <QWidget>
#include <filesystem>

namespace haldren::ui {

/// The "Design System" page: unit set, passes and stages, flows, membrane selection, loops,
/// the configuration diagram and the "Calculation" button. It edits the design of `project`
/// through the design rules and shows their texts.
class DesignSystemPage : public QWidget {
    Q_OBJECT
public:
    DesignSystemPage(Project &project, Notifier &notifier, std::filesystem::path dataFolder,
                     QWidget *parent = nullptr);

    /// The page was shown (the main window's page change): catalogue values go back to their
    /// defaults and the fields show the project's texts.
    void pageShown();
    /// Every field shows the project's texts again (after a project was opened).
    void refreshFromProject();

private:
    Project &project_;
    Notifier &notifier_;
    std::filesystem::path dataFolder_;
};

} // namespace haldren::ui
