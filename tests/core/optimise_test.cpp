// The array optimiser: candidates reproduce through the normal path, the ranking and its
// reasons, the estimate's exact ranks, cancelling, thread-count independence and a seawater
// search.
#include "../support/examples.hpp"
#include "../support/folder_test.hpp"
#include "common/text_file.hpp"
#include "design/membrane_catalogue.hpp"
#include "optimise/optimise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

using namespace haldren;

namespace {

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
    auto r = optimise(p, o, kDataFolder);
    EXPECT_TRUE(r) << (r ? "" : r.error().message);
    return r ? std::move(*r) : OptimiseResult{};
}

std::vector<std::size_t> order(const OptimiseResult &r) {
    std::vector<std::size_t> indices;
    for (const Candidate &c : r.candidates)
        indices.push_back(c.index);
    return indices;
}

class OptimiseFiles : public haldren::testing::FolderTest {};

} // namespace

TEST_F(OptimiseFiles, EveryListedCandidateComputesToItsNumbersThroughTheProjectFile) {
    const Project base = opened("brackish-2to1.hdp");
    const OptimiseResult r = searched(base, smallSearch());
    ASSERT_GE(r.candidates.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        const Candidate &c = r.candidates[k];
        Project p = base;
        ASSERT_TRUE(applyArray(p, c.array, kDataFolder)) << arrayText(c.array);
        const auto file = folder_ / ("candidate" + std::to_string(k) + ".hdp");
        ASSERT_TRUE(saveProjectFile(file, toFileData(p)));
        const auto again = openAndCalculate(file, kDataFolder);
        ASSERT_TRUE(again) << again.error().message;
        const RunResult &run = again->calculation.result;
        ASSERT_FALSE(run.passes.empty()) << arrayText(c.array);
        EXPECT_EQ(run.passes[0].feedPressure, c.feedPressurePsi) << arrayText(c.array);
        // The page shows the feed pressure the list shows as the system's.
        EXPECT_EQ(again->project.design.passes[0].feedPressure, candidateTable({c}).cell(3, 1))
            << arrayText(c.array);
        EXPECT_EQ(run.passes[0].permTds, c.permeateTds) << arrayText(c.array);
        EXPECT_EQ(again->calculation.inputs.passes[0].elementTotal, c.elements);
        EXPECT_EQ(again->calculation.inputs.passes[0].stageCount,
                  static_cast<int>(c.array.stages.size()));
    }
}

