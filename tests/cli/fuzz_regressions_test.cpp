// Every input kept for the fuzz targets (seeds and the inputs that once failed) replayed through
// the same entry functions, so the normal build checks them without libFuzzer.
#include "fuzz_entries.hpp"

#include "../support/source_paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using haldren::testing::kFuzzFolder;

struct Target {
    const char *name;   ///< the fuzz program; its failed inputs are in regressions/<name>
    const char *corpus; ///< its seeds are in corpus/<corpus>
    std::string (*entry)(const std::uint8_t *, std::size_t);
};

const Target kTargets[] = {
    {"project_file_fuzz", "project", haldren::fuzz::fuzzProjectFile},
    {"data_files_fuzz", "data", haldren::fuzz::fuzzDataFiles},
    {"pipeline_fuzz", "pipeline", haldren::fuzz::fuzzPipeline},
    {"text_file_fuzz", "text", haldren::fuzz::fuzzTextFile},
    {"cli_fuzz", "cli", haldren::fuzz::fuzzCli},
    {"writer_fuzz", "writer", haldren::fuzz::fuzzWriter},
    {"documents_fuzz", "documents", haldren::fuzz::fuzzDocuments},
};

void PrintTo(const Target &t, std::ostream *os) {
    *os << t.name;
}

class FuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, KeptInputsPassEveryCheck) {
    const Target &t = GetParam();
    std::vector<std::filesystem::path> files;
    for (const auto &dir :
         {kFuzzFolder / "corpus" / t.corpus, kFuzzFolder / "regressions" / t.name})
        if (std::filesystem::is_directory(dir))
            for (const auto &entry : std::filesystem::directory_iterator(dir))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no inputs for " << t.name;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(t.entry(bytes.data(), bytes.size()), "") << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target> &info) {
                             return std::string(info.param.corpus);
                         });

} // namespace
