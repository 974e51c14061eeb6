#pragma once

#include "common/result.hpp"
#include "engine/run_inputs.hpp"

namespace haldren {

/// The feed of a pass after blending recycled concentrate into it.
struct BlendedFeed {
    float feedFlow = 0;     ///< [gpm] entering stage 1, recycle included
    float referenceTds = 0; ///< [mg/L] the TDS the source composition is scaled from
    float blendedTds = 0;   ///< [mg/L] the TDS entering stage 1
};

/// Pass-1 feed: raw feed of TDS `feedTds` [mg/L] blended with the active loops. rej1 is the
/// nominal rejection fraction of pass 1's stage-1 model. A blending denominator of 0 is an
/// error naming the loop.
Result<BlendedFeed> blendPass1Feed(const RunInputs &in, float feedTds);

/// Pass-2 feed: pass-1 permeate of TDS `permeateTds` blended with the pass-2 loop.
Result<BlendedFeed> blendPass2Feed(const RunInputs &in, float permeateTds);

} // namespace haldren
