#include "costs/cost_inputs.hpp"

#include "common/number_text.hpp"

#include <cmath>
#include <limits>

namespace haldren {
namespace {

constexpr double kMany = 1e9;
constexpr std::string_view kWaterTap = "WaterTAP costing default (2018 USD)";
constexpr std::string_view kNrel = "NREL RO cost model (2018 USD)";
constexpr std::string_view kDevice = "typical device figure (program default)";
constexpr std::string_view kProgram = "program default";

using K = CostKey;
using G = CostGroup;

// clang-format off
constexpr std::array<CostInputInfo, kCostKeyCount> kInfos{{
    {K::MembranePricePerM2, "membranePricePerM2", "Membrane price", "$/m2", 30, 0, kMany, G::Capital, kWaterTap},
    {K::VesselPrice, "vesselPrice", "Pressure vessel price", "$ each", 1000, 0, kMany, G::Capital, kNrel},
    {K::PumpPricePerW, "pumpPricePerW", "Pump price (53 $ per m3/h per bar)", "$/W", 1.908, 0, kMany, G::Capital, kWaterTap},
    {K::PressureExchangerPrice, "pressureExchangerPrice", "Pressure exchanger price", "$ per m3/h of concentrate", 535, 0, kMany, G::Capital, kWaterTap},
    {K::TurbinePriceFactor, "turbinePriceFactor", "Turbine price factor", "$ per (kg/h)^exponent", 3134.7, 0, kMany, G::Capital, kNrel},
    {K::TurbinePriceExponent, "turbinePriceExponent", "Turbine price exponent", "-", 0.58, 0, 2, G::Capital, kNrel},
    {K::InstallationFactor, "installationFactor", "Installation factor", "-", 2.0, 1, 10, G::Capital, kWaterTap},
    {K::PressureExchangerEfficiency, "pressureExchangerEfficiency", "Pressure exchanger efficiency", "fraction", 0.95, 0, 1, G::EnergyRecovery, kDevice},
    {K::PressureExchangerLeakage, "pressureExchangerLeakage", "Pressure exchanger leakage", "fraction of the concentrate", 0.01, 0, 0.5, G::EnergyRecovery, kDevice},
    {K::PressureExchangerMixing, "pressureExchangerMixing", "Pressure exchanger mixing", "fraction", 0.035, 0, 0.5, G::EnergyRecovery, kDevice},
    {K::TurbineEfficiency, "turbineEfficiency", "Turbine efficiency", "fraction", 0.80, 0, 1, G::EnergyRecovery, kDevice},
    {K::Utilisation, "utilisation", "Utilisation", "fraction of 8760 h", 0.90, 0.01, 1, G::Operating, kWaterTap},
    {K::ElectricityPrice, "electricityPrice", "Electricity price", "$/kWh", 0.07, 0, 100, G::Operating, kWaterTap},
    {K::MembraneReplacementRate, "membraneReplacementRate", "Membrane replacement", "fraction of the membrane cost a year", 0.20, 0, 1, G::Operating, kWaterTap},
    {K::MaintenanceRate, "maintenanceRate", "Maintenance and labour", "fraction of the capital a year", 0.03, 0, 1, G::Operating, kWaterTap},
    {K::SulphuricAcidPrice, "sulphuricAcidPrice", "H2SO4 price (100 %)", "$/kg", 0.10, 0, 1000, G::Operating, kProgram},
    {K::HydrochloricAcidPrice, "hydrochloricAcidPrice", "HCl price (100 %)", "$/kg", 0.17, 0, 1000, G::Operating, kProgram},
    {K::CausticSodaPrice, "causticSodaPrice", "NaOH price (100 %)", "$/kg", 0.35, 0, 1000, G::Operating, kProgram},
    {K::AntiscalantDose, "antiscalantDose", "Antiscalant dose", "mg/L of raw feed", 3, 0, 1000, G::Operating, kProgram},
    {K::AntiscalantPrice, "antiscalantPrice", "Antiscalant price", "$/kg", 2.5, 0, 1000, G::Operating, kProgram},
    {K::SoftenerSaltDose, "softenerSaltDose", "Softener salt", "kg per m3 of raw feed", 0, 0, 100, G::Operating, kProgram},
    {K::SoftenerSaltPrice, "softenerSaltPrice", "Softener salt price", "$/kg", 0.1, 0, 1000, G::Operating, kProgram},
    {K::Co2PerKwh, "co2PerKwh", "CO2 of electricity", "kg/kWh", 0.475, 0, 10, G::Operating, kProgram},
    {K::InterestRate, "interestRate", "Interest rate", "fraction a year", 0.093, 0, 1, G::Finance, kWaterTap},
    {K::PlantLifeYears, "plantLifeYears", "Plant life", "years", 30, 1, 100, G::Finance, kWaterTap},
}};
// clang-format on

const CostInputInfo *find(std::string_view key) {
    for (const CostInputInfo &i : kInfos)
        if (i.key == key)
            return &i;
    return nullptr;
}

} // namespace

const std::array<CostInputInfo, kCostKeyCount> &costInputInfos() {
    return kInfos;
}

const CostInputInfo &info(CostKey key) {
    return kInfos[static_cast<std::size_t>(key)];
}

CostInputs::CostInputs() {
    for (const CostInputInfo &i : kInfos)
        (*this)[i.id] = i.defaultValue;
}

Result<void> setCostInput(CostInputs &inputs, std::string_view key, std::string_view text) {
    if (key == kEnergyRecoveryKey) {
        for (std::size_t i = 0; i < kEnergyRecoveryTexts.size(); ++i)
            if (text == kEnergyRecoveryTexts[i]) {
                inputs.recovery = static_cast<EnergyRecovery>(i);
                return {};
            }
        return Error{std::string(kEnergyRecoveryKey) + " takes none, pressure-exchanger or " +
                     "turbine, not \"" + std::string(text) + "\""};
    }
    const CostInputInfo *i = find(key);
    if (!i)
        return Error{"unknown cost input \"" + std::string(key) + "\""};
    const auto v = parseNumber(text);
    if (!v || !std::isfinite(*v) || *v < i->min || *v > i->max)
        return Error{std::string(key) + " (" + std::string(i->label) + ", " + std::string(i->unit) +
                     ") takes a number from " + fmt::general(i->min) + " to " +
                     fmt::general(i->max) + ", not \"" + std::string(text) + "\""};
    inputs[i->id] = *v;
    return {};
}

std::string costInputText(const CostInputs &inputs, std::string_view key) {
    if (key == kEnergyRecoveryKey)
        return std::string(kEnergyRecoveryTexts[static_cast<std::size_t>(inputs.recovery)]);
    const CostInputInfo *i = find(key);
    return i ? fmt::general(inputs[i->id]) : std::string();
}

std::vector<std::string_view> costInputKeys() {
    std::vector<std::string_view> keys{kEnergyRecoveryKey};
    for (const CostInputInfo &i : kInfos)
        keys.push_back(i.key);
    return keys;
}

} // namespace haldren
