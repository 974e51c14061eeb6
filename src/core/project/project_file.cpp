#include "project/project_file.hpp"

#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "design/design_fields.hpp"
#include "water/analysis_fields.hpp"
#include "water/scaling_fields.hpp"
#include "water/solute.hpp"

#include <algorithm>
#include <cctype>

namespace haldren {

const std::array<int, 15> kProjectSoluteOrder{
    int(Solute::Na),   int(Solute::Cl),  int(Solute::Ca),  int(Solute::CO3),  int(Solute::Mg),
    int(Solute::HCO3), int(Solute::K),   int(Solute::F),   int(Solute::Ba),   int(Solute::NO3),
    int(Solute::Sr),   int(Solute::SO4), int(Solute::NH4), int(Solute::SiO2), int(Solute::B)};

namespace {

std::string boolText(bool b) {
    return b ? "-1" : "0";
}

// Walks the lines in file order; each line is checked against the rule of the field it holds,
// so a file can hold nothing that typing into that field would refuse.
class LineReader {
public:
    explicit LineReader(const std::vector<std::string> &lines) : lines_(lines) {}

    bool failed() const { return error_.has_value(); }
    const Error &error() const { return *error_; }

    std::string text(const FieldRule &rule, int pass = -1, int stage = -1) {
        const std::string *l = next(rule, pass, stage);
        return l ? *l : std::string();
    }
    int integer(const FieldRule &rule, int pass = -1, int stage = -1) {
        const std::string *l = next(rule, pass, stage);
        if (!l)
            return 0;
        const auto v = parseInteger(*l);
        return v ? static_cast<int>(*v) : 0;
    }
    bool box(const FieldRule &rule, int pass = -1, int stage = -1) {
        return integer(rule, pass, stage) != 0;
    }
    double area(const FieldRule &rule, int pass, int stage) {
        const std::string *l = next(rule, pass, stage);
        if (!l)
            return 0;
        return parseNumber(*l).value_or(0);
    }
    // Line 119, when the file has one that is not empty; later lines are not read.
    std::optional<std::string> extra() const {
        if (pos_ < lines_.size() && !lines_[pos_].empty())
            return lines_[pos_];
        return std::nullopt;
    }

private:
    // The next line, or nothing once the file has failed (ended early, or a line broke its
    // field's rule).
    const std::string *next(const FieldRule &rule, int pass, int stage) {
        if (failed())
            return nullptr;
        if (pos_ >= lines_.size()) {
            error_ =
                Error{"The file ends at line " + std::to_string(lines_.size()) + "; line " +
                      std::to_string(pos_ + 1) + " should hold " + fieldLabel(rule, pass, stage)};
            return nullptr;
        }
        const std::string &line = lines_[pos_++];
        if (const auto breach = ruleBreach(rule, line)) {
            error_ = Error{"Line " + std::to_string(pos_) + ": " + fieldLabel(rule, pass, stage) +
                           " " + *breach};
            return nullptr;
        }
        return &line;
    }

    const std::vector<std::string> &lines_;
    std::size_t pos_ = 0;
    std::optional<Error> error_;
};

} // namespace

std::vector<std::string> projectFileLines(const ProjectFileData &d) {
    std::vector<std::string> l;
    l.reserve(kProjectFileLines + 1);
    for (const auto *t : {&d.projectName, &d.date, &d.designer, &d.company, &d.balanceMessage})
        l.push_back(*t);
    l.push_back(boolText(d.balanceMessageVisible));
    l.push_back(std::to_string(d.waterType));
    l.push_back(boolText(d.individualSolutes));
    l.insert(l.end(), {d.tds, d.temperature, d.ph});
    l.insert(l.end(), d.solutes.begin(), d.solutes.end());
    l.insert(l.end(), {d.splitNa, d.splitCl, std::to_string(d.scalingOption), d.scalingRecovery,
                       d.scalingTemperature, std::to_string(d.chemical), d.targetPh, d.caLeakage,
                       d.mgLeakage});
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 2; ++p)
            l.push_back(fmt::general(d.area[p][s]));
    for (int p = 0; p < 2; ++p)
        for (const auto &st : d.stages[p])
            l.insert(l.end(), {st.vessels, st.elementsPerVessel, st.elementTotal, st.model});
    for (int p = 0; p < 2; ++p)
        for (const auto &st : d.stages[p])
            l.insert(l.end(), {st.backPressure, st.boosterPressure});
    l.insert(l.end(), {d.passElementTotal[0], d.passElementTotal[1], std::to_string(d.unitSet),
                       d.stageCount[0], d.passCount, d.stageCount[1]});
    for (const auto &f : d.flows)
        l.insert(l.end(),
                 {f.feedFlow, f.recovery, f.permeateFlow, f.flux, f.temperature, f.foulingFactor});
    l.insert(l.end(), {boolText(d.sameBackPressure1), boolText(d.sameModel[0]),
                       boolText(d.sameModel[1]), boolText(d.loop11), d.loop11Flow,
                       boolText(d.loop21), d.loop21Flow, boolText(d.loop22), d.loop22Flow});
    if (d.extraMessage)
        l.push_back(*d.extraMessage);
    return l;
}

