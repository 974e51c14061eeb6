// The array optimiser: candidates reproduce through the normal path, the ranking and its
// reasons, the estimate's exact ranks, cancelling, thread-count independence and a seawater
// search.
#include "../support/examples.hpp"
#include "../support/folder_test.hpp"
#include "common/data_file_cache.hpp"
#include "common/text_file.hpp"
#include "design/membrane_catalogue.hpp"
#include "optimise/evaluate.hpp"
#include "optimise/optimise.hpp"
#include "optimise/pareto.hpp"
#include "project/project_costs.hpp"

#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <sstream>

using namespace haldren;

namespace {

using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

Project opened(const char *example) {
    return haldren::testing::openedExample(example).project;
}

OptimiseOptions smallSearch() {
    OptimiseOptions o;
    o.models = {"EM-115", "EM-101"};
    o.stages = {1, 2};
    o.elementsPerVessel = {4, 6};
    o.robustCount = 2;
    return o;
}

OptimiseResult searched(const Project &p, const OptimiseOptions &o) {
    auto r = optimise(p, o, kCatalogue);
    EXPECT_TRUE(r) << (r ? "" : r.error().message);
    return r ? std::move(*r) : OptimiseResult{};
}

std::vector<std::size_t> order(const OptimiseResult &r) {
    std::vector<std::size_t> indices;
    for (const Candidate &c : r.candidates)
        indices.push_back(c.index);
    return indices;
}

class OptimiseFiles : public haldren::testing::FolderTest {
protected:
    // `array` set on `base` as the window's Apply sets it, saved as `name` and opened again.
    Result<OpenedCalculation> throughItsFile(const Project &base, const ArrayChoice &array,
                                             const std::string &name) {
        Project p = base;
        if (const auto applied = applyArray(p, array, kCatalogue); !applied)
            return applied.error();
        const auto file = folder_ / name;
        if (!saveProjectFile(file, toFileData(p)))
            return Error{"cannot save " + file.string()};
        return openAndCalculate(file, kCatalogue);
    }
};

// The search of `o` with an exact top of `exact`, started from a sample, after checking that its
// first `exact` ranks are those of computing every array in full.
OptimiseResult searchedAsComputingEvery(const Project &p, OptimiseOptions o, std::size_t exact) {
    o.exactTop = 0;
    const OptimiseResult every = searched(p, o);
    o.exactTop = exact;
    o.arraysForASample = 1;
    OptimiseResult estimated = searched(p, o);
    EXPECT_TRUE(estimated.estimatesHeld);
    EXPECT_GT(estimated.passedOver, 0u);
    EXPECT_GE(every.candidates.size(), exact);
    for (std::size_t r = 0; r < exact && r < every.candidates.size(); ++r) {
        const Candidate &c = estimated.candidates.at(r), &full = every.candidates.at(r);
        EXPECT_EQ(c.index, full.index) << r << " " << arrayText(c.array);
        EXPECT_EQ(c.tier(), full.tier());
        EXPECT_EQ(c.lcowPerM3, full.lcowPerM3) << arrayText(c.array);
    }
    return estimated;
}

} // namespace

TEST_F(OptimiseFiles, EveryListedCandidateComputesToItsNumbersThroughTheProjectFile) {
    const Project base = opened("brackish-2to1.hdp");
    const OptimiseResult r = searched(base, smallSearch());
    ASSERT_GE(r.candidates.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        const Candidate &c = r.candidates[k];
        const auto again = throughItsFile(base, c.array, "candidate" + std::to_string(k) + ".hdp");
        ASSERT_TRUE(again) << arrayText(c.array) << ": " << again.error().message;
        const RunResult &run = again->calculation.result;
        ASSERT_FALSE(run.passes.empty()) << arrayText(c.array);
        EXPECT_EQ(run.passes[0].feedPressure, c.feedPressurePsi) << arrayText(c.array);
        // The page shows the feed pressure the list shows as the system's.
        EXPECT_EQ(again->project.design.passes[0].feedPressure, candidateTable({c}).cell(4, 1))
            << arrayText(c.array);
        EXPECT_EQ(run.passes[0].permTds, c.permeateTds) << arrayText(c.array);
        EXPECT_EQ(again->calculation.inputs.passes[0].elementTotal, c.elements);
        EXPECT_EQ(again->calculation.inputs.passes[0].stageCount,
                  static_cast<int>(c.array.stages.size()));
    }
}

// The tiers order the list: no array that fails a corner (or was not checked) ranks above one
// that holds at both; within a tier the ranking key orders them; every candidate outside tier
// (a) says why, naming the corner where a corner failed.
TEST(Optimise, NoArrayFailingACornerRanksAboveOneThatHolds) {
    struct Search {
        const char *example;
        RankKey key;
        std::vector<float> temperatures;
    };
    // 40 C with the design's fouling makes some arrays fail the warm corner.
    const Search searches[] = {{"brackish-2to1.hdp", RankKey::Cost, {5, 40}},
                               {"acid-dosing.hdp", RankKey::Energy, {5, 35}},
                               {"brackish-2to1.hdp", RankKey::Tds, {10, 40}}};
    std::map<Tier, int> seen;
    for (const Search &search : searches) {
        SCOPED_TRACE(search.example);
        OptimiseOptions o;
        o.rankBy = search.key;
        o.cornerTemperatures = search.temperatures;
        o.fluxWindow = {0.6, 1.2};
        o.maxPermeateTds = 60;
        const OptimiseResult r = searched(opened(search.example), o);
        ASSERT_FALSE(r.candidates.empty());
        for (std::size_t k = 0; k < r.candidates.size(); ++k) {
            const Candidate &c = r.candidates[k];
            ++seen[c.tier()];
            EXPECT_EQ(c.withinLimits(), c.tier() == Tier::A) << k;
            EXPECT_EQ(c.why.empty(), c.tier() == Tier::A) << k << " " << arrayText(c.array);
            if (c.tier() == Tier::C) {
                // The failing corner is named in the reasons.
                EXPECT_TRUE(std::any_of(c.why.begin(), c.why.end(), [](const LimitBreach &b) {
                    return !b.corner.empty();
                })) << arrayText(c.array);
            }
            if (k == 0)
                continue;
            const Candidate &before = r.candidates[k - 1];
            ASSERT_LE(before.tier(), c.tier()) << k;
            if (before.tier() == c.tier() && c.tier() < Tier::D) {
                EXPECT_LE(optimiser::orderable(optimiser::keyOf(before, search.key)),
                          optimiser::orderable(optimiser::keyOf(c, search.key)))
                    << k;
            }
        }
    }
    EXPECT_GT(seen[Tier::A], 0);
    EXPECT_GT(seen[Tier::C], 0);
    EXPECT_GT(seen[Tier::D], 0);
}

