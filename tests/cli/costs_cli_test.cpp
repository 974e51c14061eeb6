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
        ASSERT_TRUE(input && input->at("value") && input->at("unit") && input->at("source") &&
                    input->at("basisYear"))
            << key;
    }
    // The seawater example's device is its water type's.
    EXPECT_EQ(*inputs.at("energyRecovery")->at("value")->text(), "pressure-exchanger");
    EXPECT_EQ(*inputs.at("electricityPrice")->at("value")->number(), 0.07);
    EXPECT_EQ(*inputs.at("vesselPrice")->at("basisYear")->number(), 2007);
    EXPECT_TRUE(inputs.at("utilisation")->at("basisYear")->isNull());
    EXPECT_EQ(*costs->at("costYear")->number(), 2018);
    // The exchanger's mixing, and the plant beyond the RO island.
    const JsonValue *mixing = costs->at("outputs")->at("withExchangerMixing");
    ASSERT_TRUE(mixing && mixing->at("blendedFeedTdsMgL"));
    for (const char *key : {"blendedFeedTdsMgL", "feedPressureRisePsi", "specificEnergyKwhM3"})
        EXPECT_GT(*mixing->at(key)->number(), 0) << key;
    EXPECT_FLOAT_EQ(float(*mixing->at("specificEnergyKwhM3")->number()),
                    float(outputOf(*costs, "specificEnergyKwhM3")));
    const JsonValue *whole = costs->at("outputs")->at("wholePlant");
    ASSERT_TRUE(whole && whole->at("items"));
    double shares = 0;
    for (const auto &[item, value] : *whole->at("items")->object())
        shares += *value.number();
    EXPECT_NEAR(shares, *whole->at("lcowPerM3")->number(), 1e-5);
    for (const char *key : {"capital", "operatingTotalPerYear", "lcowPerM3", "specificEnergyKwhM3"})
        EXPECT_GT(*whole->at(key)->number(), 0) << key;
    for (const char *item : {"intakePretreatment", "cartridgeFilters", "postTreatment",
                             "brineDisposal", "feedPump", "indirect", "membranes"})
        EXPECT_TRUE(whole->at("items")->at(item)) << item;
    for (const char *key :
         {"capitalTotal", "operatingTotalPerYear", "lcowPerM3", "specificEnergyKwhM3",
          "specificEnergyWithoutRecoveryKwhM3", "minimumEnergyKwhM3", "singleStageBoundKwhM3",
          "feedOsmoticPressureBar", "co2KgPerM3"})
        EXPECT_GT(outputOf(*costs, key), 0) << key;
    // The same figures the cost model gives the example.
    const OpenedCalculation sea = openedExample("seawater-tds-only.hdp");
    const CostResult model = projectCosts(sea.project, sea.calculation, costInputsOf(sea.project));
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
    // Each attributed to who set it.
    EXPECT_EQ(*inputs.at("electricityPrice")->at("source")->text(), "set by the user");
    EXPECT_EQ(*inputs.at("plantLifeYears")->at("source")->text(), file);
    EXPECT_EQ(*inputs.at("interestRate")->at("source")->text(), "WaterTAP costing default");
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
        {{"--cost", "turbinePriceExponent=2"},
         "--cost: turbinePriceExponent (Turbine price exponent, -) takes a number from 0.3 to "
         "1.2, not \"2\""},
        {{"--cost", "plantLifeYears"}, "--cost needs KEY=VALUE"},
        {{"--costs-file", "absent.json"}, "--costs-file absent.json: cannot be read"},
        {{"--costs-file", "list.json"}, "is not a JSON object of cost inputs"},
        {{"--costs-file", "broken.json"}, "is not a JSON object of cost inputs"},
        {{"--costs-file", "unknown.json"}, "unknown cost input \"vesselCost\""},
        {{"--costs-file", "nested.json"}, "\"utilisation\" must be a number or a text"},
        {{"--costs-file", "overflow.json"}, "holds a number too large to read"},
        {{"--costs-file", "twice.json"}, "names \"utilisation\" twice"},
        {{"--costs-file", "huge.json"}, "is larger than a cost file can be"},
    };
    write("list.json", "[1, 2]");
    write("broken.json", "{\"utilisation\": 0.9");
    write("unknown.json", "{\"vesselCost\": 10}");
    write("nested.json", "{\"utilisation\": {\"value\": 0.9}}");
    write("overflow.json", "{\"utilisation\": 1e999}");
    write("twice.json", "{\"utilisation\": 0.9, \"utilisation\": 0.8}");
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
    const CostResult costs = projectCosts(brackish.project, brackish.calculation, {});
    const double efficiency = double(brackish.calculation.inputs.pumpEfficiency) / 100;
    for (const TextTable &t : {costInputTable({}, efficiency), costTable(costs),
                               costShareTable(costs), plantItemTable(costs), plantUnitTable()})
        EXPECT_NE(out.find(formatTableAsText(t)), std::string::npos) << t.title;
    // costs.csv: every input with its source and basis year, the pump efficiency, every figure
    // and the cost of water by item.
    std::ifstream written(folder_ / "tables" / "costs.csv", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(written), {}};
    EXPECT_EQ(bytes, csvText(costCsvTable(costs, {}).rows));
    EXPECT_NE(bytes.find("Input,vesselPrice,1000,$ each,NREL RO cost model,2007,"),
              std::string::npos);
    EXPECT_NE(bytes.find("Input,pumpEfficiency,"), std::string::npos);
    EXPECT_NE(bytes.find("Input,costYear,2018,"), std::string::npos);
    EXPECT_NE(bytes.find("Cost of water,Whole plant,"), std::string::npos);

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
