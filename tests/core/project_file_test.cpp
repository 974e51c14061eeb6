#include "../failing_writes.hpp"
#include "common/number_text.hpp"
#include "common/text_encoding.hpp"
#include "common/text_file.hpp"
#include "project/project.hpp"
#include "project/project_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace haldren;

namespace {

// A saved two-stage design, line by line as the file holds it.
ProjectFileData sample() {
    ProjectFileData d;
    d.lines = {
        "Well 4",      "2026-12-12",
        "A. Engineer", "Waterworks",
        "Nothing",     "0",
        "1",           "-1",
        "1500.0",      "18",
        "7.6",         "350.00",
        ".00",         ".00",
        ".00",         ".00",
        ".00",         ".00",
        ".00",         ".00",
        ".00",         ".00",
        ".00",         ".00",
        ".00",         ".00",
        "786.47",      "1213.53",
        "1",           "75",
        "18",          "0",
        "6.80",        "0.1",
        "0.1",         "365",
        "365",         "81.2512695510867",
        "365",         "365",
        "365",         "365",
        "365",         "2",
        "6",           "12",
        "EM-116",      "1",
        "1",           "1",
        "EM-115",      "1",
        "1",           "1",
        "EM-115",      "1",
        "1",           "1",
        "EM-115",      "1",
        "1",           "1",
        "EM-115",      "1",
        "1",           "1",
        "EM-115",      "1",
        "1",           "1",
        "EM-115",      "1",
        "1",           "1",
        "EM-115",      "5.0",
        "0.0",         "0.0",
        "0.0",         "0.0",
        "0.0",         "0.0",
        "0.0",         "0.0",
        "0.0",         "0.0",
        "0.0",         "0.0",
        "0.0",         "0.0",
        "0.0",         "18",
        "1",           "2",
        "2",           "1",
        "1",           "13.61",
        "75",          "10.21",
        "14.2",        "18",
        "0.85",        "10.21",
        "85",          "8.678",
        "16.8",        "25",
        "0.85",        "-1",
        "-1",          "-1",
        "-1",          "2.00",
        "0",           "0.0",
        "0",           "0.0",
    };
    return d;
}

std::filesystem::path scratch(const std::string &name) {
    return std::filesystem::temp_directory_path() /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            name);
}

std::string bytesOf(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ProjectFile, WritesExactly118LinesAndReadsThemBack) {
    const auto lines = projectFileLines(sample());
    ASSERT_EQ(lines.size(), 118u);
    EXPECT_EQ(lines[5], "0");  // balance message hidden
    EXPECT_EQ(lines[7], "-1"); // individual solutes
    EXPECT_EQ(lines[11], "350.00");
    EXPECT_EQ(lines[35], "365");
    EXPECT_EQ(lines[37], "81.2512695510867"); // stage 2 pass 1, shortest general text
    EXPECT_EQ(lines[43], "2");                // pass 1 stage 1 vessels
    EXPECT_EQ(lines[46], "EM-116");
    EXPECT_EQ(lines[75], "5.0"); // back pressure pass 1 stage 1
    EXPECT_EQ(lines[93], "2");   // unit set
    EXPECT_EQ(lines[112], "-1"); // pass-1 loop ticked
    EXPECT_EQ(lines[113], "2.00");

    const auto back = parseProjectFile(lines);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(projectFileLines(*back), lines);
    EXPECT_FALSE(back->extraMessage);
}

// A project is written in the kinds of the file: boxes as -1 and 0, lists as their index, an
// area in its shortest general form, every field's text as it stands; and what is written reads
// back into the same lines.
TEST(ProjectFile, AProjectIsWrittenInTheKindsOfItsLines) {
    Project p;
    p.info.name = "Well 4";
    p.analysis.memoVisible = false;
    p.analysis.individualSolutes = true;
    p.analysis.waterType = 1;
    p.design.passes[0].catalogue[1].area = 400.0f / 4.923f;
    p.design.unitSet = UnitSet::M3hBar;
    p.design.pass1ToPass1.ticked = true;
    p.design.pass1ToPass1.flow = "2.00";
    p.scaling.chemical.reset();
    const ProjectFileData d = toFileData(p);
    ASSERT_EQ(d.lines.size(), 118u);
    EXPECT_EQ(d.line(1), "Well 4");
    EXPECT_EQ(d.line(6), "0");
    EXPECT_EQ(d.line(7), "1");
    EXPECT_EQ(d.line(8), "-1");
    EXPECT_EQ(d.line(32), "-1") << "no chemical chosen";
    EXPECT_EQ(d.line(38), fmt::general(400.0f / 4.923f));
    EXPECT_EQ(d.line(94), "2");
    EXPECT_EQ(d.line(113), "-1");
    EXPECT_EQ(d.line(114), "2.00");
    const auto back = parseProjectFile(projectFileLines(d));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, d);
}

