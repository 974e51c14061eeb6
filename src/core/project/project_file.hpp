#pragma once

#include "common/result.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

inline constexpr int kProjectFileLines = 118;

/// The values of a project file, line by line, as typed values where the file holds an index,
/// a box or an area, and as field texts everywhere else.
struct ProjectFileData {
    std::string projectName, date, designer, company; // 1-4
    std::string balanceMessage;                       // 5
    bool balanceMessageVisible = false;               // 6
    int waterType = 0;                                // 7
    bool individualSolutes = false;                   // 8
    std::string tds, temperature, ph;                 // 9-11
    /// 12-26, in the file's order: Na, Cl, Ca, CO3, Mg, HCO3, K, F, Ba, NO3, Sr, SO4, NH4,
    /// SiO2, B (mg/L texts).
    std::array<std::string, 15> solutes;
    std::string splitNa, splitCl;                    // 27-28
    int scalingOption = 0;                           // 29
    std::string scalingRecovery, scalingTemperature; // 30-31
    int chemical = 0;                                // 32 (-1: none selected)
    std::string targetPh, caLeakage, mgLeakage;      // 33-35
    /// 36-43 element areas [ft2], [pass][stage].
    std::array<std::array<double, 4>, 2> area{};
    struct Stage {
        std::string vessels, elementsPerVessel, elementTotal, model, backPressure, boosterPressure;
    };
    std::array<std::array<Stage, 4>, 2> stages;  // 44-91
    std::array<std::string, 2> passElementTotal; // 92-93
    int unitSet = 1;                             // 94
    std::array<std::string, 2> stageCount;       // 95, 97
    std::string passCount;                       // 96
    struct Flows {
        std::string feedFlow, recovery, permeateFlow, flux, temperature, foulingFactor;
    };
    std::array<Flows, 2> flows;                          // 98-109
    bool sameBackPressure1 = true;                       // 110
    std::array<bool, 2> sameModel{true, true};           // 111-112
    bool loop11 = false, loop21 = false, loop22 = false; // 113, 115, 117
    std::string loop11Flow, loop21Flow, loop22Flow;      // 114, 116, 118
    std::optional<std::string> extraMessage;             // 119
};

/// The solute order of lines 12 to 26, as indexes of `Solute`.
extern const std::array<int, 15> kProjectSoluteOrder;

/// The lines of a project file (without line ends).
std::vector<std::string> projectFileLines(const ProjectFileData &data);

/// Reads and checks the lines of a project file. A file that ends early, or a line that breaks
/// the rule of the field it holds (the values typing into that field accepts), is an error
/// naming the line and the field's label; nothing of the file is returned then. Line 119, when
/// present and not empty, is kept; later lines are ignored.
Result<ProjectFileData> parseProjectFile(const std::vector<std::string> &lines);

/// The name a project is saved under: unchanged when its upper-cased form contains ".HDP",
/// else with ".hdp" appended.
std::filesystem::path projectFileName(const std::filesystem::path &name);

/// Writes a project file through a temporary file, so a failed save leaves the old one.
Result<void> saveProjectFile(const std::filesystem::path &name, const ProjectFileData &data);

/// Opens a project file: "The File not Exist" when it is missing; every other error names the
/// file once.
Result<ProjectFileData> openProjectFile(const std::filesystem::path &name);

inline constexpr const char *kFileNotExistMessage = "The File not Exist";

} // namespace haldren