// The solubility messages every array shares are told once, above the list, and never among a
// candidate's own warnings or reasons.
TEST(Optimise, SharedWarningsAreToldOnceAndNotAsACandidatesOwn) {
    const Project p = opened("acid-dosing.hdp");
    const OptimiseResult r = searched(p, smallSearch());
    ASSERT_EQ(r.sharedWarnings.size(), 4u);
    for (const SharedWarning &w : r.sharedWarnings) {
        EXPECT_NE(w.text.find("Saturation limits"), std::string::npos) << w.text;
        EXPECT_EQ(w.changedBy, "pre-treatment or recovery");
    }
    ASSERT_FALSE(r.candidates.empty());
    for (const Candidate &c : r.candidates) {
        for (const std::string &line : c.warnings)
            for (const SharedWarning &w : r.sharedWarnings)
                EXPECT_NE(line, w.text) << arrayText(c.array);
    }
}

TEST(Optimise, TheReasonsOfAWarnedCandidateAreTheFlagsOfItsComputedPass) {
    const Project base = opened("brackish-2to1.hdp");
    const OptimiseResult r = searched(base, smallSearch());
    int warned = 0;
    for (const Candidate &c : r.candidates) {
        if (c.tier() != Tier::D)
            continue;
        ++warned;
        Project p = base;
        ASSERT_TRUE(applyArray(p, c.array, kCatalogue));
        const auto computed = calculate(p, kCatalogue);
        ASSERT_TRUE(computed);
        const PassResult &pass = computed->result.passes.at(0);
        int flags = 0;
        for (const StageWarnings &w : pass.warnings)
            flags += static_cast<int>(std::count(w.begin(), w.end(), true));
        EXPECT_EQ(static_cast<int>(c.designBreaches()), flags) << arrayText(c.array);
        for (const LimitBreach &b : c.why) {
            if (!b.corner.empty())
                continue; // a corner's, told under it
            const int flag = static_cast<int>(b.kind);
            ASSERT_EQ(b.source, LimitSource::Computed) << limitText(b);
            ASSERT_LT(flag, kWarningKinds) << limitText(b);
            ASSERT_GE(b.stage, 1);
            EXPECT_TRUE(pass.warnings[b.stage - 1][flag])
                << arrayText(c.array) << " " << limitText(b) << " stage " << b.stage;
            // The value shown is past the limit shown.
            const bool least = b.kind == LimitKind::ConcentrateFlow;
            EXPECT_TRUE(least ? b.value < b.limitValue : b.value > b.limitValue)
                << limitText(b) << " " << b.value << " " << b.limitValue;
        }
    }
    EXPECT_GT(warned, 0);
    // The prefilter's rules alone set arrays aside before any calculation.
    ASSERT_GT(r.prefiltered, 0u);
    std::size_t ruled = 0;
    for (std::size_t k = 0; k < r.prefilterTally.rules.size(); ++k)
        ruled = std::max(ruled, r.prefilterTally.rules[k].arrays);
    EXPECT_GT(ruled, 0u);
    EXPECT_LE(ruled, r.prefiltered);
}

TEST(Optimise, ACancelledSearchStopsAndReturnsWhatItHad) {
    OptimiseOptions o = smallSearch();
    o.threads = 2;
    std::atomic<bool> cancel{false};
    std::size_t told = 0;
    const auto r = optimise(
        opened("brackish-2to1.hdp"), o, kCatalogue,
        [&](const Candidate *c, std::size_t, std::size_t) {
            if (c && ++told == 3)
                cancel = true;
        },
        &cancel);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->cancelled);
    // The candidates already under way on the other thread finish; nothing more starts.
    EXPECT_GE(r->candidates.size(), 3u);
    EXPECT_LE(r->candidates.size(), 3u + o.threads);
    EXPECT_EQ(r->candidates.size(), told);
}

TEST(Optimise, TheRankingIsTheSameOnOneAndOnTwoThreads) {
    const Project p = opened("brackish-2to1.hdp");
    OptimiseOptions o = smallSearch();
    o.threads = 1;
    const OptimiseResult one = searched(p, o);
    o.threads = 2;
    const OptimiseResult two = searched(p, o);
    ASSERT_FALSE(one.candidates.empty());
    EXPECT_EQ(order(one), order(two));
    // The same arrays are computed in full and passed over.
    EXPECT_EQ(one.passedOver, two.passedOver);
    EXPECT_EQ(one.computed, two.computed);
    for (std::size_t k = 0; k < one.candidates.size(); ++k) {
        const float a = one.candidates[k].feedPressurePsi, b = two.candidates[k].feedPressurePsi;
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << k;
    }
}

