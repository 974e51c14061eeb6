// The example projects computed end to end, as a user opens and calculates them.
#include "../support/json_value.hpp"
#include "../support/run_cli.hpp"
#include "../support/source_paths.hpp"
#include "cli/cli.hpp"
#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "project/page_links.hpp"
#include "project/project.hpp"
#include "water/thermodynamic_scaling.hpp"

#include "haldren_version.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

using namespace haldren;
using haldren::testing::exampleFile;
using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

namespace {

struct Computed {
    Project project;
    Calculation calculation;
};

Computed compute(const std::string &name) {
    auto opened = openAndCalculate(exampleFile(name), kCatalogue);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    if (!opened)
        return {};
    return {std::move(opened->project), std::move(opened->calculation)};
}

int run(const std::vector<std::string> &args, std::string &out, std::string &err) {
    return haldren::testing::runCli(args, out, err);
}

struct Example {
    const char *file;
    int passes;
    double minPsi, maxPsi; // plausible pass-1 feed pressure
};

const Example kExampleTable[] = {
    {"brackish-2to1.hdp", 1, 100, 250},    {"seawater-tds-only.hdp", 1, 700, 1000},
    {"two-pass-recycle.hdp", 2, 100, 250}, {"acid-dosing.hdp", 1, 100, 250},
    {"metric-m3h.hdp", 1, 100, 250},
};

} // namespace

TEST(Examples, ComputePlausiblyWithClosingSaltBalance) {
    for (const Example &ex : kExampleTable) {
        const Computed c = compute(ex.file);
        const RunResult &r = c.calculation.result;
        ASSERT_EQ(r.status, RunStatus::Ok) << ex.file << ": " << r.message;
        ASSERT_EQ(static_cast<int>(r.passes.size()), ex.passes) << ex.file;
        const PassResult &p1 = r.passes[0];
        EXPECT_GT(p1.feedPressure, ex.minPsi) << ex.file;
        EXPECT_LT(p1.feedPressure, ex.maxPsi) << ex.file;
        for (const PassResult &p : r.passes) {
            EXPECT_LT(p.permTds, 0.05 * p.blendedTds) << ex.file;
            double permeate = 0;
            for (const auto &s : p.stages)
                permeate += s.permFlow;
            // Salt in = salt out over the elements: the feed of the first element of each
            // vessel against the permeate of every element and the concentrate of the last.
            double saltIn = 0, saltOut = 0;
            const StageResult &first = p.stages.front();
            const double vessels1 =
                c.calculation.inputs.passes[&p - &r.passes[0]].stages[0].vessels;
            saltIn = vessels1 * first.elements[0].feedFlow * tdsOf(first.elements[0].feedConc);
            for (std::size_t s = 0; s < p.stages.size(); ++s) {
                const double v = c.calculation.inputs.passes[&p - &r.passes[0]].stages[s].vessels;
                for (const auto &e : p.stages[s].elements)
                    saltOut += v * e.permFlow * e.permTds;
            }
            const StageResult &last = p.stages.back();
            const double vLast =
                c.calculation.inputs.passes[&p - &r.passes[0]].stages[p.stages.size() - 1].vessels;
            saltOut += vLast * last.elements.back().concFlow * last.elements.back().concTds;
            EXPECT_NEAR(saltOut / saltIn, 1.0, 0.01) << ex.file;
            // The pass balance: feed = permeate + concentrate, within 1 %. The feed's salt is
            // the sum of its solutes: a dosed feed carries a TDS figure of its own that counts
            // the dosing chemical differently.
            const double flowIn = &p == &r.passes[0] ? p.feedFlow : p.rawFeedFlow;
            const double feedTds = tdsOf(first.elements[0].feedConc);
            const double balance =
                (p.permFlowTarget * p.permTds + (flowIn - p.permFlowTarget) * p.concTds) /
                (flowIn * feedTds);
            EXPECT_NEAR(balance, 1.0, 0.01) << ex.file;
            EXPECT_NEAR(permeate / p.permFlowTarget, 1.0, 0.02) << ex.file;
        }
    }
}

