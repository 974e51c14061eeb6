#include "../support/folder_test.hpp"
#include "../support/source_paths.hpp"
#include "common/data_file_cache.hpp"
#include "common/text_file.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/model_lookup.hpp"
#include "engine/permeability.hpp"
#include "engine/solute_passage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace haldren;
using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

namespace {

const char *const kShippedModels[] = {"EM-101", "EM-102", "EM-114", "EM-115", "EM-116",
                                      "EM-117", "EM-118", "EM-119", "EM-120", "EM-123",
                                      "EM-124", "EM-129", "EM-133", "EM-134", "EM-135"};

// A scratch file with the given lines, CR LF ended, removed at the end of the test.
class ScratchFile {
public:
    explicit ScratchFile(const std::vector<std::string> &lines)
        : path_(std::filesystem::temp_directory_path() /
                (std::string("haldren-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                 std::to_string(++counter_) + ".dat")) {
        std::ofstream out(path_, std::ios::binary);
        for (const auto &l : lines)
            out << l << "\r\n";
    }
    ~ScratchFile() { std::filesystem::remove(path_); }
    TextLines read() const { return readTextLines(path_).value(); }
    const std::filesystem::path &path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

} // namespace

TEST(MembraneCatalogue, ShippedCatalogueHoldsEveryModelWithWorkingFits) {
    const auto catalogue = readTextLines(catalogueFile(kDataFolder));
    ASSERT_TRUE(catalogue.ok()) << catalogue.error().message;
    EXPECT_EQ(catalogue->lines.size(), std::size(kShippedModels) * kCatalogueRecordLines);
    for (const char *model : kShippedModels) {
        const auto r = readMembraneRecord(*catalogue, model);
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r->model, model);
        EXPECT_EQ(r->performanceKey, model);
        EXPECT_TRUE(hasPermeabilityModel(r->performanceKey)) << model;
        EXPECT_TRUE(evaluatePermeability(r->performanceKey, 100).ok()) << model;
        EXPECT_TRUE(evaluateRejections(r->performanceKey, 0.5, 25, 7.5).ok()) << model;
        EXPECT_GT(r->area, 70);
        EXPECT_LT(r->area, 445);
        EXPECT_TRUE(sizeCodeOf(*r, catalogue->path).ok());
    }
}

TEST(MembraneCatalogue, EveryLimitFileCoversEveryModel) {
    for (int n = 0; n < 9; ++n) {
        const auto file = readTextLines(limitFile(kDataFolder, n));
        ASSERT_TRUE(file.ok()) << file.error().message;
        for (const char *model : kShippedModels) {
            const auto l = readElementLimits(*file, model);
            ASSERT_TRUE(l.ok()) << l.error().message;
            EXPECT_GT(l->maxFeedFlow, l->minConcentrateFlow) << model << " in " << n;
            EXPECT_GT(l->maxPermeateFlow, 0);
            EXPECT_GE(l->maxRecovery, 13);
            EXPECT_LE(l->maxRecovery, 30);
            EXPECT_TRUE(l->maxFeedPressure == 600 || l->maxFeedPressure == 1200);
        }
    }
}

TEST(MembraneCatalogue, FindRecordMatchesWholeDesignationLinesIgnoringCase) {
    // Records of four lines; the value lines hold texts that are asked for as well.
    const std::vector<std::string> lines{"EM-115", "2000",   "em-116", "4040",   "EM-116",
                                         "9500",   "EM-117", "8040",   "EM-1155"};
    EXPECT_EQ(findRecord(lines, "em-115", 4), 0u);
    EXPECT_EQ(findRecord(lines, "em-116", 4), 4u) << "the value line 3 is passed over";
    EXPECT_EQ(findRecord(lines, "EM-1155", 4), 8u);
    for (const char *valueLine : {"2000", "4040", "EM-117", "8040"})
        EXPECT_FALSE(findRecord(lines, valueLine, 4)) << valueLine;
    EXPECT_FALSE(findRecord(lines, "EM-11", 4));
    EXPECT_FALSE(findRecord(lines, "EM-115 ", 4));
}

// "2000" is the nominal flow of EM-101 and "4040" its size: a designation that reads as a
// number is refused before any line is compared, in the catalogue and the limit files alike.
TEST(MembraneCatalogue, ADesignationThatReadsAsANumberIsNoModelName) {
    const auto catalogue = readTextLines(catalogueFile(kDataFolder));
    const auto limits = readTextLines(limitFile(kDataFolder, 0));
    ASSERT_TRUE(catalogue.ok() && limits.ok());
    for (const std::string name : {"2000", "4040", "8.5", "16", " 99.5"}) {
        const std::string refusal =
            "The membrane model must be a model name, not the number \"" + name + "\"";
        const auto r = readMembraneRecord(*catalogue, name);
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error().message, refusal);
        const auto l = readElementLimits(*limits, name);
        ASSERT_FALSE(l.ok()) << name;
        EXPECT_EQ(l.error().message, refusal);
    }
}

TEST(MembraneCatalogue, RecordFieldsAndCatalogueSpelling) {
    ScratchFile f({"EM-115", "9500", "99.6", "365", "8040", "34", "0", "EM-115"});
    const auto r = readMembraneRecord(f.read(), "em-115");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->model, "EM-115"); // the catalogue's spelling, whatever the case asked
    EXPECT_FLOAT_EQ(r->nominalFlow, 9500);
    EXPECT_FLOAT_EQ(r->nominalRejection, 99.6f);
    EXPECT_FLOAT_EQ(r->area, 365);
    EXPECT_EQ(r->spacer, "34");
    EXPECT_EQ(sizeCodeOf(*r, f.path()).value(), 2);
}