// A search that finds nothing says which rule set its arrays aside, with the numbers; a window
// that holds no array says so too.
TEST(Optimise, ASearchThatFindsNothingSaysWhy) {
    const Project seawater = opened("seawater-tds-only.hdp");
    OptimiseOptions o;
    o.models = {"EM-115"}; // a brackish model against seawater
    const OptimiseResult brackishModel = searched(seawater, o);
    EXPECT_TRUE(brackishModel.candidates.empty());
    ASSERT_GT(brackishModel.enumerated, 0u);
    EXPECT_EQ(brackishModel.prefiltered, brackishModel.enumerated);
    EXPECT_EQ(brackishModel.nothingFound.rfind("all " + std::to_string(brackishModel.enumerated) +
                                                   " arrays were rejected by the prefilter, most (",
                                               0),
              0u)
        << brackishModel.nothingFound;
    EXPECT_NE(brackishModel.nothingFound.find("\"prefilter concentrate osmotic pressure\""),
              std::string::npos)
        << brackishModel.nothingFound;
    EXPECT_NE(brackishModel.nothingFound.find(" psi against a limit of "), std::string::npos)
        << brackishModel.nothingFound;

    o.fluxWindow = {1, 1.0001}; // a window too narrow for a whole element count
    o.models = {"EM-135"};
    const OptimiseResult none = searched(seawater, o);
    EXPECT_EQ(none.enumerated, 0u);
    EXPECT_EQ(none.nothingFound.rfind("no array has a mean flux within 1.00 to 1.00 times the "
                                      "design flux of 8.00 gfd: the permeate of 140 gpm needs ",
                                      0),
              0u)
        << none.nothingFound;

    // A search that finds arrays has nothing to explain.
    const OptimiseResult sound = searched(opened("brackish-2to1.hdp"), smallSearch());
    EXPECT_TRUE(sound.nothingFound.empty());
    EXPECT_GT(sound.inTier(Tier::A), 0u);
    EXPECT_TRUE(std::none_of(sound.notes.begin(), sound.notes.end(), [](const std::string &n) {
        return n.rfind("No array holds", 0) == 0;
    }));

    // Arrays that end normally but none within every limit at both corners: the limit most
    // of them break, where, and what would meet it. The seawater example's elements make too
    // much permeate in their lead element.
    const OptimiseResult unsound = searched(seawater, OptimiseOptions{});
    ASSERT_EQ(unsound.inTier(Tier::A), 0u);
    ASSERT_FALSE(unsound.notes.empty());
    const std::string &unmet = unsound.notes.front();
    EXPECT_EQ(unmet.rfind("No array holds within every limit at the design point and both "
                          "corners: most of those computed (",
                          0),
              0u)
        << unmet;
    EXPECT_NE(unmet.find(") break element permeate flow stage 1 at "), std::string::npos) << unmet;
    EXPECT_NE(unmet.find(" gpm against a limit of "), std::string::npos) << unmet;
    EXPECT_NE(unmet.find("What would meet it: a lead stage of a lower-permeability model"),
              std::string::npos)
        << unmet;
}

// The flux window bounds the element count of every array listed; 4-inch models are left out
// of a large plant's search unless named; a recycle loop not carried to the arrays is noted.
TEST(Optimise, TheFluxWindowAndTheModelRulesBoundTheArrays) {
    const Project brackish = opened("brackish-2to1.hdp");
    const auto basis = optimiser::basisOf(brackish, kCatalogue);
    ASSERT_TRUE(basis);
    const double permeateGpd = basis->pass.permeateFlow * 1440.0;
    OptimiseOptions o;
    o.fluxWindow = {0.9, 1.05};
    o.designFluxGfd = 15;
    const auto space = optimiser::ArraySpace::of(*basis, o, kCatalogue);
    ASSERT_TRUE(space);
    EXPECT_GT(space->fourInchLeftOut(), 0u);
    std::size_t listed = 0;
    space->forEach([&](const optimiser::PackedArray &a) {
        ++listed;
        const ArrayChoice array = space->expand(a);
        const double flux = permeateGpd / (elementCount(array) * space->model(a).areaFt2);
        EXPECT_GE(flux, 0.9 * 15 * (1 - 1e-12)) << arrayText(array);
        EXPECT_LE(flux, 1.05 * 15 * (1 + 1e-12)) << arrayText(array);
        EXPECT_FALSE(space->model(a).fourInch) << arrayText(array);
        return true;
    });
    EXPECT_GT(listed, 0u);
    EXPECT_EQ(space->count(1'000'000).arrays, listed);

    // Named, a 4-inch model is searched.
    o.models = {"EM-101", "EM-115"};
    const auto named = optimiser::ArraySpace::of(*basis, o, kCatalogue);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->fourInchLeftOut(), 0u);
    EXPECT_EQ(named->models().size(), 2u);

    // Stages of models of different areas: each array's own area puts it within the window,
    // and the count is that of the arrays listed.
    o.models = {"EM-115", "EM-116"}; // 365 and 400 ft2
    const auto uniform = optimiser::ArraySpace::of(*basis, o, kCatalogue);
    ASSERT_TRUE(uniform);
    const optimiser::ArraySpace mixed = optimiser::ArraySpace::mixedOf(*uniform, {0, 1});
    std::size_t mixedListed = 0;
    mixed.forEach([&](const optimiser::PackedArray &a) {
        ++mixedListed;
        const ArrayChoice array = mixed.expand(a);
        const double flux = permeateGpd / mixed.membraneOf(a).areaFt2;
        EXPECT_GE(flux, 0.9 * 15 * (1 - 1e-12)) << arrayText(array);
        EXPECT_LE(flux, 1.05 * 15 * (1 + 1e-12)) << arrayText(array);
        EXPECT_TRUE(std::any_of(array.stages.begin(), array.stages.end(), [&](const auto &st) {
            return st.model != array.stages.front().model;
        })) << arrayText(array);
        return true;
    });
    EXPECT_GT(mixedListed, 0u);
    EXPECT_EQ(mixed.count(1'000'000).arrays, mixedListed);

    Project looped = brackish;
    looped.design.pass1ToPass1 = {true, "10.0"};
    const OptimiseResult r = searched(looped, smallSearch());
    ASSERT_FALSE(r.notes.empty());
    EXPECT_EQ(r.notes.front(), "The design's concentrate recycle loop is not carried to the "
                               "arrays: each array is computed without it.");
    const std::vector<std::string> plain = searched(brackish, smallSearch()).notes;
    EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), [](const std::string &n) {
        return n.find("recycle") != std::string::npos;
    }));
}