// The pass-1 specific energy as a number: pump power over permeate flow in m3/h, the value the
// system summary prints (per m3, or x 3.785 per thousand gallons), and the JSON output's
// passes[0].specificEnergyKwhM3; pass 2 has no pump and no such key.
TEST(Examples, SpecificEnergyIsPowerOverPermeateAndMatchesThePrintedCell) {
    constexpr double kM3hPerGpm = 0.2271; // 60 min x 3.785 L / 1000
    bool sawMetric = false, sawUs = false;
    for (const Example &ex : kExampleTable) {
        const Computed c = compute(ex.file);
        ASSERT_FALSE(c.calculation.result.passes.empty()) << ex.file;
        const PassResult &p1 = c.calculation.result.passes[0];
        const double energy = specificEnergyKwhM3(p1);
        const double expected = p1.powerKw / (p1.permFlowTarget * kM3hPerGpm);
        EXPECT_NEAR(energy, expected, 1e-6 * expected) << ex.file;

        const TextTable &summary = c.calculation.tables.systemSummary1;
        ASSERT_EQ(summary.cell(3, 6), "Specific Energy") << ex.file;
        const bool metric = summary.cell(5, 6) == "KWh/m3";
        ASSERT_TRUE(metric || summary.cell(5, 6) == "KWh/kgal") << ex.file;
        (metric ? sawMetric : sawUs) = true;
        const double printed = std::stod(summary.cell(4, 6));
        if (metric)
            EXPECT_EQ(fmt::fixed8(energy, 2), summary.cell(4, 6)) << ex.file;
        else
            EXPECT_NEAR(energy, printed / 3.785, 0.005 / 3.785) << ex.file;

        std::string out, err;
        ASSERT_EQ(run({"--json", "--data", kDataFolder.string(), exampleFile(ex.file).string()},
                      out, err),
                  kExitOk)
            << err;
        const auto json = haldren::testing::parseJson(out);
        ASSERT_TRUE(json && json->at("passes") && json->at("passes")->array()) << ex.file;
        const haldren::testing::JsonArray &passes = *json->at("passes")->array();
        ASSERT_EQ(static_cast<int>(passes.size()), ex.passes) << ex.file;
        const double *written = passes[0].at("specificEnergyKwhM3")->number();
        ASSERT_NE(written, nullptr) << ex.file;
        EXPECT_EQ(static_cast<float>(*written), static_cast<float>(energy)) << ex.file;
        for (std::size_t p = 1; p < passes.size(); ++p)
            EXPECT_EQ(passes[p].at("specificEnergyKwhM3"), nullptr) << ex.file;
    }
    EXPECT_TRUE(sawMetric && sawUs);
}

TEST(Examples, OpeningRederivesTextsThroughThePageRules) {
    const Computed c = compute("brackish-2to1.hdp");
    // The file says TDS "0"; the solute lines' change rules recompute it, boron last.
    EXPECT_EQ(c.project.analysis.tds, "1490.75");
    EXPECT_EQ(c.project.analysis.text(Solute::Ca, ConcentrationUnit::PpmAsCaCO3), "200.00");
    EXPECT_EQ(c.project.design.passes[0].elementTotal, "18");
    EXPECT_EQ(c.project.scaling.grid[0][1], "Feed");
    EXPECT_EQ(c.calculation.tables.systemSummary1.cell(4, 3), "18");
}

TEST(Examples, MetricExampleShowsMetricUnits) {
    const Computed c = compute("metric-m3h.hdp");
    const TextTable &s = c.calculation.tables.systemSummary1;
    EXPECT_EQ(s.cell(2, 0), "m3/h");
    EXPECT_EQ(s.cell(2, 2), "bar");
    EXPECT_EQ(s.cell(2, 4), "m2");
    EXPECT_EQ(s.cell(5, 6), "KWh/m3");
    EXPECT_EQ(c.project.design.flowUnitLabel, "m3/h");
}

TEST(Examples, MalformedFileChangesNothing) {
    const auto lines = readTextLines(exampleFile("brackish-2to1.hdp"));
    ASSERT_TRUE(lines.ok());
    auto broken = lines->lines;
    broken[93] = "seven"; // the unit set index
    Project project;
    const Project before = project;
    const auto parsed = parseProjectFile(broken);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().message.find("Line 94"), std::string::npos);
    EXPECT_EQ(project.analysis, before.analysis);
    EXPECT_EQ(project.design.passes[0].feedFlow, before.design.passes[0].feedFlow);
}

