#include "engine/recycle.hpp"

#include "common/number_text.hpp"
#include "common/single.hpp"

#include <string>

namespace haldren {
namespace {

Error zeroDenominator(const char *loop) {
    return Error{std::string("The recycle loop \"") + loop +
                 "\" cannot be blended with these flows and recoveries (a recovery of 100 % or "
                 "a zero flow leaves no concentrate to recycle); please adjust the design."};
}

// Salt leaving the membranes of a pass divided by its membrane feed flow: the concentrate
// (Q + Qf (1 - R)) at T rej / (1 - R), the permeate Qf R at T (1 - rej).
double ownLoopTds(double q, double qf, double r, double rej, double t) {
    return ((q + qf * (1 - r)) / (1 - r) * rej * t + t * qf * r * (1 - rej)) / (qf + q);
}

} // namespace

Result<BlendedFeed> blendPass1Feed(const RunInputs &in, float feedTds) {
    const double qf1 = in.passes[0].feedFlow, r1 = in.passes[0].recovery;
    const double qf2 = in.passes[1].feedFlow, r2 = in.passes[1].recovery;
    const double rej1 = in.passes[0].stages[0].catalogue.nominalRejection;
    BlendedFeed b{single(qf1), feedTds, feedTds};
    float tb = feedTds;

    if (in.pass2ToPass1.active) {
        // Raw water (Qf1 - Q21) mixed with pass-2 concentrate carrying the pass-1 permeate salt.
        const double q21 = in.pass2ToPass1.flow;
        const double collected = (1 - r2) * qf2;
        if (collected == 0)
            return zeroDenominator("Pass 2 Concentrate to Pass 1 Feed");
        // All of pass 1's feed and more: no raw water is left to blend.
        if (q21 >= qf1)
            return Error{"The recycle flow of \"Pass 2 Concentrate to Pass 1 Feed\" (" +
                         fmt::general(q21) + " gpm) must be less than pass 1's feed flow (" +
                         fmt::general(qf1) + " gpm); please lower it."};
        const double denominator = qf1 - q21 * (qf1 - q21) * r1 * (1 - rej1) / collected;
        if (denominator == 0)
            return zeroDenominator("Pass 2 Concentrate to Pass 1 Feed");
        tb = single((qf1 - q21) * double(feedTds) / denominator);
    }
    if (in.pass1ToPass1.active) {
        const double q11 = in.pass1ToPass1.flow;
        if (qf1 + q11 == 0 || r1 == 1)
            return zeroDenominator("Pass 1 Concentrate to Pass 1 Feed");
        b.feedFlow = single(qf1 + q11);
        b.referenceTds = tb;
        tb = single(ownLoopTds(q11, qf1, r1, rej1, tb));
    }
    b.blendedTds = tb;
    return b;
}

Result<BlendedFeed> blendPass2Feed(const RunInputs &in, float permeateTds) {
    const double qf2 = in.passes[1].feedFlow, r2 = in.passes[1].recovery;
    const double rej2 = in.passes[1].stages[0].catalogue.nominalRejection;
    BlendedFeed b{single(qf2), permeateTds, permeateTds};
    if (in.pass2ToPass2.active) {
        const double q22 = in.pass2ToPass2.flow;
        if (qf2 + q22 == 0 || r2 == 1)
            return zeroDenominator("Pass 2 Concentrate to Pass 2 Feed");
        b.feedFlow = single(qf2 + q22);
        b.blendedTds = single(ownLoopTds(q22, qf2, r2, rej2, permeateTds));
    }
    return b;
}

} // namespace haldren