// The estimate passes arrays over only where computing them could not change the exact ranks
// of tier (a): those ranks are the ones of computing (and corner-checking) every array in full,
// with the same figures. At 200 gpm, arrays about to be computed once the top is of tier (a)
// are computed first at a corner: some fail there and are passed over, and those that hold
// keep that corner's result. Estimated at the corners in the sweep too below that top (as
// where most arrays fail at a corner), the corner breaches of their lead elements pass some
// arrays over unestimated.
TEST(Optimise, TheExactRanksAreThoseOfComputingEveryArrayInFull) {
    struct Search {
        const char *example;
        RankKey key;
        const char *feedFlow = nullptr; ///< [gpm] at 75 % recovery, instead of the example's
        /// `OptimiseOptions::cornerFailuresForTheSweep`
        double cornerFailures = OptimiseOptions{}.cornerFailuresForTheSweep;
    };
    const Search searches[] = {{"brackish-2to1.hdp", RankKey::Cost},
                               {"acid-dosing.hdp", RankKey::Energy},
                               {"metric-m3h.hdp", RankKey::Tds},
                               {"brackish-2to1.hdp", RankKey::Cost, "200"},
                               {"brackish-2to1.hdp", RankKey::Cost, "200", 0}};
    constexpr std::size_t kExact = 5;
    for (const Search &search : searches) {
        SCOPED_TRACE(std::string(search.example) + (search.feedFlow ? " at 200 gpm" : ""));
        Project p = opened(search.example);
        if (search.feedFlow) {
            ASSERT_EQ(p.design.passes[0].recovery, "75");
            p.design.passes[0].feedFlow = search.feedFlow;
            p.design.passes[0].permeateFlow = "150";
        }
        OptimiseOptions o;
        o.rankBy = search.key;
        o.fluxWindow = {0.7, 1.2};
        o.taper = {1, 3.5}; // stages of equal vessels too: more arrays dominate others
        o.exactTop = 0;
        const OptimiseResult every = searched(p, o);
        o.exactTop = kExact;
        o.arraysForASample = 1; // these small searches start from a sample too
        o.cornerFailuresForTheSweep = search.cornerFailures;
        const OptimiseResult estimated = searched(p, o);
        EXPECT_EQ(every.passedOver, 0u);
        EXPECT_TRUE(estimated.estimatesHeld);
        EXPECT_GT(estimated.passedOver, 0u);
        ASSERT_GE(every.inTier(Tier::A), kExact);
        for (std::size_t r = 0; r < kExact; ++r) {
            const Candidate &c = estimated.candidates.at(r), &full = every.candidates.at(r);
            EXPECT_EQ(c.index, full.index) << r << " " << arrayText(c.array);
            EXPECT_EQ(c.tier(), Tier::A);
            EXPECT_EQ(c.feedPressurePsi, full.feedPressurePsi) << arrayText(c.array);
            EXPECT_EQ(c.lcowPerM3, full.lcowPerM3) << arrayText(c.array);
            ASSERT_EQ(c.robust.size(), full.robust.size());
            for (std::size_t k = 0; k < c.robust.size(); ++k)
                EXPECT_EQ(c.robust[k].permeateTds, full.robust[k].permeateTds);
        }
        // Every array listed is computed, passed over or rejected, once. Ranked by cost or
        // energy, which a feed pressure bounds, some are passed over on the estimate of an
        // array dominating them, without their own.
        EXPECT_EQ(estimated.computed + estimated.passedOver + estimated.prefiltered,
                  estimated.enumerated);
        if (search.key != RankKey::Tds) {
            EXPECT_LT(estimated.estimated, estimated.enumerated - estimated.prefiltered);
        }
        EXPECT_EQ(every.enumerated, estimated.enumerated);
        EXPECT_EQ(estimated.passedOverOnACorner > 0, search.feedFlow != nullptr);
        EXPECT_EQ(estimated.passedOverOnACornerFloor > 0, search.cornerFailures == 0);
        // Passed over on a bound, an array could cost up to the tolerance less: said once.
        const auto toleranceNoted = [](const OptimiseResult &r) {
            return std::count_if(r.notes.begin(), r.notes.end(), [](const std::string &n) {
                return n.rfind("Ranks by cost are exact to within 0.0005 $/m3", 0) == 0;
            });
        };
        EXPECT_EQ(toleranceNoted(estimated), search.key == RankKey::Cost ? 1 : 0);
        EXPECT_EQ(toleranceNoted(every), 0);
    }
}

// Seawater arrays all fail the warm corner, and their searches walk far from their starts: an
// array about to be computed is estimated again, sharply, and passed over where that ranks it
// below the exact top, and an array dominated by one that breaks the warm corner's lead
// permeate flow is passed over on that and its floor. The ranks stay those of computing every
// array.
TEST(Optimise, SeawaterRanksAreThoseOfComputingEveryArrayInFull) {
    OptimiseOptions o;
    o.models = {"EM-134", "EM-135"};
    o.stages = {1, 2};
    o.elementsPerVessel = {6, 8};
    const OptimiseResult estimated =
        searchedAsComputingEvery(opened("seawater-tds-only.hdp"), o, 3);
    EXPECT_GT(estimated.sharpened, 0u);
    EXPECT_GT(estimated.passedOverOnACornerFloor, 0u);
}

// At 85 % recovery, many arrays of three stages of five elements break stage 1's element
// recovery; a vessel fewer in a later stage only raises the feed pressure, so an array whose
// dominator by such a vessel breaks it by more than the spread is passed over without its
// estimate. The ranks stay those of computing every array, all of tier (a).
TEST(Optimise, AStageBreachPassesToTheArraysWithAVesselFewerAfterIt) {
    Project p = opened("brackish-2to1.hdp");
    p.design.passes[0].feedFlow = "1000";
    p.design.passes[0].recovery = "85";
    p.design.passes[0].permeateFlow = "850";
    OptimiseOptions o;
    o.models = {"EM-119", "EM-124"};
    o.stages = {3, 3};
    o.elementsPerVessel = {5, 5};
    const OptimiseResult estimated = searchedAsComputingEvery(p, o, 5);
    EXPECT_GT(estimated.passedOverOnAStageFloor, 0u);
    EXPECT_GE(estimated.inTier(Tier::A), 5u);
}

