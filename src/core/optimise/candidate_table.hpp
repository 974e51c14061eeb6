#pragma once

#include "optimise/candidate.hpp"
#include "results/result_tables.hpp"

#include <array>
#include <string>
#include <vector>

namespace haldren {

/// The headings of the columns every list of candidates starts with: rank, tier, array, status,
/// the feed pressure the page shows after Apply and stage 1's, TDS, power, energy, cost of
/// water, elements, mean flux and the array's own breaches at the design point.
inline constexpr std::array<const char *, 13> kCandidateColumns = {"Rank",
                                                                   "Tier",
                                                                   "Array",
                                                                   "Status",
                                                                   "Feed pressure (system) (psi)",
                                                                   "Feed pressure (stage 1) (psi)",
                                                                   "Permeate TDS (mg/L)",
                                                                   "Power (kW)",
                                                                   "Energy (kWh/m3)",
                                                                   "Cost of water ($/m3)",
                                                                   "Elements",
                                                                   "Mean flux (gfd)",
                                                                   "Own breaches"};

/// A corner's outcome as a sentence: "35 C, fouling 0.85: abnormal permeate", "5 C, fouling
/// 0.72: 261 psi, 9.8 mg/L", with the limits it breaks.
std::string cornerSentence(const CornerResult &corner);

/// Why a candidate is not in tier (a), in one line: each reason with its stage, value, limit
/// and corner.
std::string whyText(const Candidate &c);

/// The ranked table as text: the columns above, one per corner ("not checked" when its corners
/// were not computed) and why.
TextTable candidateTable(const std::vector<Candidate> &candidates);

} // namespace haldren
