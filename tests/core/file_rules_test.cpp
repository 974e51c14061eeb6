// A project file can hold nothing that typing into its field would refuse: every line is
// checked against its field's rule, and a refusal names the file once, the line and the label.
#include "project/project.hpp"

#include "../support/source_paths.hpp"
#include "common/text_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

std::vector<std::string> exampleLines(const char *name = "brackish-2to1.hdp") {
    return readTextLines(exampleFile(name)).value().lines;
}

std::size_t occurrences(const std::string &text, const std::string &part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(FileRules, EveryLineIsCheckedAgainstItsFieldsRule) {
    struct Case {
        int line;
        std::string text;
        const char *label; // as the message must name it
    };
    const std::string longText(300, '7');
    const Case cases[] = {
        {7, "9", "Water Type:"},
        {10, "41", "Temperature (C):"},
        {10, "0", "Temperature (C):"},
        {11, "14.1", "pH:"},
        {9, "-1", "TDS (mg/L):"},
        {12, "-5", "Na (mg/L)"},
        {12, "1e39", "Na (mg/L)"}, // beyond what a single-precision field holds
        {30, "100", "Recovery(%):"},
        {33, "15", "Target pH:"},
        {32, "3", "Dosing Chemcial"},
        {36, "0", "Element area (ft2) (pass 1, stage 1)"},
        {44, "0", "Number of Pressure Vessels in stage: (pass 1, stage 1)"},
        {48, "10000", "Number of Pressure Vessels in stage: (pass 1, stage 2)"},
        {44, "4294967298", "Number of Pressure Vessels in stage: (pass 1, stage 1)"},
        {44, "--2", "Number of Pressure Vessels in stage: (pass 1, stage 1)"},
        {44, "--9223372036854775808", "Number of Pressure Vessels in stage: (pass 1, stage 1)"},
        {44, "2.5", "Number of Pressure Vessels in stage: (pass 1, stage 1)"},
        {45, "16", "Number of Elements in Each Vessel: (pass 1, stage 1)"},
        {46, "", "Total Number of Elements in Stage: (pass 1, stage 1)"},
        {92, "0", "Total Number of Elements in 1 Pass"},
        {95, "5", "Stages of Pass 1:"},
        {98, "-80", "Feed Flow: (pass 1)"},
        {99, "100", "Recovery: (pass 1)"},
        {99, "-75", "Recovery: (pass 1)"},
        {105, "120", "Recovery: (pass 2)"},
        {103, "0", "Fouling Factor (pass 1)"},
        {102, "40.5", "Feed Temp: (pass 1)"},
        {114, "-2", "Recycle Flow: (Pass 1 Concentrate to Pass 1 Feed)"},
        {117, "yes", "Pass 2 Concentrate to Pass 2 Feed"},
        {44, longText, "Number of Pressure Vessels in stage: (pass 1, stage 1)"},
        // a text that is no longer one line of the file it is written to
        {1, std::string(4097, 'p'), "Project Name:"},
        {4, "Water\nWorks", "Company:"},
    };
    for (const Case &c : cases) {
        auto lines = exampleLines();
        lines[c.line - 1] = c.text;
        const auto parsed = parseProjectFile(lines);
        ASSERT_FALSE(parsed.ok()) << c.line << " " << c.text;
        const std::string &m = parsed.error().message;
        EXPECT_EQ(m.rfind("Line " + std::to_string(c.line) + ": " + c.label, 0), 0u) << m;
        // A bad text is quoted with at most 80 characters.
        EXPECT_LT(m.size(), 250u) << m;
        if (c.text.size() > 80) {
            EXPECT_NE(m.find(c.text.substr(0, 80) + "...\""), std::string::npos) << m;
        }
    }
}

TEST(FileRules, TextsTheProgramSavesOpenAgain) {
    // Empty texts of typed fields (a field saved while being edited) and the boundaries of
    // every range are accepted.
    struct Case {
        int line;
        const char *text;
    };
    const Case cases[] = {{9, ""},    {10, "40"},   {11, "0"},     {11, "14"},  {12, ""},
                          {30, "0"},  {30, "99.9"}, {33, "14"},    {44, ""},    {44, "9999"},
                          {45, "15"}, {99, "1"},    {103, "0.05"}, {103, "1"},  {105, "99.9"},
                          {32, "-1"}, {8, "1"},     {1, ""},       {47, "any"}, {114, ""}};
    for (const Case &c : cases) {
        auto lines = exampleLines();
        lines[c.line - 1] = c.text;
        const auto parsed = parseProjectFile(lines);
        EXPECT_TRUE(parsed.ok()) << c.line << " \"" << c.text << "\": " << parsed.error().message;
    }
    // Every example, and the start-up design, saved as the program saves it, opens again.
    std::vector<Project> projects(1);
    for (const char *name : {"brackish-2to1.hdp", "seawater-tds-only.hdp", "two-pass-recycle.hdp",
                             "acid-dosing.hdp", "metric-m3h.hdp"}) {
        Project p;
        const auto file = parseProjectFile(exampleLines(name));
        ASSERT_TRUE(file.ok()) << name << ": " << file.error().message;
        ASSERT_TRUE(applyFileData(p, *file, kCatalogue).ok()) << name;
        projects.push_back(p);
    }
    for (const Project &p : projects) {
        const auto again = parseProjectFile(projectFileLines(toFileData(p)));
        EXPECT_TRUE(again.ok()) << p.info.name << ": " << again.error().message;
    }
}

TEST(FileRules, LinesAfter119AndTrailingEmptyLinesAreIgnored) {
    auto lines = exampleLines();
    lines.push_back("");
    lines.push_back("");
    auto parsed = parseProjectFile(lines);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_FALSE(parsed->extraMessage);

    lines[118] = " A message";
    lines[119] = "not read";
    parsed = parseProjectFile(lines);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->extraMessage, " A message");
}

