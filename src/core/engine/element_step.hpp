#pragma once

#include "engine/calculation.hpp"
#include "engine/permeate_balance.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace haldren {

/// What one element computes with besides its own state: the stage's model and pressures and
/// the pass's conditions.
struct ElementConditions {
    std::string_view performanceKey; ///< model fits of the stage
    float area = 0;                  ///< [ft2] per element
    std::string_view spacer;         ///< feed spacer code of the stage's model
    int sizeCode = 2;                ///< size class of the pass
    float temperatureFactor = 1;     ///< of the pass
    float foulingFactor = 1;         ///< of the pass
    float backPressure = 0;          ///< [psi] permeate back pressure of the stage
    float temperature = 25;          ///< [deg C] for the fits and the osmotic pressure
    float rawPh = 7;                 ///< feed pH before pre-treatment, for the fits
    BalancingIon balancingIon = BalancingIon::Cl;
    float waterFactor = 1; ///< [-] times the water permeability of the fits (user elements)
    float saltFactor = 1;  ///< [-] times the salt passage of every solute (user elements)
};

/// Why an element could not be computed.
struct ElementFailure {
    RunStatus status;
    std::string message;
    /// The permeate came out negative or undefined (not one that takes the whole feed).
    bool negativePermeate = false;
};

/// The element step: pressure drop, osmotic pressures, rejections, permeability, permeate flow,
/// recovery and polarisation, permeate and concentrate. Reads the element's feed values and its
/// stored recovery and polarisation factor (those of the previous iteration, or the start
/// values), and overwrites them. `preliminaryFlow` [gpm] is the permeate flow of the first
/// rejection estimate. The factors of a user element apply to both rejection estimates and to
/// the permeability; a catalogue model's factors of 1 leave every figure as it is. A permeate that
/// is negative, undefined or takes the whole feed fails.
std::optional<ElementFailure> computeElement(ElementState &element, const ElementConditions &c,
                                             double preliminaryFlow);

} // namespace haldren