TEST(ProjectFile, OptionalLine119IsKept) {
    auto lines = projectFileLines(sample());
    lines.push_back(" CaCO3 Saturation limits  exceeded");
    const auto d = parseProjectFile(lines);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->extraMessage, " CaCO3 Saturation limits  exceeded");
}

TEST(ProjectFile, MalformedFilesNameTheLine) {
    struct Case {
        const char *what;
        int line; // 1-based line to change, 0: cut the file
        const char *text;
        const char *mustMention;
    };
    const Case cases[] = {
        {"ends early", 0, "", "line 118"},
        {"water type not an index", 7, "x", "Line 7"},
        {"water type out of range", 7, "9", "Line 7"},
        {"box not a number", 8, "yes", "Line 8"},
        {"TDS not a number", 9, "2000mg", "Line 9"},
        {"area not a number", 38, "", "Line 38"},
        {"vessels not whole", 44, "2.5", "Line 44"},
        {"model that reads as a number", 47, "4040", "Line 47"},
        {"unused stage's model that reads as a number", 59, "8.5", "Line 59"},
        {"unit set out of range", 94, "4", "Line 94"},
        {"stage count out of range", 95, "5", "Line 95"},
        {"pass count out of range", 96, "3", "Line 96"},
        {"lone point", 98, ".", "Line 98"},
        {"last box", 117, "-", "Line 117"},
    };
    for (const auto &c : cases) {
        auto lines = projectFileLines(sample());
        if (c.line == 0)
            lines.resize(117);
        else
            lines[c.line - 1] = c.text;
        const auto d = parseProjectFile(lines);
        ASSERT_FALSE(d.ok()) << c.what;
        EXPECT_NE(d.error().message.find(c.mustMention), std::string::npos)
            << c.what << ": " << d.error().message;
    }
}

TEST(ProjectFile, NameRule) {
    EXPECT_EQ(projectFileName("plant"), "plant.hdp");
    EXPECT_EQ(projectFileName("plant.HDP"), "plant.HDP");
    EXPECT_EQ(projectFileName("plant.hdp.bak"), "plant.hdp.bak");
    EXPECT_EQ(projectFileName("dir/plant.Hdp"), "dir/plant.Hdp");
}

TEST(ProjectFile, SaveAndOpenOnDisk) {
    const auto base = scratch("plant");
    ASSERT_TRUE(saveProjectFile(base, sample()).ok());
    auto path = base;
    path += ".hdp";
    const auto raw = readTextLines(path);
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(raw->lines.size(), 118u);
    {
        std::ifstream in(path, std::ios::binary);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "Well 4\r"); // CR LF line ends
    }
    const auto opened = openProjectFile(base);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(projectFileLines(*opened), projectFileLines(sample()));
    std::filesystem::remove(path);

    const auto missing = openProjectFile(scratch("nowhere"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "The File not Exist");
}

TEST(ProjectFile, FailedSaveKeepsThePreviousFile) {
    using test_support::WriteFault;
    const auto folder = scratch("keep");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "keep.hdp";
    ASSERT_TRUE(saveProjectFile(path, sample()).ok());
    const std::string before = bytesOf(path);
    struct Case {
        const char *what;
        WriteFault fault;
        const char *reason;
    };
    const Case cases[] = {
        {"disk full half-way",
         {.step = WriteFault::Step::Write, .error = ENOSPC, .bytesBefore = 300},
         "No space left on device"},
        {"disk full at once",
         {.step = WriteFault::Step::Write, .error = ENOSPC},
         "No space left on device"},
        {"sync fails", {.step = WriteFault::Step::Fsync, .error = EIO}, "Input/output error"},
        {"rename refused",
         {.step = WriteFault::Step::Rename, .error = EACCES},
         "Permission denied"},
    };
    for (const Case &c : cases) {
        ProjectFileData changed = sample();
        changed.line(1) = "Changed";
        test_support::ScopedWriteFault fault(c.fault);
        const auto saved = saveProjectFile(path, changed);
        ASSERT_FALSE(saved.ok()) << c.what;
        EXPECT_EQ(saved.error().message, "Cannot write " + path.string() + ": " + c.reason);
        EXPECT_EQ(bytesOf(path), before) << c.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1)
            << c.what; // no temporary file left behind
    }
    EXPECT_EQ(openProjectFile(path)->line(1), "Well 4");
    std::filesystem::remove_all(folder);
}

