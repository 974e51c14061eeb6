#include "common/number_text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace haldren;

TEST(ParseNumber, AcceptsPlainDecimalTexts) {
    struct Case {
        const char *text;
        double value;
    };
    for (const Case c : {Case{"0", 0},
                         {"12.5", 12.5},
                         {".5", 0.5},
                         {"5.", 5},
                         {" 7.25 ", 7.25},
                         {"-3", -3},
                         {"+4", 4},
                         {"1.5E3", 1500},
                         {"2e-2", 0.02}}) {
        const auto v = parseNumber(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

TEST(ParseNumber, RejectsTextThatIsNotANumber) {
    for (const char *text :
         {"", " ", ".", "-", "abc", "12a", "1,5", "1.2.3", "e5", "1e", "inf", "nan", "0x10", "--1"})
        EXPECT_FALSE(parseNumber(text)) << '"' << text << '"';
}

TEST(NumberText, IgnoreTheUserLocale) {
    // A locale with a decimal comma must change neither how "1.5" reads nor how values show.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE locale not installed (scripts/bootstrap generates it)";
    const auto v = parseNumber("1.5");
    const bool comma = parseNumber("1,5").has_value();
    const std::string shown[] = {fmt::dotTwo(12.345), fmt::zeroOne(0.25), fmt::general(81.25),
                                 fmt::fixed8(1234.5678, 2), fmt::whole(2.5)};
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, 1.5);
    EXPECT_FALSE(comma);
    EXPECT_EQ(shown[0], "12.35");
    EXPECT_EQ(shown[1], "0.3");
    EXPECT_EQ(shown[2], "81.25");
    EXPECT_EQ(shown[3], "1234.57");
    EXPECT_EQ(shown[4], "3");
}

TEST(ParseInteger, WholeNumbersOnly) {
    EXPECT_EQ(parseInteger("8040"), 8040);
    EXPECT_EQ(parseInteger(" -2 "), -2);
    EXPECT_FALSE(parseInteger("8040.0"));
    EXPECT_FALSE(parseInteger(""));
    EXPECT_FALSE(parseInteger("40a"));
    // One sign at most, and no wrap-around at the ends of the range.
    EXPECT_FALSE(parseInteger("--2"));
    EXPECT_FALSE(parseInteger("+-2"));
    EXPECT_FALSE(parseInteger("--9223372036854775808"));
    EXPECT_FALSE(parseInteger("9223372036854775808"));
    EXPECT_FALSE(parseInteger("-9223372036854775809"));
    EXPECT_EQ(parseInteger("9223372036854775807"), std::numeric_limits<long long>::max());
    EXPECT_EQ(parseInteger("-9223372036854775808"), std::numeric_limits<long long>::min());
}

TEST(DisplayPatterns, AValueThatCouldNotBeComputedIsNeverShownAsANumber) {
    for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        for (const std::string &text :
             {fmt::dotTwo(v), fmt::dotOne(v), fmt::whole(v), fmt::zeroOne(v), fmt::zeroTwo(v),
              fmt::fixed8(v, 2), fmt::fixed3sig2(v), fmt::general(v)})
            EXPECT_EQ(text, kNotApplicableText) << v;
    }
}

struct PatternCase {
    double value;
    const char *dotTwo, *dotOne, *whole, *zeroOne, *zeroTwo;
};

TEST(DisplayPatterns, FixedPatternsRoundHalfAwayFromZero) {
    // clang-format off
    const PatternCase cases[] = {
        // value       ".00"      ".0"      "0"     "0.0"     "0.00"
        {0,            ".00",     ".0",     "0",    "0.0",    "0.00"},
        {0.5,          ".50",     ".5",     "1",    "0.5",    "0.50"},
        {12.345,       "12.35",   "12.3",   "12",   "12.3",   "12.35"},
        {0.995,        "1.00",    "1.0",    "1",    "1.0",    "1.00"},
        {0.994,        ".99",     "1.0",    "1",    "1.0",    "0.99"},
        {0.004,        ".00",     ".0",     "0",    "0.0",    "0.00"},
        {0.005,        ".01",     ".0",     "0",    "0.0",    "0.01"},
        {2.5,          "2.50",    "2.5",    "3",    "2.5",    "2.50"},
        {-2.5,         "-2.50",   "-2.5",   "-3",   "-2.5",   "-2.50"},
        {-0.001,       ".00",     ".0",     "0",    "0.0",    "0.00"},
        {-0.25,        "-.25",    "-.3",    "0",    "-0.3",   "-0.25"},
        {1234567.891,  "1234567.89", "1234567.9", "1234568", "1234567.9", "1234567.89"},
        {7.5615,       "7.56",    "7.6",    "8",    "7.6",    "7.56"},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(fmt::dotTwo(c.value), c.dotTwo) << c.value;
        EXPECT_EQ(fmt::dotOne(c.value), c.dotOne) << c.value;
        EXPECT_EQ(fmt::whole(c.value), c.whole) << c.value;
        EXPECT_EQ(fmt::zeroOne(c.value), c.zeroOne) << c.value;
        EXPECT_EQ(fmt::zeroTwo(c.value), c.zeroTwo) << c.value;
    }
}

TEST(DisplayPatterns, SingleValuesShowTheirDecimalReading) {
    // 12.345f lies above 12.345, 2.675 double below; both show as a reader expects.
    EXPECT_EQ(fmt::dotTwo(12.345f), "12.35");
    EXPECT_EQ(fmt::zeroTwo(2.675), "2.68");
    EXPECT_EQ(fmt::dotTwo(100.0f * 2.5f), "250.00");
}

TEST(DisplayPatterns, FixedWithSignificantDigits) {
    EXPECT_EQ(fmt::fixed8(544.3211, 1), "544.3");
    EXPECT_EQ(fmt::fixed8(0.123456789, 3), "0.123");
    EXPECT_EQ(fmt::fixed8(123456.789, 3), "123456.790"); // 8 significant digits, then padded
    EXPECT_EQ(fmt::fixed8(2.0, 2), "2.00");
    EXPECT_EQ(fmt::fixed8(0, 1), "0.0");
    EXPECT_EQ(fmt::fixed8(123456789.0, 1), "1.2345679E8");
    EXPECT_EQ(fmt::fixed3sig2(7.5), "7.50");
    EXPECT_EQ(fmt::fixed3sig2(7.456), "7.46");
    EXPECT_EQ(fmt::fixed3sig2(10.456), "10.50");
    EXPECT_EQ(fmt::fixed3sig2(0.1234), "0.12");
    EXPECT_EQ(fmt::fixed3sig2(1234), "1.23E3");
}

TEST(DisplayPatterns, GeneralIsShortest) {
    EXPECT_EQ(fmt::general(365), "365");
    EXPECT_EQ(fmt::general(0.5), "0.5");
    EXPECT_EQ(fmt::general(400.0 / 4.923), "81.2512695510867");
    EXPECT_EQ(fmt::general(static_cast<float>(37.16)), "37.1599998474121");
    EXPECT_EQ(fmt::general(0.0001), "0.0001");
    EXPECT_EQ(fmt::general(0.00001), "1E-5");
    EXPECT_EQ(fmt::general(-2.25), "-2.25");
    EXPECT_EQ(fmt::general(0), "0");
    EXPECT_EQ(fmt::general(1e20), "1E20");
}
