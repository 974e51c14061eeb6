// haldren-calc --csv: every result table as an RFC 4180 file that reads back into exactly the
// cells of the JSON output, the quoting of awkward texts, where several projects go, a write
// that fails leaving nothing behind, and the tables of an earlier export named.
#include "../failing_writes.hpp"
#include "cli/cli.hpp"
#include "common/text_encoding.hpp"

#include "../support/folder_test.hpp"
#include "../support/json_value.hpp"
#include "../support/source_paths.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using namespace haldren;
using namespace haldren::testing;
namespace fs = std::filesystem;

namespace {

const std::string kBrackish = exampleFile("brackish-2to1.hdp").string();
const std::string kTwoPass = exampleFile("two-pass-recycle.hdp").string();

using Rows = std::vector<std::vector<std::string>>;

/// Reads RFC 4180 text whose every record ends with CR LF: a quoted field may hold commas, CR,
/// LF and doubled quotes; an unquoted one none of these. Nothing when the text breaks a rule.
std::optional<Rows> readCsv(std::string_view text) {
    Rows rows;
    std::size_t i = 0;
    while (i < text.size()) {
        std::vector<std::string> row;
        for (;;) {
            std::string field;
            if (text[i] == '"') {
                for (++i;; ++i) {
                    if (i >= text.size())
                        return std::nullopt;
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"')
                            ++i;
                        else
                            break;
                    }
                    field += text[i];
                }
                ++i; // the closing quote
            } else {
                for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
                    if (text[i] == '"' || text[i] == '\n')
                        return std::nullopt;
                    field += text[i];
                }
            }
            row.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (text.substr(i, 2) != "\r\n")
                return std::nullopt;
            i += 2;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A table of the JSON output as rows of cells; a warning list one line per row.
Rows jsonRows(const JsonValue &table) {
    Rows rows;
    for (const JsonValue &row : *table.array()) {
        if (const std::string *line = row.text()) {
            rows.push_back({*line});
            continue;
        }
        rows.emplace_back();
        for (const JsonValue &cell : *row.array())
            rows.back().push_back(*cell.text());
    }
    return rows;
}

class CsvExportTest : public FolderTest {
protected:
    struct Run {
        int status;
        std::string out, err;
    };
    /// The command line on `args`, "DIR" in an argument standing for the test's folder.
    Run run(std::vector<std::string> args) const {
        for (std::string &a : args)
            if (const auto at = a.find("DIR"); at != std::string::npos)
                a.replace(at, 3, folder_.string());
        args.insert(args.begin(), {"--data", kDataFolder.string()});
        std::ostringstream out, err;
        const int status = runCli(args, out, err);
        return {status, out.str(), err.str()};
    }
    /// The files under the test's folder by their path in it, with their bytes.
    std::map<std::string, std::string> written() const {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::recursive_directory_iterator(folder_))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder_).string()] = contents(entry.path());
        return files;
    }
    /// A copy of the brackish example whose project name line holds `name`.
    std::string withProjectName(const std::string &name) const {
        const fs::path path = folder_ / "named.hdp";
        const std::string example = contents(kBrackish);
        std::ofstream(path, std::ios::binary) << name << example.substr(example.find("\r\n"));
        return path.string();
    }
};

} // namespace

