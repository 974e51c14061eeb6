#include "engine/calculation.hpp"

#include "engine/element_step.hpp"

#include "common/single.hpp"
#include "common/units.hpp"
#include "common/vector_state.hpp"
#include "engine/osmotic_pressure.hpp"
#include "engine/permeability.hpp"
#include "engine/permeate_balance.hpp"
#include "engine/pressure_drop.hpp"
#include "engine/recycle.hpp"
#include "engine/solute_passage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace haldren {
namespace {

constexpr double kInterStageLoss = 4.5;    // [psi] between stages
constexpr double kPass1Tolerance = 0.0005; // relative permeate error ending pass 1
constexpr double kPass2Step = 0.1;         // [psi] feed-pressure step of pass 2
constexpr double kPass2Tolerance = 0.0001; // start and growth of pass 2's recovery tolerance
constexpr int kEstimateSteps = 4;          // the most secant steps of an estimate
// Within this many 0.5 psi steps of the start (by the first iteration's permeate), an estimate
// runs as the search: about what its secant steps and closing search cost. Salty feeds' searches
// mostly start too low, are raised, and end a few steps after the last raised start, carrying
// their element values over those few iterations only; an estimate whose secant steps stand in
// for them lies further off, so after a raised start it runs as the search over a longer way.
constexpr double kSearchedNearStart = 10;
constexpr double kSearchedNearRaisedStart = 40;
// The iterations an estimate follows a search down from a start above its answer before it
// takes its own steps: enough for the search's end where the tail of a salty feed loses its
// driving pressure on the way down (mostly its second iteration).
constexpr int kFollowedDown = 4;
constexpr double kRestartStep = 10; // [psi] a search's start raised after a failed start
constexpr int kMostRestarts = 100;

// Why a pass stopped early.
struct Failure {
    RunStatus status;
    std::string message;
    /// An element's permeate came out negative in the search's first iteration: the start
    /// pressure was too low for the tail elements, and a higher start may converge.
    bool startTooLow = false;
    /// An element's permeate came out negative in a later iteration, at `pressure`: the values
    /// carried over from the iterations before led there, and a fresh start above it may
    /// converge.
    bool negativeLater = false;
    float pressure = 0; ///< [psi] of the iteration that failed
};

// One pass's calculation: its inputs, the values in force and its element storage.
class PassCalculation {
public:
    PassCalculation(const RunInputs &in, int pass, const PassInputs &p, PassResult &out)
        : in_(in), pass_(pass), p_(p), out_(out) {}

    // Set-up from the blended feed; returns the start feed pressure [psi].
    std::optional<Failure> setUp(const BlendedFeed &blend, const Concentrations &source) {
        blend_ = blend;
        source_ = source;
        const int n = p_.stageCount;
        out_.rawFeedFlow = p_.feedFlow;
        out_.feedFlow = blend.feedFlow;
        out_.permFlowTarget = p_.permeateFlow;
        out_.recoveryTarget = p_.recovery;
        out_.temperature = p_.temperature;
        out_.foulingFactor = p_.foulingFactor;
        out_.referenceTds = blend.referenceTds;
        out_.blendedTds = blend.blendedTds;
        out_.sourceConc = source;
        out_.stages.assign(n, StageResult{});
        out_.seriesElements = 0;
        out_.activeArea = 0;
        for (int s = 0; s < n; ++s) {
            const StageInputs &st = p_.stages[s];
            out_.stages[s].elements.assign(st.elementsPerVessel, ElementState{});
            out_.seriesElements += st.elementsPerVessel;
            out_.activeArea = single(out_.activeArea + double(st.elementTotal) * st.catalogue.area);
        }
        out_.temperatureFactor = single(temperatureFactor(p_.temperature));

        ElementState &first = element(0, 0);
        for (std::size_t x = 0; x < kSoluteCount; ++x)
            first.feedConc[x] = single(double(source[x]) * blend.blendedTds / blend.referenceTds);
        first.feedTds = blend.blendedTds;
        first.feedFlow = single(double(blend.feedFlow) / p_.stages[0].vessels);

        const StageInputs &s1 = p_.stages[0];
        const float p0sm = evaluateOsmoticPressure(first.feedConc, engineTemperature());
        first.feedOsmotic = p0sm;
        const double r = p_.recovery;
        const float startOsmotic = single(p0sm * 0.8 * (1 / (1 - r) + 1) / 2);
        const auto a = evaluatePermeability(s1.catalogue.performanceKey, startOsmotic);
        if (!a)
            return Failure{RunStatus::Error, a.error().message};

        startRecovery_ = single(startRecovery(r, out_.seriesElements));
        for (auto &stage : out_.stages) {
            stage.elements[0].recovery = startRecovery_;
            stage.elements[0].cpFactor = single(polarisationFactor(startRecovery_));
        }
        meanPermeate_ = single(double(p_.permeateFlow) / p_.elementTotal);
        const double ndp = double(meanPermeate_) * units::kMinutesPerDay /
                           (double(out_.temperatureFactor) * p_.foulingFactor * *a *
                            s1.catalogue.area * s1.catalogue.waterFactor());
        pressure_ = single(ndp + p0sm + s1.backPressure);
        out_.startFeedPressure = pressure_;
        return std::nullopt;
    }

