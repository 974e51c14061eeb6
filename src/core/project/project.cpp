#include "project/project.hpp"

#include "design/design_fields.hpp"
#include "design/model_lookup.hpp"
#include "project/feed_pressure_display.hpp"
#include "results/user_elements_used.hpp"
#include "water/analysis_fields.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"

#include <algorithm>
#include <cmath>

namespace haldren {
namespace {

// Collects what the reactions ask the window to show, and stops at the first failure.
class Reactions {
public:
    explicit Reactions(ProjectNotices &notices) : notices_(notices) {}

    bool ok() const { return !error_; }
    const Error &error() const { return *error_; }

    void take(const Reaction &r) {
        if (r.error)
            fail(r.error->message);
        else if (r.message)
            notices_.messages.push_back(*r.message);
        notices_.returnToAnalysisPage |= r.returnToAnalysisPage;
        notices_.markIndividualSolutesCaption |= r.markIndividualSolutesCaption;
    }
    void fail(std::string message) {
        if (!error_)
            error_ = Error{std::move(message)};
    }

private:
    ProjectNotices &notices_;
    std::optional<Error> error_;
};

// Sets a field and runs its change reaction when the text really changes, as a toolkit does.
template <class React> void assign(std::string &field, const std::string &value, React react) {
    if (field == value)
        return;
    react();
}

} // namespace

void copyAnalysisTemperature(Project &p) {
    p.scaling.temperatureText = p.analysis.temperature;
    p.design.passes[0].temperature = p.analysis.temperature;
    p.design.passes[1].temperature = p.analysis.temperature;
}

ProjectFileData toFileData(const Project &p) {
    ProjectFileData d;
    d.projectName = p.info.name;
    d.date = p.info.date;
    d.designer = p.info.designer;
    d.company = p.info.company;
    d.balanceMessage = p.analysis.memo;
    d.balanceMessageVisible = p.analysis.memoVisible;
    d.waterType = p.analysis.waterType;
    d.individualSolutes = p.analysis.individualSolutes;
    d.tds = p.analysis.tds;
    d.temperature = p.analysis.temperature;
    d.ph = p.analysis.ph;
    for (std::size_t i = 0; i < d.solutes.size(); ++i)
        d.solutes[i] = p.analysis.text(static_cast<Solute>(kProjectSoluteOrder[i]),
                                       ConcentrationUnit::MgPerLitre);
    d.splitNa = p.analysis.panelNa[0];
    d.splitCl = p.analysis.panelCl[0];
    d.scalingOption = static_cast<int>(p.scaling.option);
    d.scalingRecovery = p.scaling.recoveryText;
    d.scalingTemperature = p.scaling.temperatureText;
    d.chemical = p.scaling.chemical ? static_cast<int>(*p.scaling.chemical) : -1;
    d.targetPh = p.scaling.targetPhText;
    d.caLeakage = p.scaling.caLeakageText;
    d.mgLeakage = p.scaling.mgLeakageText;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const PassTexts &pt = p.design.passes[pass];
        for (int s = 0; s < kMaxStages; ++s) {
            d.area[pass][s] = pt.catalogue[s].area;
            const StageTexts &st = pt.stages[s];
            d.stages[pass][s] = {st.vessels, st.elementsPerVessel, st.elementTotal,
                                 st.model,   st.backPressure,      st.boosterPressure};
        }
        d.passElementTotal[pass] = pt.elementTotal;
        d.stageCount[pass] = pt.stageCount;
        d.flows[pass] = {pt.feedFlow, pt.recovery,    pt.permeateFlow,
                         pt.flux,     pt.temperature, pt.foulingFactor};
        d.sameModel[pass] = pt.sameModel;
    }
    d.unitSet = static_cast<int>(p.design.unitSet);
    d.passCount = p.design.passCount;
    d.sameBackPressure1 = p.design.passes[0].sameBackPressure;
    d.loop11 = p.design.pass1ToPass1.ticked;
    d.loop11Flow = p.design.pass1ToPass1.flow;
    d.loop21 = p.design.pass2ToPass1.ticked;
    d.loop21Flow = p.design.pass2ToPass1.flow;
    d.loop22 = p.design.pass2ToPass2.ticked;
    d.loop22Flow = p.design.pass2ToPass2.flow;
    return d;
}