// Arrays of one element per vessel include a family whose estimates do not keep the order of
// their vessels (5x1 + 4x1 + 1x1 is estimated 73 psi above its full calculation, and above the
// smaller 5x1 + 3x1 + 1x1): no floor of it is used. Where floors are used, arrays are passed over
// without an estimate, and the exact ranks stay those of computing every array.
TEST(Optimise, AFamilyOutOfTheOrderOfItsVesselsIsEstimatedWhole) {
    const Project p = opened("brackish-2to1.hdp");
    OptimiseOptions o;
    o.stages = {1, 4};
    o.elementsPerVessel = {1, 8};
    o.fluxWindow = {0.6, 1.4};
    o.taper = {1, 4}; // 4x1 after 5x1 and before 1x1
    o.exactTop = 0;
    const OptimiseResult every = searched(p, o);
    o.exactTop = 5;
    o.arraysForASample = 1;
    const OptimiseResult estimated = searched(p, o);
    EXPECT_GT(estimated.disorderedFamilies, 0u);
    EXPECT_TRUE(estimated.estimatesHeld);
    EXPECT_LT(estimated.estimated, estimated.enumerated - estimated.prefiltered);
    ASSERT_GE(every.inTier(Tier::A), 5u);
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(estimated.candidates.at(r).index, every.candidates.at(r).index) << r;
        EXPECT_EQ(estimated.candidates.at(r).tier(), Tier::A);
    }
}

TEST(Optimise, RefusesTwoPassDesignsAndUnknownModels) {
    const auto twoPass = optimise(opened("two-pass-recycle.hdp"), {}, kCatalogue);
    ASSERT_FALSE(twoPass);
    EXPECT_EQ(twoPass.error().message, kSinglePassOnlyMessage);
    OptimiseOptions o;
    o.models = {"EM-999"};
    const auto unknown = optimise(opened("brackish-2to1.hdp"), o, kCatalogue);
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().message.find("EM-999"), std::string::npos);
}

// A permeate-flow limit the limit file may not hold stops the search, naming the file, line and
// limit; a tiny one above 0 keeps the model in the search at the most vessels a stage holds,
// where the prefilter sets its arrays aside against that limit.
TEST_F(OptimiseFiles, AModelsPermeateFlowLimitIsRefusedOrSearchedNeverDropped) {
    const Project p = opened("brackish-2to1.hdp");
    OptimiseOptions o = smallSearch(); // EM-115 and EM-101, 4 to 6 elements per vessel
    o.stages = {1, 1};
    // EM-101's maximum element permeate flow in the limit file of the example's water type.
    constexpr std::size_t kLimitLine = 4;
    int copies = 0;
    for (const std::string limit : {"0", "-1", "1e-30", "0.01"}) {
        SCOPED_TRACE(limit);
        const auto data = folder_ / ("dat" + std::to_string(++copies));
        std::filesystem::copy(kDataFolder, data);
        const auto file = limitFile(data, 1);
        auto lines = readTextLines(file).value().lines;
        ASSERT_EQ(lines[kLimitLine - 4], "EM-101");
        lines[kLimitLine - 1] = limit;
        ASSERT_TRUE(writeTextLinesAtomically(file, lines));
        const auto r = optimise(p, o, Catalogue{data, kCatalogue.userElementsFile});
        if (limit != "0.01") {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message,
                      file.string() + ", line 4: the maximum element permeate flow (gpm) of " +
                          "EM-101 must be a number from 0.01 to 10000, not \"" + limit + "\"");
            continue;
        }
        ASSERT_TRUE(r) << r.error().message;
        // EM-101's arrays are listed and every one set aside against that limit.
        const optimiser::RuleCount &mean =
            r->prefilterTally.rules[static_cast<std::size_t>(LimitKind::MeanElementPermeateFlow)];
        EXPECT_GT(mean.arrays, 0u);
        EXPECT_EQ(mean.leastLimit, 0.01f);
        for (const Candidate &c : r->candidates)
            EXPECT_EQ(c.array.stages[0].model, "EM-115");
    }
}

// Ranked at the design point only, the corners of the top ones are shown but do not move them.
TEST(Optimise, RankedAtTheDesignPointTheCornersDoNotMoveTheRanks) {
    const Project p = opened("brackish-2to1.hdp");
    OptimiseOptions o = smallSearch();
    o.designPointOnly = true;
    o.robustCount = 6;
    o.cornerTemperatures = {5, 40};
    const OptimiseResult r = searched(p, o);
    ASSERT_GT(r.candidates.size(), 6u);
    std::size_t checked = 0;
    for (std::size_t k = 0; k < r.candidates.size(); ++k) {
        const Candidate &c = r.candidates[k];
        checked += !c.robust.empty();
        EXPECT_EQ(c.robust.empty(), k >= 6) << k;
        if (k > 0 && c.designBreaches() == 0 && r.candidates[k - 1].designBreaches() == 0) {
            EXPECT_LE(r.candidates[k - 1].lcowPerM3, c.lcowPerM3) << k;
        }
    }
    EXPECT_EQ(checked, 6u);
}