TEST(CommandLine, TextJsonAndExitStatuses) {
    std::string out, err;
    const std::string brackish = exampleFile("brackish-2to1.hdp").string();
    EXPECT_EQ(run({brackish}, out, err), kExitOk);
    EXPECT_NE(out.find("System Summary -- Pass 1"), std::string::npos);
    EXPECT_NE(out.find("Scaling Calculations"), std::string::npos);
    EXPECT_TRUE(err.empty()) << err;

    EXPECT_EQ(run({"--json", brackish}, out, err), kExitOk);
    EXPECT_EQ(out.rfind("{\"file\":", 0), 0u);
    for (const char *key : {"\"status\":\"ok\"", "\"systemSummary1\"", "\"scaling\"",
                            "\"passes\":[{\"feedPressurePsi\"",
                            ",\"systemFeedPressurePsi\":", "\"elements\":[{\"stage\":1"})
        EXPECT_NE(out.find(key), std::string::npos) << key;

    EXPECT_EQ(run({"--help"}, out, err), kExitOk);
    EXPECT_NE(out.find("--data DIR"), std::string::npos);
    EXPECT_NE(out.find("--version"), std::string::npos);
    EXPECT_EQ(run({"--version", brackish}, out, err), kExitOk);
    EXPECT_EQ(out, "haldren-calc " + std::string(kVersion) + "\n");
    EXPECT_TRUE(std::regex_match(out, std::regex("haldren-calc [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << out;
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_EQ(run({}, out, err), kExitInvalidInput);
    EXPECT_EQ(run({"--bogus", brackish}, out, err), kExitInvalidInput);
}

TEST(CommandLine, LinesHeldInMemoryComputeAsTheirFile) {
    const std::string file = exampleFile("two-pass-recycle.hdp").string();
    auto lines = readTextLines(file).value().lines;
    for (const bool json : {false, true}) {
        std::vector<std::string> args{"--data", kDataFolder.string(), file};
        if (json)
            args.insert(args.begin(), "--json");
        std::string fileOut, fileErr;
        const int fromFile = run(args, fileOut, fileErr);
        std::ostringstream out, err;
        EXPECT_EQ(runCliOnLines(file, lines, kCatalogue, json, out, err), fromFile);
        EXPECT_EQ(out.str(), fileOut);
        EXPECT_EQ(err.str(), fileErr);
    }
    lines.resize(50);
    std::ostringstream out, err;
    EXPECT_EQ(runCliOnLines("cut.hdp", lines, kCatalogue, true, out, err), kExitInvalidInput);
    EXPECT_EQ(err.str().rfind("cut.hdp: The file ends at line 50", 0), 0u) << err.str();
    EXPECT_EQ(out.str().rfind("{\"file\":\"cut.hdp\",\"status\":\"error\"", 0), 0u) << out.str();
}

TEST(CommandLine, ADesignAwayFromTheScalingRecoveryShowsBothConcentrates) {
    // The brackish example runs at 75 %; with its scaling page left at 15 % (as in a new design
    // whose scaling page was never opened) the scaling table shows the 15 % concentrate, and the
    // concentrate the design makes follows it: the very column the page shows at 75 %.
    const std::string file = exampleFile("brackish-2to1.hdp").string();
    auto lines = readTextLines(file).value().lines;
    const auto jsonOf = [&](const std::vector<std::string> &l) {
        std::ostringstream out, err;
        EXPECT_EQ(runCliOnLines(file, l, kCatalogue, true, out, err), kExitOk) << err.str();
        return haldren::testing::parseJson(out.str()).value();
    };
    const auto textOf = [&](const std::vector<std::string> &l) {
        std::ostringstream out, err;
        runCliOnLines(file, l, kCatalogue, false, out, err);
        return out.str();
    };
    const auto at75 = jsonOf(lines);
    const auto *same = at75.at("tables")->at("scalingAtDesignRecovery");
    ASSERT_TRUE(same && same->isNull()) << "the recoveries agree";
    EXPECT_EQ(textOf(lines).find("Concentrate at the design recovery"), std::string::npos);
    const auto &grid75 = *at75.at("tables")->at("scaling")->array();

    ASSERT_EQ(lines[29], "75");
    lines[29] = "15";
    const auto at15 = jsonOf(lines);
    const auto &grid15 = *at15.at("tables")->at("scaling")->array();
    EXPECT_NE(*grid15[2].array()->at(3).text(), *grid75[2].array()->at(3).text())
        << "the scaling table is the page's, at 15 %";
    const auto *design = at15.at("tables")->at("scalingAtDesignRecovery");
    ASSERT_TRUE(design && design->object());
    EXPECT_EQ(*design->at("recoveryPercent")->number(), 75);
    const auto &rows = *design->at("rows")->array();
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto &want = *grid75[r + 1].array();
        EXPECT_EQ(*rows[r].array()->at(0).text(), *want[0].text()) << r;
        EXPECT_EQ(*rows[r].array()->at(1).text(), *want[3].text()) << *want[0].text();
    }
    const Project page75 = compute("brackish-2to1.hdp").project;
    const auto &messages = *design->at("messages")->array();
    ASSERT_EQ(messages.size(), page75.scaling.messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(*messages[i].text(), page75.scaling.messages[i]);

    const std::string text = textOf(lines);
    const auto caption = text.find("Concentrate at the design recovery (75.0 %)\n");
    ASSERT_NE(caption, std::string::npos) << text;
    EXPECT_LT(text.find("Scaling Calculations"), caption);
    EXPECT_NE(text.find("LSI", caption), std::string::npos);
}

TEST(CommandLine, InputsNoSearchCanComputeAreRefusedBeforeTheRun) {
    // Values the fields take but no feed-pressure search can compute: refused with the field's
    // label and what it takes (exit status 2) instead of ending the run as "abnormal".
    const auto lines = readTextLines(exampleFile("brackish-2to1.hdp")).value().lines;
    const struct {
        std::vector<std::pair<int, const char *>> changed; ///< line numbers from 1, texts
        const char *named;
    } cases[] = {
        {{{98, "0"}}, "Feed Flow: (pass 1) must be a number above 0 and at most 1000000"},
        {{{12, "1e30"}}, "Na (mg/L) must be a number from 0 to 1000000"},
        {{{76, "1e6"}},
         "Permeate Back Pressure: (pass 1, stage 1) must be a number from 0 to 1500"},
        {{{113, "-1"}, {114, "1e30"}},
         "Recycle Flow: (Pass 1 Concentrate to Pass 1 Feed) must be a number from 0 to 1000000"},
        {{{100, "100"}}, "PermeateFlow: (pass 1) must be below the Feed Flow: of its pass"},
    };
    for (const auto &c : cases) {
        auto spoilt = lines;
        for (const auto &[line, text] : c.changed)
            spoilt[line - 1] = text;
        std::ostringstream out, err;
        EXPECT_EQ(runCliOnLines("spoilt.hdp", spoilt, kCatalogue, false, out, err),
                  kExitInvalidInput)
            << c.named;
        EXPECT_EQ(err.str().rfind(std::string("spoilt.hdp: ") + c.named, 0), 0u) << err.str();
    }
}

TEST(CommandLine, BadFilesReportAndTheRestStillRun) {
    const auto dir = std::filesystem::temp_directory_path() / "haldren-cli-test";
    std::filesystem::create_directories(dir);
    const auto lines = readTextLines(exampleFile("brackish-2to1.hdp")).value().lines;
    const auto write = [&](const std::string &name, std::vector<std::string> l) {
        std::ofstream o(dir / name, std::ios::binary);
        for (const auto &x : l)
            o << x << "\r\n";
        return (dir / name).string();
    };
    auto shortLines = lines;
    shortLines.resize(50);
    const std::string cut = write("cut.hdp", shortLines);
    auto unknown = lines;
    unknown[46] = "EM-999"; // pass 1 stage 1 model
    const std::string missingModel = write("unknown.hdp", unknown);
    auto tooMuch = lines;
    tooMuch[98] = "99"; // recovery of pass 1
    tooMuch[99] = "79.2";
    const std::string abnormal = write("abnormal.hdp", tooMuch);

    std::string out, err;
    const std::string good = exampleFile("seawater-tds-only.hdp").string();
    EXPECT_EQ(run({cut, good}, out, err), kExitInvalidInput);
    EXPECT_NE(err.find("line 51"), std::string::npos) << err;
    EXPECT_EQ(err.find(cut), 0u) << err;
    EXPECT_EQ(err.find(cut, 1), std::string::npos) << "the file is named once: " << err;
    EXPECT_NE(out.find("System Summary -- Pass 1"), std::string::npos);

    EXPECT_EQ(run({"--json", missingModel}, out, err), kExitInvalidInput);
    EXPECT_NE(err.find("EM-999"), std::string::npos) << err;
    EXPECT_NE(out.find("\"status\":\"error\""), std::string::npos);

    EXPECT_EQ(run({abnormal}, out, err), kExitAbnormalPermeate);
    EXPECT_EQ(err, abnormal + ": " + kAbnormalPermeateMessage + "\n");
    // The abnormal run still reports the pages as the window shows them: fields, boxes and the
    // scaling grid, which the pass recovery does not move; no pass was computed.
    EXPECT_EQ(run({"--json", abnormal}, out, err), kExitAbnormalPermeate);
    const auto failed = haldren::testing::parseJson(out);
    ASSERT_TRUE(failed) << out;
    EXPECT_EQ(failed->at("passes"), nullptr);
    ASSERT_TRUE(failed->at("fields") && failed->at("checks") && failed->at("tables")) << out;
    EXPECT_EQ(*failed->at("fields")->at("EditRecovery1")->text(), "99");
    EXPECT_NE(failed->at("checks")->at("CheckBox1"), nullptr);
    EXPECT_EQ(failed->at("tables")->object()->size(), 1u);
    ASSERT_EQ(run({"--json", exampleFile("brackish-2to1.hdp").string()}, out, err), kExitOk);
    const auto computed = haldren::testing::parseJson(out);
    ASSERT_TRUE(computed);
    const auto grid = [](const haldren::testing::JsonValue &doc) {
        std::vector<std::vector<std::string>> rows;
        if (const haldren::testing::JsonValue *scaling =
                doc.at("tables") ? doc.at("tables")->at("scaling") : nullptr)
            for (const auto &row : *scaling->array()) {
                rows.emplace_back();
                for (const auto &cell : *row.array())
                    rows.back().push_back(*cell.text());
            }
        return rows;
    };
    EXPECT_FALSE(grid(*failed).empty());
    EXPECT_EQ(grid(*failed), grid(*computed));

    EXPECT_EQ(run({(dir / "absent.hdp").string()}, out, err), kExitInvalidInput);
    EXPECT_NE(err.find("The File not Exist"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The data files are read as project files are, with the same limits: a membrane catalogue or
// limit file that is a folder, too large, or has an overlong line stops the project with a
// message naming the file and what is wrong.
TEST(CommandLine, DataFilesBeyondTheLimitsAreRefused) {
    const auto dir = std::filesystem::temp_directory_path() / "haldren-cli-data-test";
    std::filesystem::remove_all(dir);
    struct Case {
        const char *file; ///< the data file spoilt
        const char *how;  ///< "folder", "large" or "long line"
        std::string mustMention;
    };
    const Case cases[] = {
        {"membrane.dat", "folder", "membrane.dat is a folder"},
        {"membrane.dat", "large", "membrane.dat is too large"},
        {"membrane.dat", "long line", "membrane.dat: Line 3 is longer than 4096 characters"},
        // the limit file of the example's water type
        {"1.dat", "large", "1.dat is too large"},
        {"1.dat", "long line", "1.dat: Line 3 is longer than 4096 characters"},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::copy(kDataFolder, dir, std::filesystem::copy_options::recursive);
        const auto path = dir / c.file;
        const auto lines = readTextLines(path).value().lines;
        std::filesystem::remove(path);
        if (std::string(c.how) == "folder") {
            std::filesystem::create_directory(path);
        } else {
            std::ofstream o(path, std::ios::binary);
            for (std::size_t k = 0; k < lines.size(); ++k)
                o << (k == 2 && std::string(c.how) == "long line" ? std::string(5000, '9')
                                                                  : lines[k])
                  << "\r\n";
            if (std::string(c.how) == "large")
                o << std::string(2 * 1024 * 1024, '\n');
        }
        std::string out, err;
        EXPECT_EQ(
            run({"--data", dir.string(), exampleFile("brackish-2to1.hdp").string()}, out, err),
            kExitInvalidInput)
            << c.file << ", " << c.how;
        EXPECT_NE(err.find(c.mustMention), std::string::npos) << c.how << ": " << err;
    }
    std::filesystem::remove_all(dir);
}

TEST(Examples, OpeningAndSavingReproducesEachFileByteForByte) {
    // The examples hold exactly the texts the program itself saves.
    const auto dir = std::filesystem::temp_directory_path() / "haldren-resave";
    std::filesystem::create_directories(dir);
    for (const Example &e : kExampleTable) {
        const auto file = openProjectFile(exampleFile(e.file));
        ASSERT_TRUE(file.ok()) << e.file;
        Project project = newProject();
        ASSERT_TRUE(applyFileData(project, *file, kCatalogue).ok()) << e.file;
        const auto saved = dir / e.file;
        ASSERT_TRUE(saveProjectFile(saved, toFileData(project)).ok()) << e.file;
        const auto bytes = [](const std::filesystem::path &p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(bytes(saved), bytes(exampleFile(e.file))) << e.file;
    }
    std::filesystem::remove_all(dir);
}

// The thermodynamic saturation of the scaling page's streams: its numbers at the top level of
// the JSON (the model's figures of each column, on the streams the page shows), its table in
// "tables" and in the text under the scaling grid, as the numbers print; null in TDS-only mode.
TEST(CommandLine, TheThermodynamicSaturationFollowsTheScalingPage) {
    const std::string file = exampleFile("acid-dosing.hdp").string();
    const auto lines = readTextLines(file).value().lines;
    std::ostringstream out, err, text;
    ASSERT_EQ(runCliOnLines(file, lines, kCatalogue, true, out, err), kExitOk) << err.str();
    runCliOnLines(file, lines, kCatalogue, false, text, err);
    const auto json = haldren::testing::parseJson(out.str()).value();
    const auto *t = json.at("scalingThermodynamic");
    ASSERT_TRUE(t && t->object());
    EXPECT_EQ(*t->at("model")->text(), kThermodynamicModelName);
    const auto &columns = *t->at("columns")->array();
    ASSERT_EQ(columns.size(), 3u);

    const Project project = compute("acid-dosing.hdp").project;
    const ThermodynamicColumns expected = thermodynamicColumns(project.scaling.result);
    const char *names[] = {"Feed", "Adjusted Feed", "Concentrate"};
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(expected.columns[k]) << names[k];
        const auto &c = columns[k];
        EXPECT_EQ(*c.at("column")->text(), names[k]);
        EXPECT_FLOAT_EQ(*c.at("waterActivity")->number(),
                        float(expected.columns[k]->waterActivity));
        for (std::size_t m = 0; m < kMineralCount; ++m)
            EXPECT_FLOAT_EQ(*c.at("saturationIndex")->at(kMineralKeys[m])->number(),
                            float(expected.columns[k]->saturationIndex[m]))
                << names[k] << ' ' << kMineralKeys[m];
    }
    // The dosed acid takes the adjusted feed under calcite saturation; concentrating takes it
    // over again.
    EXPECT_LT(expected.columns[1]->saturationIndex[0], 0);
    EXPECT_GT(expected.columns[2]->saturationIndex[0], expected.columns[1]->saturationIndex[0]);

    const auto &table = *json.at("tables")->at("scalingThermodynamic")->array();
    const auto rows = expected.tableRows();
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(*table[r].array()->at(c).text(), rows[r][c]);
    const std::string printed = text.str();
    const auto caption = printed.find(ThermodynamicColumns::caption() + "\n");
    ASSERT_NE(caption, std::string::npos);
    EXPECT_LT(printed.find("Scaling Calculations"), caption);
    EXPECT_NE(printed.find("Gypsum (CaSO4) saturation (%)", caption), std::string::npos);

    std::ostringstream tdsOnly;
    const std::string seawater = exampleFile("seawater-tds-only.hdp").string();
    runCliOnLines(seawater, readTextLines(seawater).value().lines, kCatalogue, true, tdsOnly, err);
    const auto sw = haldren::testing::parseJson(tdsOnly.str()).value();
    ASSERT_TRUE(sw.at("scalingThermodynamic"));
    EXPECT_TRUE(sw.at("scalingThermodynamic")->isNull());
    EXPECT_TRUE(sw.at("tables")->at("scalingThermodynamic")->isNull());
}