    // The search starts again from 10 psi above the start that failed, with everything as at
    // the start of the search: the element storage, the seeds of the first iteration and the
    // iteration count. The search's own marks start afresh with it.
    void restartHigher() { restartAbove(out_.startFeedPressure); }

    // The search starts again, as `restartHigher` does, from 10 psi above `failed`: the pressure
    // of an iteration that failed.
    void restartAbove(float failed) {
        restartedAboveAFailure_ |= failed != out_.startFeedPressure;
        setUp(blend_, source_); // it succeeded before with the same values
        pressure_ = single(double(failed) + kRestartStep);
        out_.startFeedPressure = pressure_;
        out_.iterations = 0;
        ++out_.restarts;
    }

    float startPressure() const { return out_.startFeedPressure; }

    /// A restart started above a later iteration's failure: where the search went then depends
    /// on the path it took to that failure.
    bool restartedAboveAFailure() const { return restartedAboveAFailure_; }

    /// Every estimate of this pass ran as the search itself (`estimatePass1`): its result is the
    /// search's, element for element.
    bool followedSearch() const { return followedSearch_; }

    // Pass-1 search: 0.5 psi steps, ends on the tolerance or the first change of direction.
    // `fromEstimate` runs its first step whatever the permeate of an earlier estimate;
    // `iterated`: the first iteration at the current pressure has already been run. An estimate
    // may follow the search for `mostIterations` iterations only: it then pauses just before the
    // next, which `searchEnded_` tells apart from the search's end.
    std::optional<Failure> searchPass1(bool fromEstimate = false, bool iterated = false,
                                       int mostIterations = std::numeric_limits<int>::max()) {
        bool raised = false, lowered = false;
        const double target = p_.permeateFlow;
        searchEnded_ = false;
        while (iterated || fromEstimate ||
               !(std::fabs(target - permeateSum()) / target <= kPass1Tolerance)) {
            fromEstimate = false;
            if (!iterated) {
                if (mostIterations-- <= 0)
                    return std::nullopt;
                if (auto f = iterate())
                    return f;
            }
            iterated = false;
            const double error = target - permeateSum();
            if (error > 0) {
                pressure_ = single(pressure_ + kPass1StepPsi);
                raised = true;
            } else {
                pressure_ = single(pressure_ - kPass1StepPsi);
                lowered = true;
            }
            if (raised && lowered)
                break;
            mixPermeate();
        }
        finishSearch();
        searchEnded_ = true;
        return std::nullopt;
    }