TEST(FileRules, OpeningNamesTheFileOnceAndTellsAFolderFromAMissingFile) {
    const auto dir = std::filesystem::temp_directory_path() / "haldren-file-rules";
    std::filesystem::create_directories(dir);
    auto lines = exampleLines();
    lines[44] = "16";
    const auto bad = dir / "bad.hdp";
    {
        std::ofstream out(bad, std::ios::binary);
        for (const auto &l : lines)
            out << l << "\r\n";
    }
    const auto opened = openProjectFile(bad);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(occurrences(opened.error().message, bad.string()), 1u) << opened.error().message;
    EXPECT_NE(opened.error().message.find("Line 45: Number of Elements in Each Vessel:"),
              std::string::npos);

    EXPECT_EQ(openProjectFile(dir / "absent.hdp").error().message, kFileNotExistMessage);
    std::filesystem::create_directories(dir / "folder.hdp");
    const auto folder = openProjectFile(dir / "folder.hdp");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message, kFileNotExistMessage);
    EXPECT_NE(folder.error().message.find("folder.hdp"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(FileRules, TheSavedTdsOfTheSolutesComesBack) {
    // The window shows the solutes' sum in the form of the field typed last; the file's later
    // solute lines rebuild it in theirs. A saved text that is the sum in a form the field shows
    // is kept; a TDS line edited away from the sum gives way to the sum, as before.
    Project typed;
    const auto example = parseProjectFile(exampleLines());
    ASSERT_TRUE(example.ok());
    ASSERT_TRUE(applyFileData(typed, *example, kCatalogue).ok());
    ASSERT_TRUE(
        changeSoluteField(typed.analysis, Solute::Ca, ConcentrationUnit::MgPerLitre, "240.05")
            .ok());
    const std::string shown = typed.analysis.tds;
    ASSERT_EQ(shown.find('.'), shown.size() - 2) << shown; // one decimal after an mg/L field
    const std::string whole = std::to_string(static_cast<long>(std::stod(shown) + 0.5));
    for (const std::string &line : {shown, whole}) {
        ProjectFileData saved = toFileData(typed);
        saved.line(9) = line;
        Project reopened;
        ASSERT_TRUE(applyFileData(reopened, saved, kCatalogue).ok());
        EXPECT_EQ(reopened.analysis.tds, line);
    }
    ProjectFileData edited = toFileData(typed);
    edited.line(9) = "1500";
    Project reopened;
    ASSERT_TRUE(applyFileData(reopened, edited, kCatalogue).ok());
    // The sum with two decimals, as the silica line last wrote it.
    EXPECT_EQ(reopened.analysis.tds.find('.'), reopened.analysis.tds.size() - 3);
    EXPECT_NEAR(std::stod(reopened.analysis.tds), std::stod(shown), 0.05);
}
