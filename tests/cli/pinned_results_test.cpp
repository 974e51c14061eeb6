// Every example's computed result is pinned: the JSON output of the command line is compared
// with a reviewed reference file (tests/reference, renewed only on purpose by
// scripts/renew-references). Text cells must match exactly; raw numbers within a relative
// 1e-6, which is below a single-precision step of every stored value yet above the last-digit
// noise a different compiler or optimisation may give the double-precision formulas.
#include "cli/cli.hpp"

#include "../support/json_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace haldren;
using namespace haldren::testing;

namespace {

const std::filesystem::path kSource(HALDREN_SOURCE_DIR);

std::string readAll(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first difference between two documents, as "path: what", or empty when they agree.
std::string firstDifference(const JsonValue &want, const JsonValue &got, const std::string &path) {
    if (const double *w = want.number()) {
        const double *g = got.number();
        if (!g)
            return path + ": a number was expected";
        const double tolerance = 1e-6 * std::max(std::fabs(*w), std::fabs(*g));
        if (std::fabs(*w - *g) > tolerance)
            return path + ": " + std::to_string(*g) + " instead of " + std::to_string(*w);
        return {};
    }
    if (const std::string *w = want.text()) {
        const std::string *g = got.text();
        if (!g || *g != *w)
            return path + ": \"" + (g ? *g : std::string("(not a text)")) + "\" instead of \"" +
                   *w + "\"";
        return {};
    }
    if (const JsonArray *w = want.array()) {
        const JsonArray *g = got.array();
        if (!g || g->size() != w->size())
            return path + ": an array of " + std::to_string(w->size()) + " was expected";
        for (std::size_t i = 0; i < w->size(); ++i)
            if (auto d = firstDifference((*w)[i], (*g)[i], path + "[" + std::to_string(i) + "]");
                !d.empty())
                return d;
        return {};
    }
    if (const JsonObject *w = want.object()) {
        const JsonObject *g = got.object();
        if (!g)
            return path + ": an object was expected";
        for (const auto &[key, value] : *g)
            if (!w->count(key))
                return path + "." + key + ": not in the reference";
        for (const auto &[key, value] : *w) {
            if (key == "file")
                continue; // where the example was opened from
            const auto it = g->find(key);
            if (it == g->end())
                return path + "." + key + ": missing";
            if (auto d = firstDifference(value, it->second, path + "." + key); !d.empty())
                return d;
        }
        return {};
    }
    if (want.v.index() != got.v.index() || want.v != got.v)
        return path + ": differs";
    return {};
}

} // namespace

TEST(PinnedResults, EveryExampleComputesToItsReviewedReference) {
    int compared = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kSource / "examples")) {
        if (entry.path().extension() != ".hdp")
            continue;
        const std::string name = entry.path().stem().string();
        const auto referenceFile = kSource / "tests" / "reference" / (name + ".json");
        ASSERT_TRUE(std::filesystem::exists(referenceFile))
            << name << " has no reference: run scripts/renew-references and review it";
        const auto reference = parseJson(readAll(referenceFile));
        ASSERT_TRUE(reference) << referenceFile;

        std::ostringstream out, err;
        const int status =
            runCli({"--json", "--data", (kSource / "data" / "dat").string(), entry.path().string()},
                   out, err);
        EXPECT_TRUE(status == kExitOk || status == kExitAbnormalPermeate) << name << err.str();
        const auto computed = parseJson(out.str());
        ASSERT_TRUE(computed) << name << ": the output is not JSON";
        EXPECT_EQ(firstDifference(*reference, *computed, name), "")
            << "a computed result moved; if the change is meant, renew the references with "
               "scripts/renew-references and review the diff";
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
        EXPECT_EQ(firstDifference(*reference, *got, "").empty(), c.same) << c.json;
    }
}
