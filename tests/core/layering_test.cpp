// The core's folders form a chain, each building only on those before it, and the core needs
// nothing but the standard library: every include of every file under src/core is checked, and
// the check itself is shown to refuse what it must.
#include "../support/source_paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace {

/// The folders of src/core, each allowed to include itself and those before it.
constexpr std::array<std::string_view, 8> kChain{"common",  "water", "design",  "engine",
                                                 "results", "costs", "project", "optimise"};

/// The headers of the C++20 standard library, each between spaces.
constexpr std::string_view kStandardHeaders =
    " algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat"
    " charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts"
    " condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib"
    " cstring ctime cuchar cwchar cwctype deque exception execution filesystem format"
    " forward_list fstream functional future initializer_list iomanip ios iosfwd iostream"
    " istream iterator latch limits list locale map memory memory_resource mutex new"
    " numbers numeric optional ostream queue random ranges ratio regex scoped_allocator"
    " semaphore set shared_mutex source_location span sstream stack stdexcept stop_token"
    " streambuf string string_view syncstream system_error thread tuple type_traits"
    " typeindex typeinfo unordered_map unordered_set utility valarray variant vector"
    " version ";

/// The one library the core builds on besides the standard library: JSON documents are read
/// and written with it.
constexpr std::string_view kLibraryHeaders = " nlohmann/json.hpp ";

/// The one file of the core that talks to the operating system directly (a safe file
/// replacement needs exclusive creation, permission bits, syncing and a lock), and the system
/// headers it may use for that.
constexpr std::string_view kSystemCallsFile = "common/atomic_file.cpp";
constexpr std::string_view kSystemHeaders = " fcntl.h sys/file.h sys/stat.h unistd.h ";

/// Whether `names` (each between spaces) holds `header`.
bool listed(std::string_view names, const std::string &header) {
    return names.find(" " + header + " ") != std::string_view::npos;
}

std::optional<std::size_t> chainPlace(std::string_view folder) {
    const auto at = std::find(kChain.begin(), kChain.end(), folder);
    return at == kChain.end() ? std::nullopt : std::optional<std::size_t>(at - kChain.begin());
}

/// Why `line` of `file` (a path below src/core, "water/scaling.cpp") breaks the core's rules;
/// nothing when the line includes nothing or what the file may include.
std::optional<std::string> layeringFault(std::string_view file, const std::string &line) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    std::smatch m;
    if (!std::regex_search(line, m, include))
        return std::nullopt;
    const bool angled = m[1] == "<";
    const std::string header = m[2];
    const std::string_view folder = file.substr(0, file.find('/'));
    const auto own = chainPlace(folder);
    if (!own || folder.size() == file.size())
        return "lies in " + std::string(folder) + ", which is no folder of the chain";
    if (angled) {
        if (header.starts_with('Q'))
            return "includes the Qt header <" + header + ">";
        if (listed(kStandardHeaders, header) || listed(kLibraryHeaders, header) ||
            (file == kSystemCallsFile && listed(kSystemHeaders, header)))
            return std::nullopt;
        return "includes <" + header + ">, which is neither the standard library nor the core";
    }
    // The core names the folder of every header it includes, so a name alone is none of its
    // own (the build's generated headers, say).
    const auto slash = header.find('/');
    const auto place = slash == std::string::npos
                           ? std::nullopt
                           : chainPlace(std::string_view(header).substr(0, slash));
    if (!place)
        return "includes \"" + header + "\", which is not a header of the core";
    if (*place > *own)
        return "includes \"" + header + "\" of " + std::string(kChain[*place]) +
               ", which comes after " + std::string(folder);
    return std::nullopt;
}

