// User elements on the command line: --fit-element fits a datasheet into a user-elements file,
// refuses what cannot be fitted, and --user-elements computes projects (and searches arrays)
// that name them; an element fitted to its base's own figures computes every example exactly as
// the base does.
#include "../support/folder_test.hpp"
#include "../support/json_value.hpp"
#include "../support/run_cli.hpp"
#include "../support/source_paths.hpp"
#include "cli/cli.hpp"
#include "common/atomic_file.hpp"
#include "common/number_text.hpp"
#include "common/text_file.hpp"
#include "design/design_fields.hpp"
#include "design/membrane_catalogue.hpp"
#include "project/file_lines.hpp"
#include "project/project_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();

/// The settings of a standard brackish test named `name`, each of `changed` ("KEY=VALUE,...") in
/// place of the key's own or after them.
std::string brackishSheet(const std::string &name, const std::string &changed = {}) {
    std::vector<std::string> settings{
        "name=" + name,           "base=EM-120",         "areaFt2=400",
        "testNaclMgL=2000",       "testPressurePsi=225", "testTemperatureC=25",
        "testRecoveryPercent=15", "flowGpd=10500",       "rejectionPercent=99.5"};
    std::istringstream more(changed);
    for (std::string setting; std::getline(more, setting, ',');) {
        const std::string key = setting.substr(0, setting.find('=') + 1);
        const auto same = std::find_if(settings.begin(), settings.end(), [&](const auto &s) {
            return s.compare(0, key.size(), key) == 0;
        });
        if (same != settings.end())
            *same = setting;
        else
            settings.push_back(setting);
    }
    std::string text;
    for (const std::string &setting : settings)
        text += (text.empty() ? "" : ",") + setting;
    return text;
}