TEST(MembraneCatalogue, SizeCodeFromStageOneModel) {
    MembraneRecord r;
    r.model = "X";
    for (const auto &[size, code] : std::initializer_list<std::pair<const char *, int>>{
             {"8040", 2}, {"4040", 1}, {"2540", 1}}) {
        r.size = size;
        EXPECT_EQ(sizeCodeOf(r, "membrane.dat").value(), code) << size;
    }
    r.size = "80x40";
    const auto bad = sizeCodeOf(r, "membrane.dat");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message.find("80x40"), std::string::npos);
}

TEST(MembraneCatalogue, BrokenFilesAreReportedWithFileAndLine) {
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        const char *designation;
        const char *mustMention;
    };
    const Case catalogueCases[] = {
        {"missing model",
         {"EM-115", "9500", "99.6", "365", "8040", "34", "0", "EM-115"},
         "EM-999",
         "EM-999"},
        {"ends early", {"EM-115", "9500", "99.6", "365"}, "EM-115", "line 5"},
        {"bad number",
         {"EM-115", "9500", "99,6", "365", "8040", "34", "0", "EM-115"},
         "EM-115",
         "line 3"},
        {"lone point",
         {"EM-115", "9500", "99.6", ".", "8040", "34", "0", "EM-115"},
         "EM-115",
         "line 4"},
    };
    for (const auto &c : catalogueCases) {
        ScratchFile f(c.lines);
        const auto r = readMembraneRecord(f.read(), c.designation);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().message.find(c.mustMention), std::string::npos)
            << c.what << ": " << r.error().message;
        EXPECT_NE(r.error().message.find(f.path().string()), std::string::npos) << c.what;
    }
    ScratchFile limits({"EM-115", "75", "12", "6", "abc", "600"});
    const auto l = readElementLimits(limits.read(), "EM-115");
    ASSERT_FALSE(l.ok());
    EXPECT_NE(l.error().message.find("line 5"), std::string::npos) << l.error().message;
}

