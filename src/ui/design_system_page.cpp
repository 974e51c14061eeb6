/*
 * A page widget that keeps the project, notifier and data folder; showing it passes the project's
 * current design to showDesignPage.
 */
#include "ui/design_system_page.hpp"

namespace haldren::ui {

// The project and notifier are held by reference, so both must outlive the page.
DesignSystemPage::DesignSystemPage(Project &project, Notifier &notifier,
                                   std::filesystem::path dataFolder, QWidget *parent)
    : QWidget(parent), project_(project), notifier_(notifier), dataFolder_(std::move(dataFolder)) {
    setObjectName("TabSheet3");
}

void DesignSystemPage::pageShown() { showDesignPage(project_.design); }

void DesignSystemPage::refreshFromProject() {}

} // namespace haldren::ui
