#pragma once

#include "common/result.hpp"

#include <array>
#include <cstdint>
#include <span>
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
    HighPressureMembranePricePerM2,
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
    CostYear,
    // The plant beyond the membranes
    IntakePretreatment,
    CartridgeFilters,
    CleaningPricePerM3,
    PostTreatment,
    BrineDisposal,
    FeedPump,
    IndirectCapitalFraction,
};
inline constexpr std::size_t kCostKeyCount = 34;

/// The group of the dialog an input belongs to.
enum class CostGroup { Capital, EnergyRecovery, Operating, Finance, WholePlant };
inline constexpr std::array<std::string_view, 5> kCostGroupNames{
    "Capital", "Energy recovery", "Operating", "Finance", "Whole plant"};

/// The choices of an input chosen from a list: the value is the index of the text.
inline constexpr std::array<std::string_view, 4> kPretreatmentChoices{
    "by-water-type", "none", "conventional", "membrane-filtration"};
inline constexpr std::array<std::string_view, 2> kIncludeChoices{"yes", "no"};
inline constexpr std::array<std::string_view, 5> kBrineDisposalChoices{
    "surface-water", "sewer", "deep-well", "evaporation-pond", "none"};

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
    int basisYear = 0;       ///< the year of the default's dollars; 0 for what is not a price
    /// For an input chosen from a list, its texts (the value is the index); empty for a number.
    std::span<const std::string_view> choices{};
};
const std::array<CostInputInfo, kCostKeyCount> &costInputInfos();
const CostInputInfo &info(CostKey key);

/// The key of the energy-recovery choice (`none`, `pressure-exchanger`, `turbine`).
inline constexpr std::string_view kEnergyRecoveryKey = "energyRecovery";

/// Who set a value that is not its default, as a cost's source says it.
inline constexpr std::string_view kSetByUser = "set by the user";
inline constexpr std::string_view kSetInProject = "set in the project";

/// The values the cost model computes with, and who set each that is not its default.
struct CostInputs {
    EnergyRecovery recovery = EnergyRecovery::None;
    std::array<double, kCostKeyCount> values{};
    /// Who set each value (`kSetByUser`, `kSetInProject` or a cost file's name); empty for a
    /// default. The last is the energy-recovery choice's: empty, the design takes the device its
    /// water type calls for.
    std::array<std::string, kCostKeyCount + 1> setBy{};

    CostInputs(); ///< every value its default
    double operator[](CostKey key) const { return values[static_cast<std::size_t>(key)]; }
    double &operator[](CostKey key) { return values[static_cast<std::size_t>(key)]; }
    /// The same figures, whoever set them.
    bool operator==(const CostInputs &o) const {
        return recovery == o.recovery && values == o.values;
    }
    int costYear() const { return static_cast<int>((*this)[CostKey::CostYear]); }
    /// The index of the text chosen for an input chosen from a list.
    std::size_t choice(CostKey key) const { return static_cast<std::size_t>((*this)[key]); }
    const std::string &recoverySetBy() const { return setBy.back(); }
    std::string &recoverySetBy() { return setBy.back(); }
    /// Where the value of `key` comes from: who set it, or its default's source.
    std::string source(CostKey key) const;
    /// The year of the dollars `key` is in: the default's basis year, the cost year for a price
    /// someone set, 0 for what is not a price.
    int basisYear(CostKey key) const;
    /// The price `key` in the cost year's dollars: escalated by the plant cost index from its
    /// basis year. Anything else as it is.
    double inCostYear(CostKey key) const;
};

/// Sets the input named `key` from its text as typed (a number, or for `energyRecovery` one of
/// its three texts), noting `setBy` as who set it. An unknown key, a text that is not a number
/// or a value outside the input's range is an error naming the key, the range and the value.
Result<void> setCostInput(CostInputs &inputs, std::string_view key, std::string_view text,
                          std::string_view setBy = kSetByUser);

/// Where the energy-recovery choice comes from: who set it, or the rule of the default.
std::string energyRecoverySource(const CostInputs &inputs);

/// The value of the input named `key` as text, as a cost file and the command line hold it.
std::string costInputText(const CostInputs &inputs, std::string_view key);

/// Every key, the energy-recovery choice first, in the order of `costInputInfos`.
std::vector<std::string_view> costInputKeys();

/// The largest cost file read, by the command line and the window [bytes]: a file of every
/// input takes about 1 kB.
inline constexpr std::uintmax_t kMaxCostFileBytes = 1 << 20;

} // namespace haldren
