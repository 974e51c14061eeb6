#pragma once

#include "common/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

// The inputs of the cost model: each a named value with its unit, default, accepted range and
// where the default comes from, so the dialog, the command line, the report and the cost file
// all show and check the same thing.

/// What recovers the pressure of pass 1's concentrate.
enum class EnergyRecovery { None, PressureExchanger, Turbine };
inline constexpr std::array<std::string_view, 3> kEnergyRecoveryTexts{"none", "pressure-exchanger",
                                                                      "turbine"};
/// As the dialog and the report name them.
inline constexpr std::array<std::string_view, 3> kEnergyRecoveryNames{"None", "Pressure exchanger",
                                                                      "Turbine on the pump shaft"};

/// The numeric inputs, in the order the dialog groups and the report lists them.
enum class CostKey {
    // Capital
    MembranePricePerM2,
    VesselPrice,
    PumpPricePerW,
    PressureExchangerPrice,
    TurbinePriceFactor,
    TurbinePriceExponent,
    InstallationFactor,
    // Energy recovery
    PressureExchangerEfficiency,
    PressureExchangerLeakage,
    PressureExchangerMixing,
    TurbineEfficiency,
    // Operating
    Utilisation,
    ElectricityPrice,
    MembraneReplacementRate,
    MaintenanceRate,
    SulphuricAcidPrice,
    HydrochloricAcidPrice,
    CausticSodaPrice,
    AntiscalantDose,
    AntiscalantPrice,
    SoftenerSaltDose,
    SoftenerSaltPrice,
    Co2PerKwh,
    // Finance
    InterestRate,
    PlantLifeYears,
};
inline constexpr std::size_t kCostKeyCount = 25;

/// The group of the dialog an input belongs to.
enum class CostGroup { Capital, EnergyRecovery, Operating, Finance };
inline constexpr std::array<std::string_view, 4> kCostGroupNames{"Capital", "Energy recovery",
                                                                 "Operating", "Finance"};

/// One numeric input.
struct CostInputInfo {
    CostKey id;
    std::string_view key;   ///< the name on the command line, in JSON and in a cost file
    std::string_view label; ///< as the dialog and the report show it
    std::string_view unit;
    double defaultValue;
    double min, max; ///< the values accepted, both ends included
    CostGroup group;
    std::string_view source; ///< where the default comes from
};
const std::array<CostInputInfo, kCostKeyCount> &costInputInfos();
const CostInputInfo &info(CostKey key);

/// The key of the energy-recovery choice (`none`, `pressure-exchanger`, `turbine`).
inline constexpr std::string_view kEnergyRecoveryKey = "energyRecovery";

/// The values the cost model computes with.
struct CostInputs {
    EnergyRecovery recovery = EnergyRecovery::None;
    std::array<double, kCostKeyCount> values{};

    CostInputs(); ///< every value its default
    double operator[](CostKey key) const { return values[static_cast<std::size_t>(key)]; }
    double &operator[](CostKey key) { return values[static_cast<std::size_t>(key)]; }
    bool operator==(const CostInputs &) const = default;
};

/// Sets the input named `key` from its text as typed (a number, or for `energyRecovery` one of
/// its three texts). An unknown key, a text that is not a number or a value outside the
/// input's range is an error naming the key and what it takes.
Result<void> setCostInput(CostInputs &inputs, std::string_view key, std::string_view text);

/// The value of the input named `key` as text, as a cost file and the command line hold it.
std::string costInputText(const CostInputs &inputs, std::string_view key);

/// Every key, the energy-recovery choice first, in the order of `costInputInfos`.
std::vector<std::string_view> costInputKeys();

/// The largest cost file read, by the command line and the window [bytes]: a file of every
/// input takes about 1 kB.
inline constexpr std::uintmax_t kMaxCostFileBytes = 1 << 20;

} // namespace haldren
