// The arguments of the command line read into its options: every option's value, the answers
// that end the reading, and the exact messages of what is refused.
#include "cli/cli.hpp"
#include "cli/cli_options.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace haldren;

namespace {

// The arguments of a command typed on one line.
std::vector<std::string> words(const std::string &line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

const CliOptions &options(const ParsedArguments &parsed) {
    return std::get<CliOptions>(parsed);
}

// The message of a refusal, or a note that the arguments were not refused.
std::string refusal(const std::vector<std::string> &args) {
    const ParsedArguments parsed = parseArguments(args);
    const auto *refused = std::get_if<CliRefusal>(&parsed);
    return refused ? refused->message : "(not refused)";
}

} // namespace

TEST(CliOptions, ReadsEveryOptionOfACalculation) {
    const std::vector<std::string> args =
        words("--json --data dat a.hdp --pdf r/{name}.pdf --html h/ --jpeg j.jpg --csv c "
              "--cases temperature=5,25 --cases fouling=1,0.85 --profiles --scaling-chart -");
    const ParsedArguments parsed = parseArguments(args);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed)) << refusal(args);
    const CliOptions &o = options(parsed);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.dataFolder, "dat");
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.hdp", "-"})); // a lone "-" is a file
    ASSERT_EQ(o.exports.size(), 4u);
    EXPECT_EQ(o.exports[0].format, ReportFormat::Pdf);
    EXPECT_EQ(o.exports[0].extension, "pdf");
    EXPECT_EQ(o.exports[0].pattern, "r/{name}.pdf");
    EXPECT_EQ(o.exports[1].format, ReportFormat::Html);
    EXPECT_EQ(o.exports[1].extension, "html");
    EXPECT_EQ(o.exports[2].format, ReportFormat::Jpeg);
    EXPECT_EQ(o.exports[2].extension, "jpg");
    EXPECT_FALSE(o.exports[3].format);
    EXPECT_EQ(o.exports[3].option, "--csv");
    ASSERT_TRUE(o.cases);
    EXPECT_EQ(o.cases->temperatures, (std::vector<float>{5, 25}));
    EXPECT_EQ(o.cases->foulingFactors, (std::vector<float>{1, 0.85f}));
    EXPECT_TRUE(o.profiles);
    EXPECT_TRUE(o.scalingChart);
    EXPECT_FALSE(o.optimise);
}

TEST(CliOptions, ReadsEveryOptionOfTheOptimiser) {
    const ParsedArguments parsed = parseArguments(
        words("--optimise --top 5 --all --models EM-101,EM-115 --stages 2 --elements 4-6 "
              "--taper 1.5-2 --max-permeate-tds 450 --design-point --robust 0 --rank energy "
              "--flux-window 0.7-1.2 --design-flux 14.5 --threads 3 --write-best best.hdp "
              "--mixed-models 3 a.hdp"));
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    const CliOptions &o = options(parsed);
    EXPECT_TRUE(o.optimise);
    const OptimiseRequest &r = o.optimiseRequest;
    EXPECT_EQ(r.top, 5u);
    EXPECT_TRUE(r.everyArray);
    EXPECT_EQ(r.options.models, (std::vector<std::string>{"EM-101", "EM-115"}));
    EXPECT_EQ(r.options.stages.low, 2);
    EXPECT_EQ(r.options.stages.high, 2);
    EXPECT_EQ(r.options.elementsPerVessel.low, 4);
    EXPECT_EQ(r.options.elementsPerVessel.high, 6);
    EXPECT_EQ(r.options.taper.low, 1.5);
    EXPECT_EQ(r.options.taper.high, 2);
    EXPECT_EQ(r.options.maxPermeateTds, 450);
    EXPECT_EQ(r.options.robustCount, 0u);
    EXPECT_TRUE(r.options.designPointOnly);
    EXPECT_EQ(r.options.rankBy, RankKey::Energy);
    ASSERT_TRUE(r.options.fluxWindow);
    EXPECT_EQ(r.options.fluxWindow->low, 0.7);
    EXPECT_EQ(r.options.fluxWindow->high, 1.2);
    EXPECT_EQ(r.options.designFluxGfd, 14.5);
    EXPECT_EQ(r.options.threads, 3u);
    EXPECT_EQ(r.options.mixedModels, 3u);
    EXPECT_EQ(r.writeBest, "best.hdp");
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.hdp"}));
}

