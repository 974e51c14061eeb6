#pragma once

#include "design/design_rules.hpp"
#include "project/project.hpp"
#include "water/analysis_rules.hpp"

namespace haldren {

/// The project box of a new design.
inline constexpr std::string_view kDefaultProjectName = "RO_1T_H";
inline constexpr std::string_view kDefaultDesigner = "Untitled";
inline constexpr std::string_view kDefaultCompany = "Untitled";

/// A new design, as the main window opens: the default texts of every page and the project box
/// (its date is set when the window is shown).
Project newProject();

// How the pages of a project pass values to one another outside their own rules: what an
// analysis-page outcome means for the scaling and design pages, and the scaling temperature
// going on to the pass temperatures.

/// Carries out what an analysis-page operation asked for besides its own texts: the
/// temperature copy to the scaling and pass temperatures, and emptying the scaling page's
/// message list when individual solutes are switched off.
void applyAnalysisReaction(Project &project, const Reaction &outcome);

/// The scaling temperature text (`Edit8`) goes to the pass temperatures (`EditTemp1`,
/// `EditTemp2`): after a valid value was confirmed, and on every key typed in that field, with
/// the text as it stood before the key.
void copyScalingTemperature(Project &project);

/// A key typed in the project name field: "." is dropped silently (it would make the file-name
/// test find an extension inside the name); everything else is taken.
KeyVerdict projectNameKey(char key);

} // namespace haldren