// Both bounds of the taper hold: a stage of `from` vessels is followed by exactly the counts
// whose ratio lies within the range, and every array listed keeps them.
TEST(Optimise, EveryListedArrayKeepsBothTaperBounds) {
    for (const RealRange taper :
         {RealRange{1.2, 3}, RealRange{1, 1.5}, RealRange{1.3, 1.4}, RealRange{2, 2}}) {
        for (int from = 1; from <= 60; ++from) {
            const optimiser::Taper t = optimiser::taperAfter(from, taper);
            for (int v = 1; v <= from; ++v) {
                const double ratio = double(from) / v;
                const bool within = ratio >= taper.low - 1e-12 && ratio <= taper.high + 1e-12;
                EXPECT_EQ(v >= t.least && v <= t.most, within)
                    << from << " then " << v << " within " << taper.low << "-" << taper.high;
            }
        }
    }
    OptimiseOptions o;
    o.models = {"EM-115"};
    o.fluxWindow = {0.5, 1.5};
    const auto listed = enumerateArrays(opened("brackish-2to1.hdp"), o, kCatalogue);
    ASSERT_TRUE(listed) << listed.error().message;
    std::size_t tapered = 0;
    for (const ArrayChoice &a : listed->arrays)
        for (std::size_t s = 1; s < a.stages.size(); ++s) {
            const double ratio = double(a.stages[s - 1].vessels) / a.stages[s].vessels;
            EXPECT_GE(ratio, 1.2) << arrayText(a);
            EXPECT_LE(ratio, 3) << arrayText(a);
            ++tapered;
        }
    EXPECT_GT(tapered, 10u);
}

// A well water of 5000 mg/L at 75 %: every array of one brackish element breaks the lead
// element's permeate flow at 35 C, and rank 1 is all seawater elements. With mixed models by
// stage, a seawater lead stage before brackish tail stages holds at both corners and costs
// less; each such array computes, through its project file, to the figures listed, its stages
// keeping their own models.
TEST_F(OptimiseFiles, MixedModelsByStageFindALeadStageThatMakesACheaperTailHold) {
    const auto fixture =
        haldren::testing::kSourceFolder / "tests" / "fixtures" / "salty-well-150gpm.hdp";
    const auto opened = openAndCalculate(fixture, kCatalogue);
    ASSERT_TRUE(opened) << opened.error().message;
    const Project &base = opened->project;
    const auto seawater = [](const std::string &model) {
        return model == "EM-133" || model == "EM-134" || model == "EM-135";
    };
    OptimiseOptions o;
    const OptimiseResult one = searched(base, o);
    ASSERT_FALSE(one.candidates.empty());
    const Candidate &uniformBest = one.candidates.front();
    EXPECT_EQ(uniformBest.tier(), Tier::A);
    EXPECT_TRUE(seawater(uniformBest.array.stages.front().model)) << arrayText(uniformBest.array);
    EXPECT_TRUE(one.mixedModels.empty());

    o.mixedModels = 2;
    const OptimiseResult r = searched(base, o);
    ASSERT_EQ(r.mixedModels.size(), 2u);
    EXPECT_EQ(r.mixedModels.front(), uniformBest.array.stages.front().model);
    EXPECT_FALSE(seawater(r.mixedModels.back())) << r.mixedModels.back();
    EXPECT_GT(r.enumerated, one.enumerated);
    const Candidate &best = r.candidates.front();
    EXPECT_EQ(best.tier(), Tier::A) << arrayText(best.array);
    EXPECT_LT(best.lcowPerM3, uniformBest.lcowPerM3) << arrayText(best.array);
    EXPECT_TRUE(seawater(best.array.stages.front().model)) << arrayText(best.array);
    EXPECT_FALSE(seawater(best.array.stages.back().model)) << arrayText(best.array);

    std::size_t compared = 0;
    for (const Candidate &c : r.candidates) {
        if (compared == 4)
            break;
        if (c.array.stages.front().model == c.array.stages.back().model)
            continue;
        ++compared;
        const auto again =
            throughItsFile(base, c.array, "mixed" + std::to_string(compared) + ".hdp");
        ASSERT_TRUE(again) << arrayText(c.array) << ": " << again.error().message;
        EXPECT_FALSE(again->project.design.passes[0].sameModel);
        for (std::size_t s = 0; s < c.array.stages.size(); ++s)
            EXPECT_EQ(again->project.design.passes[0].stages[s].model, c.array.stages[s].model);
        const RunResult &run = again->calculation.result;
        ASSERT_FALSE(run.passes.empty()) << arrayText(c.array);
        EXPECT_EQ(run.passes[0].feedPressure, c.feedPressurePsi) << arrayText(c.array);
        EXPECT_EQ(run.passes[0].permTds, c.permeateTds) << arrayText(c.array);
        EXPECT_EQ(projectCosts(again->project, again->calculation, o.costs).lcowPerM3, c.lcowPerM3)
            << arrayText(c.array);
    }
    EXPECT_EQ(compared, 4u);
}

// A pressure-exchanger plant is ranked without the exchanger's mixing, and its exact top is
// priced again with it: each of those carries the cost of its array computed on the blend.
TEST(Optimise, TheExactTopOfAnExchangerPlantIsPricedWithItsMixing) {
    const Project p = opened("seawater-tds-only.hdp");
    OptimiseOptions o;
    o.models = {"EM-133", "EM-134", "EM-135"};
    o.stages = {1, 1};
    o.elementsPerVessel = {6, 8};
    o.exactTop = 3;
    o.costs = costInputsOf(p);
    ASSERT_EQ(o.costs.recovery, EnergyRecovery::PressureExchanger);
    const OptimiseResult r = searched(p, o);
    ASSERT_GT(r.candidates.size(), 3u);
    for (std::size_t k = 0; k < r.candidates.size(); ++k) {
        const Candidate &c = r.candidates[k];
        if (c.status != CaseStatus::Ok)
            continue;
        const auto priced = [&](MixingCount mixing) {
            return optimiser::computeArray(p, c.array, kCatalogue, nullptr, &o.costs, mixing)
                .lcowPerM3;
        };
        const double with = priced(MixingCount::Counted);
        const double without = priced(MixingCount::LeftOut);
        EXPECT_GT(with, without) << k;
        EXPECT_DOUBLE_EQ(c.lcowPerM3, k < 3 ? with : without) << k;
        if (k > 0 && k < 3 && c.designBreaches() == r.candidates[k - 1].designBreaches()) {
            EXPECT_LE(r.candidates[k - 1].lcowPerM3, c.lcowPerM3) << k;
        }
    }
}

