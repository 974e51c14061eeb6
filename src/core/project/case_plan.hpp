#pragma once

#include <vector>

namespace haldren {

/// The operating cases of a design: every temperature [C] with every fouling factor. An empty
/// list keeps what the design has.
struct CaseSpec {
    std::vector<float> temperatures;
    std::vector<float> foulingFactors;

    bool operator==(const CaseSpec &) const = default;
};

} // namespace haldren
