// What the plant costs on the command line: --costs in text, JSON and CSV, the cost inputs from
// a cost file and --cost, and the cost figures of cases and optimiser candidates.
#include "../support/examples.hpp"
#include "../support/folder_test.hpp"
#include "../support/json_value.hpp"
#include "../support/run_cli.hpp"
#include "cli/cli.hpp"
#include "costs/cost_model.hpp"
#include "project/project_costs.hpp"
#include "results/result_csv.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();
const std::string kSeawater = exampleFile("seawater-tds-only.hdp").string();

class CostsCli : public FolderTest {
protected:
    std::string write(const std::string &name, const std::string &text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }
    static std::optional<JsonValue> costsOf(const std::vector<std::string> &args) {
        std::string out, err;
        std::vector<std::string> all{"--json", "--costs"};
        all.insert(all.end(), args.begin(), args.end());
        if (runCli(all, out, err) != kExitOk) {
            ADD_FAILURE() << err;
            return std::nullopt;
        }
        const auto doc = parseJson(out);
        if (!doc || !doc->at("costs")) {
            ADD_FAILURE() << out;
            return std::nullopt;
        }
        return *doc->at("costs");
    }
};

double outputOf(const JsonValue &costs, const std::string &key) {
    const JsonValue *v = costs.at("outputs")->at(key);
    return v && v->number() ? *v->number() : NAN;
}

} // namespace

TEST_F(CostsCli, JsonHoldsTheInputsAndTheOutputs) {
    const auto costs = costsOf({kSeawater});
    ASSERT_TRUE(costs);
    const JsonValue &inputs = *costs->at("inputs");
    for (const std::string_view key : costInputKeys()) {
        const JsonValue *input = inputs.at(std::string(key));
        ASSERT_TRUE(input && input->at("value") && input->at("unit") && input->at("source")) << key;
    }
    EXPECT_EQ(*inputs.at("energyRecovery")->at("value")->text(), "none");
    EXPECT_EQ(*inputs.at("electricityPrice")->at("value")->number(), 0.07);
    for (const char *key :
         {"capitalTotal", "operatingTotalPerYear", "lcowPerM3", "specificEnergyKwhM3",
          "specificEnergyWithoutRecoveryKwhM3", "minimumEnergyKwhM3", "singleStageBoundKwhM3",
          "feedOsmoticPressureBar", "co2KgPerM3"})
        EXPECT_GT(outputOf(*costs, key), 0) << key;
    // The same figures the cost model gives the example.
    const OpenedCalculation sea = openedExample("seawater-tds-only.hdp");
    const CostResult model = projectCosts(sea.project, sea.calculation, CostInputs{});
    EXPECT_FLOAT_EQ(static_cast<float>(outputOf(*costs, "lcowPerM3")),
                    static_cast<float>(model.lcowPerM3));
    double capital = 0;
    for (const auto &[item, value] : *costs->at("outputs")->at("capital")->object())
        capital += *value.number();
    EXPECT_NEAR(capital, outputOf(*costs, "capitalTotal"), 1e-3 * capital);
    EXPECT_EQ(costs->at("outputs")->at("operating")->object()->size(), model.operating.size());
}

TEST_F(CostsCli, TheCostFileComesFirstAndEveryCostLast) {
    const std::string file =
        write("costs.json", R"({"energyRecovery": "pressure-exchanger", "electricityPrice": 0.2,
                                "plantLifeYears": 20})");
    // --cost is applied after the file wherever it stands.
    const auto costs = costsOf({"--cost", "electricityPrice=0.1", "--costs-file", file, kSeawater});
    ASSERT_TRUE(costs);
    const JsonValue &inputs = *costs->at("inputs");
    EXPECT_EQ(*inputs.at("electricityPrice")->at("value")->number(), 0.1);
    EXPECT_EQ(*inputs.at("plantLifeYears")->at("value")->number(), 20);
    EXPECT_EQ(*inputs.at("energyRecovery")->at("value")->text(), "pressure-exchanger");
    // With the exchanger the seawater plant uses what open models give it.
    EXPECT_GT(outputOf(*costs, "specificEnergyKwhM3"), 2.0);
    EXPECT_LT(outputOf(*costs, "specificEnergyKwhM3"), 3.5);
    EXPECT_GT(outputOf(*costs, "specificEnergyWithoutRecoveryKwhM3"), 4.0);
}