TEST(CoreLayering, TheRuleRefusesWhatItMust) {
    const struct {
        const char *file;
        const char *line;
        bool refused;
    } cases[] = {
        {"water/scaling.cpp", "#include \"water/scaling.hpp\"", false},
        {"water/scaling.cpp", "#include \"common/units.hpp\"", false},
        {"optimise/search.cpp", "#include \"project/project.hpp\"", false},
        {"results/result_tables.cpp", "#include \"project/project.hpp\"", true},
        {"common/units.hpp", "  #  include \"water/solute.hpp\" // a comment", true},
        {"design/design_rules.hpp", "#include \"engine/calculation.hpp\"", true},
        {"water/scaling.cpp", "#include \"ui/main_window.hpp\"", true},
        {"water/scaling.cpp", "#include \"../ui/main_window.hpp\"", true},
        {"water/scaling.cpp", "#include \"haldren_version.hpp\"", true},
        {"water/scaling.cpp", "#include \"scaling.hpp\"", true},
        {"water/scaling.cpp", "#include <vector>", false},
        {"water/scaling.cpp", "#include <cmath>", false},
        {"water/scaling.cpp", "#include <QString>", true},
        {"water/scaling.cpp", "#include <QtCore/QString>", true},
        {"water/scaling.cpp", "#include <gtest/gtest.h>", true},
        {"water/scaling.cpp", "#include <math.h>", true},
        {"common/text_file.cpp", "#include <unistd.h>", true},
        {"common/atomic_file.cpp", "#include <unistd.h>", false},
        {"common/atomic_file.cpp", "#include <sys/mman.h>", true},
        {"report/report_data.cpp", "#include <vector>", true},
        {"water/scaling.cpp", "// #include <QString> once, no more", false},
        {"water/scaling.cpp", "std::string include = \"project/project.hpp\";", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(layeringFault(c.file, c.line).has_value(), c.refused)
            << c.file << ": " << c.line << " -> " << layeringFault(c.file, c.line).value_or("");
}

TEST(CoreLayering, EveryFileIncludesOnlyTheStandardLibraryAndItsOwnOrEarlierFolders) {
    const std::filesystem::path core = haldren::testing::kSourceFolder / "src" / "core";
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(core)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string file = entry.path().lexically_relative(core).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (const auto fault = layeringFault(file, line))
                ADD_FAILURE() << "src/core/" << file << ":" << number << ": " << *fault << "\n  "
                              << line;
    }
    EXPECT_GT(files, 100) << "the core's files were not found under " << core;
}

/// The window reaches the engine and the water chemistry through the project: of those two
/// folders it reads only the pages' own field tables and page records.
constexpr std::string_view kWindowReadsOfCore =
    " water/analysis_fields.hpp water/analysis_page.hpp water/scaling_fields.hpp"
    " water/scaling_page.hpp ";

/// Why `line` of a file of the window breaks that rule; nothing when it keeps it.
std::optional<std::string> windowFault(const std::string &line) {
    static const std::regex include(R"re(^\s*#\s*include\s*"((engine|water)/[^"]*)")re");
    std::smatch m;
    if (!std::regex_search(line, m, include) || listed(kWindowReadsOfCore, m[1]))
        return std::nullopt;
    return "includes \"" + std::string(m[1]) + "\"; the window reaches " + std::string(m[2]) +
           " through the project";
}

TEST(WindowLayering, TheWindowReachesTheEngineAndTheWaterChemistryThroughTheProject) {
    EXPECT_TRUE(windowFault("#include \"engine/element_fit.hpp\""));
    EXPECT_TRUE(windowFault("#include \"water/scaling.hpp\""));
    EXPECT_FALSE(windowFault("#include \"water/scaling_fields.hpp\""));
    EXPECT_FALSE(windowFault("#include \"project/user_element_library.hpp\""));
    const std::filesystem::path ui = haldren::testing::kSourceFolder / "src" / "ui";
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(ui)) {
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (const auto fault = windowFault(line))
                ADD_FAILURE() << "src/ui/" << entry.path().filename().string() << ":" << number
                              << ": " << *fault;
    }
    EXPECT_GT(files, 20) << "the window's files were not found under " << ui;
}

} // namespace
