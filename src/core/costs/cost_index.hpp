#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace haldren {

// The annual Chemical Engineering Plant Cost Index, which carries a price from the year it was
// quoted in to the cost year a plant is priced in.

struct CostIndexYear {
    int year;
    double index;
    std::string_view source;
};

/// 2000-2023: the annual averages Chemical Engineering magazine publishes, as the IDAES process
/// modelling framework registers them for its currency units
/// (idaes/core/base/costing_base.py, register_idaes_currency_units).
inline constexpr std::string_view kAnnualIndex = "CEPCI annual average (Chemical Engineering; "
                                                 "IDAES currency units)";
/// 2024: the mid-year figure the TEA Commons handbook tabulates until the annual average is
/// taken in (handbook.tea-commons.org, reference data, cost indices).
inline constexpr std::string_view kProvisionalIndex =
    "CEPCI June 2024, provisional (TEA Commons handbook)";

// clang-format off
inline constexpr std::array<CostIndexYear, 25> kCostIndex{{
    {2000, 394.1, kAnnualIndex}, {2001, 394.3, kAnnualIndex}, {2002, 395.6, kAnnualIndex},
    {2003, 402.0, kAnnualIndex}, {2004, 444.2, kAnnualIndex}, {2005, 468.2, kAnnualIndex},
    {2006, 499.6, kAnnualIndex}, {2007, 525.4, kAnnualIndex}, {2008, 575.4, kAnnualIndex},
    {2009, 521.9, kAnnualIndex}, {2010, 550.8, kAnnualIndex}, {2011, 585.7, kAnnualIndex},
    {2012, 584.6, kAnnualIndex}, {2013, 567.3, kAnnualIndex}, {2014, 576.1, kAnnualIndex},
    {2015, 556.8, kAnnualIndex}, {2016, 541.7, kAnnualIndex}, {2017, 567.5, kAnnualIndex},
    {2018, 603.1, kAnnualIndex}, {2019, 607.5, kAnnualIndex}, {2020, 596.2, kAnnualIndex},
    {2021, 708.0, kAnnualIndex}, {2022, 816.0, kAnnualIndex}, {2023, 797.9, kAnnualIndex},
    {2024, 798.8, kProvisionalIndex},
}};
// clang-format on

inline constexpr int kFirstCostYear = kCostIndex.front().year;
inline constexpr int kLastCostYear = kCostIndex.back().year;

/// The index of `year`; nothing outside the table.
constexpr std::optional<double> costIndex(int year) {
    for (const CostIndexYear &y : kCostIndex)
        if (y.year == year)
            return y.index;
    return std::nullopt;
}

/// What a price quoted in `from` is worth in `to`: index(to) / index(from); 1 for a year
/// outside the table, so nothing is escalated by a guess.
constexpr double escalation(int from, int to) {
    const auto a = costIndex(from), b = costIndex(to);
    return a && b ? *b / *a : 1.0;
}

} // namespace haldren
