#include "optimise/candidate_table.hpp"

#include "common/number_text.hpp"
#include "optimise/optimise.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace haldren {
namespace {

std::string breachText(const LimitBreach &b) {
    std::string text = limitText(b) + (b.stage ? " stage " + std::to_string(b.stage) : "");
    if (hasValue(b.kind))
        text += ": " + fmt::computed(b.value, 2) + " " + std::string(limitUnit(b.kind)) +
                " (limit " + fmt::computed(b.limitValue, 2) + ")";
    return text;
}

} // namespace

std::string cornerSentence(const CornerResult &q) {
    std::string text = cornerText(q.temperature, q.foulingFactor) + ": ";
    if (q.status == CaseStatus::AbnormalPermeate)
        return text + "abnormal permeate";
    if (q.status != CaseStatus::Ok)
        return text + "calculation error" + (q.message.empty() ? "" : " (" + q.message + ")");
    text += pressureText(q.systemFeedPressurePsi) + " psi, " + fmt::computed(q.permeateTds, 1) +
            " mg/L";
    for (const LimitBreach &b : q.why)
        text += "; " + breachText(b);
    return text;
}

std::string whyText(const Candidate &c) {
    std::string why;
    for (const LimitBreach &b : c.why) {
        // A corner's breaches are told under it: "35 C, fouling 0.85: element recovery ...".
        std::string text = b.corner.empty() ? breachText(b) : b.corner + ": " + breachText(b);
        if (b.kind == LimitKind::CalculationError && b.corner.empty() && !c.message.empty())
            text += " (" + c.message + ")";
        why += (why.empty() ? "" : "; ") + text;
    }
    return why;
}

TextTable candidateTable(const std::vector<Candidate> &candidates) {
    std::size_t corners = 0;
    for (const Candidate &c : candidates)
        corners = std::max(corners, c.robust.size());
    corners = std::max<std::size_t>(corners, 2);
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
                                     tierText(c.tier()),
                                     arrayText(c.array),
                                     std::string(caseStatusText(c.status)),
                                     pressureText(c.systemFeedPressurePsi),
                                     pressureText(c.feedPressurePsi),
                                     fmt::computed(c.permeateTds, 2),
                                     fmt::computed(c.powerKw, 2),
                                     fmt::computed(c.specificEnergyKwhM3, 3),
                                     fmt::computed(c.lcowPerM3, 3),
                                     std::to_string(c.elements),
                                     fmt::computed(c.meanFluxGfd, 1),
                                     std::to_string(c.designBreaches())};
        for (std::size_t k = 0; k < corners; ++k)
            row.push_back(k < c.robust.size()          ? cornerSentence(c.robust[k])
                          : c.status == CaseStatus::Ok ? std::string("not checked")
                                                       : std::string("-"));
        row.push_back(whyText(c));
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace haldren
