// User elements as records: the file's layout and its round trip, the files it refuses with their
// line, the names a user element may take, and the look-up of models that reads the catalogue
// first and the user elements after it.
#include "../support/folder_test.hpp"
#include "../support/source_paths.hpp"
#include "common/data_file_cache.hpp"
#include "design/model_lookup.hpp"
#include "design/user_elements.hpp"
#include "engine/solute_passage.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fstream>
#include <limits>

using namespace haldren;
using haldren::testing::FolderTest;
using haldren::testing::kCatalogue;
using haldren::testing::kDataFolder;

namespace {

UserElement element(const std::string &name, const std::string &base) {
    UserElement e = newUserElement();
    e.name = name;
    e.base = base;
    e.testPh = 7.5f;
    e.flowGpd = 10500;
    e.rejectionPercent = 99.65f;
    e.waterFactor = 1.0421f;
    e.saltFactor = 0.8731f;
    return e;
}

class UserElementFiles : public FolderTest {
protected:
    std::filesystem::path write(const std::vector<std::string> &lines) const {
        const auto path = folder_ / "user-elements.dat";
        std::ofstream out(path, std::ios::binary);
        for (const std::string &l : lines)
            out << l << "\r\n";
        out.close();
        forgetDataFile(path);
        return path;
    }
};

} // namespace

// The record is the catalogue's eight lines (line 7 naming the base where the catalogue names
// the fits) and eight more: the factors and the test conditions; the file reads back as written.
TEST_F(UserElementFiles, RecordLayoutIsTheCataloguesExtendedAndReadsBack) {
    UserElement a = element("BW-400 demo", "EM-120");
    UserElement b = element("SW 8", "EM-134");
    b.maxPressurePsi = 1200;
    const std::vector<std::string> lines = userElementLines({a, b});
    ASSERT_EQ(lines.size(), 2 * kUserElementRecordLines);
    const std::vector<std::string> first(lines.begin(), lines.begin() + kUserElementRecordLines);
    EXPECT_EQ(first, (std::vector<std::string>{"BW-400 demo", "10500", "99.65", "400", "8040", "34",
                                               "0", "EM-120", "1.0421", "0.8731", "2000", "225",
                                               "25", "15", "7.5", ""}));
    EXPECT_EQ(lines.back(), "1200");

    const auto file = folder_ / "sub" / "folder" / "user-elements.dat";
    ASSERT_TRUE(saveUserElements(file, {a, b}));
    const auto read = loadUserElements(file);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(userElementLines(*read), lines);
    EXPECT_EQ((*read)[1].line, kUserElementRecordLines);
    EXPECT_EQ((*read)[1].file, file);

    // Saved again with one element less, the next look-up reads the new file.
    ASSERT_TRUE(saveUserElements(file, {b}));
    ASSERT_EQ(loadUserElements(file)->size(), 1u);
    EXPECT_TRUE(loadUserElements(folder_ / "none.dat")->empty()) << "no file: no user elements";
}

TEST_F(UserElementFiles, RefusedFilesNameTheirLine) {
    const std::vector<std::string> good = userElementLines({element("A-1", "EM-115")});
    struct Case {
        const char *what;
        std::size_t line; // 0-based line changed, or the length the file is cut to
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"area not a number", 3, "abc",
         "line 4: Area (ft2) must be a number above 0 and at most 10000, not \"abc\""},
        {"size of no catalogue", 4, "2540", "line 5: Size must be 4040 or 8040, not \"2540\""},
        {"empty spacer", 5, "", "line 6: Feed spacer must not be empty"},
        {"name holding a comma", 0, "A,1", "line 1: Name must not hold \",\" or \"=\""},
        {"name that is a number", 0, "2000", "line 1: Name must be a model name, not the number"},
        {"water factor outside", 8, "9", "line 9: Water factor must be a number from 0.2 to 5"},
        {"recovery of 50 %", 13, "50",
         "line 14: Test recovery (%) must be a number at least 1 and "
         "below 50"},
        {"recovery of 1e-9 %", 13, "1e-9",
         "line 14: Test recovery (%) must be a number at least 1 and below 50, not \"1e-9\""},
        {"rejection of 100 %", 2, "100", "line 3: Salt rejection (%) must be"},
        {"record ending early", 10, "", "line 11: the record of \"A-1\" ends early"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> lines = good;
        if (std::string_view(c.what) == "record ending early")
            lines.resize(c.line);
        else
            lines[c.line] = c.text;
        const auto read = loadUserElements(write(lines));
        ASSERT_FALSE(read) << c.what;
        EXPECT_NE(read.error().message.find(c.expected), std::string::npos)
            << c.what << ": " << read.error().message;
        EXPECT_NE(read.error().message.find("user-elements.dat"), std::string::npos) << c.what;
    }
    // The same name twice, in any spelling of its letters.
    std::vector<std::string> twice = userElementLines({element("A-1", "EM-115")});
    const auto again = userElementLines({element("a-1", "EM-120")});
    twice.insert(twice.end(), again.begin(), again.end());
    const auto read = loadUserElements(write(twice));
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().message.find("line 17: the user element \"a-1\" is named before, on "
                                        "line 1"),
              std::string::npos)
        << read.error().message;
}

