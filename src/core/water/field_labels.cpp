/*
 * Builds lookup tables that map the control names of the analysis and scaling fields to their
 * field rules and display labels, so a text that fails to convert can be reported with a readable
 * field label. `rows()` builds each table once on first use, `rowOf` finds a name in it, and
 * `labelOf` and `notConverted` use that lookup to build a `ConversionError`. The scaling lookup
 * falls back to the analysis table for names it does not hold.
 */
#include "water/analysis_fields.hpp"
#include "water/analysis_rules.hpp"
#include "water/scaling_fields.hpp"

namespace haldren {
namespace {

// A linear scan where the first row whose name matches wins; a name not in the table gives
// nullptr.
template <class Row> const Row *findRow(const std::vector<Row> &rows, std::string_view name) {
    for (const Row &row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

std::vector<analysis_fields::FieldRow> analysisRows() {
    namespace af = analysis_fields;
    std::vector<af::FieldRow> rows;
    // These single fields take their rule's own label as the row label.
    for (const auto &[name, rule] : {
             std::pair{std::string_view("projectname_edt"), &af::kProjectName},
             std::pair{std::string_view("designedby_edt"), &af::kDesigner},
             std::pair{std::string_view("componney_edt"), &af::kCompany},
             std::pair{std::string_view("designdate_edt"), &af::kDate},
             std::pair{kTdsFieldName, &af::kTds},
             std::pair{kTemperatureFieldName, &af::kTemperature},
             std::pair{kPhFieldName, &af::kPh},
             std::pair{std::string_view("Edit61"), &af::kSplitNa},
             std::pair{std::string_view("Edit84"), &af::kSplitCl},
         })
        rows.push_back({std::string(name), rule, std::string(rule->label)});
    // A solute's field in each unit column, labelled with that unit.
    for (std::size_t i = 0; i < kSoluteCount; ++i)
        for (const auto u : {ConcentrationUnit::MgPerLitre, ConcentrationUnit::PpmAsCaCO3,
                             ConcentrationUnit::MeqPerLitre}) {
            const auto s = static_cast<Solute>(i);
            const std::string_view solute = info(s).label;
            // All three unit columns of solute i share the rule `kSoluteMgL[i]`. The label drops
            // the last character of the solute's label and appends the unit caption in
            // parentheses.
            rows.push_back({soluteFieldName(s, u), &af::kSoluteMgL[i],
                            std::string(solute.substr(0, solute.size() - 1)) + " (" +
                                std::string(caption(u)) + ")"});
        }
    return rows;
}

} // namespace

const std::vector<analysis_fields::FieldRow> &analysis_fields::rows() {
    // A function-local static, so the table is built once on the first call, and every later call
    // returns that same table.
    static const std::vector<FieldRow> table = analysisRows();
    return table;
}

const analysis_fields::FieldRow *analysis_fields::rowOf(std::string_view name) {
    return findRow(rows(), name);
}

std::string analysis_fields::labelOf(std::string_view name) {
    const FieldRow *row = rowOf(name);
    // An unknown name gives an empty label rather than failing.
    return row ? row->label : std::string();
}

ConversionError analysis_fields::notConverted(std::string_view name, std::string text) {
    return ConversionError{std::string(name), std::move(text), labelOf(name)};
}

const std::vector<scaling_fields::FieldRow> &scaling_fields::rows() {
    static const std::vector<FieldRow> table = {
        {"Edit7", &kRecovery},   {"Edit8", &kTemperature}, {"Edit9", &kTargetPh},
        {"Edit10", &kCaLeakage}, {"Edit11", &kMgLeakage},
    };
    return table;
}

const scaling_fields::FieldRow *scaling_fields::rowOf(std::string_view name) {
    return findRow(rows(), name);
}

ConversionError scaling_fields::notConverted(std::string_view name, std::string text) {
    if (const FieldRow *row = rowOf(name))
        return ConversionError{std::string(name), std::move(text), std::string(row->rule->label)};
    // The fallback searches the analysis table, so a name found in neither table ends with an
    // empty label.
    return analysis_fields::notConverted(name, std::move(text));
}

} // namespace haldren
