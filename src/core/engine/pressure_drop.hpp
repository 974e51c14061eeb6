#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// Feed-side pressure loss [psi] of one element at feed flow `feedFlow` [gpm per vessel].
/// `sizeCode` is the size class of the pass (2 for 8040 elements, else 1); `spacer` is the
/// feed-spacer code of the stage's model, matched exactly ("28", "31", "34", "34-LD"; any
/// other text takes the factor 1).
float evaluatePressureDrop(float feedFlow, int sizeCode, std::string_view spacer);

/// Factor of a feed-spacer code; 1 for a text that is not a known code.
double spacerFactor(std::string_view spacer);

/// Whether `spacer` is one of the codes with a factor of their own.
bool isKnownSpacer(std::string_view spacer);

/// The codes with a factor of their own, in table order: "28", "31", "34", "34-LD".
std::vector<std::string_view> knownSpacers();

/// The codes with a factor of their own, for messages: "28, 31, 34, 34-LD".
std::string knownSpacerCodes();

} // namespace haldren
