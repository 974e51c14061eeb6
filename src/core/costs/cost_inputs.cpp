#include "costs/cost_inputs.hpp"

#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "costs/cost_index.hpp"

#include <cmath>
#include <limits>

namespace haldren {
namespace {

constexpr std::string_view kWaterTap = "WaterTAP costing default";
constexpr std::string_view kNrel = "NREL RO cost model";
// WaterTAP prices its high-pressure pump at 53 $ per m3/h per bar (1.908 $/W) of shaft power;
// this model takes the same figure per watt of hydraulic duty.
constexpr std::string_view kPump = "53 $ per m3/h per bar of hydraulic duty (1.908 $/W "
                                   "hydraulic), after the WaterTAP high-pressure pump price";
constexpr std::string_view kZeroOrder = "WaterTAP zero-order technology data";
constexpr std::string_view kNoFigure =
    "no published default: 0 leaves it out until a figure is set";
constexpr std::string_view kIndirect =
    "WaterTAP zero-order costing: land 0.15 % and working capital 5 % of the fixed capital; "
    "engineering and contingency are not in it";
constexpr std::string_view kDevice = "typical device figure (program default)";
constexpr std::string_view kProgram = "program default";

using K = CostKey;
using G = CostGroup;

// A price is accepted from 0 to 100 times its default, an exponent from 0.3 to 1.2: beyond
// them a figure is a slip of the keyboard, not a quotation.
constexpr double kPriceSpan = 100;

// clang-format off
constexpr std::array<CostInputInfo, kCostKeyCount> kInfos{{
    {K::MembranePricePerM2, "membranePricePerM2", "Membrane price", "$/m2", 30, 0, 30 * kPriceSpan, G::Capital, kWaterTap, 2018},
    {K::HighPressureMembranePricePerM2, "highPressureMembranePricePerM2", "High-pressure membrane price", "$/m2", 75, 0, 75 * kPriceSpan, G::Capital, kWaterTap, 2018},
    {K::VesselPrice, "vesselPrice", "Pressure vessel price", "$ each", 1000, 0, 1000 * kPriceSpan, G::Capital, kNrel, 2007},
    {K::PumpPricePerW, "pumpPricePerW", "Pump price", "$/W hydraulic", 1.908, 0, 1.908 * kPriceSpan, G::Capital, kPump, 2018},
    {K::PressureExchangerPrice, "pressureExchangerPrice", "Pressure exchanger price", "$ per m3/h of concentrate", 535, 0, 535 * kPriceSpan, G::Capital, kWaterTap, 2018},
    {K::TurbinePriceFactor, "turbinePriceFactor", "Turbine price factor", "$ per (m3/h)^exponent of concentrate", 3134.7, 0, 3134.7 * kPriceSpan, G::Capital, kNrel, 2007},
    {K::TurbinePriceExponent, "turbinePriceExponent", "Turbine price exponent", "-", 0.58, 0.3, 1.2, G::Capital, kNrel},
    {K::InstallationFactor, "installationFactor", "Installation factor", "-", 2.0, 1, 10, G::Capital, kWaterTap},
    {K::PressureExchangerEfficiency, "pressureExchangerEfficiency", "Pressure exchanger efficiency", "fraction", 0.95, 0, 1, G::EnergyRecovery, kDevice},
    {K::PressureExchangerLeakage, "pressureExchangerLeakage", "Pressure exchanger leakage", "fraction of the concentrate", 0.01, 0, 0.5, G::EnergyRecovery, kDevice},
    {K::PressureExchangerMixing, "pressureExchangerMixing", "Pressure exchanger mixing", "fraction", 0.035, 0, 0.5, G::EnergyRecovery, kDevice},
    {K::TurbineEfficiency, "turbineEfficiency", "Turbine efficiency", "fraction", 0.80, 0, 1, G::EnergyRecovery, kDevice},
    {K::Utilisation, "utilisation", "Utilisation", "fraction of 8760 h", 0.90, 0.01, 1, G::Operating, kWaterTap},
    {K::ElectricityPrice, "electricityPrice", "Electricity price", "$/kWh", 0.07, 0, 0.07 * kPriceSpan, G::Operating, kWaterTap, 2018},
    {K::MembraneReplacementRate, "membraneReplacementRate", "Membrane replacement", "fraction of the membrane cost a year", 0.20, 0, 1, G::Operating, kWaterTap},
    {K::MaintenanceRate, "maintenanceRate", "Maintenance and labour", "fraction of the capital a year", 0.03, 0, 1, G::Operating, kWaterTap},
    {K::SulphuricAcidPrice, "sulphuricAcidPrice", "H2SO4 price (100 %)", "$/kg", 0.10, 0, 0.10 * kPriceSpan, G::Operating, kProgram, 2018},
    {K::HydrochloricAcidPrice, "hydrochloricAcidPrice", "HCl price (100 %)", "$/kg", 0.17, 0, 0.17 * kPriceSpan, G::Operating, kProgram, 2018},
    {K::CausticSodaPrice, "causticSodaPrice", "NaOH price (100 %)", "$/kg", 0.35, 0, 0.35 * kPriceSpan, G::Operating, kProgram, 2018},
    {K::AntiscalantDose, "antiscalantDose", "Antiscalant dose", "mg/L of raw feed", 3, 0, 1000, G::Operating, kProgram},
    {K::AntiscalantPrice, "antiscalantPrice", "Antiscalant price", "$/kg", 2.5, 0, 2.5 * kPriceSpan, G::Operating, kProgram, 2018},
    {K::SoftenerSaltDose, "softenerSaltDose", "Softener salt", "kg per m3 of raw feed", 0, 0, 100, G::Operating, kProgram},
    {K::SoftenerSaltPrice, "softenerSaltPrice", "Softener salt price", "$/kg", 0.1, 0, 0.1 * kPriceSpan, G::Operating, kProgram, 2018},
    {K::Co2PerKwh, "co2PerKwh", "CO2 of electricity", "kg/kWh", 0.475, 0, 10, G::Operating, kProgram},
    {K::InterestRate, "interestRate", "Interest rate", "fraction a year", 0.093, 0, 1, G::Finance, kWaterTap},
    {K::PlantLifeYears, "plantLifeYears", "Plant life", "years", 30, 1, 100, G::Finance, kWaterTap},
    {K::CostYear, "costYear", "Cost year", "year", 2018, kFirstCostYear, kLastCostYear, G::Finance, kProgram},
    {K::IntakePretreatment, "intakePretreatment", "Intake and pre-treatment", "", 0, 0, 3, G::WholePlant, kZeroOrder, 0, kPretreatmentChoices},
    {K::CartridgeFilters, "cartridgeFilters", "Cartridge filters", "", 0, 0, 1, G::WholePlant, kZeroOrder, 0, kIncludeChoices},
    {K::CleaningPricePerM3, "cleaningPricePerM3", "Cleaning in place", "$ per m3 of product", 0, 0, 1, G::WholePlant, kNoFigure},
    {K::PostTreatment, "postTreatment", "Post-treatment (remineralisation)", "", 0, 0, 1, G::WholePlant, kZeroOrder, 0, kIncludeChoices},
    {K::BrineDisposal, "brineDisposal", "Brine disposal", "", 0, 0, 4, G::WholePlant, kZeroOrder, 0, kBrineDisposalChoices},
    {K::FeedPump, "feedPump", "Low-pressure feed pump", "", 0, 0, 1, G::WholePlant, kWaterTap, 0, kIncludeChoices},
    {K::IndirectCapitalFraction, "indirectCapitalFraction", "Indirect capital", "fraction of the direct capital", 0.0515, 0, 2, G::WholePlant, kIndirect},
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

std::string CostInputs::source(CostKey key) const {
    const std::string &by = setBy[static_cast<std::size_t>(key)];
    return by.empty() ? std::string(info(key).source) : by;
}

int CostInputs::basisYear(CostKey key) const {
    const int year = info(key).basisYear;
    return year != 0 && !setBy[static_cast<std::size_t>(key)].empty() ? costYear() : year;
}

double CostInputs::inCostYear(CostKey key) const {
    const int from = basisYear(key);
    return from == 0 ? (*this)[key] : (*this)[key] * escalation(from, costYear());
}

Result<void> setCostInput(CostInputs &inputs, std::string_view key, std::string_view text,
                          std::string_view setBy) {
    if (key == kEnergyRecoveryKey) {
        for (std::size_t i = 0; i < kEnergyRecoveryTexts.size(); ++i)
            if (text == kEnergyRecoveryTexts[i]) {
                inputs.recovery = static_cast<EnergyRecovery>(i);
                inputs.recoverySetBy() = setBy;
                return {};
            }
        return Error{std::string(kEnergyRecoveryKey) + " takes none, pressure-exchanger or " +
                     "turbine, not \"" + std::string(text) + "\""};
    }
    const CostInputInfo *i = find(key);
    if (!i)
        return Error{"unknown cost input \"" + std::string(key) + "\""};
    if (!i->choices.empty()) {
        for (std::size_t c = 0; c < i->choices.size(); ++c)
            if (text == i->choices[c]) {
                inputs[i->id] = static_cast<double>(c);
                inputs.setBy[static_cast<std::size_t>(i->id)] = setBy;
                return {};
            }
        return Error{std::string(key) + " (" + std::string(i->label) + ") takes " +
                     joinedChoices(i->choices) + ", not \"" + std::string(text) + "\""};
    }
    const auto v = parseNumber(text);
    const bool whole = i->id != K::CostYear || (v && *v == std::floor(*v));
    if (!v || !std::isfinite(*v) || *v < i->min || *v > i->max || !whole)
        return Error{std::string(key) + " (" + std::string(i->label) + ", " + std::string(i->unit) +
                     ") takes a " + (i->id == K::CostYear ? "year" : "number") + " from " +
                     fmt::general(i->min) + " to " + fmt::general(i->max) + ", not \"" +
                     std::string(text) + "\""};
    inputs[i->id] = *v;
    inputs.setBy[static_cast<std::size_t>(i->id)] = setBy;
    return {};
}

std::string energyRecoverySource(const CostInputs &inputs) {
    return inputs.recoverySetBy().empty()
               ? "program default: a pressure exchanger for a seawater feed, none for others"
               : inputs.recoverySetBy();
}

std::string costInputText(const CostInputs &inputs, std::string_view key) {
    if (key == kEnergyRecoveryKey)
        return std::string(kEnergyRecoveryTexts[static_cast<std::size_t>(inputs.recovery)]);
    const CostInputInfo *i = find(key);
    if (!i)
        return {};
    if (!i->choices.empty())
        return std::string(i->choices[inputs.choice(i->id)]);
    return fmt::general(inputs[i->id]);
}

std::vector<std::string_view> costInputKeys() {
    std::vector<std::string_view> keys{kEnergyRecoveryKey};
    for (const CostInputInfo &i : kInfos)
        keys.push_back(i.key);
    return keys;
}

} // namespace haldren