namespace {

// The file's lines in the order the file reader applies them, each group with the reactions a
// user's typing would run; a group stops at the first error, which `r` keeps.

// The project information, the feed water and its solutes.
void applyAnalysisLines(Project &p, const ProjectFileData &f, Reactions &r) {
    AnalysisPageTexts &a = p.analysis;
    p.info = {f.projectName, f.date, f.designer, f.company};
    a.memo = f.balanceMessage;
    a.memoVisible = f.balanceMessageVisible;
    a.waterType = f.waterType;
    if (f.individualSolutes != a.individualSolutes)
        r.take(f.individualSolutes ? enterIndividualSolutes(a) : enterTdsOnly(a));
    assign(a.tds, f.tds, [&] { r.take(changeTds(a, f.tds)); });
    assign(a.temperature, f.temperature, [&] {
        const Reaction o = changeTemperature(a, f.temperature);
        r.take(o);
        if (o.copyTemperature)
            copyAnalysisTemperature(p);
    });
    a.ph = f.ph;
    for (std::size_t i = 0; i < f.solutes.size() && r.ok(); ++i) {
        const Solute s = static_cast<Solute>(kProjectSoluteOrder[i]);
        const std::string &value = f.solutes[i];
        assign(a.text(s, ConcentrationUnit::MgPerLitre), value, [&] {
            if (s == Solute::B || s == Solute::SiO2)
                r.take(changeBoronOrSilica(a, s, value));
            else
                r.take(changeSoluteField(a, s, ConcentrationUnit::MgPerLitre, value));
        });
    }
    if (r.ok())
        keepSavedTds(a, f.tds);
    a.panelNa[0] = f.splitNa;
    a.panelCl[0] = f.splitCl;
}

// The scaling option (its click reaction runs; its calculation follows the leakages).
void applyScalingLines(Project &p, const ProjectFileData &f, Reactions &r) {
    ScalingPage &sc = p.scaling;
    FeedAnalysisValues feed;
    if (const auto e = readFeedAnalysis(p.analysis, feed)) {
        r.fail(e->message());
        return;
    }
    r.take(chooseScalingOption(sc, static_cast<ScalingOption>(f.scalingOption), feed));
    sc.recoveryText = f.scalingRecovery;
    sc.temperatureText = f.scalingTemperature;
    if (f.chemical >= 0)
        selectChemical(sc, static_cast<DosingChemical>(f.chemical));
    sc.targetPhText = f.targetPh;
    sc.targetPhOnEntry = f.targetPh;
    sc.caLeakageText = f.caLeakage;
    sc.mgLeakageText = f.mgLeakage;
    switch (sc.option) {
    case ScalingOption::NoChemicals:
        r.take(calculateFeedWater(sc, feed));
        break;
    case ScalingOption::AdjustedPh:
        r.take(calculateAdjustedPh(sc));
        break;
    case ScalingOption::Softening:
        r.take(calculateSoftening(sc));
        break;
    case ScalingOption::Antiscalant:
        break;
    }
}

// The element areas, the stages' counts and models, their pressures and the pass totals.
void applyStageLines(Project &p, const ProjectFileData &f, Reactions &r,
                     const Catalogue &catalogue) {
    DesignPageTexts &d = p.design;
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (int s = 0; s < kMaxStages; ++s)
            d.passes[pass].catalogue[s].area = single(f.area[pass][s]);
    for (int pass = 0; pass < kMaxPasses && r.ok(); ++pass)
        for (int s = 0; s < kMaxStages && r.ok(); ++s) {
            StageTexts &st = d.passes[pass].stages[s];
            const auto &fs = f.stages[pass][s];
            st.vessels = fs.vessels;
            st.elementsPerVessel = fs.elementsPerVessel;
            assign(st.elementTotal, fs.elementTotal, [&] {
                st.elementTotal = fs.elementTotal;
                r.take(stageElementTotalChanged(d, pass, catalogue));
            });
            st.model = fs.model;
        }
    for (int pass = 0; pass < kMaxPasses; ++pass)
        for (int s = 0; s < kMaxStages; ++s) {
            d.passes[pass].stages[s].backPressure = f.stages[pass][s].backPressure;
            d.passes[pass].stages[s].boosterPressure = f.stages[pass][s].boosterPressure;
        }
    for (int pass = 0; pass < kMaxPasses && r.ok(); ++pass)
        assign(d.passes[pass].elementTotal, f.passElementTotal[pass], [&] {
            d.passes[pass].elementTotal = f.passElementTotal[pass];
            r.take(refreshPassArea(d, pass, catalogue));
        });
}

// The unit set, the stage counts and the pass count.
void applyCountLines(Project &p, const ProjectFileData &f, Reactions &r,
                     const Catalogue &catalogue) {
    DesignPageTexts &d = p.design;
    applyUnitSetCaptions(d, static_cast<UnitSet>(f.unitSet));
    assign(d.passes[0].stageCount, f.stageCount[0], [&] {
        r.take(changeStageCountText(p.design, p.editor, 0, f.stageCount[0], catalogue));
    });
    assign(d.passCount, f.passCount, [&] {
        d.passCount = f.passCount;
        r.take(passCountChanged(d, p.editor, catalogue));
    });
    assign(d.passes[1].stageCount, f.stageCount[1], [&] {
        r.take(changeStageCountText(p.design, p.editor, 1, f.stageCount[1], catalogue));
    });
}

// The flows of each pass, the same-element and same-back-pressure boxes and the loops.
void applyFlowAndLoopLines(Project &p, const ProjectFileData &f, Reactions &r,
                           const Catalogue &catalogue) {
    DesignPageTexts &d = p.design;
    // The stage selector shows the stages of pass 1 again.
    if (p.editor.selectedPass != 0)
        r.take(choosePass(d, p.editor, 0, catalogue));

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        PassTexts &pt = d.passes[pass];
        const auto &ff = f.flows[pass];
        pt.feedFlow = ff.feedFlow;
        pt.recovery = ff.recovery;
        pt.permeateFlow = ff.permeateFlow;
        pt.flux = ff.flux;
        pt.temperature = ff.temperature;
        pt.foulingFactor = ff.foulingFactor;
    }
    d.passes[0].sameBackPressure = f.sameBackPressure1;
    for (int pass = 0; pass < kMaxPasses; ++pass)
        if (d.passes[pass].sameModel != f.sameModel[pass])
            setSameModel(d, p.editor, pass, f.sameModel[pass]);
    const std::pair<Loop, std::pair<bool, const std::string *>> loops[] = {
        {Loop::Pass1ToPass1, {f.loop11, &f.loop11Flow}},
        {Loop::Pass2ToPass1, {f.loop21, &f.loop21Flow}},
        {Loop::Pass2ToPass2, {f.loop22, &f.loop22Flow}},
    };
    for (const auto &[loop, value] : loops) {
        if (!r.ok())
            break;
        if (loopTexts(d, loop).ticked != value.first)
            r.take(setLoop(d, p.editor, loop, value.first, catalogue));
        loopTexts(d, loop).flow = *value.second;
    }
}