TEST_F(CostsCli, ACostInputOutsideItsRangeOrUnknownIsRefused) {
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--cost", "electricityPrise=0.1"}, "--cost: unknown cost input \"electricityPrise\""},
        {{"--cost", "interestRate=2"},
         "--cost: interestRate (Interest rate, fraction a year) "
         "takes a number from 0 to 1, not \"2\""},
        {{"--cost", "energyRecovery=pelton"}, "energyRecovery takes none, pressure-exchanger"},
        {{"--cost", "plantLifeYears"}, "--cost needs KEY=VALUE"},
        {{"--costs-file", "absent.json"}, "--costs-file absent.json: cannot be read"},
        {{"--costs-file", "list.json"}, "is not a JSON object of cost inputs"},
        {{"--costs-file", "broken.json"}, "is not a JSON object of cost inputs"},
        {{"--costs-file", "unknown.json"}, "unknown cost input \"vesselCost\""},
        {{"--costs-file", "nested.json"}, "\"utilisation\" must be a number or a text"},
        {{"--costs-file", "huge.json"}, "is larger than a cost file can be"},
    };
    write("list.json", "[1, 2]");
    write("broken.json", "{\"utilisation\": 0.9");
    write("unknown.json", "{\"vesselCost\": 10}");
    write("nested.json", "{\"utilisation\": {\"value\": 0.9}}");
    write("huge.json", "{\"utilisation\": 0.9" + std::string(2 << 20, ' ') + "}");
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] == "--costs-file" && args[1] != "absent.json")
            args[1] = (folder_ / args[1]).string();
        args.push_back(kBrackish);
        std::string out, err;
        EXPECT_EQ(runCli(args, out, err), kExitInvalidInput) << c.named;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_TRUE(out.empty()) << out;
    }
}

TEST_F(CostsCli, TextCsvCasesAndCandidatesCarryTheCosts) {
    std::string out, err;
    const std::string csv = (folder_ / "tables").string();
    ASSERT_EQ(runCli({"--costs", "--csv", csv, kBrackish}, out, err), kExitOk) << err;
    const OpenedCalculation brackish = openedExample("brackish-2to1.hdp");
    const TextTable table = costTable(projectCosts(brackish.project, brackish.calculation, {}));
    EXPECT_NE(out.find(formatTableAsText(table)), std::string::npos) << out;
    std::ifstream written(folder_ / "tables" / "costs.csv", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(written), {}};
    EXPECT_EQ(bytes, csvText(table.rows));

    // Without --costs no table and no costs.csv.
    ASSERT_EQ(runCli({"--csv", (folder_ / "plain").string(), kBrackish}, out, err), kExitOk);
    EXPECT_EQ(out.find("Costs and Energy"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "plain" / "costs.csv"));

    // Cases price themselves with the cost inputs given.
    ASSERT_EQ(runCli({"--json", "--cost", "energyRecovery=turbine", "--cases", "temperature=15,25",
                      kBrackish},
                     out, err),
              kExitOk)
        << err;
    const auto doc = parseJson(out);
    ASSERT_TRUE(doc);
    for (const JsonValue &c : *doc->at("cases")->array()) {
        EXPECT_GT(*c.at("lcowPerM3")->number(), 0);
        EXPECT_LT(*c.at("specificEnergyWithRecoveryKwhM3")->number(),
                  *c.at("specificEnergyKwhM3")->number());
    }

    // And so do the optimiser's candidates.
    ASSERT_EQ(runCli({"--json", "--optimise", "--models", "EM-115", "--stages", "1-2", "--elements",
                      "5-6", "--top", "3", kBrackish},
                     out, err),
              kExitOk)
        << err;
    const auto search = parseJson(out);
    ASSERT_TRUE(search && search->at("candidates"));
    for (const JsonValue &c : *search->at("candidates")->array()) {
        if (*c.at("status")->text() == "ok") {
            EXPECT_GT(*c.at("lcowPerM3")->number(), 0);
        }
    }
}