std::string readAll(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UserElementsCli : public FolderTest {
protected:
    std::string file() const { return (folder_ / "user-elements.dat").string(); }

    /// Runs --fit-element with --json on the test's file; its JSON, or a failure.
    std::optional<JsonValue> fit(const std::string &settings) const {
        std::string out, err;
        const int status =
            runCli({"--json", "--fit-element", settings, "--user-elements", file()}, out, err);
        EXPECT_EQ(status, kExitOk) << err;
        return status == kExitOk ? parseJson(out) : std::nullopt;
    }

    /// A copy of the example `name` in the test's folder with every model line `from` naming
    /// `to` instead.
    std::string
    renamedExample(const std::string &name,
                   const std::vector<std::pair<std::string, std::string>> &names) const {
        std::istringstream in(readAll(exampleFile(name)));
        std::string text, line;
        while (std::getline(in, line)) {
            const bool cr = !line.empty() && line.back() == '\r';
            std::string bare = cr ? line.substr(0, line.size() - 1) : line;
            for (const auto &[from, to] : names)
                if (bare == from)
                    bare = to;
            text += bare + (cr ? "\r\n" : "\n");
        }
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

} // namespace

TEST_F(UserElementsCli, FitElementPrintsTheFactorsAndAddsOrReplacesTheElement) {
    const auto first = fit(brackishSheet("BW-400 demo"));
    ASSERT_TRUE(first);
    std::set<std::string> keys;
    for (const auto &[key, value] : *first->object())
        keys.insert(key);
    EXPECT_EQ(keys,
              (std::set<std::string>{"name", "base", "waterFactor", "saltFactor", "baseFlowGpd",
                                     "baseRejectionPercent", "residualFlow", "residualRejection"}));
    EXPECT_EQ(*first->at("name")->text(), "BW-400 demo");
    EXPECT_EQ(*first->at("base")->text(), "EM-120");
    EXPECT_LE(std::fabs(*first->at("residualFlow")->number()), 1e-6);
    EXPECT_LE(std::fabs(*first->at("residualRejection")->number()), 1e-6);
    EXPECT_GT(*first->at("baseFlowGpd")->number(), 9000);
    EXPECT_LT(*first->at("baseRejectionPercent")->number(), 100);

    // The file holds the record with the factors printed, the size and spacer of the base.
    const auto lines = readTextLines(file()).value().lines;
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "BW-400 demo");
    EXPECT_EQ(lines[4], "8040");
    EXPECT_EQ(lines[5], "34");
    EXPECT_EQ(lines[7], "EM-120");
    EXPECT_EQ(std::stod(lines[8]), *first->at("waterFactor")->number());
    EXPECT_EQ(std::stod(lines[9]), *first->at("saltFactor")->number());

    // A second element is added; the first fitted again under another spelling replaces it.
    ASSERT_TRUE(fit(brackishSheet("Other", "spacer=28,maxPressurePsi=500")));
    std::string out, err;
    ASSERT_EQ(runCli({"--fit-element", brackishSheet("bw-400 DEMO", "testPh=8"), "--user-elements",
                      file()},
                     out, err),
              kExitOk)
        << err;
    EXPECT_NE(out.find("Replaced in " + file()), std::string::npos) << out;
    EXPECT_NE(out.find("water factor "), std::string::npos);
    EXPECT_NE(out.find("EM-120 itself: "), std::string::npos);
    const auto after = readTextLines(file()).value().lines;
    ASSERT_EQ(after.size(), 32u);
    EXPECT_EQ(after[0], "bw-400 DEMO");
    EXPECT_EQ(after[14], "8");
    EXPECT_EQ(after[16], "Other");
    EXPECT_EQ(after[21], "28");
    EXPECT_EQ(after[31], "500");
}

TEST_F(UserElementsCli, RefusedFitsExitWithStatusTwoAndLeaveTheFile) {
    ASSERT_TRUE(fit(brackishSheet("Kept")));
    const std::string before = readAll(file());
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--fit-element", brackishSheet("X", "colour=blue")}, "unknown key \"colour\""},
        {{"--fit-element", "name=X,base=EM-120"}, "the key areaFt2 (Area (ft2)) is missing"},
        {{"--fit-element", brackishSheet("X") + ",flowGpd=9000"}, "flowGpd is given twice"},
        {{"--fit-element", brackishSheet("X", "waterFactor=2")}, "unknown key \"waterFactor\""},
        {{"--fit-element", brackishSheet("X") + ",size"}, "\"size\" is no KEY=VALUE setting"},
        {{"--fit-element", brackishSheet("X", "testPressurePsi=high")},
         "testPressurePsi: Test pressure (psi) must be a number"},
        {{"--fit-element", brackishSheet("X", "base=EM-999")},
         "Base model \"EM-999\" is not a model of the catalogue"},
        {{"--fit-element", brackishSheet("EM-115")}, "is the model EM-115 of the catalogue"},
        {{"--fit-element", brackishSheet("X", "flowGpd=80000")}, "would need a water factor"},
        {{"--fit-element", brackishSheet("X"), kBrackish}, "--fit-element takes no project"},
        {{"--fit-element", brackishSheet("X"), "--optimise"}, "--fit-element takes no project"},
        {{"--fit-element", brackishSheet("X"), "--fit-element", brackishSheet("Y")},
         "--fit-element is given twice"},
        // a value that would break the file's lines
        {{"--fit-element", brackishSheet("X", "base=EM-120\nEM-121")},
         "Base model must not hold a line break"},
        // a name longer than a line of the file: 4097 bytes, and 2100 two-byte characters
        {{"--fit-element", brackishSheet(std::string(4097, 'N'))},
         "Name holds at most 4096 bytes of text (a line of its file), not 4097"},
        {{"--fit-element", brackishSheet([] {
              std::string two;
              for (int i = 0; i < 2100; ++i)
                  two += "\xC5\x91"; // a letter Windows-1252 lacks: UTF-8 in the file
              return two;
          }())},
         "Name holds at most 4096 bytes of text (a line of its file), not 4200"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--user-elements", file()});
        std::string out, err;
        EXPECT_EQ(runCli(args, out, err), kExitInvalidInput) << c.named;
        EXPECT_NE(err.find(c.named), std::string::npos) << c.named << ": " << err;
        EXPECT_TRUE(out.empty()) << c.named;
        EXPECT_EQ(readAll(file()), before) << c.named;
    }
    // A user-elements file that does not read is named and left as it is.
    std::ofstream(file(), std::ios::binary) << "Broken\r\n1\r\n";
    std::string out, err;
    EXPECT_EQ(runCli({"--fit-element", brackishSheet("X"), "--user-elements", file()}, out, err),
              kExitInvalidInput);
    EXPECT_NE(err.find(file() + ", line 3: the record of \"Broken\" ends early"), std::string::npos)
        << err;
    EXPECT_EQ(readAll(file()), "Broken\r\n1\r\n");
}

// A user-elements file another program is changing is waited for, then left as it is: exit
// status 4, naming the file.
TEST_F(UserElementsCli, AFileAnotherProgramKeepsChangingIsLeftAsItIs) {
    ASSERT_TRUE(fit(brackishSheet("Kept")));
    const std::string before = readAll(file());
    const auto held = FolderLock::take(file(), std::chrono::milliseconds(100));
    ASSERT_TRUE(held) << held.error().message;
    std::string out, err;
    EXPECT_EQ(runCli({"--fit-element", brackishSheet("Y"), "--user-elements", file()}, out, err),
              kExitExportFailed);
    EXPECT_NE(err.find("Cannot change " + file() +
                       ": another program is changing it (5 s "
                       "waited); nothing was changed"),
              std::string::npos)
        << err;
    EXPECT_EQ(readAll(file()), before);
}