    // An estimate of where the pass-1 search ends, for ranking arrays: secant steps on the
    // permeate flow from the search's start find the pressure, then the search itself runs from
    // the point of its 0.5 psi grid at or one step short of that, so that it mostly ends on the
    // point the whole search ends on (its element values differ a little: they were carried
    // over from fewer, wider steps). Where the first iteration puts the pressure near the start
    // (`kSearchedNearStart`), the search itself runs on from it. Where it puts it further below,
    // the estimate first follows the search's own steps down (`kFollowedDown`).
    std::optional<Failure> estimatePass1(int backOff = 0) {
        const double target = p_.permeateFlow;
        if (std::fabs(target - permeateSum()) / target <= kPass1Tolerance)
            return searchPass1(); // as the search, which then does not iterate
        if (auto f = iterate())
            return f;
        const double near = out_.restarts > 0 ? kSearchedNearRaisedStart : kSearchedNearStart;
        double start = 0, pb = 0;
        for (bool walkedDown = false;; walkedDown = true) {
            start = pressure_;
            // The permeate grows about in proportion to the driving pressure.
            const double drive = std::max(10.0, start - double(element(0, 0).avgOsmotic));
            const double q = permeateSum();
            pb = start + std::clamp((target - q) / std::max(q, 1e-9), -0.5, 2.0) * drive;
            // Near the start, the search's own steps cost no more than the estimate's: the
            // search goes on from its last iteration, and the estimate is the search itself.
            if (std::fabs(pb - start) <= near * kPass1StepPsi)
                return searchPass1(false, true);
            if (pb > start || walkedDown)
                break;
            // Walking down from a start above the answer, a salty feed's tail can lose its
            // driving pressure within a step or two: the search then ends abnormally there,
            // and the estimate, having followed it, ends the same way.
            if (auto f = searchPass1(false, true, kFollowedDown))
                return f;
            if (searchEnded_)
                return std::nullopt;
            if (auto f = iterate()) // the search's own next iteration
                return f;
        }
        double pa = start, qa = permeateSum();
        double root = start;
        followedSearch_ = false;
        if (!(std::fabs(target - qa) / target <= kPass1Tolerance)) {
            for (int k = 0; k < kEstimateSteps; ++k) {
                pressure_ = single(pb);
                // A step too far (a salty feed's tail left without driving pressure) is not the
                // search's end: the search goes on from the last pressure that computed.
                if (iterate()) {
                    pb = pa;
                    break;
                }
                const double qb = permeateSum();
                const double slope = (qb - qa) / (pb - pa);
                pa = pb;
                qa = qb;
                if (!(slope > 0))
                    break;
                pb = pb + (target - qb) / slope;
                if (std::fabs(pb - pa) < kPass1StepPsi)
                    break;
            }
            root = pb;
        }
        const double steps = (root - start) / kPass1StepPsi;
        const double from = root >= start ? std::max(0.0, std::floor(steps) - backOff)
                                          : std::min(0.0, std::ceil(steps) + backOff);
        pressure_ = single(start + from * kPass1StepPsi);
        return searchPass1(true);
    }

    // Pass-2 search: 0.1 psi steps on recovery; the tolerance widens on every overshoot.
    std::optional<Failure> searchPass2() {
        double tolerance = kPass2Tolerance;
        const double target = p_.recovery;
        out_.computedRecovery = 0;
        while (!(std::fabs(out_.computedRecovery / target - 1) <= tolerance)) {
            if (auto f = iterate())
                return f;
            out_.computedRecovery = single(permeateSum() / double(p_.feedFlow));
            bool overshoot = false;
            if (double(out_.computedRecovery) - target > 0) {
                pressure_ = single(pressure_ - kPass2Step);
                overshoot = true;
            } else {
                pressure_ = single(pressure_ + kPass2Step);
            }
            mixPermeate();
            if (overshoot)
                tolerance += kPass2Tolerance;
        }
        finishSearch();
        return std::nullopt;
    }

    // Final concentrate from the mass balance of the pass.
    void finalConcentrate(double flowIn) {
        const ElementState &first = element(0, 0);
        const double qp = p_.permeateFlow;
        for (std::size_t x = 0; x < kSoluteCount; ++x)
            out_.concConc[x] =
                single((flowIn * first.feedConc[x] - qp * out_.permConc[x]) / (flowIn - qp));
        out_.concTds = tdsOf(out_.concConc);
    }

private:
    ElementState &element(int stage, int position) { return out_.stages[stage].elements[position]; }

