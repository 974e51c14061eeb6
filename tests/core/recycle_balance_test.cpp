#include "engine/permeate_balance.hpp"
#include "engine/recycle.hpp"
#include "engine/solute_passage.hpp"

#include <gtest/gtest.h>

using namespace haldren;

namespace {

RunInputs loops(double qf1, double r1, double qf2, double r2, double rej1) {
    RunInputs in;
    in.passes[0].feedFlow = static_cast<float>(qf1);
    in.passes[0].recovery = static_cast<float>(r1);
    in.passes[1].feedFlow = static_cast<float>(qf2);
    in.passes[1].recovery = static_cast<float>(r2);
    in.passes[0].stages[0].catalogue.nominalRejection = static_cast<float>(rej1);
    in.passes[1].stages[0].catalogue.nominalRejection = static_cast<float>(rej1);
    return in;
}

Concentrations feedOf(std::initializer_list<std::pair<Solute, float>> values) {
    Concentrations c{};
    for (const auto &[s, v] : values)
        c[index(s)] = v;
    return c;
}

} // namespace

TEST(RecycleBlending, NoActiveLoopLeavesTheFeed) {
    RunInputs in = loops(100, 0.75, 75, 0.85, 0.99);
    in.pass1ToPass1 = {false, 20}; // a ticked box with flow 0 reads as inactive upstream
    const auto b = blendPass1Feed(in, 1000).value();
    EXPECT_FLOAT_EQ(b.feedFlow, 100);
    EXPECT_FLOAT_EQ(b.referenceTds, 1000);
    EXPECT_FLOAT_EQ(b.blendedTds, 1000);
}

TEST(RecycleBlending, WorkedLoops) {
    // Pass-2 concentrate to pass-1 feed: 0.5 T0 / 0.98333 = 0.5085 T0.
    RunInputs in = loops(100, 0.75, 75, 0.85, 0.99);
    in.pass2ToPass1 = {true, 50};
    const auto b21 = blendPass1Feed(in, 1000).value();
    EXPECT_NEAR(b21.blendedTds / 1000, 0.5085, 0.00005);
    EXPECT_FLOAT_EQ(b21.referenceTds, 1000);
    EXPECT_FLOAT_EQ(b21.feedFlow, 100);

    // Pass-1 loop with a perfect membrane: Tb = (Q11 / (1 - R1) + Qf1) T0 / (Qf1 + Q11).
    RunInputs own = loops(100, 0.75, 75, 0.85, 1.0);
    own.pass1ToPass1 = {true, 20};
    const auto b11 = blendPass1Feed(own, 1000).value();
    EXPECT_NEAR(b11.blendedTds, (20 / 0.25 + 100) * 1000 / 120.0, 0.01);
    EXPECT_FLOAT_EQ(b11.feedFlow, 120);
    EXPECT_FLOAT_EQ(b11.referenceTds, 1000);
}

TEST(RecycleBlending, ZeroDenominatorsStopWithAMessage) {
    RunInputs full = loops(100, 1.0, 75, 0.85, 0.99);
    full.pass1ToPass1 = {true, 20};
    const auto a = blendPass1Feed(full, 1000);
    ASSERT_FALSE(a.ok());
    EXPECT_NE(a.error().message.find("Pass 1 Concentrate to Pass 1 Feed"), std::string::npos);

    RunInputs noConc = loops(100, 0.75, 75, 1.0, 0.99);
    noConc.pass2ToPass1 = {true, 20};
    EXPECT_FALSE(blendPass1Feed(noConc, 1000).ok());

    RunInputs pass2 = loops(100, 0.75, 75, 1.0, 0.99);
    pass2.pass2ToPass2 = {true, 10};
    EXPECT_FALSE(blendPass2Feed(pass2, 20).ok());

    // A recycle of pass 1's whole feed or more leaves no raw water: the loop is named.
    RunInputs all = loops(100, 0.75, 75, 0.85, 0.99);
    all.pass2ToPass1 = {true, 1e6f};
    const auto c = blendPass1Feed(all, 1000);
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().message, "The recycle flow of \"Pass 2 Concentrate to Pass 1 Feed\" "
                                 "(1000000 gpm) must be less than pass 1's feed flow (100 gpm); "
                                 "please lower it.");
}

