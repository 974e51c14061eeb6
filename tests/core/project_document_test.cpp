// The project document (.hdpx): every example through it and back to its 118-line file byte for
// byte, every version this program has written opened from its fixture, and every malformed
// document refused with the member or the place that is wrong.
#include "../support/examples.hpp"
#include "../support/source_paths.hpp"
#include "common/text_file.hpp"
#include "project/project_costs.hpp"
#include "project/project_document.hpp"
#include "project/project_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

using namespace haldren;
using namespace haldren::testing;

namespace {

std::string documentOf(const std::string &example, Catalogue catalogue = kCatalogue) {
    Project p;
    const auto source = openProjectSource(exampleFile(example));
    EXPECT_TRUE(source) << source.error().message;
    EXPECT_TRUE(applyProjectSource(p, *source, catalogue));
    return projectDocumentText(p, catalogue).value();
}

std::string readAll(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

TEST(ProjectDocument, EveryExampleGoesThroughItsDocumentAndBackByteForByte) {
    for (const std::string &name : exampleNames()) {
        const auto parsed = parseProjectDocument(documentOf(name));
        ASSERT_TRUE(parsed) << name << ": " << parsed.error().message;
        Project reopened;
        Catalogue catalogue = kCatalogue;
        ASSERT_TRUE(applyProjectSource(reopened, *parsed, catalogue)) << name;
        const auto original = readTextLines(exampleFile(name)).value().lines;
        EXPECT_EQ(projectFileLines(toFileData(reopened)), original) << name;
        // Written again, the document is the same text.
        EXPECT_EQ(projectDocumentText(reopened, catalogue).value(), documentOf(name)) << name;
    }
}

// Every version this program has written opens, computes as the design it holds, and is written
// back as this version.
TEST(ProjectDocument, EveryVersionWrittenOpensFromItsFixture) {
    const auto fixture = kSourceFolder / "tests" / "fixtures" / "project-v1.hdpx";
    const auto document = openAndCalculate(fixture, kCatalogue);
    ASSERT_TRUE(document) << document.error().message;
    const auto file = openAndCalculate(exampleFile("two-pass-recycle.hdp"), kCatalogue);
    ASSERT_TRUE(file);
    EXPECT_EQ(toFileData(document->project), toFileData(file->project));
    EXPECT_EQ(document->calculation.tables.systemSummary1.rows,
              file->calculation.tables.systemSummary1.rows);
    ASSERT_TRUE(document->project.document.costs);
    EXPECT_EQ(document->project.document.costs->recovery, EnergyRecovery::PressureExchanger);
    EXPECT_EQ((*document->project.document.costs)[CostKey::ElectricityPrice], 0.12);
    EXPECT_EQ(document->project.document.cases, (CaseSpec{{10, 30}, {0.85f}}));
    // Written again it holds all the fixture held (a field added since is written as well).
    Project opened;
    Catalogue catalogue = kCatalogue;
    const ProjectSource old = openProjectSource(fixture).value();
    ASSERT_TRUE(applyProjectSource(opened, old, catalogue));
    const ProjectSource again =
        parseProjectDocument(projectDocumentText(opened, catalogue).value()).value();
    EXPECT_EQ(again.file, old.file);
    EXPECT_EQ(again.document->extras, old.document->extras);
    for (const auto &[key, text] : old.document->fields)
        EXPECT_EQ(again.document->fields.at(key), text) << key;
    for (const auto &[key, ticked] : old.document->checks)
        EXPECT_EQ(again.document->checks.at(key), ticked) << key;
    EXPECT_NE(readAll(fixture).find("\"version\": 1"), std::string::npos);
}

// The design's own cost inputs go through its document: a device it chose stays, one it did not
// choose follows the water type when it opens; a value it set is attributed to the project.
TEST(ProjectDocument, TheCostInputsAndTheDeviceChosenAreTheDesigns) {
    const auto reopened = [](const Project &p) {
        Project again;
        Catalogue catalogue = kCatalogue;
        const auto parsed = parseProjectDocument(projectDocumentText(p, catalogue).value());
        EXPECT_TRUE(parsed && applyProjectSource(again, *parsed, catalogue));
        return again;
    };
    Project p;
    CostInputs own;
    ASSERT_TRUE(setCostInput(own, "electricityPrice", "0.12").ok());
    p.document.costs = own;
    Project again = reopened(p);
    ASSERT_TRUE(again.document.costs);
    EXPECT_EQ(again.document.costs->source(CostKey::ElectricityPrice), "set in the project");
    EXPECT_EQ(again.document.costs->source(CostKey::PlantLifeYears), "WaterTAP costing default");
    EXPECT_TRUE(again.document.costs->recoverySetBy().empty());
    again.analysis.waterType = static_cast<int>(WaterType::SeawaterMfUf);
    EXPECT_EQ(costInputsOf(again).recovery, EnergyRecovery::PressureExchanger);

    ASSERT_TRUE(setCostInput(own, "energyRecovery", "none").ok());
    p.document.costs = own;
    again = reopened(p);
    again.analysis.waterType = static_cast<int>(WaterType::SeawaterMfUf);
    EXPECT_EQ(costInputsOf(again).recovery, EnergyRecovery::None);
}

TEST(ProjectDocument, MembersThisProgramDoesNotKnowAreWrittenBack) {
    std::string text = documentOf("brackish-2to1.hdp");
    text =
        replaced(text, "{\n", "{\n  \"reviewedBy\": {\"name\": \"K. Lee\", \"on\": [2026, 12]},\n");
    text = replaced(text, "\"fields\": {\n", "\"fields\": {\n    \"EditFuture7\": \"12.5\",\n");
    const auto parsed = parseProjectDocument(text);
    ASSERT_TRUE(parsed) << parsed.error().message;
    Project p;
    Catalogue catalogue = kCatalogue;
    ASSERT_TRUE(applyProjectSource(p, *parsed, catalogue));
    const std::string again = projectDocumentText(p, catalogue).value();
    EXPECT_NE(
        again.find("\"reviewedBy\": {\n    \"name\": \"K. Lee\",\n    \"on\": [\n      2026,"),
        std::string::npos)
        << again;
    EXPECT_NE(again.find("\"EditFuture7\": \"12.5\""), std::string::npos);
    EXPECT_EQ(parseProjectDocument(again).value().file, parsed->file);
}

// A document that is cut short, not UTF-8, of another format or a newer version, or with a
// member of the wrong type or a value its field refuses is refused, naming the member or the
// line and column; nothing is applied.
TEST(ProjectDocument, AMalformedDocumentIsRefusedNamingWhatIsWrong) {
    const std::string good = documentOf("brackish-2to1.hdp");
    struct Case {
        const char *what;
        std::string text;
        const char *message; // a regular expression the whole message matches
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2),
         "is not a valid project document: parse error at line \\d+, column \\d+: .*"},
        {"not UTF-8", replaced(good, "Brackish well", "Brackish \xff well"),
         "is not a valid project document: parse error at line \\d+, column \\d+: .*UTF-8.*"},
        {"not an object", "[1, 2]", "is not a project document: a JSON object was expected"},
        {"a number beyond reading", replaced(good, "\"version\": 1", "\"version\": 1e999"),
         "is not a valid project document: it holds a number too large to read"},
        {"another format", replaced(good, "haldren-project", "other"),
         "is not a HALDREN project document .*"},
        {"a newer version", replaced(good, "\"version\": 1", "\"version\": 2"),
         "is a project document of version 2, which needs a newer HALDREN RO; this one reads "
         "versions up to 1"},
        {"a version that is not a number", replaced(good, "\"version\": 1", "\"version\": \"1\""),
         "\"version\" must be a whole number from 1"},
        {"a text that is a number", replaced(good, "\"EditQf1\": \"80\"", "\"EditQf1\": 80.0"),
         "fields.EditQf1 must be a text"},
        {"a missing field", replaced(good, "\"EditQf1\": \"80\",", ""),
         "fields.EditQf1 is missing"},
        {"a box that is not true or false",
         replaced(good, "\"CheckBox1\": true", "\"CheckBox1\": 1"),
         "checks.CheckBox1 must be true or false"},
        {"a list index that is not whole", replaced(good, "\"watertype\": 1", "\"watertype\": 1.5"),
         "lists.watertype must be a whole number"},
        {"a value its field refuses", replaced(good, "\"EditQf1\": \"80\"", "\"EditQf1\": \"8O\""),
         "EditQf1: Feed Flow: \\(pass 1\\) .*"},
        {"too few areas", replaced(good, "    365.0,\n", ""), "areas.*8 numbers"},
        {"an unknown cost input", replaced(good, "\"costs\": null", "\"costs\": {\"price\": 1}"),
         "costs: .*price.*"},
        {"an input the 118-line file does not keep, refused by its field",
         replaced(good, "\"Edit105\": \"80\"", "\"Edit105\": \"0\""), "fields.Edit105: .*"},
        {"a case its field refuses",
         replaced(good, "\"operatingCases\": null",
                  "\"operatingCases\": {\"temperatures\": [45], \"foulingFactors\": []}"),
         "operatingCases.temperatures: .*45.*"},
    };
    for (const Case &c : cases) {
        const auto parsed = parseProjectDocument(c.text);
        ASSERT_FALSE(parsed) << c.what;
        EXPECT_TRUE(std::regex_match(parsed.error().message, std::regex(c.message)))
            << c.what << ": " << parsed.error().message;
    }
}

TEST(ProjectDocument, TheFormatFollowsTheFinalExtension) {
    for (const char *name : {"plant.hdpx", "plant.HDPX", "a.hdp.hdpx", "dir.hdp/plant.Hdpx"})
        EXPECT_TRUE(isProjectDocumentName(name)) << name;
    for (const char *name : {"plant.hdp", "plant", "plant.hdpx.bak", "plant.hdpxx", "hdpx"})
        EXPECT_FALSE(isProjectDocumentName(name)) << name;
}
