#include "project/project_file.hpp"

#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "water/solute.hpp"

#include <algorithm>
#include <cctype>

namespace haldren {

const std::array<int, 15> kProjectSoluteOrder{
    int(Solute::Na), int(Solute::Cl),   int(Solute::Ca), int(Solute::CO3), int(Solute::Mg),
    int(Solute::HCO3), int(Solute::K),  int(Solute::F),  int(Solute::Ba),  int(Solute::NO3),
    int(Solute::Sr), int(Solute::SO4), int(Solute::NH4), int(Solute::SiO2), int(Solute::B)};

namespace {

std::string boolText(bool b) { return b ? "-1" : "0"; }

// Walks the lines in file order; every accessor checks what its line must hold.
class LineReader {
public:
    explicit LineReader(const std::vector<std::string> &lines) : lines_(lines) {}

    bool failed() const { return error_.has_value(); }
    const Error &error() const { return *error_; }

    std::string text() {
        const std::string *l = next("a text");
        return l ? *l : std::string();
    }
    // A numeric field: a number, or empty (a field the user left empty).
    std::string number(const char *what) {
        const std::string *l = next(what);
        if (l && !l->empty() && !parseNumber(*l))
            fail(what);
        return l ? *l : std::string();
    }
    // A count field: a whole number.
    std::string count(const char *what) {
        const std::string *l = next(what);
        if (l && !parseInteger(*l))
            fail(what);
        return l ? *l : std::string();
    }
    int index(const char *what, int lo, int hi) {
        const std::string *l = next(what);
        if (!l)
            return lo;
        const auto v = parseInteger(*l);
        if (!v || *v < lo || *v > hi) {
            fail(what);
            return lo;
        }
        return static_cast<int>(*v);
    }
    bool box(const char *what) {
        const std::string *l = next(what);
        if (!l)
            return false;
        const auto v = parseInteger(*l);
        if (!v) {
            fail(what);
            return false;
        }
        return *v != 0;
    }
    double area() {
        const std::string *l = next("an element area");
        if (!l)
            return 0;
        const auto v = parseNumber(*l);
        if (!v) {
            fail("an element area");
            return 0;
        }
        return *v;
    }
    std::optional<std::string> extra() const {
        if (pos_ < lines_.size())
            return lines_[pos_];
        return std::nullopt;
    }

private:
    const std::string *next(const char *what) {
        if (failed())
            return nullptr;
        if (pos_ >= lines_.size()) {
            error_ = Error{"The project file ends at line " + std::to_string(lines_.size()) +
                           "; line " + std::to_string(pos_ + 1) + " should hold " + what};
            return nullptr;
        }
        return &lines_[pos_++];
    }
    void fail(const char *what) {
        if (!failed())
            error_ = Error{"Line " + std::to_string(pos_) + " of the project file (\"" +
                           lines_[pos_ - 1] + "\") should hold " + what};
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
    LineReader r(lines);
    ProjectFileData d;
    d.projectName = r.text();
    d.date = r.text();
    d.designer = r.text();
    d.company = r.text();
    d.balanceMessage = r.text();
    d.balanceMessageVisible = r.box("a box (-1 or 0)");
    d.waterType = r.index("a water type index 0 to 8", 0, 8);
    d.individualSolutes = r.box("a box (-1 or 0)");
    d.tds = r.number("the TDS");
    d.temperature = r.number("the temperature");
    d.ph = r.number("the pH");
    for (auto &s : d.solutes)
        s = r.number("a concentration in mg/L");
    d.splitNa = r.number("a concentration in mg/L");
    d.splitCl = r.number("a concentration in mg/L");
    d.scalingOption = r.index("a scaling option index 0 to 3", 0, 3);
    d.scalingRecovery = r.number("the scaling recovery");
    d.scalingTemperature = r.number("the scaling temperature");
    d.chemical = r.index("a dosing chemical index 0 to 2", -1, 2);
    d.targetPh = r.number("the target pH");
    d.caLeakage = r.number("the Ca leakage");
    d.mgLeakage = r.number("the Mg leakage");
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 2; ++p)
            d.area[p][s] = r.area();
    for (int p = 0; p < 2; ++p)
        for (auto &st : d.stages[p]) {
            st.vessels = r.count("a number of vessels");
            st.elementsPerVessel = r.count("a number of elements per vessel");
            st.elementTotal = r.count("a number of elements");
            st.model = r.text();
        }
    for (int p = 0; p < 2; ++p)
        for (auto &st : d.stages[p]) {
            st.backPressure = r.number("a back pressure");
            st.boosterPressure = r.number("a booster pressure");
        }
    d.passElementTotal[0] = r.count("the number of elements of pass 1");
    d.passElementTotal[1] = r.count("the number of elements of pass 2");
    d.unitSet = r.index("a unit set index 0 to 3", 0, 3);
    d.stageCount[0] = std::to_string(r.index("a stage count 1 to 4", 1, 4));
    d.passCount = std::to_string(r.index("a pass count 1 or 2", 1, 2));
    d.stageCount[1] = std::to_string(r.index("a stage count 1 to 4", 1, 4));
    for (auto &f : d.flows) {
        f.feedFlow = r.number("a feed flow");
        f.recovery = r.number("a recovery");
        f.permeateFlow = r.number("a permeate flow");
        f.flux = r.number("a flux");
        f.temperature = r.number("a temperature");
        f.foulingFactor = r.number("a fouling factor");
    }
    d.sameBackPressure1 = r.box("a box (-1 or 0)");
    d.sameModel[0] = r.box("a box (-1 or 0)");
    d.sameModel[1] = r.box("a box (-1 or 0)");
    d.loop11 = r.box("a box (-1 or 0)");
    d.loop11Flow = r.number("a recycle flow");
    d.loop21 = r.box("a box (-1 or 0)");
    d.loop21Flow = r.number("a recycle flow");
    d.loop22 = r.box("a box (-1 or 0)");
    d.loop22Flow = r.number("a recycle flow");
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

Result<bool> saveProjectFile(const std::filesystem::path &name, const ProjectFileData &data) {
    ProjectFileData withoutExtra = data;
    withoutExtra.extraMessage.reset();
    return writeTextLinesAtomically(projectFileName(name), projectFileLines(withoutExtra));
}

Result<ProjectFileData> openProjectFile(const std::filesystem::path &name) {
    const auto path = projectFileName(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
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
