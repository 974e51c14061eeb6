#pragma once

#include <array>
#include <string_view>

namespace haldren::field_names {

// Control names of the design page's per-stage fields, [pass][stage]. Messages name a field by
// its control name, and the window gives each widget the same object name.
using StageNames = std::array<std::array<std::string_view, 4>, 2>;

// clang-format off
inline constexpr StageNames kVessels{{{"Edit1", "Edit14", "Edit22", "Edit26"},
                                      {"Edit18", "Edit30", "Edit34", "Edit38"}}};
inline constexpr StageNames kElementsPerVessel{{{"Edit2", "Edit15", "Edit23", "Edit27"},
                                                {"Edit19", "Edit31", "Edit35", "Edit39"}}};
inline constexpr StageNames kElementTotal{{{"Edit3", "Edit16", "Edit24", "Edit28"},
                                           {"Edit20", "Edit32", "Edit36", "Edit40"}}};
inline constexpr StageNames kModel{{{"selectmem11", "Edit17", "Edit25", "Edit29"},
                                    {"Edit21", "Edit33", "Edit37", "Edit41"}}};
inline constexpr StageNames kBackPressure{{{"Edit54", "Edit42", "Edit44", "Edit46"},
                                           {"Edit56", "Edit48", "Edit50", "Edit52"}}};
inline constexpr StageNames kBoosterPressure{{{"Edit55", "Edit43", "Edit45", "Edit47"},
                                              {"Edit57", "Edit49", "Edit51", "Edit53"}}};

// Per-pass fields, [pass].
inline constexpr std::array<std::string_view, 2> kStageCount{"pass1_stageset_edt", "pass2_stageset_edt"};
inline constexpr std::array<std::string_view, 2> kPassElementTotal{"Edit58", "Edit59"};
inline constexpr std::array<std::string_view, 2> kFeedFlow{"EditQf1", "EditQf2"};
inline constexpr std::array<std::string_view, 2> kRecovery{"EditRecovery1", "EditRecovery2"};
inline constexpr std::array<std::string_view, 2> kPermeateFlow{"EditQp1", "EditQp2"};
inline constexpr std::array<std::string_view, 2> kFlux{"EditFlux1", "EditFlux2"};
inline constexpr std::array<std::string_view, 2> kTemperature{"EditTemp1", "EditTemp2"};
inline constexpr std::array<std::string_view, 2> kFoulingFactor{"Edit12", "Edit13"};
inline constexpr std::array<std::string_view, 2> kFeedPressure{"Edtfeedp", "Edtfeedp2"};
// clang-format on

inline constexpr std::string_view kPassCount = "passsetedt";
inline constexpr std::string_view kLoop11Flow = "EditQc1HL";
inline constexpr std::string_view kLoop21Flow = "EditQc21HL";
inline constexpr std::string_view kLoop22Flow = "EditQc22HL";
inline constexpr std::string_view kPumpEfficiency = "Edit105";

} // namespace haldren::field_names
