#include "common/number_text.hpp"
#include "design/unit_set.hpp"

#include <gtest/gtest.h>

using namespace haldren;

namespace {
// A field conversion as the design page does it: the displayed text times the ratio, ".00".
std::string convertField(const char *text, float ratio) {
    const float v = static_cast<float>(*parseNumber(text));
    return fmt::dotTwo(static_cast<float>(double(v) * ratio));
}
} // namespace

TEST(UnitSets, FieldConversionsBetweenSets) {
    const int gpd = 0, gpm = 1, m3h = 2, m3d = 3;
    EXPECT_EQ(convertField("33.34", kFlowRatio[gpm][m3h]), "7.56");
    EXPECT_EQ(convertField("7.56", kFlowRatio[m3h][gpm]), "33.33");
    EXPECT_EQ(convertField("10", kPressureRatio[gpm][m3h]), ".69");
    EXPECT_EQ(convertField("1000", kFlowRatio[gpd][m3d]), "3.78");
    EXPECT_EQ(convertField("5", kFlowRatio[gpm][gpm]), "5.00");
    EXPECT_EQ(convertField("0.0", kFlowRatio[m3d][m3d]), ".00");
}

TEST(UnitSets, RatiosDeriveFromTheTwoConstants) {
    // 1 gpm = 0.2268 m3/h and 1 bar = 14.5 psi: every ratio and its reverse multiply to 1.
    for (int from = 0; from < kUnitSetCount; ++from)
        for (int to = 0; to < kUnitSetCount; ++to) {
            EXPECT_NEAR(double(kFlowRatio[from][to]) * kFlowRatio[to][from], 1.0, 1e-6);
            EXPECT_NEAR(double(kPressureRatio[from][to]) * kPressureRatio[to][from], 1.0, 1e-6);
            EXPECT_NEAR(kFlowRatio[from][to],
                        double(info(static_cast<UnitSet>(to)).flowFactor) /
                            info(static_cast<UnitSet>(from)).flowFactor,
                        1e-6 * kFlowRatio[from][to]);
        }
}

TEST(UnitSets, TextsAndLookups) {
    EXPECT_EQ(info(kDefaultUnitSet).listText, "Flow:gpm;Pressure: psi");
    EXPECT_EQ(info(UnitSet::M3dBar).listText, "Flow:m3/d;Pressure: bar");
    EXPECT_EQ(info(UnitSet::M3hBar).fluxUnitText, "L/h-m2");
    EXPECT_EQ(unitSetOfFlowText("m3/h"), UnitSet::M3hBar);
    EXPECT_FALSE(unitSetOfFlowText("GPM"));
    EXPECT_FLOAT_EQ(*fluxFactorOfFlowText("m3/d"), 448.51096f);
    EXPECT_FALSE(fluxFactorOfFlowText("l/s"));
    // 100 m3/d over 4000 ft2 shows a flux of 11.2.
    EXPECT_EQ(fmt::fixed8(100 * double(*fluxFactorOfFlowText("m3/d")) / 4000, 1), "11.2");
}

TEST(UnitSets, EngineInputConversion) {
    EXPECT_DOUBLE_EQ(flowToGpm(UnitSet::GpdPsi, 1440), 1);
    EXPECT_DOUBLE_EQ(flowToGpm(UnitSet::GpmPsi, 12.5), 12.5);
    EXPECT_DOUBLE_EQ(flowToGpm(UnitSet::M3hBar, 10), 44.0296);
    EXPECT_DOUBLE_EQ(flowToGpm(UnitSet::M3dBar, 100), 18.345);
    EXPECT_DOUBLE_EQ(pressureToPsi(UnitSet::M3dBar, 2), 29);
    EXPECT_DOUBLE_EQ(pressureToPsi(UnitSet::GpdPsi, 2), 2);
}
