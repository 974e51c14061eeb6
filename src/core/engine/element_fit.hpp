#pragma once

#include "common/result.hpp"
#include "design/membrane_catalogue.hpp"
#include "design/user_elements.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// How closely a fit meets its datasheet: the permeate flow relative to the datasheet's, the
/// rejection (a fraction) as a difference.
inline constexpr double kFitFlowTolerance = 1e-6;
inline constexpr double kFitRejectionTolerance = 1e-6;
/// A fitted factor this close to 1 is stored as exactly 1.
inline constexpr double kFactorOneTolerance = 1e-6;

/// What one element computes at a datasheet's test point.
struct TestPointFigures {
    double flowGpd = 0;   ///< [gpd] permeate flow
    double rejection = 0; ///< [-] 1 - permeate TDS / feed TDS
};

/// The datasheet's test as the engine computes it: one element in one vessel, its feed NaCl at
/// the test concentration and temperature (the TDS split as the analysis page splits it), the
/// feed flow `flowGpd` / test recovery at the test pressure (no feed-pressure search, no
/// allowance, no back pressure), the first iteration's seeds from the test recovery and the
/// preliminary rejections at `flowGpd`, fouling factor 1, the pH of the test. `element` gives
/// the area, size, spacer and fits; the factors multiply its water permeability and salt
/// passage. A test point without permeate is an error naming the test pressure.
Result<TestPointFigures> testPointFigures(const UserElement &sheet, const MembraneRecord &element,
                                          double flowGpd, float waterFactor, float saltFactor);

/// The catalogue record of `base`, a model a user element can be based on: one of the catalogue
/// of `dataFolder` (not a user element) whose fits this program holds; else an error naming
/// the base model's field, the value and the catalogue.
Result<MembraneRecord> userElementBase(std::string_view base,
                                       const std::filesystem::path &dataFolder);

/// The base model itself (its own area, size and spacer, no factors) at the test conditions of
/// `sheet`: the flow it gives when fed that flow over the test recovery (found by repeating the
/// step from the datasheet's flow, or the base's nominal flow when none is typed), and its
/// rejection there. Not finite when the base gives no permeate there.
Result<TestPointFigures> baseOwnFigures(const UserElement &sheet,
                                        const std::filesystem::path &dataFolder);

/// A fitted datasheet.
struct ElementFit {
    float waterFactor = 1;
    float saltFactor = 1;
    TestPointFigures figures;     ///< the element's with the factors stored
    double residualFlow = 0;      ///< [-] figures' flow / datasheet flow - 1
    double residualRejection = 0; ///< [-] figures' rejection - datasheet rejection
    /// The base model itself (its own area, size and spacer, no factors) at the test conditions:
    /// the flow it gives when fed that flow over the test recovery, and its rejection there.
    TestPointFigures base;
};

/// Fits the water and salt factors of `sheet` on the fits of its base from the catalogue of
/// `dataFolder`, so that `testPointFigures` at the datasheet's flow meets the datasheet's flow
/// and rejection within the tolerances: nested secant steps, the water factor for the flow (in
/// which the permeate is proportional to it) within each step of the salt factor for the
/// rejection. A factor within `kFactorOneTolerance` of 1 is stored as 1, and so is one whose
/// value 1 meets the datasheet as closely as the tolerances ask, so an element fitted to its
/// base's own test figures computes exactly as its base.
///
/// Refused, with the value and the reason: a value its field refuses, a name that
/// `userElementNameRefusal` refuses, a base that is no model of the catalogue or has no fits, a
/// feed spacer without a pressure drop of its own, a test pressure that gives no permeate, and a
/// datasheet that needs a factor outside `kLeastFactor` to `kMostFactor`.
Result<ElementFit> fitUserElement(const UserElement &sheet,
                                  const std::filesystem::path &dataFolder);

/// The fit as text, one line each: the factors; the datasheet's figures and test conditions;
/// the element's figures with the difference that remains; the base model's own figures.
std::vector<std::string> fitSummaryLines(const UserElement &element, const ElementFit &fit);

/// The figures of a stored user element with its own factors at its datasheet's test point:
/// the remaining difference and the base's own figures as `fitUserElement` gives them.
Result<ElementFit> storedFit(const UserElement &element, const std::filesystem::path &dataFolder);

/// The catalogue models a user element can be based on (those whose fits this program holds),
/// the ones like a datasheet's element first: of the same size, and of the seawater kind
/// (rated above 800 psi) when its test pressure is above 400 psi, else of the brackish kind.
struct BaseModelChoice {
    std::vector<std::string> proposed;
    std::vector<std::string> others;
};
Result<BaseModelChoice> baseModelChoice(const std::filesystem::path &dataFolder,
                                        const std::string &size, double testPressurePsi);

} // namespace haldren
