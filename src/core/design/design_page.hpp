#pragma once

#include "design/membrane_catalogue.hpp"
#include "design/unit_set.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace haldren {

inline constexpr int kMaxPasses = 2;
inline constexpr int kMaxStages = 4;

// Texts of the page kept exactly as users and their stored reports and scripts know them,
// misspellings and odd spacing included. Do not correct them.
inline constexpr std::string_view kSameModelCaption = "Use the Same Elememnt in the Pass";
inline constexpr std::string_view kFoulingFactorLimitMessage = "FoulingFactor:0.1~1.0 ";

/// The texts of one stage's fields on the design page.
struct StageTexts {
    std::string vessels = "1";           ///< Edit1 / Edit14 / Edit22 / Edit26 (pass 2: Edit18...)
    std::string elementsPerVessel = "1"; ///< Edit2 / Edit15 / ...
    std::string elementTotal = "1";      ///< Edit3 / Edit16 / ... (read-only)
    std::string model = "EM-115";        ///< selectmem11 / Edit17 / ... (read-only)
    std::string backPressure = "0.0";    ///< Edit54 / Edit42 / Edit44 / Edit46 (pass 2: Edit56...)
    std::string boosterPressure = "0.0"; ///< Edit55 / Edit43 / ... (stage 1: read-only, unused)

    bool operator==(const StageTexts &) const = default;
};

/// The values last taken from the data files for one stage; kept for all four stages.
struct StageCatalogueSlot {
    /// [fraction] the catalogue's nominal rejection (a user element's: its base's with the
    /// salt factor); the recycle blends estimate a pass's permeate with it
    float nominalRejection = 0.995f;
    float area = 365; ///< [ft2 per element]
    std::string size = "8040";
    std::string spacer;
    std::string performanceKey = "kq";
    ElementLimits limits{73, 8.8f, 6.6667f, 30, 600};
    /// A user element: its base and the factors on the base's fits; nothing for a model of the
    /// catalogue, whose fits compute as they are.
    std::optional<UserElementFactors> user;

    /// [-] times the water permeability of the fits: exactly 1 for a catalogue model.
    float waterFactor() const { return user ? user->waterFactor : 1.0f; }
    /// [-] times the salt passage of every solute: exactly 1 for a catalogue model.
    float saltFactor() const { return user ? user->saltFactor : 1.0f; }

    bool operator==(const StageCatalogueSlot &) const = default;
};

/// The texts of one pass's fields.
struct PassTexts {
    std::array<StageTexts, kMaxStages> stages{};
    std::array<StageCatalogueSlot, kMaxStages> catalogue{};
    std::string stageCount = "1";       ///< pass1_stageset_edt / pass2_stageset_edt
    std::string elementTotal;           ///< Edit58 / Edit59 (read-only)
    std::string feedFlow;               ///< EditQf1 / EditQf2 [display flow]
    std::string recovery;               ///< EditRecovery1 / EditRecovery2 [%]
    std::string permeateFlow;           ///< EditQp1 / EditQp2 [display flow]
    std::string flux;                   ///< EditFlux1 / EditFlux2 (read-only)
    std::string temperature = "25";     ///< EditTemp1 / EditTemp2 [deg C]
    std::string foulingFactor = "0.85"; ///< Edit12 / Edit13
    std::string feedPressure = "0.0";   ///< Edtfeedp / Edtfeedp2 (display of the last run)
    bool sameModel = true;              ///< CheckBox3 / CheckBox7
    bool sameBackPressure = true;       ///< CheckBox2 / CheckBox8

    bool operator==(const PassTexts &) const = default;
};

/// A concentrate recycle loop: its box and its recycle-flow field.
struct LoopTexts {
    bool ticked = false;
    std::string flow = "0.0"; ///< [display flow]

    bool operator==(const LoopTexts &) const = default;
};

/// Every input text of the "Design System" page, as the user sees it. The calculation, the
/// project file and the window all read and write this one record.
struct DesignPageTexts {
    UnitSet unitSet = kDefaultUnitSet;     ///< ComboboxUnitset index
    std::string flowUnitLabel = "gpm";     ///< Label25: the unit the flow fields hold now
    std::string pressureUnitLabel = "psi"; ///< Label41
    std::string fluxUnitLabel = "gfd";     ///< Label28
    std::string passCount = "1";           ///< passsetedt
    std::array<PassTexts, kMaxPasses> passes = defaultPasses();
    LoopTexts pass1ToPass1;            ///< CheckBox4, EditQc1HL
    LoopTexts pass2ToPass1;            ///< CheckBox5, EditQc21HL
    LoopTexts pass2ToPass2;            ///< CheckBox6, EditQc22HL
    bool pumpEfficiencyTicked = false; ///< pumpCheckBox9
    std::string pumpEfficiency = "80"; ///< Edit105 [%]

    bool operator==(const DesignPageTexts &) const = default;

    static std::array<PassTexts, kMaxPasses> defaultPasses() {
        std::array<PassTexts, kMaxPasses> p{};
        // The new design has one element in one vessel; its total says so (the flux "19.7"
        // is that of one 365 ft2 element too).
        p[0].elementTotal = "1";
        p[0].feedFlow = "33.34";
        p[0].recovery = "15";
        p[0].permeateFlow = "5";
        p[0].flux = "19.7";
        p[1].elementTotal = "1";
        p[1].feedFlow = "5";
        p[1].recovery = "85";
        p[1].permeateFlow = "4.25";
        p[1].flux = "16.8";
        return p;
    }
};

} // namespace haldren