TEST(PermeateBalance, ChoiceOfTheBalancingIon) {
    using S = Solute;
    struct Case {
        const char *what;
        Concentrations feed;
        BalancingIon ion;
    };
    const Case cases[] = {
        {"seawater", feedOf({{S::Na, 10800}, {S::Cl, 19400}, {S::HCO3, 140}, {S::SO4, 2700}}),
         BalancingIon::Cl},
        {"bicarbonate water", feedOf({{S::Cl, 50}, {S::HCO3, 300}, {S::SO4, 100}}),
         BalancingIon::HCO3},
        {"sulphate water", feedOf({{S::Cl, 50}, {S::HCO3, 100}, {S::SO4, 400}}), BalancingIon::K},
        {"ammonium sulphate", feedOf({{S::Cl, 50}, {S::NH4, 80}, {S::Na, 20}, {S::SO4, 400}}),
         BalancingIon::NH4FromChloride},
        {"no chloride, Na largest", feedOf({{S::Na, 100}, {S::Mg, 30}}), BalancingIon::Na},
        {"no chloride, Mg largest", feedOf({{S::Na, 10}, {S::Mg, 30}}), BalancingIon::Mg},
        {"no chloride, NH4 largest", feedOf({{S::NH4, 50}, {S::Na, 10}}), BalancingIon::NH4},
        {"no chloride, Na and Mg tie", feedOf({{S::Na, 30}, {S::Mg, 30}}), BalancingIon::K},
        {"chloride exactly 0.001", feedOf({{S::Cl, 0.001f}, {S::Na, 100}}), BalancingIon::K},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chooseBalancingIon(c.feed), c.ion) << c.what;
}

TEST(PermeateBalance, EveryBalancingIonMakesThePermeateNeutral) {
    using S = Solute;
    RejectionSet rej;
    rej.fraction.fill(0.99f);
    const Concentrations avg = feedOf({{S::Na, 400},
                                       {S::Ca, 80},
                                       {S::Mg, 25},
                                       {S::Cl, 600},
                                       {S::HCO3, 200},
                                       {S::SO4, 200},
                                       {S::NH4, 2},
                                       {S::K, 10}});
    // Each ion closes a balance it comes out of positive; the divalent Mg (a chloride-free
    // feed where it is the largest cation) takes its equivalent mass, 12 mg per meq.
    for (const BalancingIon ion :
         {BalancingIon::Cl, BalancingIon::HCO3, BalancingIon::NH4, BalancingIon::NH4FromChloride,
          BalancingIon::Na, BalancingIon::Mg, BalancingIon::K}) {
        Concentrations perm{};
        perm[index(S::Ca)] = 0.8f;
        balancePermeate(ion, rej, avg, perm);
        const auto meq = [&](S s) {
            return std::abs(info(s).charge) * double(perm[index(s)]) / info(s).ionicMolarMass;
        };
        const double cations = meq(S::Na) + meq(S::Ca) + meq(S::Mg) + meq(S::K) + meq(S::NH4);
        const double anions = meq(S::Cl) + meq(S::HCO3) + meq(S::SO4);
        EXPECT_NEAR(cations / anions, 1, 0.001) << static_cast<int>(ion);
    }
    Concentrations perm{};
    balancePermeate(BalancingIon::Cl, rej, avg, perm);
    EXPECT_NEAR(perm[index(S::Na)], 4.0f, 1e-5); // by its own rejection
    EXPECT_NEAR(perm[index(S::NH4)], 0.02f, 1e-6);
}

TEST(PermeateBalance, NegativeBalanceFloorsAt0001) {
    using S = Solute;
    RejectionSet rej;
    rej.fraction.fill(0.5f);
    // Sulphate far outweighs the cations: chloride would come out negative.
    const Concentrations avg = feedOf({{S::Na, 10}, {S::Cl, 100}, {S::SO4, 2000}});
    Concentrations perm{};
    balancePermeate(BalancingIon::Cl, rej, avg, perm);
    EXPECT_FLOAT_EQ(perm[index(S::Cl)], 0.001f);
    EXPECT_EQ(tdsOf(perm), perm[index(S::Na)] + perm[index(S::SO4)] + 0.001f);
}

TEST(PermeateBalance, AmmoniumFollowsSodiumWhereItNeitherBalancesNorFollowsChloride) {
    using S = Solute;
    RejectionSet rej;
    rej.fraction.fill(0.9f);
    rej.fraction[*rejectionSlot(S::Na)] = 0.5f;
    const Concentrations avg = feedOf({{S::Na, 100}, {S::NH4, 10}, {S::SO4, 100}});
    Concentrations perm{};
    balancePermeate(BalancingIon::K, rej, avg, perm);
    EXPECT_FLOAT_EQ(perm[index(S::NH4)], 5.0f);
    Concentrations perm2{};
    balancePermeate(BalancingIon::Cl, rej, avg, perm2);
    EXPECT_NEAR(perm2[index(S::NH4)], 1.0f, 1e-6);
}
