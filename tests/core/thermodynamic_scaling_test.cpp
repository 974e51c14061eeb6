// The thermodynamic scaling model against figures PHREEQC computed with its Pitzer database for
// the same streams, given as the model takes them (tests/reference/scaling-thermodynamic.json,
// made by scripts/thermodynamic-references): fresh, brackish, sulphate-rich, softened,
// acid-dosed, high-silica and seawater feeds and concentrates, 5 to 40 C.
#include "water/thermodynamic_scaling.hpp"

#include "../support/json_value.hpp"
#include "../support/source_paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace haldren;
using haldren::testing::JsonValue;

namespace {

JsonValue references() {
    std::ifstream in(haldren::testing::referenceFile("scaling-thermodynamic.json"));
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = haldren::testing::parseJson(text.str());
    if (!parsed)
        throw std::runtime_error("scaling-thermodynamic.json is not JSON");
    return *parsed;
}

double number(const JsonValue &v, const std::string &key) {
    const JsonValue *at = v.at(key);
    if (!at || !at->number())
        throw std::runtime_error("no number " + key);
    return *at->number();
}

ThermodynamicStream streamOf(const JsonValue &given) {
    ThermodynamicStream s;
    const char *ions[] = {"Na", "K", "Mg", "Ca", "Sr", "Ba", "Cl", "SO4", "SiO2"};
    for (std::size_t i = 0; i < kThermodynamicIonCount; ++i)
        s.mgL[i] = number(*given.at("mgL"), ions[i]);
    s.alkalinityMeqL = number(given, "alkalinityMeqL");
    s.ph = number(given, "pH");
    s.temperatureC = number(given, "temperatureC");
    return s;
}

} // namespace

TEST(ThermodynamicScaling, AgreesWithPhreeqcOnEveryReferenceStream) {
    const JsonValue doc = references();
    const char *minerals[] = {"calcite", "gypsum", "barite", "celestite", "amorphousSilica"};
    const auto &streams = *doc.at("streams")->array();
    ASSERT_GE(streams.size(), 30u);
    for (const JsonValue &entry : streams) {
        const std::string name = *entry.at("stream")->text();
        const JsonValue &expected = *entry.at("phreeqc");
        const auto r = thermodynamicScaling(streamOf(*entry.at("given")));
        ASSERT_TRUE(r) << name << ": " << r.error().message;
        EXPECT_NEAR(r->waterActivity, number(expected, "waterActivity"), 0.0005) << name;
        EXPECT_NEAR(r->ionicStrength, number(expected, "ionicStrength"),
                    0.01 * number(expected, "ionicStrength"))
            << name;
        for (std::size_t i = 0; i < kMineralCount; ++i)
            EXPECT_NEAR(r->saturationIndex[i], number(*expected.at("saturationIndex"), minerals[i]),
                        0.02)
                << name << ", " << minerals[i];
    }
}

// A stream the model does not compute is refused with its reason, never given figures: less
// than 0.5 kg of water a litre (a brine of 510 g/L), and values outside what the model means.
TEST(ThermodynamicScaling, RefusesWhatItDoesNotCompute) {
    ThermodynamicStream brine;
    brine.mgL = {200000, 0, 0, 0, 0, 0, 310000, 0, 0};
    ThermodynamicStream hot, acid, negative;
    hot.temperatureC = 120;
    acid.ph = -1;
    negative.mgL[0] = -5;
    const std::pair<ThermodynamicStream, std::string> cases[] = {
        {brine, "less than 0.5 kg of water per litre"},
        {hot, "temperature"},
        {acid, "pH"},
        {negative, "negative"},
    };
    for (const auto &[stream, reason] : cases) {
        const auto r = thermodynamicScaling(stream);
        ASSERT_FALSE(r) << reason;
        EXPECT_NE(r.error().message.find(reason), std::string::npos) << r.error().message;
    }
    // Just within: 490 g/L of solutes leaves 0.51 kg of water.
    ThermodynamicStream salty;
    salty.mgL = {190000, 0, 0, 0, 0, 0, 300000, 0, 0};
    EXPECT_TRUE(thermodynamicScaling(salty));
}