// A value the calculation is not defined for is refused as a project file's line is: with the
// file, the line, the value's meaning and what it must be.
TEST(MembraneCatalogue, ValuesTheCalculationIsNotDefinedForAreRefused) {
    struct Case {
        bool limitFile;   // a record of a limit file, else of the catalogue
        std::size_t line; // 1-based line of the record to change
        const char *text;
        const char *refusal; // after "<file>, line <n>: "
    };
    const std::vector<std::string> record{"EM-115", "9500", "99.6", "365",
                                          "8040",   "34",   "0",    "EM-115"};
    const std::vector<std::string> limitRecord{"EM-115", "75", "12", "6", "30", "600"};
    const Case cases[] = {
        {false, 3, "200",
         "the nominal rejection (%) of EM-115 must be a number from 0 to 100, not \"200\""},
        {false, 3, "-5",
         "the nominal rejection (%) of EM-115 must be a number from 0 to 100, not \"-5\""},
        {false, 4, "-5", "the element area (ft2) of EM-115 must be a number above 0, not \"-5\""},
        {false, 4, "0", "the element area (ft2) of EM-115 must be a number above 0, not \"0\""},
        {false, 4, "1e39",
         "the element area (ft2) of EM-115 must be a number above 0, not \"1e39\""},
        {false, 4, "", "the element area (ft2) of EM-115 must not be empty"},
        {false, 5, "0", "the size of EM-115 must be a whole number 1 or more, not \"0\""},
        {false, 5, "80x40", "the size of EM-115 must be a whole number 1 or more, not \"80x40\""},
        {false, 5, "8040.5", "the size of EM-115 must be a whole number 1 or more, not \"8040.5\""},
        {true, 2, "0",
         "the maximum feed flow per vessel (gpm) of EM-115 must be a number from 0.01 to 10000, "
         "not \"0\""},
        {true, 3, "-1",
         "the minimum concentrate flow per vessel (gpm) of EM-115 must be a number from 0.01 to "
         "10000, not "
         "\"-1\""},
        {true, 4, "1e-30",
         "the maximum element permeate flow (gpm) of EM-115 must be a number from 0.01 to 10000, "
         "not \"1e-30\""},
        {true, 4, "1e39",
         "the maximum element permeate flow (gpm) of EM-115 must be a number from 0.01 to 10000, "
         "not "
         "\"1e39\""},
        {true, 5, "0",
         "the maximum element recovery (%) of EM-115 must be a number from 0.1 to 100, not \"0\""},
        {true, 6, "-600",
         "the maximum feed pressure (psi) of EM-115 must be a number from 1 to 10000, not "
         "\"-600\""},
    };
    const auto errorOf = [](const auto &result) {
        return result ? std::nullopt : std::optional<Error>(result.error());
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        std::vector<std::string> lines = c.limitFile ? limitRecord : record;
        lines[c.line - 1] = c.text;
        ScratchFile f(lines);
        const std::optional<Error> refused = c.limitFile
                                                 ? errorOf(readElementLimits(f.read(), "EM-115"))
                                                 : errorOf(readMembraneRecord(f.read(), "EM-115"));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message,
                  f.path().string() + ", line " + std::to_string(c.line) + ": " + c.refusal);
    }

    // The ends the rules name are accepted, and so is any spacer code.
    std::vector<std::string> edges = record;
    edges[2] = "100";
    edges[3] = "1e-3";
    edges[4] = "2540";
    edges[5] = "abc";
    ScratchFile e(edges);
    const auto r = readMembraneRecord(e.read(), "EM-115");
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->spacer, "abc");
    edges[2] = "0";
    ScratchFile noRejection(edges);
    EXPECT_TRUE(readMembraneRecord(noRejection.read(), "EM-115").ok());
    ScratchFile least({"EM-115", "0.01", "0.01", "0.01", "0.1", "1"});
    const auto l = readElementLimits(least.read(), "EM-115");
    ASSERT_TRUE(l.ok()) << l.error().message;
    EXPECT_FLOAT_EQ(l->maxPermeateFlow, 0.01f);
    ScratchFile most({"EM-115", "10000", "10000", "10000", "100", "10000"});
    EXPECT_TRUE(readElementLimits(most.read(), "EM-115").ok());
}

TEST(MembraneCatalogue, MissingFileIsAnErrorNamingIt) {
    const auto r = readTextLines(kDataFolder / "no-such.dat");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("no-such.dat"), std::string::npos);
}

TEST(MembraneCatalogue, SelectionRowsFollowTheFixedStride) {
    const std::vector<std::string> lines{"A", "1", "2", "3", "4", "5", "6", "A",
                                         "B", "1", "2", "3", "4", "5", "6", "B"};
    const auto rows = catalogueRows(lines, 37);
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows[0][0], "A");
    EXPECT_EQ(rows[1][0], "B");
    EXPECT_EQ(rows[1][7], "B");
    EXPECT_EQ(rows[2][0], "");
    EXPECT_EQ(rows[36][7], "");
}

TEST(MembraneCatalogue, DataFolderSitsBesideTheExecutable) {
    EXPECT_EQ(defaultDataFolder().filename(), "dat");
    EXPECT_TRUE(std::filesystem::exists(catalogueFile(defaultDataFolder())))
        << "the build copies data/dat beside the executables";
    EXPECT_EQ(limitFile("dat", 7).filename(), "7.dat");
}