// The first model of a stage in use that this machine does not hold (a user element fitted on
// another machine, say), named with its field, the catalogue and the user-elements file.
std::optional<Error> missingModel(const DesignPageTexts &d, const Catalogue &catalogue) {
    for (int pass = 0; pass < passCountOf(d); ++pass) {
        const auto stages = design_fields::stageCountOf(d, pass);
        for (int s = 0; stages && s < *stages; ++s)
            if (const auto record = lookUpModel(catalogue, d.passes[pass].stages[s].model); !record)
                return Error{fieldLabel(design_fields::kModel, pass, s) + ": " +
                             record.error().message};
    }
    return std::nullopt;
}

} // namespace

Result<ProjectNotices> applyFileData(Project &p, const ProjectFileData &f,
                                     const Catalogue &catalogue) {
    ProjectNotices notices;
    Reactions r(notices);
    applyAnalysisLines(p, f, r);
    if (r.ok())
        applyScalingLines(p, f, r);
    if (r.ok())
        applyStageLines(p, f, r, catalogue);
    if (r.ok())
        applyCountLines(p, f, r, catalogue);
    if (r.ok())
        applyFlowAndLoopLines(p, f, r, catalogue);
    if (!r.ok())
        return r.error();
    if (auto missing = missingModel(p.design, catalogue))
        return *missing;
    if (f.extraMessage)
        p.scaling.messages.push_back(*f.extraMessage);
    return notices;
}