TEST(CliOptions, ReadsADatasheetToFitAndTheUserElementsFile) {
    const ParsedArguments parsed =
        parseArguments(words("--fit-element name=A,base=EM-120 --user-elements u.dat --json"));
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed));
    const CliOptions &o = options(parsed);
    EXPECT_EQ(o.fitElement, "name=A,base=EM-120");
    EXPECT_EQ(o.userElementsFile, "u.dat");
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.files.empty());
    const CliOptions projects = options(parseArguments(words("--user-elements u.dat a.hdp")));
    EXPECT_FALSE(projects.fitElement);
    EXPECT_EQ(projects.userElementsFile, "u.dat");
}

// --help and --version answer as soon as they are read: what follows is not read, what stands
// before them was.
TEST(CliOptions, HelpAndVersionEndTheReading) {
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h", "--bogus"}, {"a.hdp", "--help", "--pdf"}}) {
        const ParsedArguments parsed = parseArguments(args);
        ASSERT_TRUE(std::holds_alternative<CliAnswer>(parsed)) << args[0];
        EXPECT_EQ(std::get<CliAnswer>(parsed).text, usageText());
    }
    const ParsedArguments version = parseArguments({"--version", "a.hdp"});
    ASSERT_TRUE(std::holds_alternative<CliAnswer>(version));
    EXPECT_EQ(std::get<CliAnswer>(version).text.rfind("haldren-calc ", 0), 0u);
    EXPECT_EQ(refusal({"--bogus", "--help"}).rfind("haldren-calc: unknown option --bogus\n", 0),
              0u);
    // An option's value is taken as it is, even one that looks like an option.
    EXPECT_EQ(refusal({"--pdf", "--help"}), usageText());
}

// Only a valid run that writes a report is handed to the report program: a refusal, the help
// and a run of CSV tables alone stay with haldren-calc.
TEST(CliOptions, OnlyAValidRunWithAReportAsksForTheReportProgram) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"--pdf", "r.pdf", "a.hdp"}, true},
        {{"a.hdp", "--csv", "d", "--html", "r.html"}, true},
        {{"--jpeg", "{name}.jpg", "a.hdp", "b.hdp"}, true},
        {{"--csv", "d", "a.hdp"}, false},
        {{"--json", "a.hdp"}, false},
        {{"--pdf", "r.pdf", "--bogus", "a.hdp"}, false},
        {{"--pdf", "r.pdf"}, false},
        {{"--help", "--pdf", "r.pdf", "a.hdp"}, false},
        {{"--optimise", "--pdf", "r.pdf", "a.hdp"}, false},
    };
    for (const auto &[args, asks] : cases)
        EXPECT_EQ(asksForReport(args), asks) << args[0] << ' ' << args[1];
}

// The help is made from the option table: each documented row heads a line with its value's
// name, the optimiser's own under --optimise, and no line documents an option the table lacks.
TEST(CliOptions, TheHelpListsEveryOptionRowWithItsValue) {
    const std::string help = usageText();
    std::set<std::string> heads;
    static const std::regex head(R"(^ {2,4}(--[a-z-]+))");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_search(line, m, head))
            heads.insert(m[1]);
    std::size_t documented = 0;
    for (const OptionSummary &o : optionSummaries()) {
        const std::string name(o.name);
        EXPECT_EQ(heads.count(name), o.documented ? 1u : 0u) << name;
        if (!o.documented)
            continue;
        ++documented;
        const std::string shown =
            o.valueName.empty() ? name : name + " " + std::string(o.valueName);
        EXPECT_TRUE(std::regex_search(
            help,
            std::regex("\\n {2,4}" +
                       std::regex_replace(shown, std::regex(R"([.+*?^$()\[\]{}|\\])"), R"(\$&)") +
                       "( {2,}|\\n)")))
            << shown;
    }
    EXPECT_EQ(heads.size(), documented) << "a help line names an option the table lacks";
    EXPECT_GT(help.find("--optimise   "), help.find("--fit-element"));
    EXPECT_LT(help.find("--optimise   "), help.find("    --top N "));
}

// A missing value names what the option takes, the usage text after it.
TEST(CliOptions, AMissingValueIsNamed) {
    const struct {
        const char *option;
        const char *needs;
    } cases[] = {{"--data", "a folder"},
                 {"--pdf", "a file"},
                 {"--html", "a file"},
                 {"--jpeg", "a file"},
                 {"--csv", "a folder"},
                 {"--cases", "KEY=V1,V2,..."},
                 {"--top", "a value"},
                 {"--models", "a value"},
                 {"--stages", "a value"},
                 {"--elements", "a value"},
                 {"--taper", "a value"},
                 {"--max-permeate-tds", "a value"},
                 {"--robust", "a value"},
                 {"--threads", "a value"},
                 {"--write-best", "a value"},
                 {"--user-elements", "a file"},
                 {"--fit-element", "KEY=VALUE,..."}};
    for (const auto &c : cases)
        EXPECT_EQ(refusal({"a.hdp", c.option}), "haldren-calc: " + std::string(c.option) +
                                                    " needs " + c.needs + "\n" + usageText());
}