TEST(Optimise, NoWarnedCandidateRanksAboveOneWithinTheLimits) {
    OptimiseOptions o = smallSearch();
    o.maxPermeateTds = 100; // moves some of the best by energy to the second group
    const OptimiseResult r = searched(opened("brackish-2to1.hdp"), o);
    const auto group = [](const Candidate &c) {
        return c.status != CaseStatus::Ok ? 2 : c.why.empty() ? 0 : 1;
    };
    ASSERT_FALSE(r.candidates.empty());
    std::map<int, int> seen;
    for (std::size_t k = 0; k < r.candidates.size(); ++k) {
        const Candidate &c = r.candidates[k];
        ++seen[group(c)];
        const bool aboveTds = c.status == CaseStatus::Ok && c.permeateTds > 100;
        EXPECT_EQ(aboveTds, std::any_of(c.why.begin(), c.why.end(),
                                        [](const LimitBreach &b) {
                                            return b.kind == LimitKind::PermeateTds;
                                        }))
            << k;
        if (k == 0)
            continue;
        const Candidate &before = r.candidates[k - 1];
        EXPECT_LE(group(before), group(c)) << k;
        if (group(before) == group(c) && group(c) == 0) {
            EXPECT_LE(before.specificEnergyKwhM3, c.specificEnergyKwhM3) << k;
        } else if (group(before) == group(c) && group(c) == 1) {
            EXPECT_LE(before.why.size(), c.why.size()) << k;
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(Optimise, TheReasonsOfAWarnedCandidateAreTheFlagsOfItsComputedPass) {
    const Project base = opened("brackish-2to1.hdp");
    const OptimiseResult r = searched(base, smallSearch());
    int warned = 0;
    for (const Candidate &c : r.candidates) {
        if (c.status != CaseStatus::Ok || c.why.empty())
            continue;
        ++warned;
        Project p = base;
        ASSERT_TRUE(applyArray(p, c.array, kDataFolder));
        const auto computed = calculate(p, kDataFolder);
        ASSERT_TRUE(computed);
        const PassResult &pass = computed->result.passes.at(0);
        int flags = 0;
        for (const StageWarnings &w : pass.warnings)
            flags += static_cast<int>(std::count(w.begin(), w.end(), true));
        EXPECT_EQ(static_cast<int>(c.why.size()), flags) << arrayText(c.array);
        for (const LimitBreach &b : c.why) {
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
    for (const RejectedArray &a : r.rejected) {
        ASSERT_FALSE(a.why.empty());
        EXPECT_EQ(a.why.front().source, LimitSource::Prefilter) << limitText(a.why.front());
    }
}

TEST(Optimise, ACancelledSearchStopsAndReturnsWhatItHad) {
    OptimiseOptions o = smallSearch();
    o.threads = 2;
    std::atomic<bool> cancel{false};
    std::size_t told = 0;
    const auto r = optimise(
        opened("brackish-2to1.hdp"), o, kDataFolder,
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
    ASSERT_EQ(one.passedOver.size(), two.passedOver.size());
    for (std::size_t k = 0; k < one.passedOver.size(); ++k)
        EXPECT_EQ(one.passedOver[k].index, two.passedOver[k].index);
    for (std::size_t k = 0; k < one.candidates.size(); ++k) {
        const float a = one.candidates[k].feedPressurePsi, b = two.candidates[k].feedPressurePsi;
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << k;
    }
}

TEST(Optimise, ASeawaterSearchFindsArraysWithinEveryLimit) {
    OptimiseOptions o;
    o.models = {"EM-134", "EM-135"};
    o.stages = {1, 2};
    o.elementsPerVessel = {6, 7};
    o.robustCount = 1;
    const OptimiseResult r = searched(opened("seawater-tds-only.hdp"), o);
    ASSERT_FALSE(r.candidates.empty());
    const Candidate &best = r.candidates.front();
    EXPECT_EQ(best.status, CaseStatus::Ok);
    EXPECT_TRUE(best.why.empty()) << arrayText(best.array);
    EXPECT_TRUE(best.warnings.empty() || best.why.empty());
    ASSERT_EQ(best.robust.size(), 2u);
    EXPECT_EQ(best.robust[0].temperature, 5);
    EXPECT_EQ(best.robust[1].temperature, 35);
    // The seawater limits reject the brackish models before any calculation.
    o.models = {"EM-115"};
    const OptimiseResult brackishModel = searched(opened("seawater-tds-only.hdp"), o);
    EXPECT_TRUE(brackishModel.candidates.empty());
    ASSERT_FALSE(brackishModel.rejected.empty());
    EXPECT_EQ(limitText(brackishModel.rejected.front().why.front()),
              "prefilter concentrate osmotic pressure");
}

// The estimate passes arrays over only where computing them could not change the exact ranks:
// those ranks are the ones of computing every array in full, with the same figures, and every
// array passed over ranks below them there.
TEST(Optimise, TheExactRanksAreThoseOfComputingEveryArrayInFull) {
    struct Search {
        const char *example;
        std::vector<std::string> models;
        IntRange stages, elements;
    };
    const Search searches[] = {
        {"brackish-2to1.hdp", {"EM-101", "EM-114", "EM-115"}, {1, 3}, {4, 8}},
        {"acid-dosing.hdp", {"EM-101", "EM-124"}, {1, 3}, {4, 7}},
        {"seawater-tds-only.hdp", {"EM-133", "EM-134", "EM-135"}, {1, 2}, {6, 7}},
    };
    constexpr std::size_t kExact = 10;
    for (const Search &search : searches) {
        SCOPED_TRACE(search.example);
        const Project p = opened(search.example);
        OptimiseOptions o;
        o.models = search.models;
        o.stages = search.stages;
        o.elementsPerVessel = search.elements;
        o.robustCount = 0;
        o.exactTop = 0;
        const OptimiseResult every = searched(p, o);
        o.exactTop = kExact;
        const OptimiseResult estimated = searched(p, o);
        EXPECT_TRUE(every.passedOver.empty());
        EXPECT_TRUE(estimated.estimatesHeld);
        ASSERT_FALSE(estimated.passedOver.empty());
        ASSERT_GT(every.candidates.size(), kExact);

        std::map<std::size_t, std::size_t> rankInFull;
        for (std::size_t r = 0; r < every.candidates.size(); ++r)
            rankInFull[every.candidates[r].index] = r;
        for (std::size_t r = 0; r < estimated.candidates.size(); ++r) {
            const Candidate &c = estimated.candidates[r];
            const Candidate &full = every.candidates[rankInFull.at(c.index)];
            if (r < kExact) {
                EXPECT_EQ(rankInFull.at(c.index), r) << arrayText(c.array);
            }
            // Also those known from an estimate that stopped where the full calculation does.
            EXPECT_EQ(c.status, full.status) << arrayText(c.array);
            EXPECT_EQ(c.message, full.message) << arrayText(c.array);
            EXPECT_TRUE(c.feedPressurePsi == full.feedPressurePsi ||
                        (std::isnan(c.feedPressurePsi) && std::isnan(full.feedPressurePsi)))
                << arrayText(c.array);
            EXPECT_EQ(c.why.size(), full.why.size()) << arrayText(c.array);
        }
        for (const RejectedArray &a : estimated.passedOver) {
            EXPECT_GE(rankInFull.at(a.index), kExact) << arrayText(a.array);
            ASSERT_FALSE(a.why.empty());
            EXPECT_EQ(a.why.front().source, LimitSource::Estimate) << limitText(a.why.front());
        }
        // Every array enumerated is computed, passed over or rejected, once.
        std::vector<std::size_t> seen;
        for (const Candidate &c : estimated.candidates)
            seen.push_back(c.index);
        for (const auto *list : {&estimated.passedOver, &estimated.rejected})
            for (const RejectedArray &a : *list)
                seen.push_back(a.index);
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen.size(), estimated.enumerated);
        for (std::size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], i);
    }
}

TEST(Optimise, RefusesTwoPassDesignsAndUnknownModels) {
    const auto twoPass = optimise(opened("two-pass-recycle.hdp"), {}, kDataFolder);
    ASSERT_FALSE(twoPass);
    EXPECT_EQ(twoPass.error().message, kSinglePassOnlyMessage);
    OptimiseOptions o;
    o.models = {"EM-999"};
    const auto unknown = optimise(opened("brackish-2to1.hdp"), o, kDataFolder);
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
    for (const std::string limit : {"0", "-1", "1e-30"}) {
        SCOPED_TRACE(limit);
        const auto data = folder_ / ("dat" + std::to_string(++copies));
        std::filesystem::copy(kDataFolder, data);
        const auto file = limitFile(data, 1);
        auto lines = readTextLines(file).value().lines;
        ASSERT_EQ(lines[kLimitLine - 4], "EM-101");
        lines[kLimitLine - 1] = limit;
        ASSERT_TRUE(writeTextLinesAtomically(file, lines));
        const auto r = optimise(p, o, data);
        if (limit != "1e-30") {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message,
                      file.string() + ", line 4: the maximum element permeate flow (gpm) of " +
                          "EM-101 must be a number above 0, not \"" + limit + "\"");
            continue;
        }
        ASSERT_TRUE(r) << r.error().message;
        std::vector<int> elementsPerVessel;
        for (const RejectedArray &a : r->rejected) {
            if (a.array.stages[0].model != "EM-101")
                continue;
            EXPECT_EQ(a.array.stages[0].vessels, kMostVessels);
            elementsPerVessel.push_back(a.array.stages[0].elementsPerVessel);
            EXPECT_TRUE(std::any_of(a.why.begin(), a.why.end(), [](const LimitBreach &b) {
                return b.kind == LimitKind::MeanElementPermeateFlow && b.limitValue == 1e-30f;
            }));
        }
        EXPECT_EQ(elementsPerVessel, (std::vector<int>{4, 5, 6}));
        for (const Candidate &c : r->candidates)
            EXPECT_EQ(c.array.stages[0].model, "EM-115");
    }
}

TEST(Optimise, RankingByTheWorstCornerReordersOnlyTheCheckedArrays) {
    const Project p = opened("brackish-2to1.hdp");
    OptimiseOptions o = smallSearch();
    o.robustCount = 6;
    const OptimiseResult nominal = searched(p, o);
    o.rankByWorstCorner = true;
    const OptimiseResult worst = searched(p, o);
    ASSERT_GT(nominal.candidates.size(), 6u);
    std::vector<std::size_t> a = order(nominal), b = order(worst);
    EXPECT_TRUE(std::equal(a.begin() + 6, a.end(), b.begin() + 6));
    std::sort(a.begin(), a.begin() + 6);
    std::sort(b.begin(), b.begin() + 6);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 6, b.begin()));
    const auto outside = [](const Candidate &c) {
        return std::count_if(c.robust.begin(), c.robust.end(),
                             [](const CornerResult &r) { return !r.withinLimits; });
    };
    for (std::size_t k = 1; k < 6; ++k)
        if (worst.candidates[k - 1].why.empty() == worst.candidates[k].why.empty()) {
            EXPECT_LE(outside(worst.candidates[k - 1]), outside(worst.candidates[k])) << k;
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
    };
    for (const Case &c : cases) {
        EXPECT_EQ(limitText({c.kind, c.source, 1, 0, 0}), c.text);
        EXPECT_EQ(limitUnit(c.kind), c.unit) << c.text;
    }
    for (int k = 0; k < kWarningKinds; ++k)
        EXPECT_EQ(static_cast<int>(limitOf(static_cast<DesignWarning>(k))), k);
}

TEST(Optimise, ASearchIsCountedBeforeItIsListedAndATooLargeOneRefused) {
    const Project brackish = opened("brackish-2to1.hdp");
    const auto basis = optimiser::basisOf(brackish, kDataFolder);
    ASSERT_TRUE(basis);
    OptimiseOptions o = smallSearch();
    const auto listed = optimiser::enumerateFrom(*basis, o, kDataFolder);
    ASSERT_TRUE(listed);
    const std::size_t count = listed->arrays.size();
    ASSERT_GT(count, 10u);

    // One array more than allowed: refused with the count before anything is listed.
    o.maxArrays = count - 1;
    const auto refused = optimiser::enumerateFrom(*basis, o, kDataFolder);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message.rfind("the search would enumerate " + std::to_string(count) +
                                                " arrays, more than the " +
                                                std::to_string(count - 1) + " it takes",
                                            0),
              0u)
        << refused.error().message;
    o.maxArrays = count;
    EXPECT_TRUE(optimiser::enumerateFrom(*basis, o, kDataFolder));

    // A model named twice, in any spelling, is searched once.
    OptimiseOptions twice = smallSearch();
    twice.models = {"EM-115", "em-115", "EM-101", "EM-115"};
    const auto merged = optimiser::enumerateFrom(*basis, twice, kDataFolder);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->arrays.size(), count);

    // A cancel request stops the listing itself.
    std::atomic<bool> cancel{true};
    const auto stopped = optimise(brackish, smallSearch(), kDataFolder, {}, &cancel);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->cancelled);
    EXPECT_EQ(stopped->enumerated, 0u);
    EXPECT_TRUE(stopped->candidates.empty());
}