    // Solute passage fits and osmotic pressure take the pass-1 temperature in both passes.
    float engineTemperature() const { return in_.passes[0].temperature; }

    double permeateSum() const {
        double sum = 0;
        for (const auto &s : out_.stages)
            sum += s.permFlow;
        return sum;
    }

    // One iteration: every element in flow order, then the stage sums.
    std::optional<Failure> iterate() {
        if (++out_.iterations > kMaxSearchIterations)
            return Failure{RunStatus::Error,
                           "The feed pressure of pass " + std::to_string(pass_ + 1) +
                               " was not found within " + std::to_string(kMaxSearchIterations) +
                               " iterations; please check the design inputs."};
        const bool firstIteration = out_.iterations == 1;
        const BalancingIon ion = chooseBalancingIon(element(0, 0).feedConc);
        for (int s = 0; s < p_.stageCount; ++s) {
            auto &elements = out_.stages[s].elements;
            for (std::size_t e = 0; e < elements.size(); ++e) {
                handOver(s, static_cast<int>(e), firstIteration);
                if (auto f = step(s, static_cast<int>(e), ion)) {
                    f->negativeLater = !firstIteration && f->startTooLow;
                    f->startTooLow = firstIteration && f->startTooLow;
                    f->pressure = pressure_;
                    return f;
                }
            }
        }
        stageSums();
        return std::nullopt;
    }

    void handOver(int s, int e, bool firstIteration) {
        ElementState &el = element(s, e);
        if (s == 0 && e == 0) {
            el.feedPressure = pressure_;
            return; // feed flow, composition and TDS stay as the set-up made them
        }
        if (e > 0) {
            const ElementState &prev = element(s, e - 1);
            el.feedPressure = single(double(prev.feedPressure) - prev.pressureDrop);
            el.feedConc = prev.concConc;
            el.feedTds = prev.concTds;
            el.feedFlow = prev.concFlow;
            if (firstIteration) {
                el.recovery = prev.recovery;
                el.cpFactor = prev.cpFactor;
            }
            return;
        }
        const StageResult &before = out_.stages[s - 1];
        const ElementState &last = before.elements.back();
        el.feedPressure = single(double(last.feedPressure) - last.pressureDrop - kInterStageLoss +
                                 p_.stages[s].boosterPressure);
        el.feedConc = last.concConc;
        el.feedTds = last.concTds;
        el.feedFlow =
            single(double(p_.stages[s - 1].vessels) * last.concFlow / p_.stages[s].vessels);
    }

    std::optional<Failure> step(int s, int e, BalancingIon ion) {
        const StageInputs &st = p_.stages[s];
        // Preliminary rejections: stage 1 at the mean element permeate, later stages at the
        // permeate of the same position of the stage before (0 where it has none).
        double preliminaryFlow = meanPermeate_;
        if (s > 0) {
            const auto &before = out_.stages[s - 1].elements;
            preliminaryFlow = e < static_cast<int>(before.size()) ? before[e].permFlow : 0.0;
        }
        const ElementConditions c{st.catalogue.performanceKey,
                                  st.catalogue.area,
                                  st.catalogue.spacer,
                                  p_.sizeCode,
                                  out_.temperatureFactor,
                                  p_.foulingFactor,
                                  st.backPressure,
                                  engineTemperature(),
                                  in_.feed.rawPh,
                                  ion,
                                  st.catalogue.waterFactor(),
                                  st.catalogue.saltFactor()};
        if (auto f = computeElement(element(s, e), c, preliminaryFlow))
            return Failure{f->status, f->message, f->negativePermeate};
        return std::nullopt;
    }

