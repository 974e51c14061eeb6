#include "results/user_elements_used.hpp"

#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/text_encoding.hpp"

#include <algorithm>

namespace haldren {

std::vector<UserElementUse> userElementsUsed(const RunInputs &inputs) {
    std::vector<UserElementUse> used;
    for (int p = 0; p < inputs.passCount && p < kMaxPasses; ++p) {
        const PassInputs &pass = inputs.passes[p];
        for (int s = 0; s < pass.stageCount && s < kMaxStages; ++s) {
            const StageInputs &stage = pass.stages[s];
            if (!stage.catalogue.user)
                continue;
            const bool listed = std::any_of(used.begin(), used.end(), [&](const auto &u) {
                return equalsIgnoringCase(u.name, stage.model);
            });
            if (!listed)
                used.push_back({stage.model, *stage.catalogue.user});
        }
    }
    return used;
}

TextTable userElementsTable(const std::vector<UserElementUse> &used) {
    TextTable t;
    t.title = "User Elements";
    t.columns = 4;
    t.rows.push_back({"User element", "Base model", "Water factor", "Salt factor"});
    for (const UserElementUse &u : used)
        t.rows.push_back({u.name, u.factors.base, shortestText(u.factors.waterFactor),
                          shortestText(u.factors.saltFactor)});
    return t;
}

std::string userElementsJson(const std::vector<UserElementUse> &used) {
    return jsonArray(used, [](const UserElementUse &u) {
        return JsonObjectText()
            .add("name", jsonQuoted(u.name))
            .add("base", jsonQuoted(u.factors.base))
            .add("waterFactor", jsonNumber(u.factors.waterFactor))
            .add("saltFactor", jsonNumber(u.factors.saltFactor))
            .text();
    });
}

} // namespace haldren
