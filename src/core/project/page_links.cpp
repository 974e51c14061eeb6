/*
 * Sets a new project's default project-box texts and carries values between pages: the analysis
 * temperature copy and message clearing, and the scaling temperature copied to every pass.
 */
#include "project/page_links.hpp"

namespace haldren {

Project newProject() {
    Project project;
    project.info.name = kDefaultProjectName;
    project.info.designer = kDefaultDesigner;
    project.info.company = kDefaultCompany;
    return project;
}

void applyAnalysisReaction(Project &project, const Reaction &outcome) {
    if (outcome.copyTemperature)
        copyAnalysisTemperature(project);
    if (outcome.clearRunMessages)
        project.scaling.messages.clear();
}

void copyScalingTemperature(Project &project) {
    // Each pass gets the same scaling temperature text, overwriting its own.
    for (PassTexts &pass : project.design.passes)
        pass.temperature = project.scaling.temperatureText;
}

KeyVerdict projectNameKey(char key) {
    return key == '.' ? KeyVerdict::Ignore : KeyVerdict::Accept;
}

} // namespace haldren
