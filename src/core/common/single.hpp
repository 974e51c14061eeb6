#pragma once

namespace haldren {

/// Stored numbers are single precision; formulas are evaluated in double and rounded here when
/// a result is kept. Every place that keeps a value goes through this one helper.
constexpr float single(double value) {
    return static_cast<float>(value);
}

} // namespace haldren