// Each example written to a folder of its own, beside its JSON document of the same run: one
// file per table of the JSON, UTF-8 without a byte order mark, every line ended by CR LF, and
// every file's records exactly the rows of its JSON table.
TEST_F(CsvExportTest, EveryFileReadsBackAsTheJsonTablesOfTheSameRun) {
    int compared = 0;
    for (const auto &entry : fs::directory_iterator(kExamplesFolder)) {
        if (entry.path().extension() != ".hdp")
            continue;
        const std::string name = entry.path().stem().string();
        const Run r = run({"--json", "--csv", "DIR/" + name, entry.path().string()});
        ASSERT_EQ(r.status, kExitOk) << name << r.err;
        const auto json = parseJson(r.out);
        ASSERT_TRUE(json && json->at("tables") && json->at("tables")->object()) << name;
        const JsonObject &tables = *json->at("tables")->object();

        // A table the run does not have is null in the JSON and has no file.
        std::set<std::string> expected, got;
        for (const auto &[key, table] : tables)
            if (!table.isNull())
                expected.insert(key + ".csv");
        for (const auto &file : fs::directory_iterator(folder_ / name))
            got.insert(file.path().filename().string());
        EXPECT_EQ(got, expected) << name;

        for (const auto &[key, table] : tables) {
            if (table.isNull())
                continue;
            const std::string bytes = contents(folder_ / name / (key + ".csv"));
            const std::string where = name + "/" + key;
            EXPECT_TRUE(isValidUtf8(bytes)) << where;
            EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << where;
            ASSERT_TRUE(bytes.ends_with("\r\n")) << where;
            for (std::size_t at = bytes.find('\n'); at != std::string::npos;
                 at = bytes.find('\n', at + 1))
                EXPECT_EQ(bytes[at - 1], '\r') << where << " at byte " << at;
            const auto rows = readCsv(bytes);
            ASSERT_TRUE(rows) << where << " is not RFC 4180:\n" << bytes;
            EXPECT_EQ(*rows, jsonRows(table)) << where;
        }
        ++compared;
    }
    EXPECT_GE(compared, 5);
}

// A project name with a comma, quotes or a line break inside is quoted, its quotes doubled,
// and reads back as the JSON output gives it.
TEST_F(CsvExportTest, AwkwardProjectNamesAreQuotedAndReadBack) {
    struct Case {
        std::string name;    ///< as the project file holds it
        std::string written; ///< the field in projectInformation.csv
    };
    const Case cases[] = {
        {"Plain name", "Plain name"},
        {"Well 3, north", "\"Well 3, north\""},
        {"The \"new\" plant", "\"The \"\"new\"\" plant\""},
        {"Line one\rline two", "\"Line one\rline two\""},
        {"\"Quoted\", at once\r", "\"\"\"Quoted\"\", at once\r\""},
    };
    for (const Case &c : cases) {
        const std::string project = withProjectName(c.name);
        const Run r = run({"--json", "--csv", "DIR/out", project});
        ASSERT_EQ(r.status, kExitOk) << c.name << r.err;
        const std::string bytes = contents(folder_ / "out" / "projectInformation.csv");
        EXPECT_TRUE(bytes.starts_with("Project Name:," + c.written + ",Date:,")) << bytes;
        const auto rows = readCsv(bytes);
        ASSERT_TRUE(rows) << bytes;
        const auto json = parseJson(r.out);
        ASSERT_TRUE(json && json->at("tables")) << r.out;
        EXPECT_EQ(*rows, jsonRows(*json->at("tables")->at("projectInformation"))) << c.name;
        EXPECT_EQ(rows->at(0).at(1), c.name);
    }
}

// With one project DIR itself holds the files; with several, DIR names each project by
// {name} or is a folder that gets a sub-folder per project. Arguments use DIR for the test's
// folder; `folders` are where files land, each with the tables of its project.
TEST_F(CsvExportTest, ProjectsGoWhereTheDirSays) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> folders; ///< in the order of the projects
    };
    const Case cases[] = {
        {{"--csv", "DIR/one", kBrackish}, {"one"}},
        {{"--csv", "DIR", kBrackish}, {""}},
        {{"--csv", "DIR/{name}-tables", kBrackish}, {"brackish-2to1-tables"}},
        {{"--csv", "DIR/{name}", kBrackish, kTwoPass}, {"brackish-2to1", "two-pass-recycle"}},
        {{"--csv", "DIR/new/", kTwoPass, kBrackish}, {"new/two-pass-recycle", "new/brackish-2to1"}},
        {{"--csv", "DIR", kBrackish, kTwoPass}, {"brackish-2to1", "two-pass-recycle"}},
    };
    for (const Case &c : cases) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const Run r = run(c.args);
        ASSERT_EQ(r.status, kExitOk) << c.args[1] << r.err;
        EXPECT_NE(r.out.find("System Summary -- Pass 1"), std::string::npos); // still printed
        std::set<std::string> expected, got;
        for (std::size_t p = 0; p < c.folders.size(); ++p) {
            const auto json = parseJson(run({"--json", c.args.at(2 + p)}).out);
            ASSERT_TRUE(json && json->at("tables") && json->at("tables")->object());
            for (const auto &[key, table] : *json->at("tables")->object())
                if (!table.isNull())
                    expected.insert((fs::path(c.folders[p]) / (key + ".csv")).string());
        }
        for (const auto &[file, bytes] : written()) {
            got.insert(file);
            EXPECT_TRUE(readCsv(bytes)) << file;
        }
        EXPECT_EQ(got, expected) << c.args[1];
    }
}

