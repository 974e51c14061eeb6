#include "engine/pressure_drop.hpp"

#include "common/single.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace haldren {
namespace {

// Feed-side pressure drop of one element, from the maker's fitted models:
//   dP = base(Q) x f,  base = 10^-1.761 Q^1.414 for 8-inch elements, 0.1 Q^1.66 for smaller ones,
// dP [psi], Q [gpm] the feed flow of one vessel (its magnitude), f [-] the factor of the
// feed-spacer code below (1 for any other code). Valid for Q >= 0.
struct SpacerFactor {
    std::string_view code;
    double factor;
};

// clang-format off
constexpr std::array<SpacerFactor, 4> kSpacers{{
    // code    f
    {"28",    1.05},
    {"31",    0.9919443303},
    {"34",    0.76454552685},
    {"34-LD", 0.73728653145},
}};
// clang-format on

} // namespace

// The defaults are deliberate: a spacer code the table does not list takes the factor 1, and a
// size other than 8040 the smaller size class 1 (`sizeCodeOf`), so a model added to the catalogue
// with a spacer or size of its own computes as a plain element instead of being refused; the
// shipped models all use listed codes. The calculation warns of such a code
// (`loadStageCatalogueValues`).
double spacerFactor(std::string_view spacer) {
    for (const auto &s : kSpacers)
        if (s.code == spacer)
            return s.factor;
    return 1;
}

bool isKnownSpacer(std::string_view spacer) {
    return std::any_of(kSpacers.begin(), kSpacers.end(),
                       [spacer](const SpacerFactor &s) { return s.code == spacer; });
}

std::vector<std::string_view> knownSpacers() {
    std::vector<std::string_view> codes;
    for (const auto &s : kSpacers)
        codes.push_back(s.code);
    return codes;
}

std::string knownSpacerCodes() {
    std::string codes;
    for (const std::string_view code : knownSpacers())
        codes += (codes.empty() ? "" : ", ") + std::string(code);
    return codes;
}

float evaluatePressureDrop(float feedFlow, int sizeCode, std::string_view spacer) {
    const double q = std::fabs(double(feedFlow));
    // 8-inch elements: 10^-1.761 |Q|^1.414; smaller ones: 0.1 |Q|^1.66.
    const double base =
        sizeCode == 2 ? std::pow(10.0, -1.761) * std::pow(q, 1.414) : 0.1 * std::pow(q, 1.66);
    return single(base * spacerFactor(spacer));
}

} // namespace haldren
