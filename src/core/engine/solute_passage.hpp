#pragma once

#include "common/result.hpp"
#include "engine/solute_passage_data.hpp"
#include "water/solute.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace haldren {

/// Number of solutes with a rejection: all but CO3.
inline constexpr std::size_t kRejectionCount = solute_passage_data::kFittedCount;

/// Slot of `s` in a `RejectionSet`; none for CO3, which has no fit.
constexpr std::optional<std::size_t> rejectionSlot(Solute s) {
    if (s == Solute::CO3)
        return std::nullopt;
    return s < Solute::CO3 ? index(s) : index(s) - 1;
}

/// Rejection fractions [-] (retained share of each solute) of one element, in the order
/// Na, Ca, Mg, K, Ba, Sr, NH4, Cl, HCO3, F, NO3, SO4, B, SiO2. At most 1; a fit at a flow near
/// 0 can give a value below 0.
struct RejectionSet {
    std::array<float, kRejectionCount> fraction{};

    /// Rejection of `s`; 0 for CO3, which passes the membrane unchanged.
    constexpr float of(Solute s) const {
        const auto slot = rejectionSlot(s);
        return slot ? fraction[*slot] : 0.0f;
    }
};

/// Rejections of the membrane model `key` (exact, case-sensitive designation) for the
/// permeate flow of one element `q` [m3/h], the feed temperature `temperature` [deg C] and
/// the feed pH `pH` [-]. A key that names no model, or a model whose coefficients are not
/// held, is an error naming the key. The temperature and pH corrections of the last family,
/// temperature and pH are kept per thread and reused while those stay the same (they depend on
/// nothing else), so the result equals a fresh evaluation bit for bit; allocates only for an
/// error message.
Result<RejectionSet> evaluateRejections(std::string_view key, double q, double temperature,
                                        double pH);

/// A rejection of a user element from that of its base, `rejection`: the salt passage
/// (1 - rejection) times `saltFactor`, clamped to 0..1. A factor of exactly 1 (every catalogue
/// model) returns `rejection` as it is, a fit's value below 0 included.
float withSaltFactor(float rejection, float saltFactor);

/// `withSaltFactor` on the rejection of every solute of `set`.
void applySaltFactor(RejectionSet &set, float saltFactor);

/// True when `evaluateRejections` has complete coefficients for `key`.
bool hasRejectionModel(std::string_view key);

/// The steps of one solute's rejection, each rounded to single precision.
namespace solute_passage_detail {

/// Flow fit at permeate flow q [m3/h] with flow scale s [-].
float flowFit(const solute_passage_data::FlowCurve &curve, double s, double q);

/// Temperature correction of `r` at `temperature` [deg C].
float applyTemperature(const solute_passage_data::TemperatureCoefficients &coefficients,
                       double temperature, float r);

/// The factor of one pH rule at `pH`.
double phFactorAt(const solute_passage_data::PhFactor &factor, double pH);

/// pH correction of `r`: each rule of `solute` in `family` whose range holds `pH` multiplies
/// `r` by its factor, in table order. The pH is compared with the limits in single precision.
float applyPh(solute_passage_data::Family family, Solute solute, double pH, float r);

/// A rejection above 1 becomes the cap of its solute; 1 or less is kept.
float applyCap(std::size_t slot, float r);

} // namespace solute_passage_detail

} // namespace haldren
