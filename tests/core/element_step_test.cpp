#include "engine/element_step.hpp"
#include "engine_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace haldren;
using namespace haldren::testing;

namespace {

// The first element of an EM-115 vessel fed the brackish water at 40 gpm.
ElementState leadElement(float feedPressure) {
    ElementState e;
    const EngineFeed feed = brackishFeed();
    e.feedConc = feed.conc;
    e.feedTds = feed.tds;
    e.feedFlow = 40;
    e.feedPressure = feedPressure;
    e.recovery = 0.1f;
    e.cpFactor = static_cast<float>(std::exp(0.07));
    return e;
}

const ElementConditions kConditions{"EM-115", 365, "34", 2,    1,
                                    0.85f,    0,   25,   7.6f, BalancingIon::Cl};

} // namespace

TEST(ElementStep, ZeroDrivingPressureGivesNoPermeate) {
    // The osmotic terms and the pressure drop do not depend on the feed pressure: learn them,
    // then feed the element exactly the pressure that balances them.
    ElementState probe = leadElement(200);
    ASSERT_FALSE(computeElement(probe, kConditions, 3.0));
    const double balancing =
        double(probe.avgOsmotic) - probe.permOsmotic + 0.5 * probe.pressureDrop;
    ElementState e = leadElement(std::nextafter(static_cast<float>(balancing), 1e9f));
    ASSERT_FALSE(computeElement(e, kConditions, 3.0));
    EXPECT_NEAR(e.permFlow, 0, 1e-5);
    EXPECT_NEAR(e.recovery, 0, 1e-6);
    EXPECT_NEAR(e.cpFactor, 1, 1e-6);
    EXPECT_NEAR(e.concFlow, e.feedFlow, 1e-5);
    for (std::size_t x = 0; x < kSoluteCount; ++x)
        EXPECT_NEAR(e.concConc[x], e.feedConc[x], 1e-4 * (1 + e.feedConc[x])) << x;
}

TEST(ElementStep, NegativeOrTotalPermeateEndsTheRun) {
    ElementState low = leadElement(5); // below the osmotic pressure of the feed
    const auto f = computeElement(low, kConditions, 3.0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, RunStatus::AbnormalPermeate);
    EXPECT_EQ(f->message, kAbnormalPermeateMessage);

    ElementState trickle = leadElement(2000);
    trickle.feedFlow = 0.05f; // a pressure that would press more than the whole feed through
    const auto total = computeElement(trickle, kConditions, 3.0);
    ASSERT_TRUE(total);
    EXPECT_EQ(total->status, RunStatus::AbnormalPermeate);
}

TEST(ElementStep, MassBalanceOfEverySolute) {
    ElementState e = leadElement(180);
    ASSERT_FALSE(computeElement(e, kConditions, 3.0));
    EXPECT_GT(e.permFlow, 0);
    for (std::size_t x = 0; x < kSoluteCount; ++x)
        EXPECT_NEAR(double(e.feedFlow) * e.feedConc[x],
                    double(e.permFlow) * e.permConc[x] + double(e.concFlow) * e.concConc[x],
                    1e-4 * e.feedFlow * (1 + e.feedConc[x]))
            << x;
    EXPECT_LT(e.permTds, 0.03 * e.feedTds);
    EXPECT_GT(e.concTds, e.feedTds);
}