    void stageSums() {
        for (int s = 0; s < p_.stageCount; ++s) {
            StageResult &stage = out_.stages[s];
            const double v = p_.stages[s].vessels;
            stage.permFlow = 0;
            stage.permLoad = {};
            stage.permTdsLoad = 0;
            for (const ElementState &e : stage.elements) {
                stage.permFlow = single(stage.permFlow + v * e.permFlow);
                for (std::size_t x = 0; x < kSoluteCount; ++x)
                    stage.permLoad[x] =
                        single(stage.permLoad[x] + double(e.permFlow) * e.permConc[x] * v);
                stage.permTdsLoad = tdsOf(stage.permLoad);
            }
        }
    }

    void mixPermeate() {
        const double q = permeateSum();
        for (std::size_t x = 0; x < kSoluteCount; ++x) {
            double load = 0;
            for (const auto &s : out_.stages)
                load += s.permLoad[x];
            out_.permConc[x] = single(load / q);
        }
        out_.permTds = tdsOf(out_.permConc);
    }

    // The searched pressure is stage 1, position 1's feed pressure, moved once more.
    void finishSearch() {
        out_.feedPressure = pressure_;
        element(0, 0).feedPressure = pressure_;
    }

    const RunInputs &in_;
    int pass_;
    const PassInputs &p_;
    PassResult &out_;
    float pressure_ = 0;
    float startRecovery_ = 0;
    bool restartedAboveAFailure_ = false;
    bool followedSearch_ = true;
    bool searchEnded_ = false; ///< the last `searchPass1` ended rather than paused
    float meanPermeate_ = 0;
    BlendedFeed blend_{};
    Concentrations source_{};
};

// A pass's search, started again while an element's permeate comes out negative (up to 100
// times): from 10 psi above the start when its first iteration failed, and from 10 psi above
// a later iteration's pressure when that iteration failed on the way up from the start, so that
// values carried over from lower pressures decide nothing. A later iteration failing at or
// below the start (on the way down to the answer) ends the run: the answer itself lies where
// an element's permeate is negative. Whether a design is abnormal so depends on the design, not
// on the path of the search; a search that never meets a negative permeate takes exactly the
// steps it took before.
template <class Search>
std::optional<Failure> searchWithRestarts(PassCalculation &calc, Search search) {
    auto f = search();
    for (int k = 0; k < kMostRestarts && f; ++k) {
        if (f->startTooLow)
            calc.restartHigher();
        else if (f->negativeLater && f->pressure > calc.startPressure())
            calc.restartAbove(f->pressure);
        else
            break;
        f = search();
    }
    return f;
}

RunResult stopped(RunResult r, const Failure &f) {
    r.status = f.status;
    r.message = f.message;
    return r;
}

} // namespace

double polarisationFactor(double recovery) {
    constexpr double kPolarisationCoefficient = 0.7;
    return std::exp(kPolarisationCoefficient * recovery);
}

double startRecovery(double passRecovery, int seriesElements) {
    return 1 - std::pow(1 - passRecovery, 1.0 / seriesElements);
}

void checkLimits(const PassInputs &pass, PassResult &result) {
    for (int s = 0; s < pass.stageCount && s < static_cast<int>(result.stages.size()); ++s) {
        const ElementLimits &l = pass.stages[s].catalogue.limits;
        StageWarnings &w = result.warnings[s];
        for (const ElementState &e : result.stages[s].elements) {
            w[0] |= e.feedFlow > l.maxFeedFlow;
            w[1] |= !(e.concFlow >= l.minConcentrateFlow);
            w[2] |= e.permFlow > l.maxPermeateFlow;
            w[3] |= !(single(double(l.maxRecovery) / 100) >= e.recovery);
            w[4] |= e.feedPressure > l.maxFeedPressure;
        }
    }
}

float pumpPowerKw(const PassInputs &pass, const PassResult &result, double efficiencyPercent) {
    // Hydraulic power in gpm x psi: the high-pressure pump, then every booster.
    double h = double(result.feedFlow) * result.feedPressure;
    for (int s = 1; s < pass.stageCount && s < static_cast<int>(result.stages.size()); ++s)
        h += double(pass.stages[s].vessels) * result.stages[s].elements[0].feedFlow *
             pass.stages[s].boosterPressure;
    return single(h / units::kGpmPsiPerHorsepower * units::kKilowattsPerHorsepower /
                  (efficiencyPercent / 100));
}