// For every model the examples use: the base's own figures at a test point of its kind, printed
// by --fit-element, fitted again give factors of exactly 1, and the examples with those elements
// in place of their models compute to the same output, byte for byte but for the names and the
// "userElements" member.
TEST_F(UserElementsCli, ElementsFittedToTheirBasesOwnFiguresComputeEveryExampleAsTheBase) {
    const std::vector<std::string> examples{"acid-dosing.hdp", "brackish-2to1.hdp",
                                            "metric-m3h.hdp", "seawater-tds-only.hdp",
                                            "two-pass-recycle.hdp"};
    const auto catalogue = readTextLines(catalogueFile(kDataFolder)).value();
    const auto limits = readTextLines(limitFile(kDataFolder, 0)).value();
    std::set<std::string> used;
    for (const std::string &name : examples) {
        const auto data = openProjectFile(exampleFile(name)).value();
        for (const FileLine &row : projectFileTable())
            if (const std::string &model = data.line(row.line);
                row.rule == &design_fields::kModel &&
                findRecord(catalogue.lines, model, kCatalogueRecordLines))
                used.insert(model);
    }
    ASSERT_FALSE(used.empty());
    std::vector<std::pair<std::string, std::string>> names;
    const std::string probes = (folder_ / "probes.dat").string();
    for (const std::string &model : used) {
        const MembraneRecord base = readMembraneRecord(catalogue, model).value();
        const bool seawater = readElementLimits(limits, model)->maxFeedPressure > 800;
        const std::string test = seawater ? ",testNaclMgL=32000,testPressurePsi=800,"
                                            "testRecoveryPercent=8"
                                          : ",testNaclMgL=2000,testPressurePsi=225,"
                                            "testRecoveryPercent=15";
        const std::string common = ",base=" + model + ",areaFt2=" + std::to_string(base.area) +
                                   test + ",testTemperatureC=25";
        std::string out, err;
        ASSERT_EQ(runCli({"--json", "--fit-element",
                          "name=Probe" + common + ",flowGpd=" + shortestText(base.nominalFlow) +
                              ",rejectionPercent=" + shortestText(base.nominalRejection),
                          "--user-elements", probes},
                         out, err),
                  kExitOk)
            << err;
        const auto probe = parseJson(out).value();
        // The figures as printed: the shortest text of each single.
        const std::regex number(R"re("baseFlowGpd":([^,]+),"baseRejectionPercent":([^,]+),)re");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, number)) << out;
        const auto same = fit("name=U-" + model + common + ",flowGpd=" + m[1].str() +
                              ",rejectionPercent=" + m[2].str());
        ASSERT_TRUE(same);
        EXPECT_EQ(*same->at("waterFactor")->number(), 1) << model;
        EXPECT_EQ(*same->at("saltFactor")->number(), 1) << model;
        EXPECT_EQ(*same->at("baseFlowGpd")->number(), *probe.at("baseFlowGpd")->number());
        names.emplace_back(model, "U-" + model);
    }

    for (const std::string &name : examples) {
        std::string shipped, user, err;
        ASSERT_EQ(runCli({"--json", exampleFile(name).string()}, shipped, err), kExitOk) << err;
        const std::string copy = renamedExample(name, names);
        ASSERT_EQ(runCli({"--json", "--user-elements", file(), copy}, user, err), kExitOk) << err;
        EXPECT_EQ(shipped.find("\"userElements\""), std::string::npos) << name;
        const std::regex members(R"re(,"userElements":\[(\{[^}]*\},?)+\])re");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(user, m, members)) << name;
        EXPECT_NE(m.str().find("\"waterFactor\":1,\"saltFactor\":1"), std::string::npos) << m.str();
        std::string same = std::regex_replace(user, members, "");
        same = std::regex_replace(
            same,
            std::regex(std::regex_replace(copy, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")),
            exampleFile(name).string());
        same = std::regex_replace(same, std::regex("U-(EM-[0-9]+)"), "$1");
        EXPECT_EQ(same, shipped) << name;
    }
}

