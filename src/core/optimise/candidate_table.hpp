#pragma once

#include "optimise/candidate.hpp"
#include "results/result_tables.hpp"

#include <array>
#include <vector>

namespace haldren {

/// The headings of the columns every list of candidates starts with: rank, array, status,
/// pressure, TDS, power, energy, elements and warnings.
inline constexpr std::array<const char *, 9> kCandidateColumns = {"Rank",
                                                                  "Array",
                                                                  "Status",
                                                                  "Feed Pressure (psi)",
                                                                  "Permeate TDS (mg/L)",
                                                                  "Power (kW)",
                                                                  "Energy (kWh/m3)",
                                                                  "Elements",
                                                                  "Warnings"};

/// The ranked table as text: rank, array, status, pressure, TDS, power, energy, elements,
/// warnings and the corners.
TextTable candidateTable(const std::vector<Candidate> &candidates);

} // namespace haldren