TEST(UserElementNames, RefusedNamesSayWhy) {
    const auto catalogue = readTextLines(catalogueFile(kDataFolder));
    ASSERT_TRUE(catalogue);
    const std::pair<std::string, std::string> cases[] = {
        {"", "Name must not be empty"},
        {"A,B", "must not hold \",\" or \"=\""},
        {"A=B", "must not hold \",\" or \"=\""},
        {"2000", "must be a model name, not the number \"2000\""},
        {"1e3", "not the number"},
        {" A", "must not begin or end with a blank"},
        {"A ", "must not begin or end with a blank"},
        {"A\tB", "must not hold a control character"},
        {"em-115", "\"em-115\" is the model EM-115 of the catalogue"},
    };
    for (const auto &[name, expected] : cases) {
        const auto refused = userElementNameRefusal(name, *catalogue);
        ASSERT_TRUE(refused) << name;
        EXPECT_NE(refused->find(expected), std::string::npos) << name << ": " << *refused;
    }
    for (const char *name : {"BW-400 demo", "X", "EM-115b", "Élément 8"})
        EXPECT_FALSE(userElementNameRefusal(name, *catalogue)) << name;
}

// A model of the catalogue is always the catalogue's; a user element computes with its base's
// fits key and limits (the maximum pressure its own when it gives one); a name found nowhere
// names both files that could hold it.
TEST_F(UserElementFiles, LookUpReadsTheCatalogueFirstThenTheUserElements) {
    UserElement own = element("BW-400 demo", "em-120");
    own.maxPressurePsi = 450;
    UserElement shadowed = element("EM-115", "EM-120"); // a name the catalogue holds
    const auto file = folder_ / "user-elements.dat";
    ASSERT_TRUE(saveUserElements(file, {element("Plain", "EM-120"), own, shadowed}));
    const Catalogue catalogue{kDataFolder, file};

    const auto record = lookUpModel(catalogue, "bw-400 DEMO");
    ASSERT_TRUE(record) << record.error().message;
    EXPECT_EQ(record->model, "BW-400 demo");
    EXPECT_EQ(record->performanceKey, "EM-120");
    ASSERT_TRUE(record->user);
    EXPECT_EQ(*record->user, (UserElementFactors{"EM-120", 1.0421f, 0.8731f, 450}));
    EXPECT_EQ(record->area, 400);
    EXPECT_EQ(record->nominalFlow, 10500);
    EXPECT_EQ(recordLinePlace(*record, 5), file.string() + ", line 22");

    const auto limitLines = readTextLines(limitFile(kDataFolder, 0));
    ASSERT_TRUE(limitLines);
    const ElementLimits base = readElementLimits(*limitLines, "EM-120").value();
    ElementLimits expected = base;
    expected.maxFeedPressure = 450;
    EXPECT_EQ(lookUpLimits(*limitLines, *record).value(), expected);
    EXPECT_EQ(lookUpLimits(*limitLines, lookUpModel(catalogue, "Plain").value()).value(), base);

    const auto catalogueModel = lookUpModel(catalogue, "EM-115");
    ASSERT_TRUE(catalogueModel);
    EXPECT_FALSE(catalogueModel->user);
    EXPECT_EQ(catalogueModel->area, 365);

    const auto missing = lookUpModel(catalogue, "NEW-9");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Membrane model \"NEW-9\" not found in " +
                                           catalogueFile(kDataFolder).string() +
                                           " nor in the user elements " + file.string());

    const auto list = modelList(catalogue).value();
    EXPECT_EQ(list.names.catalogue.size(), 15u);
    EXPECT_EQ(list.names.user, (std::vector<std::string>{"Plain", "BW-400 demo", "EM-115"}));
}

