// The membrane catalogue and the limit files on the command line: a value the calculation is
// not defined for stops the project with the file, line and meaning (exit status 2); a
// feed-spacer code without a factor of its own computes as before, with a warning; a model name
// that reads as a number is refused in the project file.
#include "../support/folder_test.hpp"
#include "../support/run_cli.hpp"
#include "../support/source_paths.hpp"
#include "cli/cli.hpp"
#include "common/text_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();

// Lines of the shipped files the cases alter: the record of EM-115, the model of every stage of
// the brackish example (water type 1).
constexpr std::size_t kRejectionLine = 27, kAreaLine = 28, kSizeLine = 29, kSpacerLine = 30;
constexpr std::size_t kFeedFlowLimitLine = 20, kPermeateFlowLimitLine = 22,
                      kFeedPressureLimitLine = 24;

// Writes `lines` CR LF ended, as the shipped files are.
void writeLines(const std::filesystem::path &path, const std::vector<std::string> &lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string &l : lines)
        out << l << "\r\n";
}

class DataFilesCli : public FolderTest {
protected:
    // A copy of the shipped data folder of its own (a fresh path each time, so no file read
    // before is served again), with line `line` (from 1) of `file` replaced by `text`.
    std::filesystem::path dataWith(const std::string &file, std::size_t line,
                                   const std::string &text) {
        const auto data = folder_ / ("dat" + std::to_string(++copies_));
        std::filesystem::copy(kDataFolder, data);
        auto lines = readTextLines(data / file).value().lines;
        lines.at(line - 1) = text;
        writeLines(data / file, lines);
        return data;
    }
    static int run(const std::filesystem::path &data, std::vector<std::string> args,
                   std::string &out, std::string &err) {
        args.insert(args.begin(), {"--data", data.string()});
        return runCli(args, out, err);
    }

private:
    int copies_ = 0;
};

} // namespace

TEST_F(DataFilesCli, AValueTheCalculationIsNotDefinedForStopsTheProjectNamingFileAndLine) {
    struct Case {
        const char *file;
        std::size_t line;
        const char *text;
        const char *meaning; // follows "<file>, line <n>: "
    };
    const Case cases[] = {
        {"membrane.dat", kRejectionLine, "200",
         "the nominal rejection (%) of EM-115 must be a number from 0 to 100, not \"200\""},
        {"membrane.dat", kAreaLine, "-5",
         "the element area (ft2) of EM-115 must be a number above 0, not \"-5\""},
        {"membrane.dat", kAreaLine, "1e39",
         "the element area (ft2) of EM-115 must be a number above 0, not \"1e39\""},
        {"membrane.dat", kSizeLine, "0",
         "the size of EM-115 must be a whole number 1 or more, not \"0\""},
        {"1.dat", kFeedFlowLimitLine, "-1",
         "the maximum feed flow per vessel (gpm) of EM-115 must be a number from 0.01 to 10000, "
         "not \"-1\""},
        {"1.dat", kPermeateFlowLimitLine, "0",
         "the maximum element permeate flow (gpm) of EM-115 must be a number from 0.01 to 10000, "
         "not \"0\""},
        {"1.dat", kFeedPressureLimitLine, "1e39",
         "the maximum feed pressure (psi) of EM-115 must be a number from 1 to 10000, not "
         "\"1e39\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(c.line) + " " + c.text);
        const auto data = dataWith(c.file, c.line, c.text);
        std::string out, err;
        EXPECT_EQ(run(data, {"--json", kBrackish}, out, err), kExitInvalidInput);
        const std::string refusal =
            (data / c.file).string() + ", line " + std::to_string(c.line) + ": " + c.meaning;
        // A catalogue value is met while the project opens, by the stage field whose model it
        // is, and named by that field's label; nothing follows the refusal.
        const std::string field =
            c.file == std::string("membrane.dat") ? "Membrane Element: (pass 1, stage 1): " : "";
        EXPECT_EQ(err, kBrackish + ": " + field + refusal + "\n");
    }
}

TEST_F(DataFilesCli, AnUnknownSpacerComputesWithTheFactorOneAndIsWarnedOfOnStandardError) {
    // The shipped spacer of EM-115, then codes without a factor of their own: each of those
    // computes as the others do, and differs from the shipped code's numbers.
    std::string shippedOut, shippedErr;
    ASSERT_EQ(run(kDataFolder, {"--json", kBrackish}, shippedOut, shippedErr), kExitOk);
    EXPECT_EQ(shippedErr, "");
    std::string unknownOut;
    for (const char *code : {"abc", "-1", "99"}) {
        SCOPED_TRACE(code);
        const auto data = dataWith("membrane.dat", kSpacerLine, code);
        std::string out, err;
        EXPECT_EQ(run(data, {"--json", kBrackish}, out, err), kExitOk);
        // Both stages use EM-115: one warning.
        EXPECT_EQ(err, kBrackish + ": warning: " + (data / "membrane.dat").string() +
                           ", line 30: the feed spacer \"" + code +
                           "\" of EM-115 is not a known code (28, 31, 34, 34-LD); its pressure "
                           "drop is computed with the spacer factor 1\n");
        EXPECT_NE(out, shippedOut);
        if (unknownOut.empty())
            unknownOut = out;
        EXPECT_EQ(out, unknownOut);
    }
    // The feed pressure the factor 1 gives, as before the warning.
    EXPECT_NE(unknownOut.find("\"Edtfeedp\":\"157.7\""), std::string::npos) << unknownOut;
    EXPECT_NE(shippedOut.find("\"Edtfeedp\":\"155.7\""), std::string::npos) << shippedOut;
}

TEST_F(DataFilesCli, AProjectModelThatReadsAsANumberIsRefusedAtItsLine) {
    // "2000" and "4040" are value lines of the catalogue's first record (EM-101).
    constexpr std::size_t kStage1ModelLine = 47, kUnusedStageModelLine = 59;
    auto lines = readTextLines(kBrackish).value().lines;
    for (const auto &[line, model] :
         {std::pair<std::size_t, const char *>{kStage1ModelLine, "2000"},
          {kStage1ModelLine, "4040"},
          {kUnusedStageModelLine, "8.5"}}) {
        SCOPED_TRACE(model);
        auto changed = lines;
        changed.at(line - 1) = model;
        const auto project = folder_ / "numeric-model.hdp";
        writeLines(project, changed);
        std::string out, err;
        EXPECT_EQ(run(kDataFolder, {project.string()}, out, err), kExitInvalidInput);
        EXPECT_NE(err.find("Line " + std::to_string(line) + ": Membrane Element: (pass 1, stage " +
                           std::to_string((line - kStage1ModelLine) / 4 + 1) +
                           ") must be a model name, not the number \"" + model + "\""),
                  std::string::npos)
            << err;
    }
}