// The names lists and JSON documents give a limit, with its unit: scripts read them.
TEST(Optimise, ALimitIsNamedByItsKindAndWhereItWasFound) {
    struct Case {
        LimitKind kind;
        LimitSource source;
        const char *text;
        const char *unit;
    };
    const Case cases[] = {
        {LimitKind::FeedFlow, LimitSource::Computed, "feed flow", "gpm"},
        {LimitKind::ElementRecovery, LimitSource::Computed, "element recovery", "%"},
        {LimitKind::PermeateTds, LimitSource::Computed, "permeate TDS", "mg/L"},
        {LimitKind::ConcentrateOsmoticPressure, LimitSource::Prefilter,
         "prefilter concentrate osmotic pressure", "psi"},
        {LimitKind::MeanElementPermeateFlow, LimitSource::Prefilter,
         "prefilter mean element permeate flow", "gpm"},
        {LimitKind::ConcentrateFlow, LimitSource::Estimate, "estimate concentrate flow", "gpm"},
        {LimitKind::SpecificEnergy, LimitSource::Estimate, "estimate specific energy", "kWh/m3"},
        {LimitKind::AbnormalPermeate, LimitSource::Computed, "abnormal permeate", ""},
        {LimitKind::CalculationError, LimitSource::Computed, "calculation error", ""},
        {LimitKind::CornersNotChecked, LimitSource::Computed, "corners not checked", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(limitText({c.kind, c.source, 1, 0, 0, {}}), c.text);
        EXPECT_EQ(limitUnit(c.kind), c.unit) << c.text;
    }
    for (int k = 0; k < kWarningKinds; ++k)
        EXPECT_EQ(static_cast<int>(limitOf(static_cast<DesignWarning>(k))), k);
}

TEST(Optimise, ASearchIsCountedBeforeItIsListedAndATooLargeOneRefused) {
    const Project brackish = opened("brackish-2to1.hdp");
    const auto basis = optimiser::basisOf(brackish, kCatalogue);
    ASSERT_TRUE(basis);
    OptimiseOptions o = smallSearch();
    const auto listed = optimiser::enumerateFrom(*basis, o, kCatalogue);
    ASSERT_TRUE(listed);
    const std::size_t count = listed->arrays.size();
    ASSERT_GT(count, 10u);

    // One array more than allowed: refused with the count before anything is listed.
    o.maxArrays = count - 1;
    const auto refused = optimiser::enumerateFrom(*basis, o, kCatalogue);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message.rfind("the search would enumerate " + std::to_string(count) +
                                                " arrays, more than the " +
                                                std::to_string(count - 1) + " it takes",
                                            0),
              0u)
        << refused.error().message;
    o.maxArrays = count;
    EXPECT_TRUE(optimiser::enumerateFrom(*basis, o, kCatalogue));

    // A space far past the limit is counted only to twice the limit, and refused with that.
    OptimiseOptions huge;
    huge.stages = {1, 4};
    huge.elementsPerVessel = {1, 8};
    huge.fluxWindow = {0.05, 20};
    huge.maxArrays = 1000;
    const auto far = optimise(brackish, huge, kCatalogue);
    ASSERT_FALSE(far);
    EXPECT_EQ(far.error().message.rfind("the search would enumerate more than 2000 arrays, more "
                                        "than the 1000 it takes",
                                        0),
              0u)
        << far.error().message;

    // A model named twice, in any spelling, is searched once.
    OptimiseOptions twice = smallSearch();
    twice.models = {"EM-115", "em-115", "EM-101", "EM-115"};
    const auto merged = optimiser::enumerateFrom(*basis, twice, kCatalogue);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->arrays.size(), count);

    // A cancel request stops the listing itself.
    std::atomic<bool> cancel{true};
    const auto stopped = optimise(brackish, smallSearch(), kCatalogue, {}, &cancel);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->cancelled);
    EXPECT_EQ(stopped->enumerated, 0u);
    EXPECT_TRUE(stopped->candidates.empty());
}

