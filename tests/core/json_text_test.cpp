// The JSON writers' pieces: numbers as the shortest text that reads back to the same single,
// null where JSON has no number, and the commas between the values of arrays and objects.
#include "common/json_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

using namespace haldren;

TEST(JsonNumber, WritesTheShortestTextOfTheSingle) {
    struct Case {
        float value;
        const char *text;
    };
    for (const Case c : {Case{0.0f, "0"},
                         {-0.0f, "-0"},
                         {1.0f, "1"},
                         {100.0f, "100"},
                         {-2.5f, "-2.5"},
                         {0.1f, "0.1"},
                         {1.0f / 3.0f, "0.33333334"},
                         {1234.5677f, "1234.5677"},
                         {std::numeric_limits<float>::max(), "3.4028235e+38"},
                         {std::numeric_limits<float>::denorm_min(), "1e-45"}})
        EXPECT_EQ(jsonNumber(c.value), c.text) << c.text;
}

TEST(JsonNumber, NotFiniteIsNull) {
    for (const float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(jsonNumber(value), "null") << value;
}

// Every text reads back to the very single written, across the range of the outputs' values.
TEST(JsonNumber, ReadsBackToTheSameSingle) {
    for (float value = 1e-6f; value < 1e7f; value = std::nextafter(value * 1.013f, 1e30f)) {
        for (const float v : {value, -value}) {
            const std::string text = jsonNumber(v);
            float back = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
            ASSERT_EQ(ec, std::errc()) << text;
            ASSERT_EQ(end, text.data() + text.size()) << text;
            EXPECT_EQ(back, v) << text;
        }
    }
}

TEST(JsonLists, PutCommasBetweenTheValuesOnly) {
    EXPECT_EQ(JsonArrayText().text(), "[]");
    EXPECT_EQ(JsonArrayText().add("1").text(), "[1]");
    EXPECT_EQ(JsonArrayText().add("1").add("null").add("\"a\"").text(), "[1,null,\"a\"]");
    EXPECT_EQ(JsonObjectText().text(), "{}");
    EXPECT_EQ(JsonObjectText().add("a", "1").text(), "{\"a\":1}");
    EXPECT_EQ(JsonObjectText().add("a", "1").add("b \"c\"", "[]").text(),
              "{\"a\":1,\"b \\\"c\\\"\":[]}");
}

TEST(JsonLists, WriteEachItem) {
    const std::vector<std::string> lines{"one", "t\"wo"};
    EXPECT_EQ(jsonStrings(lines), "[\"one\",\"t\\\"wo\"]");
    EXPECT_EQ(jsonStrings(std::vector<std::string>{}), "[]");
    EXPECT_EQ(jsonNumbers(std::vector<float>{1.5f, std::nanf("")}), "[1.5,null]");
    EXPECT_EQ(jsonArray(std::vector<int>{1, 2, 3}, [](int i) { return std::to_string(i * i); }),
              "[1,4,9]");
    EXPECT_EQ(jsonBool(true), "true");
    EXPECT_EQ(jsonBool(false), "false");
}