TEST(CliOptions, RefusalsNameWhatIsWrong) {
    const std::string usage = usageText();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, usage},
        {{"--json"}, usage},
        {{"--bogus", "a.hdp"}, "haldren-calc: unknown option --bogus\n" + usage},
        // shown as every text of the user is: control characters and bytes not UTF-8 as hex
        {{"--b\x8Fgus\x1B[2J", "a.hdp"},
         "haldren-calc: unknown option --b\\x8Fgus\\x1B[2J\n" + usage},
        {{"--cases", "pressure=1", "a.hdp"},
         "haldren-calc: unknown --cases key \"pressure\" (temperature or fouling)\n" + usage},
        {{"--cases", "fouling=", "a.hdp"},
         "haldren-calc: --cases fouling needs values: fouling=V1,V2,...\n" + usage},
        {{"--cases", "temperature", "a.hdp"},
         "haldren-calc: --cases temperature needs values: temperature=V1,V2,...\n" + usage},
        {{"--top", "3", "--design-point", "a.hdp"}, "haldren-calc: --top needs --optimise\n"},
        {{"--all", "a.hdp"}, "haldren-calc: --all needs --optimise\n"},
        {{"--optimise", "a.hdp", "b.hdp"},
         "haldren-calc: --optimise takes one project and no report or CSV export\n"},
        {{"--optimise", "--csv", "c", "a.hdp"},
         "haldren-calc: --optimise takes one project and no report or CSV export\n"},
        {{"--stages", "0-9", "--optimise", "a.hdp"},
         "haldren-calc: --stages: \"0-9\" must lie within 1 and 4\n"},
        {{"--elements", "1-16", "a.hdp"},
         "haldren-calc: --elements: \"1-16\" must lie within 1 and 15\n"},
        {{"--elements", "six", "a.hdp"},
         "haldren-calc: --elements: \"six\" is not a whole number or a range L-H\n"},
        {{"--stages", "3-1", "a.hdp"}, "haldren-calc: --stages: \"3-1\" runs backwards\n"},
        {{"--taper", "x", "a.hdp"},
         "haldren-calc: --taper: \"x\" is not a number or a range L-H\n"},
        {{"--taper", "0.5-2", "a.hdp"}, "haldren-calc: --taper: \"0.5-2\" must be at least 1\n"},
        {{"--models", "A,,B", "a.hdp"},
         "haldren-calc: --models: an empty model name in \"A,,B\"\n"},
        {{"--max-permeate-tds", "0", "a.hdp"},
         "haldren-calc: --max-permeate-tds: \"0\" is not a number above 0\n"},
        {{"--top", "0", "a.hdp"},
         "haldren-calc: --top: \"0\" is not a whole number from 1 to 100000\n"},
        {{"--robust", "-1", "a.hdp"},
         "haldren-calc: --robust: \"-1\" is not a whole number from 0 to 100000\n"},
        {{"--max-arrays", "0", "a.hdp"},
         "haldren-calc: --max-arrays: \"0\" is not a whole number from 1 to 50000000\n"},
        {{"--mixed-models", "1", "a.hdp"},
         "haldren-calc: --mixed-models: \"1\" is not a whole number from 2 to 4\n"},
        {{"--mixed-models", "5", "a.hdp"},
         "haldren-calc: --mixed-models: \"5\" is not a whole number from 2 to 4\n"},
        // every name written is checked before any work
        {{"--csv", "", "a.hdp"}, "haldren-calc: --csv needs a file name, not an empty one\n"},
        {{"--optimise", "--write-best", "", "a.hdp"},
         "haldren-calc: --write-best needs a file name, not an empty one\n"},
        {{"--pdf", "out/x", "--html", "out/./x", "a.hdp"},
         "haldren-calc: --pdf out/x and --html out/./x name the same file\n"},
        {{"--pdf", "x.hdp", "--save-as", "x.hdp", "a.hdp"},
         "haldren-calc: --pdf x.hdp and --save-as x.hdp name the same file\n"},
        {{"--jpeg", "/dev/full", "a.hdp"},
         "haldren-calc: --jpeg /dev/full: is a device, not a file\n"},
        {{"--threads", "257", "a.hdp"},
         "haldren-calc: --threads: \"257\" is not a whole number from 1 to 256\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal(c.args), c.message) << (c.args.empty() ? "" : c.args[0]);
}