// A search keeps only its best candidates and counts the rest by tier: the kept ones are the top
// of the whole ranking, and the tier counts cover every array computed.
TEST(Optimise, ASearchKeepsItsBestCandidatesAndCountsTheRest) {
    const Project p = opened("brackish-2to1.hdp");
    OptimiseOptions o;
    o.fluxWindow = {0.7, 1.2};
    o.exactTop = 0; // every array in full
    const OptimiseResult all = searched(p, o);
    o.keep = 4;
    const OptimiseResult kept = searched(p, o);
    ASSERT_GT(all.candidates.size(), 4u);
    ASSERT_EQ(kept.candidates.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(kept.candidates[k].index, all.candidates[k].index) << k;
    EXPECT_EQ(kept.computed, all.computed);
    std::size_t tiers = 0;
    for (Tier t : {Tier::A, Tier::B, Tier::C, Tier::D, Tier::E}) {
        EXPECT_EQ(kept.inTier(t), all.inTier(t));
        tiers += kept.inTier(t);
    }
    EXPECT_EQ(tiers, kept.computed);
}

// A search reads the design page once per model and stage count: every other array of that
// model and stage count takes those run inputs with its own counts, and they are exactly the
// inputs the design page gives it.
TEST(Optimise, AnArrayTakesTheRunInputsOfItsModelAndStageCountWithItsCounts) {
    for (const char *example : {"brackish-2to1.hdp", "seawater-tds-only.hdp"}) {
        SCOPED_TRACE(example);
        const Project p = opened(example);
        OptimiseOptions o;
        o.stages = {1, 4};
        o.elementsPerVessel = {2, 7};
        o.fluxWindow = {0.5, 1.5};
        o.models = {"EM-115", "EM-134"};
        const DataFilesHeld asTheyAre;
        const auto listed = enumerateArrays(p, o, kCatalogue);
        ASSERT_TRUE(listed) << listed.error().message;
        ASSERT_GT(listed->arrays.size(), 50u);
        const auto inputsOf = [&](const ArrayChoice &a) {
            Project q = p;
            EXPECT_TRUE(applyArray(q, a, kCatalogue));
            return calculationInputs(q, kCatalogue).value();
        };
        std::map<std::pair<std::string, std::size_t>, RunInputs> shapes;
        std::size_t stageCounts = 0;
        for (const ArrayChoice &a : listed->arrays) {
            const auto key = std::make_pair(a.stages[0].model, a.stages.size());
            const auto shape = shapes.find(key);
            if (shape == shapes.end()) {
                shapes.emplace(key, inputsOf(a));
                stageCounts |= std::size_t(1) << a.stages.size();
                continue;
            }
            ASSERT_TRUE(withCountsOf(shape->second, a) == inputsOf(a)) << arrayText(a);
        }
        EXPECT_EQ(stageCounts, 0b11110u) << "arrays of 1 to 4 stages";
    }
}

namespace {

// What a candidate or a corner shows, as one text: equal texts, equal figures.
template <class Figures> std::string shownOf(const Figures &f) {
    std::ostringstream out;
    out.precision(17);
    out << int(f.status) << " " << f.message << " " << f.feedPressurePsi << " "
        << f.systemFeedPressurePsi << " " << f.permeateTds << " " << f.specificEnergyKwhM3;
    for (const LimitBreach &b : f.why)
        out << " | " << limitText(b) << " " << b.stage << " " << b.value << " " << b.limitValue;
    return out.str();
}

} // namespace

// The search computes its arrays without setting each on the design page; every candidate and
// corner is the one the page's own calculation gives, its warnings and cost of water included.
TEST(Optimise, TheSearchComputesEachArrayAsTheDesignPageDoes) {
    const OperatingCase corners[] = {{5.0f, 0.7225f}, {35.0f, std::nullopt}};
    for (const char *example : {"brackish-2to1.hdp", "seawater-tds-only.hdp"}) {
        SCOPED_TRACE(example);
        const Project p = opened(example);
        OptimiseOptions o;
        o.models = {"EM-101", "EM-115", "EM-134"};
        o.stages = {1, 3};
        o.elementsPerVessel = {3, 7};
        const auto listed = enumerateArrays(p, o, kCatalogue);
        ASSERT_TRUE(listed) << listed.error().message;
        const DataFilesHeld asTheyAre;
        optimiser::ArrayRunner runner(p, kCatalogue);
        const CostInputs costs;
        std::size_t warned = 0, abnormal = 0;
        const std::size_t step = std::max<std::size_t>(1, listed->arrays.size() / 60);
        for (std::size_t k = 0; k < listed->arrays.size(); k += step) {
            const ArrayChoice &a = listed->arrays[k];
            const Candidate exact = optimiser::candidateOf(
                k, a, optimiser::computeArray(p, a, kCatalogue, nullptr, &costs), std::nullopt);
            const Candidate run =
                optimiser::candidateOf(k, a, runner.compute(a, nullptr, &costs), std::nullopt);
            EXPECT_EQ(shownOf(run), shownOf(exact)) << arrayText(a);
            EXPECT_EQ(run.warnings, exact.warnings) << arrayText(a);
            EXPECT_EQ(run.elements, exact.elements);
            EXPECT_TRUE(run.lcowPerM3 == exact.lcowPerM3 ||
                        (std::isnan(run.lcowPerM3) && std::isnan(exact.lcowPerM3)));
            warned += exact.warnings.empty() ? 0 : 1;
            abnormal += exact.status == CaseStatus::Ok ? 0 : 1;
            for (const OperatingCase &corner : corners)
                EXPECT_EQ(
                    shownOf(optimiser::cornerOf(corner, runner.compute(a, &corner), std::nullopt)),
                    shownOf(optimiser::cornerOf(
                        corner, optimiser::computeArray(p, a, kCatalogue, &corner), std::nullopt)))
                    << arrayText(a) << " at " << *corner.temperature << " C";
        }
        EXPECT_GT(warned, 0u) << "arrays with design warnings among those compared";
        EXPECT_GT(abnormal, 0u) << "arrays ending abnormally among those compared";
    }
}

// The Pareto front is exactly the points no other point betters (as low or lower in every figure,
// lower in one): worked cases, then 300 random points with many ties checked against that
// definition directly.
TEST(ParetoFront, HoldsExactlyThePointsNoOtherBetters) {
    using optimiser::ParetoFigures;
    struct Case {
        const char *what;
        std::vector<ParetoFigures> points;
        std::vector<bool> front;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {{1, 2, 3}}, {true}},
        {"equal points both stay", {{1, 2, 3}, {1, 2, 3}}, {true, true}},
        {"lower in one figure betters", {{1, 2, 3}, {1, 2, 2.5}}, {false, true}},
        {"a trade-off keeps both", {{0.13, 200, 20}, {0.14, 180, 20}}, {true, true}},
        {"bettered by a point after it in input order",
         {{2, 9, 9}, {3, 9, 9}, {1, 1, 1}},
         {false, false, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(optimiser::paretoFront(c.points), c.front) << c.what;

    std::mt19937 random(35);
    std::uniform_int_distribution<int> figure(0, 6);
    std::vector<ParetoFigures> points(300);
    for (ParetoFigures &p : points)
        p = {0.1 + 0.01 * figure(random), double(figure(random)), 10.0 + figure(random)};
    const std::vector<bool> front = optimiser::paretoFront(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool bettered = false;
        for (const ParetoFigures &other : points) {
            bool noWorse = true, lower = false;
            for (std::size_t k = 0; k < 3; ++k) {
                noWorse = noWorse && other[k] <= points[i][k];
                lower = lower || other[k] < points[i][k];
            }
            bettered = bettered || (noWorse && lower);
        }
        EXPECT_EQ(front[i], !bettered) << i;
    }
}