// A column the model does not compute shows "-" in every row and a note naming the column; the
// others keep their figures.
TEST(ThermodynamicScaling, AColumnWithTooLittleWaterShowsDashesAndANote) {
    ScalingResult page;
    page.temperature = 25;
    for (ScalingStream &s : page.streams) {
        s.ph = 7.5f;
        s[Solute::Na] = 4000;
        s[Solute::Cl] = 6000;
        s[Solute::HCO3] = 200;
        for (Solute scalant : {Solute::Ca, Solute::SO4, Solute::Ba, Solute::Sr, Solute::SiO2})
            s[scalant] = 1;
    }
    ScalingStream &brine = page.streams[2];
    brine[Solute::Na] = 220000;
    brine[Solute::Cl] = 340000;
    const ThermodynamicColumns t = thermodynamicColumns(page);
    EXPECT_TRUE(t.columns[0] && t.columns[1]);
    EXPECT_FALSE(t.columns[2]);
    const auto rows = t.rows();
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"   ", "Feed", "Adjusted Feed", "Concentrate"}));
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][3], "-") << rows[r][0];
        EXPECT_NE(rows[r][1], "-") << rows[r][0];
    }
    const auto notes = t.noteLines();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("Concentrate: no thermodynamic figures. The stream holds less than "
                             "0.5 kg of water per litre",
                             0),
              0u)
        << notes[0];
    EXPECT_EQ(t.tableRows().back(), std::vector<std::string>{notes[0]});
}

// The concentrate of a sulphate-rich well water: the correlations and the thermodynamic figures
// disagree on strontium sulphate and the LSI at any temperature, and on calcium sulphate only in
// cold water, where the correlation's temperature term is too steep.
TEST(ThermodynamicScaling, DisagreementsNameTheSaltAndBothValues) {
    const auto linesAt = [](float temperature) {
        ScalingResult page;
        page.temperature = temperature;
        for (ScalingStream &s : page.streams) {
            s.ph = 7.6f;
            s[Solute::Na] = 1600;
            s[Solute::K] = 40;
            s[Solute::Mg] = 480;
            s[Solute::Ca] = 1800;
            s[Solute::Sr] = 48;
            s[Solute::Ba] = 0.08f;
            s[Solute::Cl] = 1200;
            s[Solute::SO4] = 7200;
            s[Solute::HCO3] = 730;
            s[Solute::SiO2] = 80;
            for (const float v : s.concentration)
                s.tds += v;
        }
        computeScalingColumns(page, ScalingColumn::Feed, ScalingColumn::Concentrate);
        return scalingDisagreements(page, thermodynamicColumns(page));
    };
    const auto startsWith = [](const std::vector<std::string> &lines, const std::string &salt) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &l) { return l.rfind(salt + ": ", 0) == 0; });
    };
    const auto cold = linesAt(10);
    const auto warm = linesAt(25);
    EXPECT_TRUE(startsWith(cold, "CaSO4"));
    EXPECT_FALSE(startsWith(warm, "CaSO4"));
    for (const auto &lines : {cold, warm}) {
        EXPECT_TRUE(startsWith(lines, "SrSO4"));
        EXPECT_TRUE(startsWith(lines, "CaCO3"));
        EXPECT_FALSE(startsWith(lines, "SiO2"));
    }
    EXPECT_NE(
        std::find(cold.begin(), cold.end(), "CaSO4: 663 % by the correlation, 422 % thermodynamic"),
        cold.end());
    EXPECT_NE(std::find(warm.begin(), warm.end(),
                        "CaCO3: LSI 2.02 by the correlation, calcite index 1.56 thermodynamic"),
              warm.end());
}
