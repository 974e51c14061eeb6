#include "project/project.hpp"

#include "design/design_fields.hpp"
#include "design/model_lookup.hpp"
#include "project/feed_pressure_display.hpp"
#include "project/file_lines.hpp"
#include "project/project_document.hpp"
#include "project/reactions.hpp"
#include "results/user_elements_used.hpp"
#include "water/analysis_fields.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"

#include <algorithm>
#include <cmath>

namespace haldren {

void copyAnalysisTemperature(Project &p) {
    p.scaling.temperatureText = p.analysis.temperature;
    p.design.passes[0].temperature = p.analysis.temperature;
    p.design.passes[1].temperature = p.analysis.temperature;
}

ProjectFileData toFileData(const Project &p) {
    ProjectFileData d;
    for (const FileLine &row : projectFileTable())
        d.line(row.line) = row.write(p);
    return d;
}

namespace {

// Reads lines `first` to `last` of `f` into the project in the order of the file, each with
// the reactions a user's typing would run; stops at the first error, which `r` keeps.
void readLines(Project &p, const ProjectFileData &f, Reactions &r, const Catalogue &catalogue,
               int first = 1, int last = kProjectFileLines) {
    FileReading reading{p, f, r, catalogue};
    for (int n = first; n <= last && r.ok(); ++n)
        fileLine(n).read(reading, f.line(n));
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

/// The lines of the scaling page: its option, its inputs and the option's calculation.
constexpr int kFirstScalingLine = 29;
constexpr int kLastScalingLine = 35;

} // namespace

Result<ProjectNotices> applyFileData(Project &p, const ProjectFileData &f,
                                     const Catalogue &catalogue) {
    ProjectNotices notices;
    Reactions r(notices);
    readLines(p, f, r, catalogue);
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
    readLines(p, toFileData(p), r, Catalogue{}, kFirstScalingLine, kLastScalingLine);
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
    const auto opened = openProjectSource(file);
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
    return calculateOpened(name, ProjectSource{file, std::nullopt}, catalogue);
}

Result<OpenedCalculation> calculateOpened(const std::string &name, const ProjectSource &source,
                                          const Catalogue &catalogue) {
    const auto named = [&name](const Error &e) { return Error{name + ": " + e.message}; };
    OpenedCalculation c;
    c.catalogue = catalogue;
    auto notices = applyProjectSource(c.project, source, c.catalogue);
    if (!notices)
        return named(notices.error());
    c.notices = std::move(*notices);
    changePage(c.project, Page::DesignSystem);
    auto calculation = calculate(c.project, c.catalogue);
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
    r.thermodynamic = scalingThermodynamic(p);
    if (const auto used = userElementsUsed(c.inputs); !used.empty())
        r.userElements = userElementsTable(used);
    return r;
}

std::optional<ThermodynamicColumns> scalingThermodynamic(const Project &p) {
    if (!p.analysis.individualSolutes)
        return std::nullopt;
    return thermodynamicColumns(p.scaling.result);
}

std::vector<std::string> scalingThermodynamicNotes(const Project &p,
                                                   const ThermodynamicColumns &t) {
    std::vector<std::string> lines = scalingDisagreements(p.scaling.result, t);
    for (std::string &line : t.noteLines())
        lines.push_back(std::move(line));
    return lines;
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