// Which folder an executable takes its data from, for the folders that exist around it: the
// build tree (data beside the executable) wins over an installation (bin/ and share/haldren/).
class DataRootTest : public haldren::testing::FolderTest {};

TEST_F(DataRootTest, BesideTheExecutableFirstThenTheInstalledShareFolder) {
    struct Case {
        const char *name;
        std::vector<const char *> folders; // made below the test's own folder
        const char *expected;              // the chosen data root, below the test's own folder
        const char *file = nullptr;        // an empty file made there too
    };
    const Case cases[] = {
        {"build tree", {"bin/dat"}, "bin"},
        {"build tree beside an installation", {"bin/dat", "share/haldren/dat"}, "bin"},
        {"installation", {"bin", "share/haldren/dat"}, "share/haldren"},
        {"installation with diagrams only beside the program",
         {"bin/BMP", "share/haldren/dat"},
         "share/haldren"},
        {"share folder without its dat folder", {"bin", "share/haldren/BMP"}, "bin"},
        {"nothing anywhere", {"bin"}, "bin"},
        {"dat as a file, not a folder", {"bin", "share/haldren"}, "bin", "share/haldren/dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder_);
        for (const char *f : c.folders)
            std::filesystem::create_directories(folder_ / f);
        if (c.file)
            std::ofstream(folder_ / c.file).put('\n');
        EXPECT_EQ(dataRootFor(folder_ / "bin"), folder_ / c.expected);
    }
}

TEST(DataRoot, OfTheRunningTestIsItsBuildFolder) {
    EXPECT_EQ(dataRoot(), executableFolder());
}

TEST(DataFiles, AreReadOnceAndAgainWhenTheyChange) {
    const auto path = std::filesystem::temp_directory_path() / "haldren-data-cache.dat";
    const auto write = [&path](const char *text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    };
    write("EM-115\r\n365\r\n");
    const auto first = readDataFile(path);
    ASSERT_TRUE(first.ok()) << first.error().message;
    const auto again = readDataFile(path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(first->get(), again->get()) << "an unchanged file is not read again";

    // Edited while the program runs: another size, then the same size with a later time.
    write("EM-115\r\n400\r\n");
    const auto edited = readDataFile(path);
    ASSERT_TRUE(edited.ok());
    EXPECT_EQ((*edited)->lines[1], "400");
    write("EM-115\r\n401\r\n");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(2));
    EXPECT_EQ((*readDataFile(path))->lines[1], "401");

    // While the files are held (a search runs), an edit waits until the last holder ends.
    {
        const DataFilesHeld outer;
        {
            const DataFilesHeld inner;
            write("EM-115\r\n402\r\n");
            EXPECT_EQ((*readDataFile(path))->lines[1], "401");
        }
        EXPECT_EQ((*readDataFile(path))->lines[1], "401");
    }
    EXPECT_EQ((*readDataFile(path))->lines[1], "402");

    std::filesystem::remove(path);
    EXPECT_FALSE(readDataFile(path).ok()) << "a removed file is not served from memory";
}

TEST(DataFiles, AModelLookedUpAgainAfterItsCatalogueChangesIsReadAfresh) {
    const auto folder = std::filesystem::temp_directory_path() / "haldren-lookup-memo";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(catalogueFile(folder).parent_path());
    std::filesystem::copy_file(catalogueFile(haldren::testing::kDataFolder), catalogueFile(folder));
    const Catalogue catalogue{folder, haldren::testing::kCatalogue.userElementsFile};
    ASSERT_EQ(lookUpModel(catalogue, "EM-115").value().area, 365);
    ASSERT_EQ(lookUpModel(catalogue, "EM-115").value().area, 365) << "the kept record";

    // The area of EM-115 edited to 3650 (the file grows by a byte, so it is read again).
    std::vector<std::string> lines = readTextLines(catalogueFile(folder)).value().lines;
    const auto model = std::find(lines.begin(), lines.end(), "EM-115");
    ASSERT_NE(model, lines.end());
    ASSERT_EQ(*(model + 3), "365");
    *(model + 3) = "3650";
    ASSERT_TRUE(writeTextLinesAtomically(catalogueFile(folder), lines));
    EXPECT_EQ(lookUpModel(catalogue, "EM-115").value().area, 3650);
    std::filesystem::remove_all(folder);
}
