#include "costs/whole_plant.hpp"

#include "common/number_text.hpp"
#include "costs/cost_index.hpp"
#include "water/solute.hpp"

#include <cmath>

namespace haldren {
namespace {

using K = CostKey;

constexpr double kM3PerDayPerMgd = 3785.411784;
constexpr double kHoursPerDay = 24;
constexpr double kGallonsPerM3 = 264.172052;
constexpr double kSquareMetresPerAcre = 4046.8564224;
/// Pumping 1 m3 up 100 ft (30.48 m) with pump and motor at 0.9 each [kWh/m3], as the
/// zero-order pumps of WaterTAP draw (watertap/core/zero_order_electricity.py).
constexpr double kLiftKwhPerM3 = 1000 * 9.80665 * 30.48 / (0.9 * 0.9) / 3.6e6;
/// The purchased-equipment factor of WaterTAP's zero-order costing (default_case_study.yaml).
constexpr double kPurchasedEquipmentFactor = 3.4;

// Lime for remineralisation: the dose of WaterTAP's seawater flowsheet, the density of its
// chemical-addition data and the price of its default case study (2020 dollars).
constexpr double kLimeDoseMgL = 2.3;
constexpr double kLimeSolutionKgM3 = 1250;
constexpr double kLimePricePerKg = 0.15;
constexpr int kLimePriceYear = 2020;

// An evaporation pond (WaterTAP evaporation_pond.yaml, evaporation_pond_zo.py, 2007 dollars):
// per acre 5406 $ + 465 $ per mil of a 50 mil liner + 1.07 x land at 5000 $ + 0.931 x clearing
// at 1000 $ + 217.5 $ per ft of an 8 ft dike; the area grown by 1.2 (1 + 0.155 h / sqrt(a)).
// Water evaporates at 0.41 (0.025 T + 0.078) x 25 MJ/m2 a day [mm/d], 0.7 of it from brine.
constexpr double kPondPerAcre = 5406 + 465 * 50 + 1.07 * 5000 + 0.931 * 1000 + 217.5 * 8;
constexpr double kDikeFt = 8;
constexpr double kSolarMjM2Day = 25;
constexpr double kBrineEvaporationShare = 0.7;

constexpr std::string_view kRawFeed = "raw feed";
constexpr std::string_view kProduct = "product";
constexpr std::string_view kConcentrate = "concentrate";

const PlantUnit &unit(std::string_view key) {
    for (const PlantUnit &u : plantUnits())
        if (u.key == key)
            return u;
    return plantUnits().front(); // every key asked for is in the table
}

double escalated(double price, int from, const CostInputs &in) {
    return price * escalation(from, in.costYear());
}

/// A unit's item on flow `s` of it, drawing its electricity on `m3h` of water.
void addUnit(PlantItem &item, const PlantUnit &u, double s, double m3h, const CostInputs &in,
             double hours) {
    const double capital = unitCapital(u, s, in.costYear());
    const double kw = u.kwhPerM3 * m3h;
    item.capital += capital;
    item.powerKw += kw;
    item.operatingPerYear +=
        in[K::MaintenanceRate] * capital + kw * hours * in.inCostYear(K::ElectricityPrice);
    item.basis += (item.basis.empty() ? "" : "; ") + std::string(u.name) + " on " +
                  fmt::computed(s, 1) + " " + std::string(u.flowUnit) + " of " +
                  std::string(u.flow);
}

double mgd(double m3h) {
    return m3h * kHoursPerDay / kM3PerDayPerMgd;
}

/// The pond of `concentrateM3h` at `temperatureC` [acres].
double pondAcres(double concentrateM3h, double temperatureC) {
    const double mmPerDay = 0.41 * (0.025 * temperatureC + 0.078) * kSolarMjM2Day;
    const double m2 = concentrateM3h * kHoursPerDay / (mmPerDay / 1000 * kBrineEvaporationShare);
    return m2 / kSquareMetresPerAcre;
}

} // namespace

const std::vector<PlantUnit> &plantUnits() {
    // clang-format off
    static const std::vector<PlantUnit> units{
        {"seawaterIntake", "Seawater onshore intake", 215, 1, 0.888803, 1, 2018, kLiftKwhPerM3, kRawFeed, "m3/day", "WaterTAP sw_onshore_intake.yaml"},
        {"rawWaterPumping", "Raw-water pumping station", 19370.35757, 1, 0.91486, kPurchasedEquipmentFactor, 2018, kLiftKwhPerM3, kRawFeed, "Mgal/day", "WaterTAP water_pumping_station.yaml (raw)"},
        {"mediaFiltration", "Media filtration", 5.5e6, 4731.764235, 0.5862, 1, 2014, 0.00015, kRawFeed, "m3/h", "WaterTAP media_filtration.yaml"},
        {"ultrafiltration", "Ultrafiltration", 15.0e6, 4731.764235, 1.0, 1, 2014, 0.231344952, kRawFeed, "m3/h", "WaterTAP ultra_filtration.yaml"},
        {"cartridgeFiltration", "Cartridge filtration", 0.72557e6, 1, 0.5862, 1, 2014, 0.0002, kRawFeed, "Mgal/day", "WaterTAP cartridge_filtration.yaml"},
        {"co2Addition", "CO2 addition", 0.464e6, 1, 0.7, 1, 2019, 0, kProduct, "Mgal/day", "WaterTAP co2_addition.yaml"},
        {"limeFeeder", "Lime feeder", 12985, 1, 0.5901, kPurchasedEquipmentFactor, 2007, 0, "lime solution (2.3 mg/L of product)", "gal/day", "WaterTAP chemical_addition.yaml (lime)"},
        {"surfaceDischarge", "Surface-water discharge", 35e6, 10417, 0.873, 1, 2020, kLiftKwhPerM3, kConcentrate, "m3/h", "WaterTAP surface_discharge.yaml"},
        {"sewer", "Discharge to a sewer and treatment works", 1e6, 100, 0.7, 1, 2020, 0, kConcentrate, "m3/h", "WaterTAP municipal_wwtp.yaml"},
        {"deepWell", "Deep-well injection", 16.9e6, 473.2, 0.7, 1, 2011, kLiftKwhPerM3, kConcentrate, "m3/h", "WaterTAP deep_well_injection.yaml"},
        {"evaporationPond", "Evaporation pond", kPondPerAcre, 1, 1, 1, 2007, 0, kConcentrate, "acre of pond", "WaterTAP evaporation_pond.yaml"},
        {"feedPump", "Low-pressure feed pump", 889, 1, 1, 2.0, 2018, kLiftKwhPerM3, kRawFeed, "L/s", "WaterTAP costing, low-pressure pump (installation factor 2)"},
    };
    // clang-format on
    return units;
}

double unitCapital(const PlantUnit &u, double s, int costYear) {
    return u.factor * u.a * std::pow(s / u.reference, u.exponent) *
           escalation(u.basisYear, costYear);
}

int pretreatmentKind(const CostInputs &in, int waterType) {
    const std::size_t chosen = in.choice(K::IntakePretreatment);
    if (chosen != 0)
        return static_cast<int>(chosen) - 1;
    switch (static_cast<WaterType>(waterType)) {
    case WaterType::SeawaterMfUf:
    case WaterType::WastewaterMfUf:
        return 2;
    case WaterType::SurfaceSdi3:
    case WaterType::SurfaceSdi5:
    case WaterType::WastewaterConventional:
    case WaterType::SeawaterConventional:
        return 1;
    default:
        return 0; // RO permeate, well and tap water come without a treatment of their own
    }
}

std::vector<PlantItem> plantItems(const PlantFlows &f, const CostInputs &in, double hours) {
    std::vector<PlantItem> items;
    const bool seawater = f.waterType == static_cast<int>(WaterType::SeawaterMfUf) ||
                          f.waterType == static_cast<int>(WaterType::SeawaterConventional);
    if (const int kind = pretreatmentKind(in, f.waterType); kind != 0) {
        PlantItem item{"intakePretreatment", "Intake and pre-treatment"};
        if (seawater)
            addUnit(item, unit("seawaterIntake"), f.rawFeedM3h * kHoursPerDay, f.rawFeedM3h, in,
                    hours);
        else
            addUnit(item, unit("rawWaterPumping"), mgd(f.rawFeedM3h), f.rawFeedM3h, in, hours);
        const PlantUnit &filter = unit(kind == 1 ? "mediaFiltration" : "ultrafiltration");
        addUnit(item, filter, f.rawFeedM3h, f.rawFeedM3h, in, hours);
        items.push_back(item);
    }
    if (in.choice(K::CartridgeFilters) == 0) {
        PlantItem item{"cartridgeFilters", "Cartridge filters"};
        addUnit(item, unit("cartridgeFiltration"), mgd(f.rawFeedM3h), f.rawFeedM3h, in, hours);
        items.push_back(item);
    }
    if (const double price = in.inCostYear(K::CleaningPricePerM3); price > 0) {
        PlantItem item{"cleaning", "Cleaning in place"};
        item.operatingPerYear = price * f.productM3h * hours;
        item.basis = fmt::computed(price, 4) + " $ per m3 of product";
        items.push_back(item);
    }
    if (in.choice(K::PostTreatment) == 0) {
        PlantItem item{"postTreatment", "Post-treatment (remineralisation)"};
        addUnit(item, unit("co2Addition"), mgd(f.productM3h), f.productM3h, in, hours);
        const double limeKgPerDay = kLimeDoseMgL * f.productM3h * kHoursPerDay / 1000;
        addUnit(item, unit("limeFeeder"), limeKgPerDay / kLimeSolutionKgM3 * kGallonsPerM3, 0, in,
                hours);
        item.operatingPerYear += kLimeDoseMgL * f.productM3h * hours / 1000 *
                                 escalated(kLimePricePerKg, kLimePriceYear, in);
        items.push_back(item);
    }
    if (const std::size_t d = in.choice(K::BrineDisposal); d + 1 < kBrineDisposalChoices.size()) {
        PlantItem item{"brineDisposal", "Brine disposal"};
        const char *keys[] = {"surfaceDischarge", "sewer", "deepWell", "evaporationPond"};
        const PlantUnit &u = unit(keys[d]);
        if (u.key == "evaporationPond") {
            const double acres = pondAcres(f.concentrateM3h, f.temperatureC);
            const double grown =
                acres > 0 ? 1.2 * acres * (1 + 0.155 * kDikeFt / std::sqrt(acres)) : 0;
            addUnit(item, u, grown, f.concentrateM3h, in, hours);
            item.basis += " (" + fmt::computed(acres, 1) + " acres evaporating at " +
                          fmt::computed(f.temperatureC, 1) + " deg C)";
        } else {
            addUnit(item, u, f.concentrateM3h, f.concentrateM3h, in, hours);
        }
        items.push_back(item);
    }
    if (in.choice(K::FeedPump) == 0) {
        PlantItem item{"feedPump", "Low-pressure feed pump"};
        addUnit(item, unit("feedPump"), f.rawFeedM3h * 1000 / 3600, f.rawFeedM3h, in, hours);
        items.push_back(item);
    }
    return items;
}

} // namespace haldren