Result<void> bringFeedUpToDate(Project &p) {
    if (!p.analysis.individualSolutes)
        return {};
    ProjectNotices notices;
    Reactions r(notices);
    applyScalingLines(p, toFileData(p), r);
    FeedAnalysisValues feed;
    if (r.ok() && !readFeedAnalysis(p.analysis, feed))
        r.take(pageChanged(p.scaling, feed, true, false));
    if (!r.ok())
        return r.error();
    return {};
}

ProjectNotices changePage(Project &p, Page to) {
    ProjectNotices notices;
    if (to == p.page)
        return notices;
    Reactions r(notices);
    FeedAnalysisValues feed;
    const bool enteringScaling = to == Page::Scaling;
    if (p.analysis.individualSolutes) {
        if (const auto e = readFeedAnalysis(p.analysis, feed)) {
            notices.messages.push_back(e->message());
            return notices;
        }
    }
    r.take(pageChanged(p.scaling, feed, p.analysis.individualSolutes, enteringScaling));
    if (!r.ok())
        notices.messages.push_back(r.error().message);
    if (notices.returnToAnalysisPage) {
        p.page = Page::WaterAnalysis;
        return notices;
    }
    p.page = to;
    if (to == Page::DesignSystem)
        showDesignPage(p.design);
    return notices;
}

Result<EngineFeed> settleFeed(Project &p) {
    EngineFeed feed;
    ScalingResult &s = p.scaling.result;
    if (p.analysis.individualSolutes) {
        const ScalingHandOver h = scalingHandOver(p.scaling);
        feed.conc = h.feedComposition;
        feed.tds = h.feedTds;
        feed.rawPh = h.rawPh;
        return feed;
    }
    // TDS only: the analysis page's TDS split is the feed, before and after pre-treatment.
    const std::pair<std::string_view, const std::string *> fields[] = {
        {kTdsFieldName, &p.analysis.tds},
        {kPhFieldName, &p.analysis.ph},
        {"Edit61", &p.analysis.panelNa[0]},
        {"Edit84", &p.analysis.panelCl[0]},
    };
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto v = parseNumber(*fields[i].second);
        if (!v)
            return Error{
                analysis_fields::notConverted(fields[i].first, *fields[i].second).message()};
        values[i] = single(*v);
    }
    ScalingStream &raw = s.stream(ScalingColumn::Feed);
    raw.concentration = {};
    raw.tds = values[0];
    raw.ph = values[1];
    raw[Solute::Na] = values[2];
    raw[Solute::Cl] = values[3];
    ScalingStream &adjusted = s.stream(ScalingColumn::AdjustedFeed);
    adjusted.concentration = raw.concentration;
    adjusted.tds = raw.tds;
    feed.conc = adjusted.concentration;
    feed.tds = adjusted.tds;
    feed.rawPh = raw.ph;
    return feed;
}

Result<RunInputs> calculationInputs(Project &p, const Catalogue &catalogue) {
    DesignPageTexts &d = p.design;
    const int passes = passCountOf(d);
    // Every model in use is checked against the catalogue, its limit file and the model
    // coefficients before anything is computed.
    std::vector<std::string> warnings;
    for (int pass = 0; pass < passes; ++pass) {
        const auto loaded = loadStageCatalogueValues(d, pass, p.analysis.waterType, catalogue);
        if (!loaded)
            return loaded.error();
        for (const std::string &w : *loaded)
            if (std::find(warnings.begin(), warnings.end(), w) == warnings.end())
                warnings.push_back(w);
    }
    const auto feed = settleFeed(p);
    if (!feed)
        return feed.error();
    auto inputs = readRunInputs(d, p.analysis.waterType, *feed);
    if (inputs)
        inputs.value().dataFileWarnings = std::move(warnings);
    return inputs;
}

Result<Calculation> calculate(Project &p, const Catalogue &catalogue) {
    auto inputs = calculationInputs(p, catalogue);
    if (!inputs)
        return inputs.error();
    Calculation c{std::move(*inputs), {}, {}};
    c.result = runCalculation(c.inputs);
    if (!c.result.passes.empty())
        c.tables = buildResultTables(resultContext(p, c.inputs), c.result);
    return c;
}

Result<OpenedCalculation> openAndCalculate(const std::filesystem::path &file,
                                           const Catalogue &catalogue) {
    const auto opened = openProjectFile(file);
    if (!opened) {
        // The reader names the file in its messages, except in "The File not Exist".
        if (opened.error().message == kFileNotExistMessage)
            return Error{file.string() + ": " + opened.error().message};
        return opened.error();
    }
    return calculateOpened(file.string(), *opened, catalogue);
}