TEST_F(UserElementsCli, ProjectsNameTheUserElementsTheyComputeWith) {
    const auto fitted = fit(brackishSheet("BW-400 demo"));
    ASSERT_TRUE(fitted);
    const std::string project = renamedExample("brackish-2to1.hdp", {{"EM-115", "BW-400 demo"}});
    std::string out, err;
    ASSERT_EQ(runCli({"--json", "--user-elements", file(), project}, out, err), kExitOk) << err;
    const auto doc = parseJson(out).value();
    const JsonArray &elements = *doc.at("userElements")->array();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(*elements[0].at("name")->text(), "BW-400 demo");
    EXPECT_EQ(*elements[0].at("base")->text(), "EM-120");
    EXPECT_EQ(*elements[0].at("waterFactor")->number(), *fitted->at("waterFactor")->number());
    EXPECT_EQ(*elements[0].at("saltFactor")->number(), *fitted->at("saltFactor")->number());

    ASSERT_EQ(runCli({"--user-elements", file(), project}, out, err), kExitOk) << err;
    EXPECT_NE(out.find("User Elements\n"), std::string::npos) << out;
    EXPECT_NE(out.find("keeps the shape of the base model's"), std::string::npos);
    EXPECT_NE(std::regex_search(out, std::regex("BW-400 demo +EM-120 +0\\.9")), false) << out;
}

// A project document carries the records of the user elements its design names: saved with
// the library that holds them, it opens and computes identically where the library is empty; a
// 118-line file of the same design says it cannot keep them. A library element of the same name
// that differs yields to the project's copy, which a notice names.
TEST_F(UserElementsCli, AProjectDocumentCarriesItsUserElements) {
    ASSERT_TRUE(fit(brackishSheet("BW-400 demo")));
    const std::string project = renamedExample("brackish-2to1.hdp", {{"EM-115", "BW-400 demo"}});
    const std::string document = (folder_ / "plant.HDPX").string();
    std::string out, err;
    ASSERT_EQ(runCli({"--save-as", document, "--user-elements", file(), project}, out, err),
              kExitOk)
        << err;
    EXPECT_EQ(err, "");
    std::string withLibrary, withoutLibrary;
    ASSERT_EQ(runCli({"--json", "--user-elements", file(), project}, withLibrary, err), kExitOk);
    const std::string empty = (folder_ / "empty.dat").string();
    ASSERT_EQ(runCli({"--json", "--user-elements", empty, document}, withoutLibrary, err), kExitOk)
        << err;
    // The same document but for the file it names.
    const auto named = [](std::string json, const std::string &file) {
        return json.replace(json.find(file), file.size(), "FILE");
    };
    EXPECT_EQ(named(withoutLibrary, document), named(withLibrary, project));

    const std::string flat = (folder_ / "plant").string();
    ASSERT_EQ(runCli({"--save-as", flat, "--user-elements", file(), project}, out, err), kExitOk);
    EXPECT_EQ(err, "haldren-calc: --save-as: " + flat +
                       ".hdp keeps no the record of the user element \"BW-400 demo\"; a name "
                       "ending in \".hdpx\" keeps them\n");

    // The library's element refitted to other figures: the project's own copy computes, and
    // a warning says so.
    ASSERT_TRUE(fit(brackishSheet("BW-400 demo", "flowGpd=9000")));
    std::string changed;
    ASSERT_EQ(runCli({"--json", "--user-elements", file(), document}, changed, err), kExitOk);
    EXPECT_EQ(changed, withoutLibrary);
    EXPECT_EQ(err, document +
                       ": warning: The user element \"BW-400 demo\" is computed with the "
                       "project's own copy, which differs from the one of the same name "
                       "in " +
                       file() + ".\n");
}

TEST_F(UserElementsCli, AProjectNamingAnElementThisMachineLacksStopsNamingItAndTheFile) {
    ASSERT_TRUE(fit(brackishSheet("Present")));
    const std::string project = renamedExample("brackish-2to1.hdp", {{"EM-115", "NEW-9"}});
    std::string out, err;
    EXPECT_EQ(runCli({"--user-elements", file(), project}, out, err), kExitInvalidInput);
    EXPECT_NE(err.find("Membrane model \"NEW-9\" not found in " +
                       catalogueFile(defaultDataFolder()).string() + " nor in the user elements " +
                       file()),
              std::string::npos)
        << err;
}

TEST_F(UserElementsCli, TheOptimiserSearchesUserElementsWhenNamed) {
    ASSERT_TRUE(fit(brackishSheet("BW-400 demo")));
    std::string out, err;
    ASSERT_EQ(runCli({"--json", "--user-elements", file(), "--optimise", "--models",
                      "EM-115,bw-400 demo", "--stages", "1-2", "--elements", "4-6", "--flux-window",
                      "0.6-1.2", "--top", "40", kBrackish},
                     out, err),
              kExitOk)
        << err;
    std::set<std::string> models;
    const auto doc = parseJson(out);
    ASSERT_TRUE(doc) << out;
    for (const JsonValue &c : *doc->at("candidates")->array())
        for (const JsonValue &s : *c.at("stages")->array())
            models.insert(*s.at("model")->text());
    EXPECT_EQ(models, (std::set<std::string>{"EM-115", "BW-400 demo"}));
}