Result<ProjectFileData> parseProjectFile(const std::vector<std::string> &lines) {
    namespace af = analysis_fields;
    namespace sf = scaling_fields;
    namespace df = design_fields;
    LineReader r(lines);
    ProjectFileData d;
    d.projectName = r.text(af::kProjectName);
    d.date = r.text(af::kDate);
    d.designer = r.text(af::kDesigner);
    d.company = r.text(af::kCompany);
    d.balanceMessage = r.text(af::kBalanceMessage);
    d.balanceMessageVisible = r.box(af::kBalanceMessageShown);
    d.waterType = r.integer(af::kWaterType);
    d.individualSolutes = r.box(af::kIndividualSolutes);
    d.tds = r.text(af::kTds);
    d.temperature = r.text(af::kTemperature);
    d.ph = r.text(af::kPh);
    for (std::size_t i = 0; i < d.solutes.size(); ++i)
        d.solutes[i] = r.text(af::kSoluteMgL[kProjectSoluteOrder[i]]);
    d.splitNa = r.text(af::kSplitNa);
    d.splitCl = r.text(af::kSplitCl);
    d.scalingOption = r.integer(sf::kOption);
    d.scalingRecovery = r.text(sf::kRecovery);
    d.scalingTemperature = r.text(sf::kTemperature);
    d.chemical = r.integer(sf::kChemical);
    d.targetPh = r.text(sf::kTargetPh);
    d.caLeakage = r.text(sf::kCaLeakage);
    d.mgLeakage = r.text(sf::kMgLeakage);
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 2; ++p)
            d.area[p][s] = r.area(df::kElementArea, p, s);
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 4; ++s) {
            auto &st = d.stages[p][s];
            st.vessels = r.text(df::kVessels, p, s);
            st.elementsPerVessel = r.text(df::kElementsPerVessel, p, s);
            st.elementTotal = r.text(df::kStageElementTotal, p, s);
            st.model = r.text(df::kModel, p, s);
        }
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 4; ++s) {
            d.stages[p][s].backPressure = r.text(df::kBackPressure, p, s);
            d.stages[p][s].boosterPressure = r.text(df::kBoosterPressure, p, s);
        }
    d.passElementTotal[0] = r.text(df::kPassElementTotal[0]);
    d.passElementTotal[1] = r.text(df::kPassElementTotal[1]);
    d.unitSet = r.integer(df::kUnitSet);
    d.stageCount[0] = std::to_string(r.integer(df::kStageCount[0]));
    d.passCount = std::to_string(r.integer(df::kPassCount));
    d.stageCount[1] = std::to_string(r.integer(df::kStageCount[1]));
    for (int p = 0; p < 2; ++p) {
        auto &f = d.flows[p];
        f.feedFlow = r.text(df::kFeedFlow, p);
        f.recovery = r.text(df::kRecovery, p);
        f.permeateFlow = r.text(df::kPermeateFlow, p);
        f.flux = r.text(df::kFlux, p);
        f.temperature = r.text(df::kTemperature, p);
        f.foulingFactor = r.text(df::kFoulingFactor, p);
    }
    d.sameBackPressure1 = r.box(df::kSameBackPressure, 0);
    d.sameModel[0] = r.box(df::kSameModel, 0);
    d.sameModel[1] = r.box(df::kSameModel, 1);
    d.loop11 = r.box(df::kLoop11);
    d.loop11Flow = r.text(df::kLoop11Flow);
    d.loop21 = r.box(df::kLoop21);
    d.loop21Flow = r.text(df::kLoop21Flow);
    d.loop22 = r.box(df::kLoop22);
    d.loop22Flow = r.text(df::kLoop22Flow);
    if (r.failed())
        return r.error();
    d.extraMessage = r.extra();
    return d;
}

std::filesystem::path projectFileName(const std::filesystem::path &name) {
    std::string upper = name.string();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find(".HDP") != std::string::npos)
        return name;
    std::filesystem::path withExtension = name;
    withExtension += ".hdp";
    return withExtension;
}

Result<void> saveProjectFile(const std::filesystem::path &name, const ProjectFileData &data) {
    ProjectFileData withoutExtra = data;
    withoutExtra.extraMessage.reset();
    return writeTextLinesAtomically(projectFileName(name), projectFileLines(withoutExtra));
}

Result<ProjectFileData> openProjectFile(const std::filesystem::path &name) {
    const auto path = projectFileName(name);
    // Only a file that is not there at all is "The File not Exist"; a folder or a file that
    // cannot be read is told by the reader, naming the file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        return Error{kFileNotExistMessage};
    const auto lines = readTextLines(path);
    if (!lines)
        return lines.error();
    auto data = parseProjectFile(lines->lines);
    if (!data)
        return Error{path.string() + ": " + data.error().message};
    return data;
}

} // namespace haldren