// Saving keeps what the user set up around the file: a link stays a link, a private file
// stays private, a read-only file is not replaced.
TEST(ProjectFile, SaveKeepsLinksAndPermissions) {
    const auto folder = scratch("files");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "real");
    const auto real = folder / "real" / "plant.hdp";
    const auto link = folder / "plant.hdp";
    ASSERT_TRUE(saveProjectFile(real, sample()).ok());
    std::filesystem::create_symlink("real/plant.hdp", link);
    struct Case {
        std::filesystem::perms mode;
        bool saves;
    };
    for (const Case c :
         {Case{std::filesystem::perms(0600), true}, Case{std::filesystem::perms(0644), true},
          Case{std::filesystem::perms(0444), false}}) {
        std::filesystem::permissions(real, c.mode);
        const std::string before = bytesOf(real);
        ProjectFileData changed = sample();
        changed.line(4) = "Mode " + std::to_string(static_cast<int>(c.mode));
        const auto saved = saveProjectFile(link, changed);
        EXPECT_EQ(saved.ok(), c.saves) << changed.line(4);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::status(real).permissions(), c.mode) << changed.line(4);
        if (c.saves) {
            EXPECT_EQ(openProjectFile(real)->line(4), changed.line(4));
        } else {
            EXPECT_EQ(saved.error().message,
                      "Cannot write " + link.string() + ": Permission denied");
            EXPECT_EQ(bytesOf(real), before);
        }
    }
    std::filesystem::remove_all(folder);
}

// Texts typed on a Western Windows system come in Windows-1252: they read as the same
// letters, and a file opened and saved again is the same file byte for byte.
TEST(ProjectFile, Windows1252TextsReadAndSaveBackUnchanged) {
    const auto folder = scratch("texts");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    struct Case {
        std::string name, designer, company; ///< as in the file
        std::string nameText;                ///< the project name as read
        bool sameBytes;                      ///< saving again gives the same file
    };
    const Case cases[] = {
        {"Kl\xE4ranlage M\xFCller", "J. Sch\xF6n",
         "\x80 & \x93"
         "Co\x94",
         "Kl\xC3\xA4ranlage M\xC3\xBCller", true},
        {"Kl\xC3\xA4ranlage M\xC3\xBCller", "x", "y", "Kl\xC3\xA4ranlage M\xC3\xBCller", false},
        {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\xB0\xB4", "x", "y",
         "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE6\xB0\xB4", true},
        {"\xC3\xA9", "x", "y", "\xC3\xA9", false}, // "é" in UTF-8, saved as Windows-1252
        {"Caf\xC3\x83\xC2\xA9", "x", "y", "Caf\xC3\x83\xC2\xA9", true}, // "CafÃ©" stays UTF-8
        {"odd \x81\x8D\x8F\x90\x9D", "x", "y", "odd \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
         true},
    };
    for (const Case &c : cases) {
        auto lines = projectFileLines(sample());
        lines[0] = c.name;
        lines[2] = c.designer;
        lines[3] = c.company;
        const auto original = folder / "original.hdp";
        {
            std::ofstream out(original, std::ios::binary);
            for (const auto &l : lines)
                out << l << "\r\n";
        }
        const auto opened = openProjectFile(original);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_EQ(opened->line(1), c.nameText);
        EXPECT_EQ(opened->line(3), decodeFileLine(c.designer));
        EXPECT_EQ(opened->line(4), decodeFileLine(c.company));

        const auto again = folder / "again.hdp";
        ASSERT_TRUE(saveProjectFile(again, *opened).ok());
        EXPECT_EQ(bytesOf(again) == bytesOf(original), c.sameBytes) << c.nameText;
        const auto reopened = openProjectFile(again);
        ASSERT_TRUE(reopened.ok());
        EXPECT_EQ(projectFileLines(*reopened), projectFileLines(*opened)) << c.nameText;
    }
    std::filesystem::remove_all(folder);
}
