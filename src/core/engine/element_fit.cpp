#include "engine/element_fit.hpp"

#include "common/data_file_cache.hpp"
#include "common/field_rule.hpp"
#include "common/number_text.hpp"
#include "common/single.hpp"
#include "common/units.hpp"
#include "engine/calculation.hpp"
#include "engine/element_step.hpp"
#include "engine/permeability.hpp"
#include "engine/permeate_balance.hpp"
#include "engine/pressure_drop.hpp"
#include "engine/solute_passage.hpp"
#include "water/analysis_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace haldren {
namespace {

constexpr int kMostSteps = 60;
/// The steps aim a tenth of the tolerances closer, so the factors rounded to single precision
/// still meet them.
constexpr double kAim = 0.1;
/// How far outside the accepted factors the steps may wander before the datasheet is refused.
constexpr double kSearchMargin = 4;
/// The brackish and seawater kinds of base model and datasheet, for the proposed bases.
constexpr double kSeawaterRating = 800;       // [psi] a seawater model is rated above this
constexpr double kSeawaterTestPressure = 400; // [psi] a seawater datasheet tests above this

std::string label(std::string_view key) {
    return std::string(userElementField(key)->rule.label);
}

// A figure of a message or summary to `digits` significant digits, a few more than a datasheet
// gives; "n.a" where there is none.
std::string number(double value, int digits = 5) {
    if (!std::isfinite(value))
        return std::string(kNotApplicableText);
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// Why the datasheet needs a factor outside the accepted ones: "which value and why".
Error factorRefusal(std::string_view key, double typed, const char *factor, double needed,
                    const std::string &base, const std::string &why) {
    const std::string bound = needed > kMostFactor ? "at most " + number(kMostFactor)
                                                   : "at least " + number(kLeastFactor);
    const std::string value =
        needed > kMostFactor * kSearchMargin    ? "above " + number(kMostFactor * kSearchMargin)
        : needed < kLeastFactor / kSearchMargin ? "below " + number(kLeastFactor / kSearchMargin)
                                                : "of " + number(needed);
    return Error{label(key) + " " + shortestText(single(typed)) + " would need a " + factor + " " +
                 value + " on the fits of " + base + " (" + bound + "): " + why};
}

bool outsideSearch(double factor) {
    return factor > kMostFactor * kSearchMargin || factor < kLeastFactor / kSearchMargin;
}

bool meets(const TestPointFigures &f, double flow, double rejection) {
    return std::fabs(f.flowGpd / flow - 1) <= kFitFlowTolerance &&
           std::fabs(f.rejection - rejection) <= kFitRejectionTolerance;
}

// Checks what a fit needs before it computes: every typed value, the name, the base and its
// fits, the spacer. Returns the base's record.
Result<MembraneRecord> checkedBase(const UserElement &sheet,
                                   const std::filesystem::path &dataFolder) {
    for (const UserElementField &f : userElementFields())
        if (f.input != UserElementInput::Fitted)
            if (auto refused = userElementFieldRefusal(f, userElementFieldText(sheet, f)))
                return Error{std::move(*refused)};
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    if (!catalogue)
        return catalogue.error();
    if (auto refused = userElementNameRefusal(sheet.name, **catalogue))
        return Error{std::move(*refused)};
    auto base = userElementBase(sheet.base, dataFolder);
    if (!base)
        return base;
    if (!isKnownSpacer(sheet.spacer))
        return Error{label("spacer") + " must be one of " + knownSpacerCodes() + ", not " +
                     quotedText(sheet.spacer)};
    return base;
}

// The flow the base model itself gives at the test conditions: the flow that, fed over the
// test recovery, comes out again (it depends on its feed only through the pressure drop and
// the preliminary rejections, so repeating the step settles it).
TestPointFigures baseFigures(const UserElement &sheet, const MembraneRecord &base) {
    double flow = sheet.flowGpd;
    TestPointFigures last{std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (int k = 0; k < kMostSteps; ++k) {
        const auto f = testPointFigures(sheet, base, flow, 1, 1);
        if (!f)
            return {std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::quiet_NaN()};
        last = *f;
        if (f->flowGpd == flow)
            break;
        flow = f->flowGpd;
    }
    return last;
}

// The record an element computes as: its own area, size and spacer on its base's fits.
MembraneRecord elementRecord(const UserElement &sheet, const MembraneRecord &base) {
    MembraneRecord element = base;
    element.model = sheet.name;
    element.area = sheet.areaFt2;
    element.size = sheet.size;
    element.spacer = sheet.spacer;
    return element;
}

// Fills the figures of `fit`'s factors, their difference from the datasheet and the base's own
// figures.
Result<void> storedFigures(const UserElement &sheet, const MembraneRecord &element,
                           const MembraneRecord &base, ElementFit &fit) {
    const auto figures =
        testPointFigures(sheet, element, sheet.flowGpd, fit.waterFactor, fit.saltFactor);
    if (!figures)
        return figures.error();
    fit.figures = *figures;
    fit.residualFlow = figures->flowGpd / sheet.flowGpd - 1;
    fit.residualRejection = figures->rejection - double(sheet.rejectionPercent) / 100;
    fit.base = baseFigures(sheet, base);
    return {};
}

} // namespace

Result<MembraneRecord> userElementBase(std::string_view base,
                                       const std::filesystem::path &dataFolder) {
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    if (!catalogue)
        return catalogue.error();
    if (!findRecord((*catalogue)->lines, base, kCatalogueRecordLines))
        return Error{label("base") + " " + quotedText(base) + " is not a model of the catalogue " +
                     (*catalogue)->path.string() +
                     " (a user element is based on one of its models)"};
    auto record = readMembraneRecord(**catalogue, base);
    if (record && (!hasRejectionModel(record->performanceKey) ||
                   !hasPermeabilityModel(record->performanceKey)))
        return Error{label("base") + " " + record->model + " names the performance data \"" +
                     record->performanceKey + "\", which this program does not hold"};
    return record;
}

namespace {

// One element step at the test point: its figures, or why there are none. A permeate that takes
// the whole feed still gives its flow, which tells the fit how far to lower the water factor.
struct TestPointRun {
    std::optional<Error> error;
    bool wholeFeed = false;
    TestPointFigures figures{};
};

TestPointRun refusedRun(Error why) {
    TestPointRun run;
    run.error = std::move(why);
    return run;
}

TestPointRun runTestPoint(const UserElement &sheet, const MembraneRecord &element, double flowGpd,
                          float waterFactor, float saltFactor) {
    const auto size = sizeCodeOf(element.size, element.model, element.file);
    if (!size)
        return refusedRun(size.error());
    const double recovery = double(sheet.testRecoveryPercent) / 100;
    ElementState el;
    el.feedFlow = single(flowGpd / recovery / units::kMinutesPerDay);
    el.feedPressure = sheet.testPressurePsi;
    float &na = el.feedConc[index(Solute::Na)];
    na = single(sheet.testNaclMgL * kNaFractionOfNaCl);
    el.feedConc[index(Solute::Cl)] = single(double(sheet.testNaclMgL) - na);
    el.feedTds = tdsOf(el.feedConc);
    el.recovery = single(recovery);
    el.cpFactor = single(polarisationFactor(el.recovery));
    const ElementConditions c{element.performanceKey,
                              element.area,
                              element.spacer,
                              *size,
                              single(temperatureFactor(sheet.testTemperatureC)),
                              1,
                              0,
                              sheet.testTemperatureC,
                              sheet.testPh,
                              chooseBalancingIon(el.feedConc),
                              waterFactor,
                              saltFactor};
    const double preliminaryFlow = single(flowGpd / units::kMinutesPerDay);
    if (const auto failed = computeElement(el, c, preliminaryFlow)) {
        if (!failed->negativePermeate)
            return {Error{failed->message},
                    failed->status == RunStatus::AbnormalPermeate,
                    {double(el.permFlow) * units::kMinutesPerDay, 0}};
        const std::string test = shortestText(sheet.testNaclMgL) + " mg/L NaCl at " +
                                 shortestText(sheet.testTemperatureC) + " C";
        if (!(el.ndp > 0))
            return refusedRun(
                Error{label("testPressurePsi") + " " + shortestText(sheet.testPressurePsi) +
                      " gives no permeate from " + test +
                      ": the osmotic pressure at the membrane is " + number(el.avgOsmotic) +
                      " psi, the net driving pressure " + number(el.ndp) + " psi"});
        // A fit taken far outside the salinity it was made for.
        return refusedRun(
            Error{label("testNaclMgL") + " " + shortestText(sheet.testNaclMgL) +
                  " is outside what the fits of " + element.performanceKey +
                  " cover: they give no water permeability at the osmotic pressure of " +
                  number(el.avgOsmotic) + " psi at the membrane (" + test + ")"});
    }
    return {std::nullopt,
            false,
            {double(el.permFlow) * units::kMinutesPerDay, 1 - double(el.permTds) / el.feedTds}};
}

} // namespace

Result<TestPointFigures> testPointFigures(const UserElement &sheet, const MembraneRecord &element,
                                          double flowGpd, float waterFactor, float saltFactor) {
    TestPointRun run = runTestPoint(sheet, element, flowGpd, waterFactor, saltFactor);
    if (run.error)
        return std::move(*run.error);
    return run.figures;
}

Result<TestPointFigures> baseOwnFigures(const UserElement &sheet,
                                        const std::filesystem::path &dataFolder) {
    const auto base = userElementBase(sheet.base, dataFolder);
    if (!base)
        return base.error();
    UserElement probe = sheet;
    if (!(probe.flowGpd > 0))
        probe.flowGpd = base->nominalFlow;
    return baseFigures(probe, *base);
}

namespace {

// The water factor of a salt factor: the permeate is proportional to it, so each step scales it
// by the flow still missing. The figures at the factor found; `water` holds it.
Result<TestPointFigures> fittedWater(const UserElement &sheet, const MembraneRecord &element,
                                     const MembraneRecord &base, double flow, double &water,
                                     double salt) {
    for (int k = 0;; ++k) {
        TestPointRun run = runTestPoint(sheet, element, flow, single(water), single(salt));
        if (run.error && !run.wholeFeed)
            return std::move(*run.error);
        const double ratio = flow / run.figures.flowGpd;
        if (run.error && k == kMostSteps)
            return std::move(*run.error);
        if (!run.error && (std::fabs(ratio - 1) <= kAim * kFitFlowTolerance || k == kMostSteps))
            return run.figures;
        water *= ratio;
        if (outsideSearch(water))
            return factorRefusal("flowGpd", flow, "water factor", water, base.model,
                                 "with this area its fits give " + number(flow / water) +
                                     " gpd at the test conditions");
    }
}

// The factors as stored: each within its tolerance of 1 is 1, and a factor of exactly 1 is
// taken wherever it meets the datasheet as closely as asked. Whether a factor was set to 1.
bool snapToOne(ElementFit &fit, const UserElement &sheet, const MembraneRecord &element,
               double water, double salt, double flow, double rejection) {
    const bool snapped = (water != 1 && std::fabs(water - 1) <= kFactorOneTolerance) ||
                         (salt != 1 && std::fabs(salt - 1) <= kFactorOneTolerance);
    fit.waterFactor = std::fabs(water - 1) <= kFactorOneTolerance ? 1.0f : single(water);
    fit.saltFactor = std::fabs(salt - 1) <= kFactorOneTolerance ? 1.0f : single(salt);
    const std::pair<float, float> ones[] = {
        {1.0f, 1.0f}, {1.0f, fit.saltFactor}, {fit.waterFactor, 1.0f}};
    for (const auto &[w, s] : ones) {
        if (w == fit.waterFactor && s == fit.saltFactor)
            break;
        if (const auto f = testPointFigures(sheet, element, flow, w, s);
            f && meets(*f, flow, rejection)) {
            fit.waterFactor = w;
            fit.saltFactor = s;
            break;
        }
    }
    return snapped;
}

} // namespace

Result<ElementFit> fitUserElement(const UserElement &sheet,
                                  const std::filesystem::path &dataFolder) {
    const auto base = checkedBase(sheet, dataFolder);
    if (!base)
        return base.error();
    const MembraneRecord element = elementRecord(sheet, *base);

    const double flow = sheet.flowGpd;
    const double rejection = double(sheet.rejectionPercent) / 100;
    // The salt passage of the base's fits is that with a salt factor over the factor.
    const auto saltRefusal = [&](double needed, double basePassage) {
        return factorRefusal("rejectionPercent", sheet.rejectionPercent, "salt factor", needed,
                             base->model,
                             "they pass " + number(basePassage * 100, 4) +
                                 " % of the salt at the test conditions, the datasheet " +
                                 number((1 - rejection) * 100, 4) + " %");
    };

    // The salt factor: the permeate's salt is about proportional to it, so each step scales it
    // by the passage still missing.
    double water = 1, salt = 1;
    for (int k = 0; k <= kMostSteps; ++k) {
        const auto f = fittedWater(sheet, element, *base, flow, water, salt);
        if (!f)
            return f.error();
        if (std::fabs(f->rejection - rejection) <= kAim * kFitRejectionTolerance)
            break;
        const double passage = 1 - f->rejection;
        if (!(passage > 0))
            return Error{label("rejectionPercent") + " " + shortestText(sheet.rejectionPercent) +
                         " cannot be met: the fits of " + base->model +
                         " pass no salt at the test conditions"};
        const double next = salt * (1 - rejection) / passage;
        if (outsideSearch(next))
            return saltRefusal(next, passage / salt);
        salt = next;
    }

    ElementFit fit;
    const bool snapped = snapToOne(fit, sheet, element, water, salt, flow, rejection);
    const auto stored = storedFigures(sheet, element, *base, fit);
    if (!stored)
        return stored.error();
    if (fit.waterFactor < kLeastFactor || fit.waterFactor > kMostFactor)
        return factorRefusal("flowGpd", flow, "water factor", fit.waterFactor, base->model,
                             "with this area its fits give " + number(flow / fit.waterFactor) +
                                 " gpd at the test conditions");
    if (fit.saltFactor < kLeastFactor || fit.saltFactor > kMostFactor)
        return saltRefusal(fit.saltFactor, (1 - fit.figures.rejection) / fit.saltFactor);
    if (!snapped && !meets(fit.figures, flow, rejection))
        return Error{"The factors of " + sheet.name + " did not settle within " +
                     std::to_string(kMostSteps) + " steps: the flow differs by " +
                     number(fit.residualFlow * 100) + " %, the rejection by " +
                     number(fit.residualRejection * 100) + " %"};
    return fit;
}

Result<ElementFit> storedFit(const UserElement &element, const std::filesystem::path &dataFolder) {
    const auto base = userElementBase(element.base, dataFolder);
    if (!base)
        return base.error();
    ElementFit fit;
    fit.waterFactor = element.waterFactor;
    fit.saltFactor = element.saltFactor;
    if (const auto figures = storedFigures(element, elementRecord(element, *base), *base, fit);
        !figures)
        return figures.error();
    return fit;
}

std::vector<std::string> fitSummaryLines(const UserElement &e, const ElementFit &fit) {
    // Figures to seven significant digits, differences to two.
    const auto figure = [](double value, int digits = 7) { return number(value, digits); };
    const auto flowAndRejection = [&](const TestPointFigures &f) {
        return figure(f.flowGpd) + " gpd, " + figure(f.rejection * 100) + " % rejection";
    };
    return {
        "water factor " + shortestText(fit.waterFactor) + ", salt factor " +
            shortestText(fit.saltFactor),
        "datasheet: " + shortestText(e.flowGpd) + " gpd, " + shortestText(e.rejectionPercent) +
            " % rejection at " + shortestText(e.testNaclMgL) + " mg/L NaCl, " +
            shortestText(e.testPressurePsi) + " psi, " + shortestText(e.testTemperatureC) + " C, " +
            shortestText(e.testRecoveryPercent) + " % recovery, pH " + shortestText(e.testPh),
        "this element: " + flowAndRejection(fit.figures) + " (remaining difference: flow " +
            figure(fit.residualFlow, 2) + " relative, rejection " +
            figure(fit.residualRejection, 2) + ")",
        e.base + " itself: " + flowAndRejection(fit.base),
    };
}

Result<BaseModelChoice> baseModelChoice(const std::filesystem::path &dataFolder,
                                        const std::string &size, double testPressurePsi) {
    const auto catalogue = readDataFile(catalogueFile(dataFolder));
    if (!catalogue)
        return catalogue.error();
    const auto limits = readDataFile(limitFile(dataFolder, 0));
    if (!limits)
        return limits.error();
    const bool seawaterTest = testPressurePsi > kSeawaterTestPressure;
    BaseModelChoice choice;
    for (const std::string &name : catalogueModelNames((*catalogue)->lines)) {
        const auto record = readMembraneRecord(**catalogue, name);
        if (!record || !hasRejectionModel(record->performanceKey) ||
            !hasPermeabilityModel(record->performanceKey))
            continue;
        const auto limit = readElementLimits(**limits, record->model);
        const bool seawater = limit && limit->maxFeedPressure > kSeawaterRating;
        const bool alike = (size.empty() || record->size == size) && seawater == seawaterTest;
        (alike ? choice.proposed : choice.others).push_back(record->model);
    }
    return choice;
}

} // namespace haldren
