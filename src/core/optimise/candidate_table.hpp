#pragma once

#include "optimise/candidate.hpp"
#include "results/result_tables.hpp"

#include <array>
#include <vector>

namespace haldren {

/// The headings of the columns every list of candidates starts with: rank, array, status, the
/// feed pressure the page shows after Apply and stage 1's, TDS, power, energy, elements and
/// warnings.
inline constexpr std::array<const char *, 10> kCandidateColumns = {"Rank",
                                                                   "Array",
                                                                   "Status",
                                                                   "Feed pressure (system) (psi)",
                                                                   "Feed pressure (stage 1) (psi)",
                                                                   "Permeate TDS (mg/L)",
                                                                   "Power (kW)",
                                                                   "Energy (kWh/m3)",
                                                                   "Elements",
                                                                   "Warnings"};

/// The ranked table as text: rank, array, status, the two feed pressures, TDS, power, energy,
/// elements, warnings and the corners.
TextTable candidateTable(const std::vector<Candidate> &candidates);

} // namespace haldren