TEST_F(UserElementFiles, AUserElementWhoseBaseIsMissingNamesItsLine) {
    const auto file = folder_ / "user-elements.dat";
    ASSERT_TRUE(saveUserElements(file, {element("Gone", "EM-999")}));
    const auto record = lookUpModel(Catalogue{kDataFolder, file}, "Gone");
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().message,
              file.string() +
                  ", line 8: the base model \"EM-999\" of the user element \"Gone\" "
                  "is not in the catalogue " +
                  catalogueFile(kDataFolder).string());
}

// Each look-up reads the catalogue it is given and nothing else: two catalogues whose files hold
// elements of the same name, looked up in turn and from many threads at once, each answer with
// their own, and the default catalogue of the tests holds neither.
TEST_F(UserElementFiles, EachLookUpReadsTheCatalogueItIsGiven) {
    const auto fileA = folder_ / "a.dat";
    const auto fileB = folder_ / "b.dat";
    UserElement a = element("Own", "EM-120");
    UserElement b = element("Own", "EM-101");
    b.areaFt2 = 85;
    ASSERT_TRUE(saveUserElements(fileA, {a}));
    ASSERT_TRUE(saveUserElements(fileB, {b}));
    const Catalogue catalogueA{kDataFolder, fileA};
    const Catalogue catalogueB{kDataFolder, fileB};
    const auto baseOf = [](const Catalogue &c) {
        const auto record = lookUpModel(c, "Own");
        return record && record->user ? record->user->base : record.error().message;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(baseOf(catalogueA), "EM-120");
        EXPECT_EQ(baseOf(catalogueB), "EM-101");
    }
    EXPECT_EQ(lookUpModel(catalogueB, "Own").value().area, 85);
    EXPECT_FALSE(lookUpModel(kCatalogue, "Own")) << "the tests' catalogue has no user elements";
    EXPECT_EQ(modelList(catalogueA).value().names.user, std::vector<std::string>{"Own"});
    EXPECT_TRUE(modelList(kCatalogue).value().names.user.empty());

    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const bool isA = (t + i) % 2 == 0;
                if (baseOf(isA ? catalogueA : catalogueB) != (isA ? "EM-120" : "EM-101"))
                    ++wrong;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

// The salt factor scales every solute's passage and clamps it to 0..1; a factor of 1 leaves
// every value as it is, a fit's value below 0 included.
TEST(SaltFactor, ScalesThePassageOfEverySoluteAndLeavesOneAlone) {
    RejectionSet set;
    for (std::size_t i = 0; i < set.fraction.size(); ++i)
        set.fraction[i] = 0.5f + 0.035f * static_cast<float>(i);
    set.fraction[0] = -0.25f;
    set.fraction[1] = 1.0f;
    const RejectionSet original = set;

    RejectionSet one = set;
    applySaltFactor(one, 1.0f);
    EXPECT_EQ(one.fraction, original.fraction);

    RejectionSet twice = set;
    applySaltFactor(twice, 2.0f);
    EXPECT_EQ(twice.fraction[0], 0.0f) << "passage 1.25 x 2 clamps to 1";
    EXPECT_EQ(twice.fraction[1], 1.0f) << "no passage stays none";
    for (std::size_t i = 2; i < set.fraction.size(); ++i) {
        const double passage = std::min(1.0, 2 * (1 - double(original.fraction[i])));
        EXPECT_FLOAT_EQ(twice.fraction[i], static_cast<float>(1 - passage)) << i;
    }
    RejectionSet half = set;
    applySaltFactor(half, 0.5f);
    EXPECT_FLOAT_EQ(half.fraction[0], 0.375f) << "passage 1.25 x 0.5";
}
