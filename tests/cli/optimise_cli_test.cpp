// The optimiser on the command line: its JSON document, the best array saved as a project,
// and the projects and values it refuses.
#include "../support/examples.hpp"
#include "../support/folder_test.hpp"
#include "../support/json_value.hpp"
#include "../support/run_cli.hpp"
#include "cli/cli.hpp"
#include "common/number_text.hpp"
#include "project/project.hpp"

#include <gtest/gtest.h>

#include <regex>

using namespace haldren;
using namespace haldren::testing;

namespace {

const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();
const std::string kData = kDataFolder.string();

// A small search of the brackish example.
std::vector<std::string> smallSearch(std::vector<std::string> more) {
    std::vector<std::string> args{"--data",   kData, "--optimise", "--models", "EM-101,EM-115",
                                  "--stages", "1-2", "--elements", "5-6"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class OptimiseCli : public FolderTest {};

} // namespace

TEST_F(OptimiseCli, JsonListsTheRankedCandidatesWithTheirTiersAndCorners) {
    std::string out, err;
    ASSERT_EQ(runCli(smallSearch({"--json", "--top", "4", "--cases", "temperature=10,30",
                                  exampleFile("acid-dosing.hdp").string()}),
                     out, err),
              kExitOk)
        << err;
    const auto doc = parseJson(out);
    ASSERT_TRUE(doc) << out;
    for (const char *key :
         {"enumerated", "evaluated", "prefiltered", "passedOver", "seconds", "designFluxGfd"})
        ASSERT_TRUE(doc->at(key) && doc->at(key)->number()) << key;
    EXPECT_GT(*doc->at("evaluated")->number(), 4);
    EXPECT_EQ(*doc->at("rankBy")->text(), "cost");
    EXPECT_EQ(*doc->at("designFluxGfd")->number(), 17); // well water
    ASSERT_TRUE(doc->at("nothingFound")->isNull());
    for (const char *tier : {"a", "b", "c", "d", "e"})
        EXPECT_TRUE(doc->at("tiers")->at(tier)->number()) << tier;
    // The acid-dosed well water exceeds four solubility limits: told once, for every array.
    const JsonArray &shared = *doc->at("sharedWarnings")->array();
    ASSERT_EQ(shared.size(), 4u);
    EXPECT_EQ(*shared[0].at("changedBy")->text(), "pre-treatment or recovery");
    const JsonArray &candidates = *doc->at("candidates")->array();
    ASSERT_EQ(candidates.size(), 4u);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const JsonValue &c = candidates[k];
        EXPECT_EQ(*c.at("rank")->number(), double(k + 1));
        EXPECT_EQ(*c.at("tier")->text(), "a") << k;
        EXPECT_EQ(std::get<bool>(c.at("withinLimits")->v), true) << k;
        ASSERT_FALSE(c.at("stages")->array()->empty());
        for (const JsonValue &s : *c.at("stages")->array()) {
            EXPECT_TRUE(s.at("vessels")->number());
            EXPECT_TRUE(s.at("elementsPerVessel")->number());
            EXPECT_TRUE(s.at("model")->text());
        }
        for (const char *key :
             {"feedPressurePsi", "systemFeedPressurePsi", "permeateTds", "powerKw",
              "specificEnergyKwhM3", "lcowPerM3", "elements", "meanFluxGfd"})
            EXPECT_TRUE(c.at(key) && c.at(key)->number()) << key;
        EXPECT_EQ(*c.at("status")->text(), "ok");
        EXPECT_TRUE(c.at("warnings")->array()->empty()) << k;
        EXPECT_TRUE(c.at("why")->array()->empty()) << k;
        const JsonArray &robust = *c.at("robust")->array();
        ASSERT_EQ(robust.size(), 2u);
        EXPECT_EQ(*robust[0].at("temperature")->number(), 10);
        EXPECT_EQ(*robust[1].at("temperature")->number(), 30);
        for (const JsonValue &corner : robust)
            for (const char *key : {"foulingFactor", "withinLimits", "feedPressurePsi",
                                    "systemFeedPressurePsi", "permeateTds", "why"})
                EXPECT_TRUE(corner.at(key)) << key;
    }
}

// --all computes every array in full: none is passed over, the ones passed over before are
// computed, and the listed ranks stay the same.
TEST_F(OptimiseCli, AllComputesEveryArrayAndListsTheSameRanks) {
    const auto search = [](std::vector<std::string> more) {
        std::vector<std::string> args{
            "--data", kData,   "--optimise", "--models",      "EM-101,EM-114,EM-115",
            "--json", "--top", "5",          "--flux-window", "0.6-1.2"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    std::string estimatedOut, allOut, err;
    ASSERT_EQ(runCli(search({kBrackish}), estimatedOut, err), kExitOk) << err;
    ASSERT_EQ(runCli(search({"--all", kBrackish}), allOut, err), kExitOk) << err;
    const auto estimated = parseJson(estimatedOut), all = parseJson(allOut);
    ASSERT_TRUE(estimated && all);
    EXPECT_GT(*estimated->at("passedOver")->number(), 0);
    EXPECT_EQ(*all->at("passedOver")->number(), 0);
    EXPECT_EQ(*all->at("evaluated")->number(),
              *estimated->at("evaluated")->number() + *estimated->at("passedOver")->number());
    const JsonArray &a = *estimated->at("candidates")->array(),
                    &b = *all->at("candidates")->array();
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    for (std::size_t k = 0; k < a.size(); ++k)
        for (const char *key : {"feedPressurePsi", "permeateTds", "elements"})
            EXPECT_EQ(*a[k].at(key)->number(), *b[k].at(key)->number()) << k << " " << key;
}

TEST_F(OptimiseCli, TheBestArraySavedComputesToTheNumbersReported) {
    const std::string best = (folder_ / "best.hdp").string();
    std::string out, err;
    ASSERT_EQ(
        runCli(smallSearch({"--json", "--top", "1", "--write-best", best, kBrackish}), out, err),
        kExitOk)
        << err;
    const auto doc = parseJson(out);
    ASSERT_TRUE(doc);
    const JsonValue &first = (*doc->at("candidates")->array())[0];
    const auto computed = openAndCalculate(best, kCatalogue);
    ASSERT_TRUE(computed) << computed.error().message;
    const PassResult &pass = computed->calculation.result.passes.at(0);
    EXPECT_EQ(static_cast<float>(*first.at("feedPressurePsi")->number()), pass.feedPressure);
    // Its page shows the system feed pressure reported, rounded as the page rounds.
    EXPECT_EQ(computed->project.design.passes[0].feedPressure,
              fmt::fixed8(*first.at("systemFeedPressurePsi")->number(), 1));
    EXPECT_EQ(static_cast<float>(*first.at("permeateTds")->number()), pass.permTds);
    const JsonArray &stages = *first.at("stages")->array();
    ASSERT_EQ(computed->calculation.inputs.passes[0].stageCount, static_cast<int>(stages.size()));
    for (std::size_t s = 0; s < stages.size(); ++s) {
        const StageInputs &in = computed->calculation.inputs.passes[0].stages[s];
        EXPECT_EQ(in.vessels, *stages[s].at("vessels")->number());
        EXPECT_EQ(in.elementsPerVessel, *stages[s].at("elementsPerVessel")->number());
        EXPECT_EQ(in.model, *stages[s].at("model")->text());
    }
}

// The text listing names the feed pressure the page shows after the array is applied and
// stage 1's; each corner reads as a sentence; the shared warnings stand once above the table.
TEST_F(OptimiseCli, TextListsBothFeedPressuresAndTheCornersAsSentences) {
    std::string out, err;
    ASSERT_EQ(
        runCli(smallSearch({"--top", "2", exampleFile("acid-dosing.hdp").string()}), out, err),
        kExitOk)
        << err;
    const std::size_t at = out.find("Array Candidates\nRank");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string table = out.substr(at);
    const std::string heading = table.substr(0, table.find('\n', table.find('\n') + 1));
    const std::size_t system = heading.find("  Feed pressure (system) (psi)  ");
    ASSERT_NE(system, std::string::npos) << heading;
    EXPECT_GT(heading.find("  Feed pressure (stage 1) (psi)  "), system) << heading;
    const std::regex corner(R"(  5 C, fouling [0-9.]+: [0-9.]+ psi, [0-9.]+ mg/L  )");
    EXPECT_TRUE(std::regex_search(table, corner)) << table;
    const std::string head = out.substr(0, at);
    EXPECT_NE(head.find("Warnings every array shares (changed by the pre-treatment or the "
                        "recovery):\n   CaCO3 Saturation limits"),
              std::string::npos)
        << head;
    EXPECT_EQ(table.find("Saturation limits"), std::string::npos);
}

// --write-best saves rank 1 only when it holds at the design point and both corners; else it
// writes nothing, says why and exits 5.
TEST_F(OptimiseCli, WriteBestSavesOnlyAnArrayThatHoldsAtBothCorners) {
    const std::string best = (folder_ / "best.hdp").string();
    std::string out, err;
    const std::string seawater = exampleFile("seawater-tds-only.hdp").string();
    EXPECT_EQ(runCli({"--data", kData, "--optimise", "--models", "EM-135", "--stages", "1",
                      "--elements", "7", "--write-best", best, seawater},
                     out, err),
              kExitNoRobustArray);
    EXPECT_NE(err.find("--write-best: no array holds within every limit at the design point and "
                       "at both corners (rank 1 is in tier d: element permeate flow stage 1: "),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(best));
}

// A name without ".hdp" gets it, as the window's save gives it, and standard error says where
// the project went; a name that has it is written as given, without a word.
TEST_F(OptimiseCli, WriteBestNamesTheFileItWroteWhenItAddedTheExtension) {
    struct Case {
        std::string given;
        std::string written;
    };
    const Case cases[] = {{"best.txt", "best.txt.hdp"}, {"Best.HDP", "Best.HDP"}};
    for (const Case &c : cases) {
        const std::string given = (folder_ / c.given).string();
        const std::string written = (folder_ / c.written).string();
        std::string out, err;
        ASSERT_EQ(runCli(smallSearch({"--top", "1", "--write-best", given, kBrackish}), out, err),
                  kExitOk)
            << err;
        EXPECT_EQ(
            err, c.given == c.written ? "" : "haldren-calc: --write-best: wrote " + written + "\n");
        EXPECT_TRUE(openAndCalculate(written, kCatalogue)) << written;
        EXPECT_EQ(std::filesystem::exists(given), c.given == c.written);
    }
}

TEST_F(OptimiseCli, RefusesWhatItCannotSearch) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string named; // what the message must name
    };
    const std::string twoPass = exampleFile("two-pass-recycle.hdp").string();
    const Case cases[] = {
        {{"--data", kData, "--optimise", twoPass}, kExitInvalidInput, "single-pass"},
        {{"--data", kData, "--optimise", "--models", "EM-115,NOPE-1", kBrackish},
         kExitInvalidInput,
         "NOPE-1"},
        {{"--data", kData, "--optimise", "--stages", "0-9", kBrackish},
         kExitInvalidInput,
         "--stages"},
        {{"--data", kData, "--optimise", "--elements", "six", kBrackish},
         kExitInvalidInput,
         "--elements"},
        {{"--data", kData, "--optimise", "--taper", "3-1.2", kBrackish},
         kExitInvalidInput,
         "--taper"},
        {{"--data", kData, "--optimise", "--top", "-2", kBrackish}, kExitInvalidInput, "--top"},
        {{"--data", kData, "--top", "3", kBrackish}, kExitInvalidInput, "--optimise"},
        {{"--data", kData, "--all", kBrackish}, kExitInvalidInput, "--optimise"},
        {{"--data", kData, "--optimise", "--rank-worst", kBrackish},
         kExitInvalidInput,
         "--rank-worst is no longer needed"},
        {{"--data", kData, "--optimise", "--robust", "3", kBrackish},
         kExitInvalidInput,
         "--robust applies with --design-point only"},
        {{"--data", kData, "--optimise", "--rank", "price", kBrackish},
         kExitInvalidInput,
         "--rank: \"price\" is not cost, energy, tds or elements"},
        {{"--data", kData, "--optimise", "--flux-window", "0-1", kBrackish},
         kExitInvalidInput,
         "--flux-window"},
        {{"--data", kData, "--optimise", "--design-flux", "-3", kBrackish},
         kExitInvalidInput,
         "--design-flux"},
        // Nothing found: the reason, with the numbers, and exit status 2.
        {{"--data", kData, "--optimise", "--models", "EM-115",
          exampleFile("seawater-tds-only.hdp").string()},
         kExitInvalidInput,
         "arrays were rejected by the prefilter, most ("},
    };
    for (const Case &c : cases) {
        std::string out, err;
        EXPECT_EQ(runCli(c.args, out, err), c.exit) << c.named;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
    }
}