Result<OpenedCalculation> calculateOpened(const std::string &name, const ProjectFileData &file,
                                          const Catalogue &catalogue) {
    const auto named = [&name](const Error &e) { return Error{name + ": " + e.message}; };
    OpenedCalculation c;
    auto notices = applyFileData(c.project, file, catalogue);
    if (!notices)
        return named(notices.error());
    c.notices = std::move(*notices);
    changePage(c.project, Page::DesignSystem);
    auto calculation = calculate(c.project, catalogue);
    if (!calculation)
        return named(calculation.error());
    c.calculation = std::move(*calculation);
    // The feed-pressure displays show what the run computed, as the window's do.
    showFeedPressures(c.project.design, c.calculation.tables);
    return c;
}

ReportData reportData(const Project &p, const Calculation &c) {
    ReportData r;
    r.tables = c.tables;
    r.individualSolutes = p.analysis.individualSolutes;
    r.scalingGrid = p.scaling.grid;
    r.flowUnit = p.design.flowUnitLabel;
    r.pressureUnit = p.design.pressureUnitLabel;
    r.passCount = c.result.passes.size() > 1 ? 2 : 1;
    r.projectName = p.info.name;
    r.scalingRecoveryLine = scalingRecoveryLine(p);
    r.scalingAtDesignRecovery = scalingAtDesignRecovery(p);
    if (const auto used = userElementsUsed(c.inputs); !used.empty())
        r.userElements = userElementsTable(used);
    return r;
}

std::optional<float> scalingRecoveryPercent(const Project &p) {
    if (!p.analysis.individualSolutes)
        return std::nullopt;
    const auto v = parseNumber(p.scaling.recoveryText);
    return v ? std::optional(single(*v)) : std::nullopt;
}

namespace {

/// The design's pass-1 recovery [%] as its field shows it, when it is a number.
std::optional<float> designRecoveryPercent(const Project &p) {
    const auto v = parseNumber(p.design.passes[0].recovery);
    return v ? std::optional(single(*v)) : std::nullopt;
}

} // namespace

bool scalingRecoveryDiffers(const Project &p) {
    const auto scaling = scalingRecoveryPercent(p);
    const auto design = designRecoveryPercent(p);
    return scaling && design && std::abs(double(*design) - double(*scaling)) > kRecoveryAgreement;
}

std::optional<ScalingAtRecovery> scalingAtDesignRecovery(const Project &p) {
    // Before the scaling page has loaded a feed there is nothing to concentrate.
    const bool loaded = p.scaling.result.stream(ScalingColumn::AdjustedFeed).tds > 0;
    if (!loaded || !scalingRecoveryDiffers(p))
        return std::nullopt;
    return scalingAtRecovery(p.scaling.result, *designRecoveryPercent(p));
}

std::string scalingRecoveryLine(const Project &p) {
    const auto scaling = scalingRecoveryPercent(p);
    if (!scaling)
        return {};
    std::string line = "Scaling computed at " + fmt::dotOne(*scaling) + " % recovery";
    if (scalingRecoveryDiffers(p))
        line +=
            "; the design's pass-1 recovery is " + fmt::dotOne(*designRecoveryPercent(p)) + " %";
    return line + ".";
}

ResultContext resultContext(const Project &p, const RunInputs &inputs) {
    ResultContext c;
    c.project = p.info;
    c.design = p.design;
    c.inputs = inputs;
    c.waterTypeText = std::string(kWaterTypeTexts[p.analysis.waterType]);
    c.individualSolutes = p.analysis.individualSolutes;
    c.scalingOption = static_cast<int>(p.scaling.option);
    const ScalingHandOver h = scalingHandOver(p.scaling);
    c.chemicalText = p.scaling.chemicalText;
    c.chemicalDose = h.dose;
    c.rawConc = h.rawComposition;
    c.rawTds = h.rawTds;
    c.rawCo2 = h.co2[0];
    c.adjustedCo2 = h.co2[1];
    c.concentrateCo2 = h.co2[2];
    c.permeateCo2 = h.permeateCo2;
    c.scalingMessages = p.scaling.messages;
    return c;
}

} // namespace haldren