TEST_F(CsvExportTest, RefusalsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--csv", "DIR/plain", kBrackish, kTwoPass},
         "with several projects, --csv needs a DIR containing {name} or a folder"},
        {{kBrackish, "--csv"}, "--csv needs a folder"},
    };
    for (const Case &c : cases) {
        const Run r = run(c.args);
        EXPECT_EQ(r.status, kExitInvalidInput);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(written().empty());
    }
    const Run help = run({"--help"});
    EXPECT_NE(help.out.find("--csv DIR"), std::string::npos);
}

// A write that fails at any step leaves no file and no folder made for it, exits with 4 and
// names the file and the reason; the tables are still printed.
TEST_F(CsvExportTest, AFailedWriteLeavesNoFile) {
    using Step = test_support::WriteFault::Step;
    struct Case {
        Step step;
        int error;
        std::size_t bytesBefore;
        int renameCall;
        std::string failing; ///< the file the message names
        std::string reason;
    };
    const Case cases[] = {
        {Step::Open, EACCES, 0, 1, "projectInformation.csv", "Permission denied"},
        {Step::Write, ENOSPC, 0, 1, "projectInformation.csv", "No space left on device"},
        {Step::Write, ENOSPC, 300, 1, "systemSummary1.csv", "No space left on device"},
        {Step::Fsync, EIO, 0, 1, "projectInformation.csv", "Input/output error"},
        {Step::Rename, EIO, 0, 3, "array1.csv", "Input/output error"},
    };
    for (const Case &c : cases) {
        test_support::WriteFault fault;
        fault.step = c.step;
        fault.error = c.error;
        fault.bytesBefore = c.bytesBefore;
        fault.renameCall = c.renameCall;
        Run r;
        {
            test_support::ScopedWriteFault scoped(fault);
            r = run({"--csv", "DIR/a/b", kBrackish});
        }
        EXPECT_EQ(r.status, kExitExportFailed) << c.failing;
        EXPECT_EQ(r.err, "Cannot write " + (folder_ / "a" / "b" / c.failing).string() + ": " +
                             c.reason + "\n");
        EXPECT_NE(r.out.find("System Summary -- Pass 1"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(folder_)) << c.failing;
    }
}

// A one-pass export over a two-pass one replaces the tables both have and names the pass-2
// tables it leaves, so the folder is not taken for one design; it deletes nothing, and the
// exit status is that of a written export. Files of other names are not its concern.
TEST_F(CsvExportTest, TablesOfAnEarlierExportAreNamedAndLeft) {
    ASSERT_EQ(run({"--csv", "DIR", kTwoPass}).status, kExitOk);
    std::ofstream(folder_ / "notes.csv") << "mine";
    std::ofstream(folder_ / "systemSummary3.csv") << "mine";
    const auto before = written();

    const Run r = run({"--csv", "DIR", kBrackish});
    EXPECT_EQ(r.status, kExitOk);
    const auto in = [&](const char *name) { return (folder_ / name).string(); };
    EXPECT_EQ(r.err, in("systemSummary2.csv") + ", " + in("stageSummary2.csv") + ", " +
                         in("ionicSummary2.csv") + ", " + in("arrayDetails2.csv") + " and " +
                         in("warnings2.csv") +
                         " are from an earlier export and are not part of this one\n");
    const auto after = written();
    for (const char *name :
         {"systemSummary2.csv", "stageSummary2.csv", "ionicSummary2.csv", "arrayDetails2.csv",
          "warnings2.csv", "notes.csv", "systemSummary3.csv"})
        EXPECT_EQ(after.at(name), before.at(name)) << name;
    EXPECT_NE(after.at("systemSummary1.csv"), before.at("systemSummary1.csv"));

    // The two-pass design again replaces every table there is: nothing to name.
    EXPECT_EQ(run({"--csv", "DIR", kTwoPass}).err, "");
}
