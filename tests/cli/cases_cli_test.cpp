// Operating cases on the command line: --cases lists, their JSON and their table.
#include "../support/examples.hpp"
#include "../support/json_value.hpp"
#include "../support/run_cli.hpp"
#include "cli/cli.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();
const std::string kData = kDataFolder.string();

int run(const std::vector<std::string> &args, std::string &out, std::string &err) {
    return haldren::testing::runCli(args, out, err);
}

} // namespace

TEST(CasesCli, JsonListsEveryCombinationInOrder) {
    std::string out, err;
    ASSERT_EQ(run({"--data", kData, "--cases", "temperature=5,25", "--cases", "temperature=35",
                   "--cases", "fouling=1,0.85", "--json", kBrackish},
                  out, err),
              kExitOk)
        << err;
    const auto doc = parseJson(out);
    ASSERT_TRUE(doc);
    const JsonValue *cases = doc->at("cases");
    ASSERT_TRUE(cases && cases->array());
    ASSERT_EQ(cases->array()->size(), 6u);
    const double expected[][2] = {{5, 1}, {5, 0.85}, {25, 1}, {25, 0.85}, {35, 1}, {35, 0.85}};
    for (std::size_t i = 0; i < 6; ++i) {
        const JsonValue &c = (*cases->array())[i];
        EXPECT_EQ(*c.at("temperature")->number(), expected[i][0]) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(*c.at("foulingFactor")->number()),
                        static_cast<float>(expected[i][1]))
            << i;
        EXPECT_EQ(*c.at("status")->text(), "ok") << i;
        EXPECT_EQ(c.at("feedPressurePsi")->array()->size(), 1u) << i;
        EXPECT_EQ(c.at("systemFeedPressurePsi")->array()->size(), 1u) << i;
        EXPECT_FALSE(c.at("permeateTds")->isNull()) << i;
        EXPECT_FALSE(c.at("powerKw")->isNull()) << i;
        EXPECT_FALSE(c.at("specificEnergyKwhM3")->isNull()) << i;
        ASSERT_TRUE(c.at("warnings")->array()) << i;
        EXPECT_TRUE(c.at("message")->text()->empty()) << i;
    }
    // The new fouled case needs more pressure than the clean one at the same temperature.
    const auto pressure = [&](std::size_t i) {
        return *(*(*cases->array())[i].at("feedPressurePsi")->array())[0].number();
    };
    EXPECT_GT(pressure(1), pressure(0));
}

TEST(CasesCli, TextEndsWithTheCaseComparison) {
    std::string out, err;
    ASSERT_EQ(run({"--data", kData, "--cases", "temperature=10,30", kBrackish}, out, err), kExitOk)
        << err;
    const std::size_t at = out.find("Case Comparison\nTemperature (C)");
    ASSERT_NE(at, std::string::npos) << out;
    std::istringstream lines(out.substr(at));
    std::string title, heading, first, second;
    std::getline(lines, title);
    std::getline(lines, heading);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first.rfind("10 ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("30 ", 0), 0u) << second;
    // Aligned: the status column starts at the same place in every row.
    EXPECT_EQ(first.find("ok"), heading.find("Status"));
    EXPECT_EQ(second.find("ok"), heading.find("Status"));
    // The feed pressure the page shows, then stage 1's.
    const std::size_t system = heading.find("Feed pressure (system) pass 1 (psi)");
    ASSERT_NE(system, std::string::npos) << heading;
    EXPECT_GT(heading.find("Feed pressure (stage 1) pass 1 (psi)"), system) << heading;
}

TEST(CasesCli, WithoutCasesNothingChanges) {
    std::string plain, with, err;
    ASSERT_EQ(run({"--data", kData, "--json", kBrackish}, plain, err), kExitOk);
    EXPECT_EQ(plain.find("\"cases\""), std::string::npos);
    ASSERT_EQ(run({"--data", kData, "--json", "--cases", "fouling=0.85", kBrackish}, with, err),
              kExitOk);
    // The project's own document is the same, the cases added at its end.
    ASSERT_EQ(plain.back(), '\n');
    EXPECT_EQ(with.rfind(plain.substr(0, plain.size() - 2), 0), 0u);
}

TEST(CasesCli, RefusesWhatItCannotRead) {
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--cases", "pressure=1"}, "\"pressure\""},
        {{"--cases", "temperature=5,warm"}, "\"warm\""},
        {{"--cases", "fouling="}, "fouling=V1"},
        {{"--cases", "temperature"}, "temperature=V1"},
        {{"--cases"}, "--cases needs"},
        // Each value as the field it is typed into takes it, and no more than the window's 12.
        {{"--cases", "temperature=5,45"},
         "--cases temperature: \"45\" is refused: Temperature (C) takes a number above 0 and at "
         "most 40"},
        {{"--cases", "temperature=1e39"}, "\"1e39\" is refused"},
        {{"--cases", "temperature=0"}, "\"0\" is refused"},
        {{"--cases", "fouling=1.5"}, "--cases fouling: \"1.5\" is refused: Fouling Factor takes"},
        {{"--cases", "temperature=1,2,3,4,5,6,7,8,9,10,11,12,13"},
         "--cases temperature: at most 12 values, not 13"},
        {{"--cases", "fouling=1,0.9,0.8,0.7,0.6,0.5", "--cases",
          "fouling=0.4,0.3,0.2,0.1,0.95,0.85,0.75"},
         "--cases fouling: at most 12 values, not 13"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        if (args.size() > 1)
            args.push_back(kBrackish);
        std::string out, err;
        EXPECT_EQ(run(args, out, err), kExitInvalidInput) << c.args[0];
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_NE(err.find("Usage:"), std::string::npos) << err;
        EXPECT_TRUE(out.empty());
    }
}

TEST(CasesCli, HelpNamesTheOption) {
    std::string out, err;
    ASSERT_EQ(run({"--help"}, out, err), kExitOk);
    EXPECT_NE(out.find("--cases KEY=V1,V2,..."), std::string::npos);
}
