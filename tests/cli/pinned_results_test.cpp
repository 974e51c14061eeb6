// Every example's computed result is pinned: the JSON output of the command line is compared
// with a reviewed reference file (tests/reference, renewed only on purpose by
// scripts/renew-references). Text cells must match exactly; raw numbers within a relative
// 1e-6, which is below a single-precision step of every stored value yet above the last-digit
// noise a different compiler or optimisation may give the double-precision formulas.
#include "cli/cli.hpp"

#include "../support/json_value.hpp"
#include "../support/source_paths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

std::string readAll(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every difference between two documents, one "path: what" a line; empty when they agree.
// `ignored` names the members whose values may differ (where the example was opened from, how
// long a search took).
void addDifferences(const JsonValue &want, const JsonValue &got, const std::string &path,
                    const std::set<std::string> &ignored, std::string &out) {
    const auto differ = [&](const std::string &what) { out += path + ": " + what + "\n"; };
    if (const double *w = want.number()) {
        const double *g = got.number();
        if (!g)
            return differ("a number was expected");
        const double tolerance = 1e-6 * std::max(std::fabs(*w), std::fabs(*g));
        if (std::fabs(*w - *g) > tolerance)
            differ(std::to_string(*g) + " instead of " + std::to_string(*w));
        return;
    }
    if (const std::string *w = want.text()) {
        const std::string *g = got.text();
        if (!g || *g != *w)
            differ("\"" + (g ? *g : std::string("(not a text)")) + "\" instead of \"" + *w + "\"");
        return;
    }
    if (const JsonArray *w = want.array()) {
        const JsonArray *g = got.array();
        if (!g)
            return differ("an array was expected");
        if (g->size() != w->size())
            differ("an array of " + std::to_string(w->size()) + " was expected, not of " +
                   std::to_string(g->size()));
        for (std::size_t i = 0; i < std::min(w->size(), g->size()); ++i)
            addDifferences((*w)[i], (*g)[i], path + "[" + std::to_string(i) + "]", ignored, out);
        return;
    }
    if (const JsonObject *w = want.object()) {
        const JsonObject *g = got.object();
        if (!g)
            return differ("an object was expected");
        for (const auto &[key, value] : *g)
            if (!w->count(key))
                out += path + "." + key + ": not in the reference\n";
        for (const auto &[key, value] : *w) {
            if (ignored.count(key))
                continue;
            const auto it = g->find(key);
            if (it == g->end())
                out += path + "." + key + ": missing\n";
            else
                addDifferences(value, it->second, path + "." + key, ignored, out);
        }
        return;
    }
    if (want.v.index() != got.v.index() || want.v != got.v)
        differ("differs");
}

std::string differences(const JsonValue &want, const JsonValue &got, const std::string &path,
                        const std::set<std::string> &ignored = {"file"}) {
    std::string out;
    addDifferences(want, got, path, ignored, out);
    return out;
}

constexpr const char *kRenew =
    "a computed result moved; if the change is meant, renew the references with "
    "scripts/renew-references and review the diff";

} // namespace

TEST(PinnedResults, EveryExampleComputesToItsReviewedReference) {
    int compared = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kExamplesFolder)) {
        if (entry.path().extension() != ".hdp")
            continue;
        const std::string name = entry.path().stem().string();
        const auto pinned = referenceFile(name + ".json");
        ASSERT_TRUE(std::filesystem::exists(pinned))
            << name << " has no reference: run scripts/renew-references and review it";
        const auto reference = parseJson(readAll(pinned));
        ASSERT_TRUE(reference) << pinned;

        std::ostringstream out, err;
        const int status =
            runCli({"--json", "--data", kDataFolder.string(), entry.path().string()}, out, err);
        EXPECT_TRUE(status == kExitOk || status == kExitAbnormalPermeate) << name << err.str();
        const auto computed = parseJson(out.str());
        ASSERT_TRUE(computed) << name << ": the output is not JSON";
        EXPECT_EQ(differences(*reference, *computed, name), "") << kRenew;
        ++compared;
    }
    EXPECT_GE(compared, 5);
}

TEST(PinnedResults, TheComparisonSeesAMovedNumberOrText) {
    const auto reference = parseJson(R"({"file":"a","t":[["Feed","156.1"]],"p":[{"x":1.5}]})");
    ASSERT_TRUE(reference);
    struct Case {
        const char *json;
        bool same;
    };
    const Case cases[] = {
        {R"({"file":"b","t":[["Feed","156.1"]],"p":[{"x":1.5000001}]})", true},
        {R"({"file":"a","t":[["Feed","156.2"]],"p":[{"x":1.5}]})", false},
        {R"({"file":"a","t":[["Feed","156.1"]],"p":[{"x":1.5001}]})", false},
        {R"({"file":"a","t":[["Feed","156.1"]],"p":[{"x":1.5,"y":2}]})", false},
        {R"({"file":"a","t":[["Feed"]],"p":[{"x":1.5}]})", false},
        {R"({"file":"a","t":[["Feed","156.1"]],"p":[{"x":null}]})", false},
    };
    for (const Case &c : cases) {
        const auto got = parseJson(c.json);
        ASSERT_TRUE(got) << c.json;
        EXPECT_EQ(differences(*reference, *got, "").empty(), c.same) << c.json;
    }
    // Every difference is listed, not only the first.
    const auto twice = parseJson(R"({"file":"a","t":[["Feed","156.2"]],"p":[{"x":2.5}]})");
    ASSERT_TRUE(twice);
    EXPECT_EQ(
        differences(*reference, *twice, "r"),
        "r.p[0].x: 2.500000 instead of 1.500000\nr.t[0][1]: \"156.2\" instead of \"156.1\"\n");
}

// One search of the optimiser is pinned too: the ranks, figures and reasons of the brackish
// example's default search, listed as the command line prints them. The estimate, the
// prefilter and the ranking all show in it.
TEST(PinnedResults, TheBrackishSearchRanksItsArraysAsReviewed) {
    const auto pinned = referenceFile("optimiser/brackish-2to1.json");
    const auto reference = parseJson(readAll(pinned));
    ASSERT_TRUE(reference) << pinned;
    std::ostringstream out, err;
    ASSERT_EQ(runCli({"--json", "--data", kDataFolder.string(), "--optimise", "--top", "10",
                      exampleFile("brackish-2to1.hdp").string()},
                     out, err),
              kExitOk)
        << err.str();
    const auto computed = parseJson(out.str());
    ASSERT_TRUE(computed) << "the output is not JSON";
    EXPECT_EQ(differences(*reference, *computed, "search", {"file", "seconds"}), "") << kRenew;
}