double temperatureFactor(double t) {
    // From the maker's fitted models: TCF = exp(E (1/298 - 1/(T + 273))), T [deg C], with the
    // activation temperature E [K] of the warm side (from 25 deg C) or the cold side.
    constexpr double kWarmSide = 2640;
    constexpr double kColdSide = 3020;
    const double inverse = 1 / units::kReferenceKelvin - 1 / units::kelvin(t);
    return t >= units::kReferenceCelsius ? std::exp(kWarmSide * inverse)
                                         : std::exp(kColdSide * inverse);
}

namespace {

// Pass 1 of a run, searched in full or estimated, and how its search went.
struct Pass1Run {
    RunResult result;
    int iterations = 0;         ///< those the pass took, also when it stopped
    bool pathDependent = false; ///< `PassCalculation::restartedAboveAFailure`
    bool followed = false;      ///< `PassCalculation::followedSearch`
};

Pass1Run runPass1(const RunInputs &in, bool estimate, int backOff = 0) {
    clearUpperVectorState();
    Pass1Run run;
    RunResult &result = run.result;
    if (auto why = checkRunInputs(in)) {
        result = stopped(result, {RunStatus::Error, std::move(*why)});
        return run;
    }
    const auto blend1 = blendPass1Feed(in, in.feed.tds);
    if (!blend1) {
        result = stopped(result, {RunStatus::Error, blend1.error().message});
        return run;
    }
    PassResult pass1;
    PassCalculation calc1(in, 0, in.passes[0], pass1);
    if (auto f = calc1.setUp(*blend1, in.feed.conc)) {
        result = stopped(result, *f);
        return run;
    }
    auto f = searchWithRestarts(
        calc1, [&] { return estimate ? calc1.estimatePass1(backOff) : calc1.searchPass1(); });
    run.iterations = pass1.iterations;
    run.pathDependent = calc1.restartedAboveAFailure();
    run.followed = calc1.followedSearch();
    if (f) {
        result = stopped(result, *f);
        return run;
    }
    calc1.finalConcentrate(pass1.feedFlow);
    checkLimits(in.passes[0], pass1);
    pass1.powerKw = pumpPowerKw(in.passes[0], pass1, in.pumpEfficiency);
    result.passes.push_back(std::move(pass1));
    return run;
}

} // namespace

PassEstimate estimatePass1Run(const RunInputs &in, int backOff) {
    Pass1Run run = runPass1(in, true, backOff);
    PassEstimate e{std::move(run.result), false, run.followed};
    // The first iteration is the full search's own: same start pressure, same element values;
    // unless a restart followed the estimate's own path. An estimate that ran as the search
    // throughout stopped where the search stops.
    e.exact = e.run.status != RunStatus::Ok &&
              ((run.iterations <= 1 && !run.pathDependent) || run.followed);
    return e;
}

RunResult runCalculation(const RunInputs &in) {
    RunResult result = runPass1(in, false).result;
    if (result.passes.empty() || in.passCount < 2)
        return result;

    // Pass 2 treats the mixed permeate of pass 1.
    const PassResult &p1 = result.passes[0];
    const auto blend2 = blendPass2Feed(in, p1.permTds);
    if (!blend2)
        return stopped(result, {RunStatus::Error, blend2.error().message});
    PassResult pass2;
    PassCalculation calc2(in, 1, in.passes[1], pass2);
    if (auto f = calc2.setUp(*blend2, p1.permConc))
        return stopped(result, *f);
    if (auto f = searchWithRestarts(calc2, [&] { return calc2.searchPass2(); }))
        return stopped(result, *f);
    calc2.finalConcentrate(pass2.rawFeedFlow);
    checkLimits(in.passes[1], pass2);
    result.passes.push_back(std::move(pass2));
    return result;
}

} // namespace haldren
