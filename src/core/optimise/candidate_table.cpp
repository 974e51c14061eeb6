#include "optimise/candidate_table.hpp"

#include "common/number_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace haldren {
namespace {

std::string cornerCell(const CornerResult &q) {
    return shortestText(q.temperature) + " C/" + shortestText(q.foulingFactor) + ": " +
           (q.withinLimits ? "ok, " : "OUT, ") +
           feedPressuresText(q.systemFeedPressurePsi, q.feedPressurePsi, "psi") + ", " +
           fmt::computed(q.permeateTds, 1) + " mg/L";
}

std::string whyCell(const Candidate &c) {
    std::string why = c.status == CaseStatus::Ok ? "" : c.message;
    for (const LimitBreach &b : c.why)
        why += (why.empty() ? "" : "; ") + limitText(b) +
               (b.stage ? " stage " + std::to_string(b.stage) : std::string()) + ": " +
               fmt::computed(b.value, 2) + " " + std::string(limitUnit(b.kind)) + " (limit " +
               fmt::computed(b.limitValue, 2) + ")";
    return why;
}

} // namespace

TextTable candidateTable(const std::vector<Candidate> &candidates) {
    std::size_t corners = 0;
    for (const Candidate &c : candidates)
        corners = std::max(corners, c.robust.size());
    TextTable t;
    t.title = "Array Candidates";
    std::vector<std::string> heading(kCandidateColumns.begin(), kCandidateColumns.end());
    for (std::size_t k = 0; k < corners; ++k)
        heading.push_back("Corner " + std::to_string(k + 1));
    heading.emplace_back("Why");
    t.columns = static_cast<int>(heading.size());
    t.rows.push_back(std::move(heading));
    for (std::size_t r = 0; r < candidates.size(); ++r) {
        const Candidate &c = candidates[r];
        std::vector<std::string> row{std::to_string(r + 1),
                                     arrayText(c.array),
                                     std::string(caseStatusText(c.status)),
                                     pressureText(c.systemFeedPressurePsi),
                                     pressureText(c.feedPressurePsi),
                                     fmt::computed(c.permeateTds, 2),
                                     fmt::computed(c.powerKw, 2),
                                     fmt::computed(c.specificEnergyKwhM3, 3),
                                     std::to_string(c.elements),
                                     std::to_string(c.why.size())};
        for (std::size_t k = 0; k < corners; ++k)
            row.push_back(k < c.robust.size() ? cornerCell(c.robust[k]) : std::string("-"));
        row.push_back(whyCell(c));
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace haldren
